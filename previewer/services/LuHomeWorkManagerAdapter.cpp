/*
 * Sends the previewer's homework requests: each request method fills a parameter map, posts it
 * through the inherited postTo and judges the body that comes back. The lesson-work list goes to
 * m_apiBase, the other three requests to serviceAddress(). saveStudentAnswer reduces the reply to
 * a bool, while the others return the parsed object whether or not it reports success, so their
 * callers must look at "result" themselves.
 */
#include "LuHomeWorkManagerAdapter.h"

#include "classroom/core/RequestValues.h"
#include "previewer/core/LuHttpClient.h"

#include <QDebug>
#include <QJsonDocument>

namespace previewer {

namespace {
// A decimal text as the number the platform takes; anything else 0.
qint64 integerOf(const QString &text)
{
    // "12" gives 12; an empty text, "12.5" or a number too large for 64 bits gives 0.
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? n : 0;
}

QJsonObject objectOf(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    // A body that does not parse, or whose top level is an array, becomes an empty object.
    return document.isObject() ? document.object() : QJsonObject();
}

bool hasSuccessText(const QByteArray &body)
{
    // Compares raw bytes, so spacing and case count: a space after the colon or "Success" does not
    // match.
    return body.contains("\"result\":\"success\"");
}
} // namespace

LuHomeWorkManagerAdapter::LuHomeWorkManagerAdapter(QObject *parent)
    : ::LuHomeWorkManagerAdapter(
          [](const QString &url, const Params &params) {
              return LuHttpClient::getInstance()->httpPostMultipart(url, params);
          },
          LuHttpClient::getInstance(), parent)
    , m_apiBase(LuHttpClient::getRunUrl(1))
{
    // The shared checks compare "result" with "success" as it is written.
    setExactSuccess(true);
}

QJsonObject LuHomeWorkManagerAdapter::loggedReply(const QByteArray &body, const char *operation) const
{
    const QJsonObject reply = objectOf(body);
    // Decides only about the log line. Case is ignored and "success" may be part of a longer text;
    // the reply is returned unchanged either way.
    if (!reply.value(QLatin1String("result")).toString().toLower().contains(QLatin1String("success")))
        qDebug().noquote() << "LuHomeWorkManagerAdapter::" << operation
                           << QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
    return reply;
}

QJsonObject LuHomeWorkManagerAdapter::getLessonWorkList(const QString &pageIndex, const QString &lessonWorkStatus)
{
    Params params;
    // A page index that is not a number is sent as 0, and the page size is fixed at ten.
    params.insert(QStringLiteral("pageIndex"), integerOf(pageIndex));
    params.insert(QStringLiteral("pageSize"), 10);
    params.insert(QStringLiteral("lessonWorkStatus"), lessonWorkStatus);
    params.insert(QStringLiteral("userType"), QStringLiteral("TEA"));
    params.insert(QStringLiteral("appVersion"), RequestValues::appVersion());
    // m_apiBase holds no scheme, so it is put in front here.
    return loggedReply(postTo(QStringLiteral("http://") + m_apiBase + QStringLiteral("/homework/getLessonWorkList"), params),
                       "getLessonWorkList");
}

bool LuHomeWorkManagerAdapter::saveStudentAnswer(const QString &lessonWorkId, const QString &questionId,
                                                 const QString &studentAnswer, const QString &useTime,
                                                 const QString &photos, const QString &writeImages)
{
    Params params;
    // This id and useTime go out as numbers, 0 when unreadable, and do not stop the request;
    // questionId stays text.
    params.insert(QStringLiteral("lessonWorkId"), integerOf(lessonWorkId));
    params.insert(QStringLiteral("questionId"), questionId);
    params.insert(QStringLiteral("studentAnswer"), studentAnswer);
    params.insert(QStringLiteral("useTime"), integerOf(useTime));
    params.insert(QStringLiteral("photos"), photos);
    params.insert(QStringLiteral("writeImages"), writeImages);
    params.insert(QStringLiteral("appVersion"), RequestValues::appVersion());
    const QByteArray body = postTo(serviceAddress() + QStringLiteral("/api/homework/saveStudentAnswer"), params);
    if (!hasSuccessText(body))
        qDebug().noquote() << "LuHomeWorkManagerAdapter::saveStudentAnswer" << QString::fromUtf8(body);
    // An empty body lacks the success text too, so it counts as not saved.
    return hasSuccessText(body);
}

QJsonObject LuHomeWorkManagerAdapter::getAnswerCard(const QString &lessonWorkId)
{
    Params params;
    params.insert(QStringLiteral("lessonWorkId"), integerOf(lessonWorkId));
    // Callers get an empty object when the body is not a JSON object.
    return loggedReply(postTo(serviceAddress() + QStringLiteral("/api/homework/getAnswerCard"), params), "getAnswerCard");
}

QJsonObject LuHomeWorkManagerAdapter::getQuestionStatus(const QString &lessonWorkId)
{
    Params params;
    params.insert(QStringLiteral("lessonWorkId"), integerOf(lessonWorkId));
    // The name passed here serves only to mark the log line.
    return loggedReply(postTo(serviceAddress() + QStringLiteral("/api/homework/getQuestionStatus"), params),
                       "getQuestionStatus");
}

} // namespace previewer
