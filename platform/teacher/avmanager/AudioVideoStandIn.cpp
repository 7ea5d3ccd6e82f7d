/*
 * Runs one RtcAEngine as the lesson's media channel and turns its reports into the signals the
 * host connects by name. initChannel has to come first: it creates the engine, and the open, close
 * and exit calls made before it are only logged. The engine reports back through the event handler
 * and frame observer methods, which convert their arguments and emit. m_mutex guards the call log,
 * the start values, the channel type and the beauty flag; signals are emitted with it released.
 */
#include "AudioVideoStandIn.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutexLocker>
#include <QPainter>

#include <libyuv.h>

AudioVideoStandIn::AudioVideoStandIn()
{
    // renderVideoFrameImage is emitted from the engine's thread, and a queued connection looks its
    // argument types up in the meta-type system.
    qRegisterMetaType<QImage>("QImage");
}

AudioVideoStandIn::~AudioVideoStandIn()
{
    // Unloaded at the very end, with no event loop left to stop the engine's
    // thread: the process ending takes it.
    if (!QCoreApplication::instance() || QCoreApplication::closingDown())
        return;
    if (m_engine) {
        // The observer is taken off before the release, so that frames stop reaching this object
        // before it is gone.
        m_engine->registerVideoFrameObserver(nullptr);
        m_engine->release(true);
        m_engine = nullptr;
    }
}

// Takes the lock itself, and QMutex is not recursive: a caller already holding m_mutex would
// deadlock.
void AudioVideoStandIn::record(const QString &call)
{
    QMutexLocker lock(&m_mutex);
    m_calls.append(call);
}

QStringList AudioVideoStandIn::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

QStringList AudioVideoStandIn::lastChannelValues() const
{
    QMutexLocker lock(&m_mutex);
    return m_values;
}

// Counts attempts, including those that end in createRoomFail.
int AudioVideoStandIn::channelStarts() const
{
    QMutexLocker lock(&m_mutex);
    return m_starts;
}

// The values are logged before the engine is touched, so a failed start shows in the log too. Only
// channelKey, channelName and mediaUid reach the engine; channelType is kept for the quality
// reports.
void AudioVideoStandIn::initChannel(int channelType, QString videoMode, QString muteValue, QString launchFlag,
                                    int role, QString mediaUid, QString liveroomId, QString apiVersion,
                                    QString appVersion, QString token, QString programPath, QString programName,
                                    const QString &secondLogPath, QString speaker, QString microphone,
                                    QString camera, const QMap<QString, QString> &muteMap, int reserved18,
                                    QString channelKey, QString channelName, int reserved21)
{
    // QMap iterates in key order, and text keys compare as text: 7 and 12 come out as "12=0;7=1".
    QStringList mutes;
    for (auto it = muteMap.cbegin(); it != muteMap.cend(); ++it)
        mutes.append(it.key() + QLatin1Char('=') + it.value());
    {
        QMutexLocker lock(&m_mutex);
        m_calls.append(QStringLiteral("initChannel"));
        // Readers find a value by its position, which follows the parameter order: the mute map is
        // at index 16, channelKey at 18.
        m_values = QStringList{QString::number(channelType), videoMode, muteValue, launchFlag, QString::number(role),
                               mediaUid, liveroomId, apiVersion, appVersion, token, programPath, programName,
                               secondLogPath, speaker, microphone, camera, mutes.join(QLatin1Char(';')),
                               QString::number(reserved18), channelKey, channelName, QString::number(reserved21)};
        ++m_starts;
        m_channelType = channelType;
    }
    // The previous channel is left first: a new start is a channel change.
    if (m_engine) {
        m_engine->registerVideoFrameObserver(nullptr);
        m_engine->release(true);
        m_engine = nullptr;
    }
    m_engine = RtcAEngine::create();
    RtcAEngineContext context;
    context.eventHandler = this;
    context.appId = QStringLiteral("standin");
    // After a refusal m_engine stays set; the next start or the destructor releases it.
    if (m_engine->initialize(context) != RtcAOk) {
        emit createRoomFail();
        return;
    }
    m_engine->registerVideoFrameObserver(this);
    m_engine->setChannelProfile(1);
    m_engine->setClientRole(1);
    m_engine->enableAudio();
    m_engine->enableVideo();
    // The temporary byte arrays live until the call returns, so the pointers hold for its
    // duration. A mediaUid that is not a number becomes 0.
    const int joined = m_engine->joinChannel(channelKey.toUtf8().constData(), channelName.toUtf8().constData(), "",
                                             mediaUid.toUInt());
    if (joined != RtcAOk) {
        qWarning().noquote() << "AudioVideoStandIn::initChannel join refused" << joined;
        emit createRoomFail();
    }
}

void AudioVideoStandIn::openLocalVideo()
{
    record(QStringLiteral("openLocalVideo"));
    if (m_engine)
        m_engine->enableVideo();
}

void AudioVideoStandIn::closeLocalVideo()
{
    record(QStringLiteral("closeLocalVideo"));
    if (m_engine)
        m_engine->disableVideo();
}

void AudioVideoStandIn::openLocalAudio()
{
    record(QStringLiteral("openLocalAudio"));
    if (m_engine)
        m_engine->enableAudio();
}

void AudioVideoStandIn::closeLocalAudio()
{
    record(QStringLiteral("closeLocalAudio"));
    if (m_engine)
        m_engine->disableAudio();
}

// Leaves the channel but keeps the engine, which the next initChannel replaces.
void AudioVideoStandIn::exitChannel()
{
    record(QStringLiteral("exitChannel"));
    if (m_engine)
        m_engine->leaveChannel();
}

void AudioVideoStandIn::setStayInclassroom()
{
    record(QStringLiteral("setStayInclassroom"));
}

// Any value but 0 switches on: 5 is logged as "enableBeauty 5" and returns 1. The engine is not
// told.
int AudioVideoStandIn::enableBeauty(int on)
{
    record(QStringLiteral("enableBeauty %1").arg(on));
    QMutexLocker lock(&m_mutex);
    m_beauty = on != 0;
    return on != 0 ? 1 : 0;
}

bool AudioVideoStandIn::getBeautyIsOn()
{
    QMutexLocker lock(&m_mutex);
    return m_beauty;
}

void AudioVideoStandIn::onJoinChannelSuccess(const QByteArray &, quint32, int)
{
    emit createRoomSucess();
}

void AudioVideoStandIn::onAudioQuality(quint32, int quality, quint16 delay, quint16 lost)
{
    // Copied under the lock and emitted after it, because a directly connected slot may call back
    // into a method that locks.
    QString channel;
    {
        QMutexLocker lock(&m_mutex);
        channel = QString::number(m_channelType);
    }
    // Loss goes before delay here, the reverse of the incoming order.
    emit pushAudioQualityToQos(channel, QString::number(lost), QString::number(delay), QString::number(quality));
}

void AudioVideoStandIn::onAudioVolumeIndication(const RtcASpeaker *speakers, unsigned speakerCount, int)
{
    for (unsigned i = 0; speakers && i < speakerCount; ++i)
        emit sigAudioVolumeIndication(speakers[i].uid, speakers[i].volume);
}

void AudioVideoStandIn::onUserJoined(quint32 uid, int)
{
    emit sigJoinOrLeaveRoom(uid, 1);
}

void AudioVideoStandIn::onUserOffline(quint32 uid, int)
{
    emit sigJoinOrLeaveRoom(uid, 0);
}

// The local camera's picture is reported under uid 0.
bool AudioVideoStandIn::onCaptureVideoFrame(RtcAVideoFrame &frame)
{
    emit renderVideoFrameImage(0, picture(0, frame), frame.rotation);
    return true;
}

bool AudioVideoStandIn::onRenderVideoFrame(quint32 uid, RtcAVideoFrame &frame)
{
    emit renderVideoFrameImage(uid, picture(uid, frame), frame.rotation);
    return true;
}

// The pixels are converted into a new image, so the result does not depend on the frame's buffers
// afterwards. A frame without size or Y plane gives a null image, which is still emitted.
QImage AudioVideoStandIn::picture(quint32 uid, const RtcAVideoFrame &frame)
{
    if (frame.width <= 0 || frame.height <= 0 || !frame.yBuffer)
        return QImage();
    QImage image(frame.width, frame.height, QImage::Format_ARGB32);
    libyuv::I420ToARGB(frame.yBuffer, frame.yStride, frame.uBuffer, frame.uStride, frame.vBuffer, frame.vStride,
                       image.bits(), image.bytesPerLine(), frame.width, frame.height);
    // Whose picture it is, readable on the tile.
    QPainter painter(&image);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    // An eighth of the height, at least 10 pixels: 240 gives 30, while 64 gives 10 rather than 8.
    font.setPixelSize(qMax(10, frame.height / 8));
    painter.setFont(font);
    painter.drawText(QRect(0, 0, frame.width, frame.height), Qt::AlignLeft | Qt::AlignBottom, QString::number(uid));
    return image;
}
