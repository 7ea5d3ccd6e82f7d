/*
 * Stands in for way A without an engine: settings become parameter texts that are appended to a
 * log, and entering a channel only fetches its key over HTTP. The key is kept in StudentData, so a
 * failed request falls back on the one stored there. m_videoEnabled is plain bookkeeping of
 * whether video is on. Signals of the frame observer and the event sink are passed on for
 * OperationChannel to relay.
 */
#include "ProcessingAchannel.h"

#include "pc-common/net/LuHttpClientUtils.h"
#include "pc-common/net/NetRequest.h"
#include "platform/rtc/RtcAEngine.h"
#include "previewer/core/LuHttpClient.h"
#include "previewer/core/StudentData.h"

#include <QDateTime>
#include <QDebug>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrl>

namespace previewer {

namespace {
QString limited(const QString &text)
{
    // Longer text is cut without regard to its JSON; the texts built below are far shorter than
    // the limit.
    return text.left(511);
}
QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

ProcessingAchannel::ProcessingAchannel(QObject *parent)
    : QObject(parent)
{
    connect(&m_frameObserver, &AgoraPacketObserver::renderVideoFrameImage, this,
            &ProcessingAchannel::renderVideoFrameImage);
    connect(&m_eventSink, &AgoraEngineEventHandler::sigAudioVolumeIndication, this,
            &ProcessingAchannel::sigAudioVolumeIndication);
}

QString ProcessingAchannel::volumeIndicationText()
{
    // Gives {"interval":300,"smooth":3}.
    return limited(QStringLiteral("{\"interval\":%1,\"smooth\":%2}").arg(300).arg(3));
}

QString ProcessingAchannel::audioMuteText(bool mute)
{
    // One arg call fills both places marked %1, so the two settings cannot differ: mute true gives
    // {"rtc.audio.mute_me":true,"che.audio.mute_me":true}.
    return limited(QStringLiteral("{\"rtc.audio.mute_me\":%1,\"che.audio.mute_me\":%1}").arg(boolText(mute)));
}

QString ProcessingAchannel::videoCaptureText(bool on)
{
    return limited(QStringLiteral("{\"rtc.video.capture\":%1,\"che.video.local.capture\":%1,"
                                  "\"che.video.local.render\":%1,\"che.video.local.send\":%1}")
                       .arg(boolText(on)));
}

void ProcessingAchannel::setParameters(const QString &text)
{
    // With no engine there is no parameter interface to hand the text to.
    m_parameterLog.append(text);
}

void ProcessingAchannel::enableVolumeIndication()
{
    // Turns the video mark on as well, so a caller that wants video off must call disableVideoOnce
    // afterwards.
    m_videoEnabled = true;
    setParameters(QStringLiteral("che.audio.volume_indication=") + volumeIndicationText());
}

void ProcessingAchannel::enableVideoOnce()
{
    if (!m_videoEnabled)
        m_videoEnabled = true;
}

void ProcessingAchannel::disableVideoOnce()
{
    if (m_videoEnabled)
        m_videoEnabled = false;
}

void ProcessingAchannel::setAudioMute(bool mute)
{
    setParameters(audioMuteText(mute));
}

void ProcessingAchannel::setVideoCapture(bool on)
{
    setParameters(videoCaptureText(on));
}

// Blocks until the reply or the timeout, then returns whatever key StudentData holds, which is an
// older one if the reply brought none.
QString ProcessingAchannel::getJoinChannelKey()
{
    StudentData *record = StudentData::getInstance();
    const QMap<QString, QVariant> params{
        {QStringLiteral("uId"), record->m_selfInfo.userId},
        {QStringLiteral("apiVersion"), record->m_apiVersion},
        {QStringLiteral("channelName"), QStringLiteral("LumoThSd") + record->m_lessonId},
        {QStringLiteral("appVersion"), record->m_appVersion},
        {QStringLiteral("token"), record->m_token},
        {QStringLiteral("timestamp"), QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"))},
    };
    NetRequest request(QUrl(QStringLiteral("http://") + LuHttpClient::getRunUrl(1) + QStringLiteral("/getDynamicKey?")));
    request.request().setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTimeout(m_requestTimeoutMs);
    // Signed over Latin-1 as the platform checks this one; values encoded in the body.
    const NetReply reply = request.post(LuHttpClientUtils::encodedSignedQuery(params, LuHttpClientUtils::Latin1));
    const QString text = QString::fromUtf8(reply.body);
    // A plain text search comes before any parsing: a timeout with an empty body, or an error page
    // without the word, ends here and leaves the stored key alone.
    if (!text.contains(QLatin1String("success"))) {
        qDebug().noquote() << "ProcessingAchannel::getJoinChannelKey" << text;
    } else {
        const QJsonObject o = QJsonDocument::fromJson(reply.body).object();
        if (o.contains(QStringLiteral("data")))
            record->m_channelKey =
                o.value(QStringLiteral("data")).toObject().value(QStringLiteral("channelKey")).toString();
    }
    return record->m_channelKey;
}

bool ProcessingAchannel::enterChannel(const QString &channelName, const QString &info, uint uid)
{
    Q_UNUSED(info)
    Q_UNUSED(uid)
    if (channelName.isEmpty())
        return false;
    // The return value is not needed, because the key is also left in StudentData. An empty
    // channel name returns earlier and sends no request.
    getJoinChannelKey();
    // Without an engine there is no channel to join.
    return false;
}

bool ProcessingAchannel::leaveChannel()
{
    // Nothing could report leaving without an engine: no wait.
    if (!m_engine)
        return true;
    QEventLoop loop;
    // The wait ends with the leave signal or after m_leaveWaitMs, whichever comes first, and true
    // is returned either way.
    QTimer::singleShot(m_leaveWaitMs, &loop, &QEventLoop::quit);
    connect(&m_eventSink, &AgoraEngineEventHandler::onLeaveChannelSignal, &loop, &QEventLoop::quit);
    loop.exec();
    return true;
}

void ProcessingAchannel::setCaptureRelay(bool relay)
{
    m_frameObserver.setCaptureRelay(relay);
}

} // namespace previewer
