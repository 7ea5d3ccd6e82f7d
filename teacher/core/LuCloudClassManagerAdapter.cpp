/*
 * Fits the shared lesson-plan core to the teacher: a Variant supplies the launch values and
 * switches, and a small function posts through the shared LuHttpClient. The constructor then sets
 * the service addresses and the limits for question details. The two requests added here build
 * their parameters, wait for the reply and judge it by its result field; a failure is only logged.
 */
#include "LuCloudClassManagerAdapter.h"

#include "classroom/core/LessonValues.h"
#include "classroom/core/LuHttpClient.h"
#include "classroom/services/LuServiceRequest.h"
#include "platform/os/LumoSettings.h"

#include <QDebug>

namespace {

const QString kTeacherType = QStringLiteral("TEA");

// The lesson id, token and versions are functions, so they are read from LessonValues whenever the
// core asks. The service addresses, by contrast, are read once in the constructor.
CloudClassAdapterCore::Variant teacherVariant()
{
    CloudClassAdapterCore::Variant v;
    v.statusByMessage = true;
    v.lessonId = [] { return LessonValues::current().lessonId; };
    v.userType = [] { return kTeacherType; };
    v.token = [] { return LessonValues::current().token; };
    v.appVersion = [] { return LessonValues::current().appVersion; };
    v.apiVersion = [] { return LessonValues::current().apiVersion; };
    v.retryFromViewCall = true;
    v.warnFailures = true;
    v.falseFlagsToo = true;
    v.unknownPlanEmpty = true;
    v.imageKeys = QStringList{QStringLiteral("allImages")};
    v.detailQuiet = true;
    v.commentTeacherForm = true;
    return v;
}

} // namespace

LuCloudClassManagerAdapter::LuCloudClassManagerAdapter(QObject *parent)
    : CloudClassAdapterCore(
          teacherVariant(),
          [](const QString &url, const Params &params) {
              return LuServiceRequest::post(LuHttpClient::getInstance(), url, params);
          },
          LuHttpClient::getInstance(), parent)
{
    const LessonValues lesson = LessonValues::current();
    setBases(lesson.studyUrl, lesson.apiUrl);
    qDebug().noquote() << "*******m_currentIp********" << studyBase() << apiBase();
    setDetailTimeout(10000);
    setDetailRepeats(2);
    // Settings replace the defaults just set, but only when they parse. A repeat count of 0 is
    // accepted and means no second try, while a wait of 0 is refused and leaves 10000 ms.
    bool ok = false;
    const int repeats = LumoSettings::text(QStringLiteral("TeacherClassroom/questionDetailRepeats")).toInt(&ok);
    if (ok && repeats >= 0)
        setDetailRepeats(repeats);
    const int wait = LumoSettings::text(QStringLiteral("TeacherClassroom/questionDetailTimeoutMs")).toInt(&ok);
    if (ok && wait > 0)
        setDetailTimeout(wait);
}

// Reports the change to the service and emits nothing, so the caller does not learn of a failure.
// Both ids travel as decimal text.
void LuCloudClassManagerAdapter::changeItem(qint64 planId, qint64 itemId)
{
    Params params;
    params.insert(QStringLiteral("lessonId"), launchLessonId());
    params.insert(QStringLiteral("planId"), QString::number(planId));
    params.insert(QStringLiteral("itemId"), QString::number(itemId));
    const QJsonObject reply = request(studyBase(), QStringLiteral("/api/lesson/changeItem"), params);
    if (!LuServiceRequest::isSuccess(reply, QStringLiteral("result")))
        logFailure("changeItem", "", reply);
}

void LuCloudClassManagerAdapter::getLessonCommentConfig()
{
    Params params;
    params.insert(QStringLiteral("type"), kTeacherType);
    params.insert(QStringLiteral("appVersion"), appVersion());
    // This endpoint takes its own version, whatever the launch says.
    params.insert(QStringLiteral("apiVersion"), QStringLiteral("3.0"));
    const QJsonObject reply = request(apiBase(), QStringLiteral("/lesson/getLessonCommentConfig"), params);
    if (!LuServiceRequest::isSuccess(reply, QStringLiteral("result"))) {
        logFailure("getLessonCommentConfig", "", reply);
        return;
    }
    // Reached only on success. If data is missing or is not an array, toArray gives an empty one
    // and the signal still goes out.
    emit sigLessonCommentConfig(reply.value(QStringLiteral("data")).toArray());
}
