/*
 * Loads the student's lesson list at creation and turns failures into a signal for QML and a
 * quality report. Each reply reaches lessonListAnswered, which has failureText name the reason.
 * The reporter is shared by the whole process and must be set before an adapter is created if that
 * creation's failure is to be reported.
 */
#include "LuCloudClassManagerAdapter.h"

#include "classroom/core/LuHttpClient.h"

#include <QDebug>
#include <QJsonDocument>

namespace onetoone_student {

namespace {
LuCloudClassManagerAdapter::Reporter &reporter()
{
    static LuCloudClassManagerAdapter::Reporter r;
    return r;
}
} // namespace

void LuCloudClassManagerAdapter::setReporter(const Reporter &r)
{
    reporter() = r;
}

LuCloudClassManagerAdapter::LuCloudClassManagerAdapter(QObject *parent)
    : ::LuCloudClassManagerAdapter(parent)
{
    // In the body, not the base: the report below is this class's.
    loadLessonListOnCreation(3);
    // An adapter that made no try of its own stays silent here, though the shared flag may still
    // say the list failed.
    if (lessonListIsEmpty() && creationFetches() > 0)
        emit sigGetLessonListFail();
}

QString LuCloudClassManagerAdapter::failureText(int statusCode, const QByteArray &body)
{
    if (statusCode == 0)
        return QStringLiteral("客户端没有连接网络");
    if (statusCode != 200)
        return QStringLiteral("接口服务器系统异常，接口返回%1").arg(statusCode);
    if (body.isEmpty())
        return QStringLiteral("接口返回数据异常，数据获取为空");
    // A body that is no JSON object yields an empty result and so the last failure text; "SUCCESS"
    // passes, as case is folded.
    const QString result = QJsonDocument::fromJson(body).object().value(QLatin1String("result")).toString();
    if (result.toLower() != QLatin1String("success"))
        return QStringLiteral("接口返回数据异常，result字段不为success");
    return QString();
}

void LuCloudClassManagerAdapter::lessonListAnswered(const QByteArray &body)
{
    // Only the creation's third try reports, and every failing reload
    // after a creation that succeeded at its second.
    if (creationFetches() != 2 || !lessonListIsEmpty())
        return;
    QJsonObject fields{{QStringLiteral("result"), QStringLiteral("0")},
                       {QStringLiteral("api_name"), QStringLiteral("getLessonPlanList")}};
    // Without a reason the event still goes out with result "0", only lacking errMsg.
    const QString reason = failureText(LuHttpClient::getInstance()->statusCode(), body);
    if (!reason.isEmpty())
        fields.insert(QStringLiteral("errMsg"), reason);
    qDebug().noquote() << "LuCloudClassManagerAdapter::lessonListAnswered report" << reason;
    if (reporter())
        reporter()(QStringLiteral("lessonBaseInfo"), fields);
}

void LuCloudClassManagerAdapter::justGetCourseIsSuccess()
{
    if (lessonListIsEmpty())
        emit sigGetLessonListFail();
}

} // namespace onetoone_student
