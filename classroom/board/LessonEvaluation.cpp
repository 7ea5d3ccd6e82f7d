/*
 * Ends a lesson by posting signed forms to the platform, handing the finish-class text to the
 * message engine and, for the student's evaluations, ending the process. Requests take their
 * values from values() when they are built, not at construction. The two options calls return at
 * once and continue in slots, while the other posts hold the caller until an answer or the time
 * limit. Both finishLesson posts wait for sigEndWidget, which their reply slots emit, so that
 * signal wakes the waiting method as well as informing outside listeners.
 */
#include "LessonEvaluation.h"

#include "pc-common/net/BoundedWait.h"
#include "pc-common/net/CommonParams.h"
#include "pc-common/net/LuHttpClientUtils.h"
#include "pc-common/net/NetRequest.h"
#include "platform/os/ProcessEnd.h"
#include "pc-common/profile/ProgramProfile.h"
#include "classroom/core/LessonValues.h"
#include "classroom/core/SocketHandler.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>

namespace {
// The search text holds no blank, so "success":true is found while "success": true is not and
// counts as a failed save.
const char kSaveSuccessMarker[] = "success\":true";

std::function<void()> &endRequestedHook()
{
    // Built on first use, so the hook can be set at any point of start-up; one hook serves all
    // instances.
    static std::function<void()> hook;
    return hook;
}
} // namespace

LessonEvaluation::LessonEvaluation(QObject *parent)
    : QObject(parent)
{
}

void LessonEvaluation::setRecords(StudentData *, TemporaryParameter *)
{
}

void LessonEvaluation::setEndRequestedHook(const std::function<void()> &hook)
{
    endRequestedHook() = hook;
}

void LessonEvaluation::markEndRequested()
{
    if (endRequestedHook())
        endRequestedHook()();
}

void LessonEvaluation::setValuesSource(const std::function<Values()> &source,
                                       const std::function<void(const QString &)> &handOver)
{
    m_valuesSource = source;
    m_handOver = handOver;
}

LessonEvaluation::Values LessonEvaluation::values() const
{
    // Nothing is cached: a set source, or else LessonValues, is read on each call. Building one
    // request can call this several times (address, lesson id, token), so a source should be cheap
    // and give steady answers.
    if (m_valuesSource)
        return m_valuesSource();
    const LessonValues lesson = LessonValues::current();
    Values v;
    v.apiUrl = lesson.apiUrl;
    v.token = lesson.token;
    v.lessonId = lesson.lessonId;
    v.ownUserId = lesson.ownUserId;
    v.commentConfig = lesson.commentConfig;
    v.appVersion = lesson.appVersion;
    v.teacherId = lesson.teacherId;
    return v;
}

QString LessonEvaluation::finishClassText()
{
    return QStringLiteral("0#{\"command\":\"finishClass\",\"domain\":\"control\"}");
}

bool LessonEvaluation::isReduceLessonReply(const QByteArray &reply)
{
    // A plain text search on purpose: the platform writes it without a blank.
    return reply.contains("data\":\"1");
}

QStringList LessonEvaluation::questionKeys(const QJsonArray &commentConfig)
{
    QStringList keys{QStringLiteral("param1"), QStringLiteral("param2"), QStringLiteral("param3")};
    // Places without an entry or with an empty "paramId" keep their default, and entries past the
    // third are ignored: a single entry with "paramId" "q7" gives q7, param2, param3.
    for (int i = 0; i < 3 && i < commentConfig.size(); ++i) {
        const QString id = commentConfig.at(i).toObject().value(QStringLiteral("paramId")).toString();
        if (!id.isEmpty())
            keys[i] = id;
    }
    return keys;
}

QString LessonEvaluation::address(const QString &path) const
{
    return QStringLiteral("http://") + values().apiUrl + path;
}

NetRequest LessonEvaluation::formRequest(const QString &path) const
{
    NetRequest request{QUrl(address(path))};
    request.request().setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setTimeout(m_waitMs);
    return request;
}

QByteArray LessonEvaluation::signedForm(const Params &params)
{
    return LuHttpClientUtils::encodedSignedQuery(params, LuHttpClientUtils::Utf8);
}

void LessonEvaluation::dropUnread(QNetworkReply *reply) const
{
    // Still running when the wait ended for another reason: it goes without
    // reaching the slots, as it went with its manager before.
    if (!reply)
        return;
    // Disconnecting comes first because deleteLater() acts only later: until then a late
    // finished() would emit sigEndWidget and could wake the wait of a following request. Calling
    // deleteLater() on a reply that its slot has already scheduled does no harm.
    reply->disconnect(this);
    reply->deleteLater();
}

void LessonEvaluation::handOver(const QString &text) const
{
    // A hand-over function takes precedence over the channel. With neither set the text is dropped
    // silently.
    if (m_handOver)
        m_handOver(text);
    else if (m_channel)
        m_channel->send(text, false, false);
}

SocketHandler *LessonEvaluation::engine() const
{
    return m_channel ? m_channel->engine() : nullptr;
}

void LessonEvaluation::endProgram()
{
    // The text has to be handed over first, as nothing can be sent once the process is gone.
    handOver(finishClassText());
    ProcessEnd::endOwnProcess(0);
}

bool LessonEvaluation::checkReduceLesson()
{
    Params params;
    params.insert(QStringLiteral("token"), values().token);
    // A failed request and an answer without the marker both end as false, so callers cannot tell
    // "not used" from "not reached".
    const NetReply reply = formRequest(QStringLiteral("/reduceLesson/checkReduceLesson?")).post(signedForm(params));
    qDebug() << "LessonEvaluation::checkReduceLesson Data :" << reply.body;
    return reply.ok() && isReduceLessonReply(reply.body);
}

void LessonEvaluation::checkReduceLessonThenGetOptions()
{
    Params params;
    params.insert(QStringLiteral("token"), values().token);
    NetRequest request = formRequest(QStringLiteral("/reduceLesson/checkReduceLesson?"));
    QNetworkReply *reply = request.startPost(signedForm(params), this);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // The reply stays readable below: deleteLater() waits until control is back in the event
        // loop.
        reply->deleteLater();
        const QByteArray body = reply->readAll();
        qDebug() << "LessonEvaluation::checkReduceLesson Data :" << body;
        if (reply->error() == QNetworkReply::NoError && isReduceLessonReply(body))
            getUnsatisfactoryOptions();
    });
}

void LessonEvaluation::getUnsatisfactoryOptions()
{
    Params params;
    params.insert(QStringLiteral("lessonId"), values().lessonId);
    params.insert(QStringLiteral("token"), values().token);
    // Encoded as Latin1, unlike the UTF-8 forms from signedForm(), which is why that helper is not
    // used here.
    const QByteArray body = LuHttpClientUtils::encodedSignedQuery(params, LuHttpClientUtils::Latin1);

    NetRequest request{QUrl(address(QStringLiteral("/reduceLesson/getUnsatisfactoryOptions?")))};
    request.request().setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    // Not waited for, but not left open for ever either: an abort reaches the
    // slot as an error, which emits nothing.
    request.setTimeout(m_waitMs);
    // A custom POST: post() would add a content type this request never had.
    QNetworkReply *reply = request.startCustom("POST", body, this);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onGetUnsatisfactoryOptionsFinished(reply); });
}

void LessonEvaluation::onGetUnsatisfactoryOptionsFinished(QNetworkReply *reply)
{
    qDebug() << "LessonEvaluation::onGetUnsatisfactoryOptionsFinished" << reply->error();
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        return;
    // A body that is not a JSON object yields an empty object and the signal still goes out, so
    // receivers must cope with missing fields.
    emit sigGetUnsatisfactoryOptions(QJsonDocument::fromJson(reply->readAll()).object());
}

bool LessonEvaluation::setSaveStuEvaluationContents(int stuSatisfiedFlag, QString optionId, QString otherReason)
{
    Params params;
    params.insert(QStringLiteral("lessonId"), values().lessonId);
    params.insert(QStringLiteral("optionId"), optionId);
    params.insert(QStringLiteral("otherReason"), otherReason);
    params.insert(QStringLiteral("stuSatisfiedFlag"), QString::number(stuSatisfiedFlag));
    params.insert(QStringLiteral("token"), values().token);

    const NetReply reply = formRequest(QStringLiteral("/reduceLesson/saveStuEvaluation?")).post(signedForm(params));
    const QByteArray data = reply.body;
    if (!reply.ok()) {
        qDebug() << "LessonEvaluation::setSaveStuEvaluationContents no answer";
        return false;
    }
    // An answer that arrived but does not confirm the save leaves the program running, just like
    // no answer, so the student can try again.
    if (!data.contains(kSaveSuccessMarker)) {
        qDebug() << "LessonEvaluation::setSaveStuEvaluationContents" << data;
        return false;
    }
    endProgram();
    return true;
}

void LessonEvaluation::setSendTopicContent(bool status1, bool status2, bool status3, QString tags)
{
    // One copy serves the fields below. It must be taken before the local array named values,
    // which hides the method of that name from there on.
    const Values record = values();
    const QStringList keys = questionKeys(record.commentConfig);
    const QString yes = QStringLiteral("是");
    const QString no = QStringLiteral("否");
    // Answers travel as the Chinese words for yes and no: true, false, true is sent as 是, 否, 是.
    const QString values[3] = {status1 ? yes : no, status2 ? yes : no, status3 ? yes : no};

    Params params;
    CommonParams::addVersions(params, QStringLiteral("3.0"), QStringLiteral("3.0"));
    params.insert(QStringLiteral("lessonId"), record.lessonId);
    // Inserted in place order: a configuration naming one key twice keeps the later answer.
    for (int i = 0; i < 3; ++i)
        params.insert(keys.at(i), values[i]);
    // Inserting replaces an equal key, so the fixed names added from here on win over a configured
    // "paramId" of the same name, such as "param4".
    params.insert(QStringLiteral("param4"), tags);
    CommonParams::addTokenAndTime(params, record.token);
    params.insert(QStringLiteral("type"), ProgramProfile::current().roomUserType);
    params.insert(QStringLiteral("userId"), record.ownUserId);

    NetRequest request = formRequest(QStringLiteral("/lesson/finishLesson?"));
    request.setTimeout(0); // the wait below bounds it
    // The wait below runs events, in which the reply may be finished and deleted; the QPointer
    // then turns null, and the abort and dropUnread() have nothing left to touch.
    QPointer<QNetworkReply> reply = request.startPost(signedForm(params), this);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinishedReply(reply); });
    qDebug() << "LessonEvaluation::setSendTopicContent param1param1param1" << values[0] << values[1] << values[2];
    // The slot is connected before the wait starts, so an answer can end it. On a time-out abort()
    // stops the transfer and makes the reply emit finished() as well.
    if (!BoundedWait::until(this, &LessonEvaluation::sigEndWidget, m_waitMs) && reply)
        reply->abort();
    // Reached after an answer, an error or a time-out alike. The outcome is not examined, unlike
    // in setSaveStuEvaluationContents(), so the program ends even if the platform stored nothing.
    dropUnread(reply);
    endProgram();
}

void LessonEvaluation::onFinishedReply(QNetworkReply *reply)
{
    qDebug() << "LessonEvaluation::onFinishedReply" << QString::fromUtf8(reply->readAll());
    reply->deleteLater();
    // Wakes the wait in setSendTopicContent().
    emit sigEndWidget();
}

void LessonEvaluation::onHttpFinished()
{
    emit sigEndWidget();
}

// The teacher's finish uses the same address as the student's, but its parameters mean other
// things: param1 is the status as "1" or "0", param2 the tags, param3 the names. It leaves the
// process running and only asks for the widgets to be closed.
void LessonEvaluation::sendTopicContent(QString tags, QString names, bool status)
{
    const Values record = values();
    Params params;
    CommonParams::addVersions(params, QStringLiteral("3.0"), record.appVersion);
    params.insert(QStringLiteral("lessonId"), record.lessonId);
    params.insert(QStringLiteral("param1"), status ? QStringLiteral("1") : QStringLiteral("0"));
    params.insert(QStringLiteral("param2"), tags);
    params.insert(QStringLiteral("param3"), names);
    CommonParams::addTokenAndTime(params, record.token);
    params.insert(QStringLiteral("type"), QStringLiteral("TEA"));
    params.insert(QStringLiteral("userId"), record.teacherId);

    NetRequest request = formRequest(QStringLiteral("/lesson/finishLesson?"));
    request.setTimeout(0); // the wait below bounds it
    QPointer<QNetworkReply> reply = request.startPost(signedForm(params), this);
    connect(reply, &QNetworkReply::finished, this, &LessonEvaluation::onHttpFinished);
    if (!BoundedWait::until(this, &LessonEvaluation::sigEndWidget, m_waitMs) && reply)
        reply->abort();
    // onHttpFinished() does not schedule the reply's deletion, so it is disposed of here after an
    // answer too.
    dropUnread(reply);
    emit sigCloseAllWidgets();
}

void LessonEvaluation::setSendEndLessonRequest()
{
    // Without a message engine the request has no effect: the hook is not told and no prompt
    // appears, even if a hand-over function is set.
    if (!engine())
        return;
    qDebug() << "==========version::data========" << 0;
    // Marked before the text leaves, so code reacting to the consequences already finds the end
    // requested.
    markEndRequested();
    handOver(finishClassText());
    emit sigPromptInterface(QStringLiteral("65"));
}

void LessonEvaluation::agreeEndLesson()
{
    markEndRequested();
    handOver(finishClassText());
    // Cuts the engine's signals from all their receivers, not just this object, so it comes after
    // the text is handed over. Anything that needs room events again would have to reconnect.
    if (SocketHandler *layer = engine())
        QObject::disconnect(layer, nullptr, nullptr, nullptr);
}
