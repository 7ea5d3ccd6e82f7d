/*
 * Posts homework and classwork requests for QML and turns the replies into return values. Most
 * operations fill a parameter map and pass it through send to postTo, which uses either the shared
 * classroom client or a poster given at construction. Depending on the operation, the caller gets
 * the whole reply, its data, a yes or no, or nothing beyond a log line. Success is judged in
 * different ways: by a named field of the parsed reply or by a text test on the raw body.
 * uploadImage takes its own route: it addresses the study host of the current lesson and sends a
 * signed query with a multipart file.
 */
#include "LuHomeWorkManagerAdapter.h"

#include "pc-common/net/CommonParams.h"
#include "classroom/core/LessonValues.h"
#include "classroom/core/LuHttpClient.h"
#include "pc-common/net/LuHttpClientUtils.h"
#include "LuServiceRequest.h"
#include "platform/os/LumoSettings.h"
#include "pc-common/net/NetRequest.h"
#include "classroom/core/RequestValues.h"
#include "classroom/core/RoomState.h"
#include "classroom/core/TemporaryParameter.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QPointer>
#include <QStringList>
#include <QUrl>

namespace {

// Gives the empty text when the key is missing or its value is not a JSON string. An id held as
// the number 12 therefore comes back as "" and not as "12", so QML callers must put ids in as
// text.
QString text(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}

// Derives the type from the name alone; the file's content is not looked at. "a.PNG" gives
// "image/png", while "a.jpg" and a name without a suffix both give "image/jpeg".
QString uploadContentType(const QString &localPath)
{
    // The file's own suffix: a dot in a folder name says nothing of the file.
    const QString suffix = QFileInfo(localPath).suffix().toLower();
    // "jpg" needs its own case because the registered type is image/jpeg; the suffix "jpeg"
    // already comes out right below.
    if (suffix.isEmpty() || suffix == QLatin1String("jpg"))
        return QStringLiteral("image/jpeg");
    return QStringLiteral("image/") + suffix;
}

} // namespace

// Leaves m_poster empty, which is what makes postTo choose the shared client. The client's
// time-out signal is passed on as this object's own, so QML needs to listen to the adapter only.
LuHomeWorkManagerAdapter::LuHomeWorkManagerAdapter(QObject *parent)
    : QObject(parent)
{
    m_httpClient = LuHttpClient::getInstance();
    connect(m_httpClient, SIGNAL(onRequstTimerOut()), this, SIGNAL(requestTimerOut()));
    // Read once: a later change of the setting reaches only adapters made after it.
    m_serviceAddress = LumoSettings::text(QStringLiteral("Services/homeworkAddress"));
}

// Here m_httpClient stays null, so the poster must hold a callable: postTo takes an empty one as
// the sign to use the client.
LuHomeWorkManagerAdapter::LuHomeWorkManagerAdapter(Poster poster, QObject *timeoutSource, QObject *parent)
    : QObject(parent)
    , m_poster(std::move(poster))
{
    // A null source is allowed; requestTimerOut is then simply not connected to anything here.
    if (timeoutSource)
        connect(timeoutSource, SIGNAL(onRequstTimerOut()), this, SIGNAL(requestTimerOut()));
    m_serviceAddress = LumoSettings::text(QStringLiteral("Services/homeworkAddress"));
}

// The map is taken by value, so the token, time and signature are added to this call's copy and
// the caller's map stays as it was.
QByteArray LuHomeWorkManagerAdapter::postTo(const QString &url, Params params, bool signIt)
{
    if (!m_poster)
        return LuServiceRequest::postWithToken(m_httpClient, url, std::move(params), signIt);
    // The order matters: signing comes after the token and time are in the map, so that the
    // signature is made from the complete set. A parameter added after it would not be part of
    // what was signed.
    CommonParams::addTokenAndTime(params, RequestValues::token());
    if (signIt)
        LuServiceRequest::sign(params);
    return m_poster(url, params);
}

// With the exact test on, "Success" counts as a failure; with it off, letter case does not matter.
// Under the exact test a missing or non-text "result" reads as empty and so fails. Only operations
// that come through here follow setExactSuccess; those that call isSuccess or bodyHasSuccessText
// directly do not.
bool LuHomeWorkManagerAdapter::resultSucceeded(const QJsonObject &reply) const
{
    if (m_exactSuccess)
        return reply.value(QStringLiteral("result")).toString() == QLatin1String("success");
    return LuServiceRequest::isSuccess(reply, QStringLiteral("result"));
}

// Address and path are joined as they are, so the path must begin with "/" and the configured
// address should not end with one.
QByteArray LuHomeWorkManagerAdapter::send(const QString &path, Params params, bool signIt)
{
    return postTo(m_serviceAddress + path, std::move(params), signIt);
}

// Callers convert the returned value straight away, so a failure becomes an empty object, an empty
// array or false. They cannot tell that from a successful reply whose data is empty or false; only
// the log line shows the difference.
QJsonValue LuHomeWorkManagerAdapter::successData(const QByteArray &body, const char *failText)
{
    const QJsonObject reply = LuServiceRequest::toObject(body);
    if (resultSucceeded(reply))
        return reply.value(QStringLiteral("data"));
    qDebug() << failText << reply;
    return QJsonValue();
}

// Returns the whole reply, with its status fields, and does not test for success: that is left to
// the caller. The list comes in pages of ten.
QJsonObject LuHomeWorkManagerAdapter::getLessonWorkList(const QString &pageIndex, const QString &lessonWorkStatus)
{
    Params params;
    // Text that is not a whole number, the empty text included, becomes page 0.
    params.insert(QStringLiteral("pageIndex"), pageIndex.toInt());
    params.insert(QStringLiteral("pageSize"), 10);
    params.insert(QStringLiteral("lessonWorkStatus"), lessonWorkStatus);
    params.insert(QStringLiteral("userType"), RequestValues::userType());
    params.insert(QStringLiteral("appVersion"), RequestValues::appVersion());
    const QJsonObject reply = LuServiceRequest::toObject(send(QStringLiteral("/api/homework/getLessonWorkList"), params));
    qDebug() << "LuHomeWorkManagerAdapter::getLessonWorkList reply backdata" << reply;
    return reply;
}

// Saves one answer of a homework. The two texts for numbers are converted here: the lesson work id
// by idFromText, and the time by toInt, which gives 0 for text it cannot read.
bool LuHomeWorkManagerAdapter::saveStudentAnswer(const QString &lessonWorkId, const QString &questionId,
                                                 const QString &studentAnswer, const QString &useTime,
                                                 const QString &photos, const QString &writeImages)
{
    qDebug() << "LuHomeWorkManagerAdapter::saveStudentAnswer(" << lessonWorkId << questionId << studentAnswer
             << useTime << "photos:" << photos << "writeImages:" << writeImages;
    Params params;
    params.insert(QStringLiteral("lessonWorkId"), LuServiceRequest::idFromText(lessonWorkId));
    params.insert(QStringLiteral("questionId"), questionId);
    params.insert(QStringLiteral("studentAnswer"), studentAnswer);
    params.insert(QStringLiteral("useTime"), useTime.toInt());
    params.insert(QStringLiteral("photos"), photos);
    // The same pictures go out under both names; a change to one line has to be made to the other
    // as well.
    params.insert(QStringLiteral("allImages"), photos);
    params.insert(QStringLiteral("writeImages"), writeImages);
    params.insert(QStringLiteral("appVersion"), RequestValues::appVersion());
    const QByteArray body = send(QStringLiteral("/api/homework/saveStudentAnswer"), params);
    qDebug() << "LuHomeWorkManagerAdapter::saveStudentAnswer reply backdata" << body;
    // Tests the raw body instead of the parsed "result", so setExactSuccess has no effect on this
    // answer.
    const bool ok = LuServiceRequest::bodyHasSuccessText(body);
    if (!ok)
        qDebug() << "LuHomeWorkManagerAdapter::saveStudentAnswer reply backdata" << body;
    return ok;
}

// Only the id is sent; the caller has no say in which status is set. As in saveStudentAnswer,
// success is read from the raw body.
bool LuHomeWorkManagerAdapter::updateLessonWorkStatus(const QString &lessonWorkId)
{
    Params params;
    params.insert(QStringLiteral("lessonWorkId"), LuServiceRequest::idFromText(lessonWorkId));
    const QByteArray body = send(QStringLiteral("/api/homework/updateLessonWorkStatus"), params);
    const bool ok = LuServiceRequest::bodyHasSuccessText(body);
    if (!ok)
        qDebug() << "LuHomeWorkManagerAdapter::updateLessonWorkStatus" << body;
    return ok;
}

// Hands back the whole reply without judging it, like getLessonWorkList, so the caller must look
// at its status before using the data.
QJsonObject LuHomeWorkManagerAdapter::getAnswerCard(const QString &lessonWorkId)
{
    Params params;
    params.insert(QStringLiteral("lessonWorkId"), LuServiceRequest::idFromText(lessonWorkId));
    const QJsonObject reply = LuServiceRequest::toObject(send(QStringLiteral("/api/homework/getAnswerCard"), params));
    qDebug() << "LuHomeWorkManagerAdapter::getAnswerCard reply back data~~~~~~" << reply;
    return reply;
}

// The user type goes along with the id here, unlike in updateLessonWorkStatus. The return value
// says whether the post was accepted, not whether the work had been read before.
bool LuHomeWorkManagerAdapter::updateReaded(const QString &lessonWorkId)
{
    Params params;
    params.insert(QStringLiteral("lessonWorkId"), LuServiceRequest::idFromText(lessonWorkId));
    params.insert(QStringLiteral("userType"), RequestValues::userType());
    const QByteArray body = send(QStringLiteral("/api/homework/updateReaded"), params);
    const bool ok = LuServiceRequest::bodyHasSuccessText(body);
    if (!ok)
        qDebug() << "LuHomeWorkManagerAdapter::updateReaded reply backdata" << body;
    return ok;
}

// Returns the complete reply, successful or not; the log line is written in both cases.
QJsonObject LuHomeWorkManagerAdapter::getQuestionStatus(const QString &lessonWorkId)
{
    Params params;
    params.insert(QStringLiteral("lessonWorkId"), LuServiceRequest::idFromText(lessonWorkId));
    const QJsonObject reply = LuServiceRequest::toObject(send(QStringLiteral("/api/homework/getQuestionStatus"), params));
    qDebug() << "LuHomeWorkManagerAdapter::getQuestionStatus reply backdata" << reply;
    return reply;
}

// Posts to finishLessonWork, so despite its name this call is an action and not a query;
// getStudentIsFinish is the one that asks. Its success test follows setExactSuccess.
bool LuHomeWorkManagerAdapter::getFinishLessonWork(const QString &lessonWorkId)
{
    Params params;
    params.insert(QStringLiteral("lessonWorkId"), lessonWorkId);
    params.insert(QStringLiteral("userType"), RequestValues::userType());
    params.insert(QStringLiteral("appVersion"), RequestValues::appVersion());
    const QJsonObject reply = LuServiceRequest::toObject(send(QStringLiteral("/api/homework/finishLessonWork"), params));
    const bool ok = resultSucceeded(reply);
    if (!ok)
        qDebug() << "===LuHomeWorkManagerAdapter::getFinishLessonWork failed===" << reply;
    return ok;
}

// The two ids, the user type and the version are sent every time; the rest depends on the markers.
// With childQuestionId "-1", errorType -1, questionStatus 2 and score 0, the request carries
// questionStatus and score but neither childQuestionId nor errorType.
bool LuHomeWorkManagerAdapter::saveTeacherComment(const QString &lessonWorkId, const QString &questionId,
                                                  const QString &childQuestionId, const QString &remarkUrl,
                                                  int errorType, const QString &teacherImages,
                                                  const QString &originImages, int questionStatus, double score)
{
    // Only the fields that carry a value: -1 and the empty text mean "not given".
    Params params;
    params.insert(QStringLiteral("lessonWorkId"), lessonWorkId);
    params.insert(QStringLiteral("questionId"), questionId);
    // The marker is the text "-1"; an empty child id is still sent.
    if (childQuestionId != QLatin1String("-1"))
        params.insert(QStringLiteral("childQuestionId"), childQuestionId);
    if (!remarkUrl.isEmpty())
        params.insert(QStringLiteral("remarkUrl"), remarkUrl);
    if (!teacherImages.isEmpty())
        params.insert(QStringLiteral("teacherImages"), teacherImages);
    if (!originImages.isEmpty())
        params.insert(QStringLiteral("originImages"), originImages);
    if (errorType != -1)
        params.insert(QStringLiteral("errorType"), errorType);
    if (questionStatus != -1)
        params.insert(QStringLiteral("questionStatus"), questionStatus);
    // Comparing doubles exactly works here because -1.0 has an exact representation. A score of 0
    // is a real mark and must be sent, so the test cannot be "greater than zero".
    if (score != -1.0)
        params.insert(QStringLiteral("score"), score);
    params.insert(QStringLiteral("userType"), RequestValues::userType());
    params.insert(QStringLiteral("appVersion"), RequestValues::appVersion());
    const QJsonObject reply = LuServiceRequest::toObject(send(QStringLiteral("/api/homework/saveTeacherComment"), params));
    const bool ok = resultSucceeded(reply);
    if (!ok)
        qDebug() << "===LuHomeWorkManagerAdapter::saveTeacherComment===" << reply;
    return ok;
}

// Returns only the data part of the reply, unlike getAnswerCard; an empty object stands for a
// failed request too.
QJsonObject LuHomeWorkManagerAdapter::getHomeworkDetailList(const QString &lessonWorkId)
{
    Params params;
    params.insert(QStringLiteral("lessonWorkId"), lessonWorkId);
    params.insert(QStringLiteral("userType"), RequestValues::userType());
    params.insert(QStringLiteral("appVersion"), RequestValues::appVersion());
    return successData(send(QStringLiteral("/api/homework/getHomeworkDetailList"), params),
                       "===LuHomeWorkManagerAdapter::getHomeworkDetailList failed===").toObject();
}

// The order number is passed on unchanged, with no range check, so it must already be counted the
// way the service counts.
QJsonObject LuHomeWorkManagerAdapter::getDetailByOne(const QString &lessonWorkId, int orderNumber)
{
    Params params;
    params.insert(QStringLiteral("lessonWorkId"), lessonWorkId);
    params.insert(QStringLiteral("orderNumber"), orderNumber);
    params.insert(QStringLiteral("userType"), RequestValues::userType());
    params.insert(QStringLiteral("appVersion"), RequestValues::appVersion());
    return successData(send(QStringLiteral("/api/homework/getDetailByOne"), params),
                       "===LuHomeWorkManagerAdapter::getDetailByOne failed===").toObject();
}

// Needs no lesson: the list is asked for by user type and version alone. A failure gives an empty
// array.
QJsonArray LuHomeWorkManagerAdapter::getErrReason()
{
    Params params;
    params.insert(QStringLiteral("userType"), RequestValues::userType());
    params.insert(QStringLiteral("appVersion"), RequestValues::appVersion());
    return successData(send(QStringLiteral("/api/homework/getErrReason"), params),
                       "===LuHomeWorkManagerAdapter::getErrReason failed===").toArray();
}

// Shared by the two yes-or-no questions below, which differ in path and log text. False means
// either "no" or "the request failed", so a caller should not take it as proof that the work is
// unfinished or uncommented. Data that is not a JSON boolean, such as 1 or "true", also reads as
// false.
bool LuHomeWorkManagerAdapter::isFinishedOrCommented(const QString &path, const QString &lessonWorkId,
                                                     const char *failText)
{
    Params params;
    params.insert(QStringLiteral("lessonWorkId"), lessonWorkId);
    params.insert(QStringLiteral("userType"), RequestValues::userType());
    params.insert(QStringLiteral("appVersion"), RequestValues::appVersion());
    return successData(send(path, params), failText).toBool();
}

bool LuHomeWorkManagerAdapter::getStudentIsFinish(const QString &lessonWorkId)
{
    return isFinishedOrCommented(QStringLiteral("/api/homework/isFinish"), lessonWorkId,
                                 "===LuHomeWorkManagerAdapter::getStudentIsFinish failed===");
}

bool LuHomeWorkManagerAdapter::getIsCommented(const QString &lessonWorkId)
{
    return isFinishedOrCommented(QStringLiteral("/api/homework/isCommented"), lessonWorkId,
                                 "===LuHomeWorkManagerAdapter::getIsCommented failed===");
}

// Nothing of the reply reaches the caller: it is only tested, and a failure is logged.
void LuHomeWorkManagerAdapter::getLessonPlanQuestionInfo(const QString &lessonId, const QString &prePlanId,
                                                         const QString &itemId)
{
    Params params;
    params.insert(QStringLiteral("lessonId"), lessonId);
    params.insert(QStringLiteral("prePlanId"), prePlanId);
    params.insert(QStringLiteral("itemId"), itemId);
    const QJsonObject reply = LuServiceRequest::toObject(
        send(QStringLiteral("/api/lesson-plan/classwork/getLessonPlanQuestionInfo"), params));
    if (!LuServiceRequest::isSuccess(reply, QStringLiteral("result")))
        qDebug() << "LuHomeWorkManagerAdapter::getLessonPlanQuestionInfo failed" << reply;
}

// The picture list travels under the key "image", not under the parameter's name. QML gets no sign
// of a failure, which shows up only in the log.
void LuHomeWorkManagerAdapter::saveTeacherTrajectory(const QString &lessonId, const QString &prePlanId,
                                                     const QString &itemId, const QString &questionId,
                                                     const QString &childQuestionId, const QString &imageArray)
{
    Params params;
    params.insert(QStringLiteral("lessonId"), lessonId);
    params.insert(QStringLiteral("prePlanId"), prePlanId);
    params.insert(QStringLiteral("itemId"), itemId);
    params.insert(QStringLiteral("questionId"), questionId);
    params.insert(QStringLiteral("childQuestionId"), childQuestionId);
    params.insert(QStringLiteral("image"), imageArray);
    const QJsonObject reply = LuServiceRequest::toObject(
        send(QStringLiteral("/api/lesson-plan/classwork/saveTeacherTrajectory"), params));
    if (!LuServiceRequest::isSuccess(reply, QStringLiteral("result")))
        qDebug() << "LuHomeWorkManagerAdapter::saveTeacherTrajectory failed." << reply;
}

// This endpoint and getLessonList report success in "message" where the others use "result";
// testing the wrong field would make good replies look failed.
void LuHomeWorkManagerAdapter::getLessonInfoStatus(const QString &lessonId)
{
    Params params;
    params.insert(QStringLiteral("lessonId"), lessonId);
    params.insert(QStringLiteral("appVersion"), RequestValues::appVersion());
    const QJsonObject reply = LuServiceRequest::toObject(send(QStringLiteral("/lessonListInfo/getLessonInfoStatus"), params));
    if (!LuServiceRequest::isSuccess(reply, QStringLiteral("message")))
        qDebug() << "LuHomeWorkManagerAdapter::getLessonInfoStatus failed." << reply;
}

// The reply is written to the log and not returned. It is logged before the test, so a failed
// reply appears there twice.
void LuHomeWorkManagerAdapter::getLessonList(const QString &lessonId)
{
    qDebug() << "LuHomeWorkManagerAdapter::getLessonList::" << lessonId;
    Params params;
    params.insert(QStringLiteral("lessonId"), lessonId);
    const QJsonObject reply = LuServiceRequest::toObject(send(QStringLiteral("/lessonListInfo/getLessonList"), params));
    qDebug() << "LuHomeWorkManagerAdapter::getLessonList::data" << reply;
    if (!LuServiceRequest::isSuccess(reply, QStringLiteral("message")))
        qDebug() << "LuHomeWorkManagerAdapter::getLessonList failed" << reply;
}

void LuHomeWorkManagerAdapter::getRgister()
{
    // The classroom programs set neither a base address nor the registration
    // texts, so this goes to a host-less URL and fails; kept for QML callers.
    const QString baseAddress;
    Params params;
    params.insert(QStringLiteral("username"), QString());
    params.insert(QStringLiteral("password"), QString());
    params.insert(QStringLiteral("name"), QString());
    // Calls postWithToken directly because send would put the homework service address in front of
    // the path.
    const QJsonObject reply = LuServiceRequest::toObject(LuServiceRequest::postWithToken(m_httpClient, baseAddress + QStringLiteral("/api/user/register"), params));
    if (!LuServiceRequest::isSuccess(reply, QStringLiteral("message")))
        qDebug() << "LuHomeWorkManagerAdapter::getRgister failed" << reply;
}

// Classwork counterpart of the longer overload, with a different rule for absent values: every key
// is sent, and what the object lacks goes out as an empty text or a zero score instead of being
// left out.
void LuHomeWorkManagerAdapter::saveTeacherComment(const QJsonObject &commentParm)
{
    Params params;
    params.insert(QStringLiteral("lessonId"), LuServiceRequest::idFromText(text(commentParm, "lessonId")));
    params.insert(QStringLiteral("prePlanId"), text(commentParm, "prePlanId"));
    params.insert(QStringLiteral("itemId"), LuServiceRequest::idFromText(text(commentParm, "itemId")));
    params.insert(QStringLiteral("questionId"), text(commentParm, "questionId"));
    params.insert(QStringLiteral("childQuestionId"), text(commentParm, "childQuestionId"));
    params.insert(QStringLiteral("remarkUrl"), text(commentParm, "remarkUrl"));
    params.insert(QStringLiteral("remarkTime"), LuServiceRequest::wholeInt(commentParm.value(QStringLiteral("remarkTime"))));
    params.insert(QStringLiteral("errorType"), LuServiceRequest::wholeInt(commentParm.value(QStringLiteral("errorType"))));
    params.insert(QStringLiteral("questionStatus"), LuServiceRequest::wholeInt(commentParm.value(QStringLiteral("questionStatus"))));
    params.insert(QStringLiteral("teacherImages"), text(commentParm, "teacherImages"));
    params.insert(QStringLiteral("originImages"), text(commentParm, "originImages"));
    // Must be a JSON number: a missing score and one given as the text "5" both become 0.
    params.insert(QStringLiteral("score"), commentParm.value(QStringLiteral("score")).toDouble());
    // The last argument turns the signature off for this request; the other sends in this class
    // keep the default and are signed, apart from the classwork saveStudentAnswer.
    const QJsonObject reply = LuServiceRequest::toObject(
        send(QStringLiteral("/api/lesson-plan/classwork/saveTeacherComment"), params, false));
    if (!LuServiceRequest::isSuccess(reply, QStringLiteral("result")))
        qDebug() << "===LuHomeWorkManagerAdapter::saveTeacherComment failed===" << reply;
}

// Classwork counterpart of the homework overload: the answer is tied to a lesson, plan and item
// instead of a lesson work id. It returns nothing, so QML cannot see a failure.
void LuHomeWorkManagerAdapter::saveStudentAnswer(const QJsonObject &answerParm)
{
    Params params;
    params.insert(QStringLiteral("lessonId"), LuServiceRequest::idFromText(text(answerParm, "lessonId")));
    params.insert(QStringLiteral("prePlanId"), text(answerParm, "prePlanId"));
    params.insert(QStringLiteral("itemId"), LuServiceRequest::idFromText(text(answerParm, "itemId")));
    params.insert(QStringLiteral("questionId"), text(answerParm, "questionId"));
    params.insert(QStringLiteral("childQuestionId"), text(answerParm, "childQuestionId"));
    params.insert(QStringLiteral("studentAnswer"), text(answerParm, "studentAnswer"));
    params.insert(QStringLiteral("useTime"), LuServiceRequest::wholeInt(answerParm.value(QStringLiteral("useTime"))));
    params.insert(QStringLiteral("photos"), text(answerParm, "photos"));
    params.insert(QStringLiteral("writeImages"), text(answerParm, "writeImages"));
    // The key is singular here, while the teacher's comment uses "originImages".
    params.insert(QStringLiteral("originImage"), text(answerParm, "originImage"));
    const QJsonObject reply = LuServiceRequest::toObject(
        send(QStringLiteral("/api/lesson-plan/classwork/saveStudentAnswer"), params, false));
    if (!LuServiceRequest::isSuccess(reply, QStringLiteral("result")))
        qDebug() << "LuHomeWorkManagerAdapter::saveStudentAnswer failed" << reply;
}

// Uploads one picture and returns the text in the reply's data; an empty text stands for every
// failure, from a file that cannot be opened to a refused upload. The call blocks for up to
// m_uploadWaitMs. It does not go through send or m_poster, so a poster given at construction plays
// no part here.
QString LuHomeWorkManagerAdapter::uploadImage(const QString &pathss, const QString &orderNumber, const QString &froms)
{
    // A file URL keeps its absolute path once the scheme is gone.
    QString path = pathss;
    path.replace(QStringLiteral("file:///"), QStringLiteral("/"));
    // The source only picks a folder in the key: "select" gives "photo", anything else gives
    // "image".
    const QString kind = froms == QLatin1String("select") ? QStringLiteral("photo") : QStringLiteral("image");
    // Without a slash lastIndexOf gives -1, so the cut starts at 0 and keeps the whole text. The
    // name is taken before decoding: "my%20pic.png" stays so in the key, although the file opened
    // is "my pic.png".
    const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);

    QString planPart = QStringLiteral("temp");
    QString itemPart = QStringLiteral("temp");
    // The courseware id holds plan and item joined by "qzv": "12qzv34" gives plan 12 and item 34.
    // With no separator, or more than one, both parts stay "temp", so the key still has the same
    // number of levels.
    const QStringList coursewareParts = RoomState::current()->m_currentCoursewareId.split(QStringLiteral("qzv"));
    if (coursewareParts.size() == 2) {
        planPart = coursewareParts.at(0);
        itemPart = coursewareParts.at(1);
    }
    // One copy serves the key, the token and the host, so the three belong to the same lesson even
    // if the current one changes during the upload. For lesson 7, plan 12, item 34, order number 3
    // and a selected a.png, the key is "lessonPlan/7/student/12/34/3/photo/a.png".
    const LessonValues lesson = LessonValues::current();
    // One pass over the pattern: a "%2" inside a value stays as it is.
    const QString key = QStringLiteral("lessonPlan/%1/student/%2/%3/%4/%5/%6")
                            .arg(lesson.lessonId, planPart, itemPart, orderNumber, kind, fileName);

    // QML file URLs are percent-encoded, but QFile needs the real name: "%20" has to become a
    // space before the file is opened.
    const QString localPath = QString::fromUtf8(QByteArray::fromPercentEncoding(path.toUtf8()));
    auto *file = new QFile(localPath);
    if (!file->open(QIODevice::ReadOnly)) {
        qDebug() << "LuHomeWorkManagerAdapter::uploadImage failed." << localPath;
        // The file has no parent yet at this point, so it must be deleted by hand.
        delete file;
        return QString();
    }

    // Encoded so that a "&" or "#" in a file name cannot change the query.
    Params signedParams;
    signedParams.insert(QStringLiteral("key"), key);
    CommonParams::addTokenAndTime(signedParams, lesson.token);
    const QByteArray query = LuHttpClientUtils::encodedSignedQuery(signedParams, LuHttpClientUtils::Utf8, "/");

    auto *body = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentTypeHeader, uploadContentType(localPath));
    // The file name in the form is fixed; the real one travels only inside the key.
    part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"file\"; filename=\"file\""));
    // The part reads from the device while sending and does not own it, so the file must stay open
    // and alive until the post is over. Making it a child of the body ties the two lifetimes
    // together: whoever deletes the body also deletes, and so closes, the file.
    part.setBodyDevice(file);
    file->setParent(body);
    body->append(part);
    m_uploadFile = file;
    m_uploadBody = body;

    // The query is already percent-encoded, so the URL is built from encoded bytes. The study
    // address comes without a scheme, which is added here.
    const QUrl url = QUrl::fromEncoded(QByteArray("http://") + lesson.studyUrl.toUtf8()
                                       + "/api/lesson/upload/image?" + query);
    NetRequest request(url);
    request.setTimeout(m_uploadWaitMs);
    const NetReply reply = request.post(body);
    // A failed or timed-out post is treated as an empty body, so it takes the same path as a
    // refused upload below.
    const QByteArray replyBody = reply.ok() ? reply.body : QByteArray();
    // The pointers are cleared only if they still belong to this call; had another upload replaced
    // them during the wait, its pointers would be kept. Only the address is compared, as the body
    // may no longer exist after the post.
    if (m_uploadBody == body) {
        m_uploadBody = nullptr;
        m_uploadFile = nullptr;
    }

    const QJsonObject answer = LuServiceRequest::toObject(replyBody);
    // Data that is not a JSON string also comes back as the empty text, even when the upload
    // succeeded.
    if (LuServiceRequest::isSuccess(answer, QStringLiteral("result")))
        return answer.value(QStringLiteral("data")).toString();
    qDebug() << "LuHomeWorkManagerAdapter::uploadImage" << answer;
    return QString();
}
