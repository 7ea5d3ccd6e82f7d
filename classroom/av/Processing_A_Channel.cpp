/*
 * Runs channel A on one shared object that holds the RtcAEngine. initChannel comes first: it makes
 * a new engine, sets it up and registers the frame observer; enterChannel then joins, and the
 * openLocal and closeLocal methods switch camera and microphone through engine parameters.
 * Pictures from the observer and volume reports from the event handler are passed on as signals of
 * AudioVideoBase. leaveChannel drops the observer but keeps the engine, while releaseEngine drops
 * both, so initChannel has to run again before pictures can arrive.
 */
#include "Processing_A_Channel.h"

#include "AgoraPacketObserver.h"
#include "ChannelHttpUtils.h"
#include "DeviceChoiceFile.h"

#include "pc-common/net/BoundedWait.h"
#include "platform/os/DocumentsFolder.h"
#include "platform/os/LumoSettings.h"
#include "platform/rtc/RtcAEngine.h"

#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>

Processing_A_Channel *Processing_A_Channel::getInstance()
{
    static Processing_A_Channel *channel = nullptr;
    if (!channel)
        channel = new Processing_A_Channel;
    return channel;
}

Processing_A_Channel::Processing_A_Channel()
    : m_eventHandler(this)
{
}

// The engine is made first because the later steps, from the log file to the devices, all talk to
// it. The three unnamed device names are ignored: selectDevices reads the saved choice instead. A
// failing code from initialize is logged and the set-up goes on.
bool Processing_A_Channel::initChannel(int mode, int roleCode, const QString &userId, const QString &roomId,
                                       const QString &cameraPermission, const QString &microphoneRight,
                                       const QString &, const QString &, const QString &, const QString &apiVersion,
                                       const QString &appVersion, const QString &token, const QString &appPath,
                                       const QString &appName, QString &channelLogPath)
{
    storeParameters(mode, roleCode, userId, roomId, cameraPermission, microphoneRight, apiVersion, appVersion, token,
                    appPath, appName);

    // An engine left from an earlier initialisation is released before its pointer is overwritten.
    if (m_engine)
        m_engine->release(false);
    m_engine = RtcAEngine::create();
    m_engine->setAudioProfile(0, 2);

    m_httpUtils = ChannelHttpUtils::getInstance();
    m_httpUtils->getRunUrl(1, appPath, appName);

    // Unique: every initChannel passes here, a signal must still arrive once.
    connect(&m_eventHandler, &AgoraEngineEventHandler::sigAudioVolumeIndication, this,
            &AudioVideoBase::sigAudioVolumeIndication, Qt::UniqueConnection);

    const QString environment = m_httpUtils->getCurrentEnvironmentType();
    RtcAEngineContext context;
    context.eventHandler = &m_eventHandler;
    context.appId = LumoSettings::text(environment == QLatin1String("pre") ? QStringLiteral("ChannelA/appIdPre")
                                                                            : QStringLiteral("ChannelA/appId"));
    qDebug() << "====getCurrentEnvironmentType()==" << environment;
    int rc = m_engine->initialize(context);
    if (rc != 0)
        qDebug() << "Processing_A_Channel::Processing_A_Channel initialize." << rc;

    channelLogPath = setAgoraLogFile();
    m_channelLogPath = channelLogPath;

    // An observer that is still there keeps the size it was made with and is only registered with
    // the new engine. leaveChannel and releaseEngine delete it, so the initialisation after them
    // chooses the size by mode again.
    if (!m_frameObserver)
        m_frameObserver = mode == 1 ? new AgoraPacketObserver(160, 120) : new AgoraPacketObserver(320, 180);
    m_engine->registerVideoFrameObserver(m_frameObserver);

    rc = m_engine->setChannelProfile(mode == 1 ? 1 : 0);
    if (rc != 0)
        qDebug() << "Processing_A_Channel::Processing_A_Channel setChannelProfile failed." << rc;
    // Roles 0 and 1 both become client role 1, any other becomes 2; outside mode 1 no client role
    // is set.
    if (mode == 1)
        m_engine->setClientRole(roleCode == 0 || roleCode == 1 ? 1 : 2);

    rc = m_engine->enableAudio();
    if (rc != 0)
        qDebug() << "Processing_A_Channel::Processing_A_Channel enableAudio failed." << rc;
    rc = m_engine->enableVideo();
    if (rc != 0)
        qDebug() << "Processing_A_Channel::Processing_A_Channel enableVideo failed." << rc;

    selectDevices();

    connect(m_frameObserver, &AgoraPacketObserver::renderVideoFrameImage, this,
            &AudioVideoBase::renderVideoFrameImage, Qt::UniqueConnection);

    m_engine->setParameterInt(QStringLiteral("che.video.videoCaptureType"), 3);

    rc = m_engine->enableAudio();
    if (rc != 0)
        qDebug() << "Processing_A_Channel::exchangeToWaysA enableAudio failed." << rc;
    rc = m_engine->enableVideo();
    if (rc != 0)
        qDebug() << "Processing_A_Channel::exchangeToWaysA enableVideo failed." << rc;

    m_engine->setVideoProfile(mode == 1 ? 0 : 10, false);
    m_engine->setParameterObject(QStringLiteral("che.audio.volume_indication"),
                                 QStringLiteral("{\"interval\":%1,\"smooth\":%2}").arg(300).arg(3));
    if (mode == 1) {
        m_engine->setParameters(QStringLiteral("{\"che.video.moreFecSchemeEnable\":true}"));
        m_engine->setParameters(QStringLiteral("{\"rtc.video.prefer_frame_rate\":%1,\"che.video.prefer_frame_rate\":%2}")
                                    .arg(QStringLiteral("true"), QStringLiteral("true")));
    }
    // Role 2 starts with its own sound and picture off. This follows the enable calls, so the
    // closed state is the last one set.
    if (roleCode == 2) {
        closeLocalAudio();
        closeLocalVideo();
    }
    return true;
}

// A saved id is applied only if the engine lists that device now; one that has been unplugged
// leaves the engine's own choice in place. m_deviceList serves playback first and recording next,
// so it ends up holding the recording devices.
void Processing_A_Channel::selectDevices()
{
    const QString player = DeviceChoiceFile::value(QStringLiteral("player"));
    const QString recorder = DeviceChoiceFile::value(QStringLiteral("recorder"));
    const QString camera = DeviceChoiceFile::value(QStringLiteral("carmer"));

    m_deviceList = m_engine->enumeratePlaybackDevices();
    if (!player.isEmpty()) {
        for (const RtcDeviceInfo &device : qAsConst(m_deviceList)) {
            if (device.id == player)
                m_engine->setPlaybackDevice(device.id);
        }
    }
    m_engine->setParameterInt(QStringLiteral("che.audio.record.signal.volume"), 100);
    m_engine->setParameterInt(QStringLiteral("che.audio.playout.signal.volume"), 100);

    m_deviceList = m_engine->enumerateRecordingDevices();
    if (!recorder.isEmpty()) {
        for (const RtcDeviceInfo &device : qAsConst(m_deviceList)) {
            if (device.id == recorder) {
                m_engine->setRecordingDevice(device.id);
                break;
            }
        }
    }

    m_cameraList = m_engine->enumerateVideoDevices();
    if (!camera.isEmpty()) {
        for (const RtcDeviceInfo &device : qAsConst(m_cameraList)) {
            if (device.id == camera) {
                m_engine->setVideoDevice(device.id);
                break;
            }
        }
    }
}

// Old logs go first. Opening for append then creates today's file if it is missing and keeps what
// an earlier run wrote on the same day. The path is returned even when the file cannot be opened.
QString Processing_A_Channel::setAgoraLogFile()
{
    const QString folder = DocumentsFolder::subFolder(QStringLiteral("Lumo/teaLog"));
    removeOldLogs(folder, QDate::currentDate());
    QString path = folder + QLatin1Char('/') + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
                   + QStringLiteral("log.log");
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    qDebug().noquote() << "Processing_A_Channel::setAgoraLogFile: " + path;
    // Made here, this user's only, before the engine appends to it.
    QFile file(path);
    if (file.open(QIODevice::Append))
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (m_engine)
        m_engine->setLogFile(QFile::encodeName(path));
    return path;
}

// A log stays until 14 days after its own day have passed: on the 20th, one from the 6th is kept,
// as 6 + 14 is not below 20, and one from the 5th goes. Eight digits that form no real date, such
// as month 13, are removed too.
void Processing_A_Channel::removeOldLogs(const QString &folder, const QDate &today)
{
    // Other files may share the folder: only our own names are judged by date.
    static const QRegularExpression ownName(QStringLiteral("^(\\d{8})log(?:_1|_2)?\\.log$"));
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch m = ownName.match(name);
        if (!m.hasMatch())
            continue;
        const QDate date = QDate::fromString(m.captured(1), QStringLiteral("yyyyMMdd"));
        if (!date.isValid() || date.addDays(14) < today)
            QFile::remove(folder + QLatin1Char('/') + name);
    }
}

// Emits one of createRoomSucess and createRoomFail per call, matching the result. Success means
// that joinChannel returned 0; no engine event is awaited.
bool Processing_A_Channel::enterChannel(const char *channelKey, const char *channelName, const char *info,
                                        quint32 uid, AvRights &, int)
{
    if (!channelName || !channelKey || !info) {
        qDebug() << "Processing_A_Channel::enterChannel fail QString(channelName).isEmpty().";
        emit createRoomFail();
        return false;
    }
    const int rc = m_engine ? m_engine->joinChannel(channelKey, channelName, info, uid) : int(RtcANotInitialized);
    if (rc == 0) {
        qDebug() << "Processing_A_Channel::enterChannel success.";
        emit createRoomSucess();
        return true;
    }
    qDebug() << "Processing_A_Channel::enterChannel failed." << rc;
    emit createRoomFail();
    return false;
}

bool Processing_A_Channel::leaveChannel()
{
    if (!m_engine)
        return false;
    // Tied to the signal before the engine is asked to leave, because the confirmation may come
    // before wait is reached.
    BoundedWait confirmed;
    confirmed.endOn(&m_eventHandler, &AgoraEngineEventHandler::onLeaveChannelSignal);
    // The calls run left to right and stop at the first non-zero code; the observer then stays
    // registered and nothing is waited for.
    if (m_engine->disableAudio() != 0 || m_engine->disableVideo() != 0 || m_engine->leaveChannel() != 0)
        return false;
    confirmed.wait(m_leaveWaitMs);
    qDebug() << "Processing_A_Channel::leaveChannel";
    if (m_frameObserver) {
        // The engine must let go of the observer before it is deleted: a
        // frame may be in conversion on the engine's thread right now.
        m_engine->registerVideoFrameObserver(nullptr);
        delete m_frameObserver;
        // Null makes the next initChannel create an observer and keeps releaseEngine from deleting
        // this one again.
        m_frameObserver = nullptr;
    }
    return true;
}

// The engine is released before the observer is deleted, since it may still be handing frames
// over. Both pointers end up null, so a second call does nothing.
void Processing_A_Channel::releaseEngine()
{
    if (m_engine)
        m_engine->release(true);
    m_engine = nullptr;
    delete m_frameObserver;
    m_frameObserver = nullptr;
}

// The four flags go to the engine in one parameter text, so capture, preview and sending are
// switched by a single call. False means there is no engine or it returned a non-zero code.
bool Processing_A_Channel::setLocalVideo(bool open)
{
    qDebug() << (open ? "Processing_A_Channel::openLocalVideo" : "Processing_A_Channel::closeLocalVideo");
    if (!m_engine)
        return false;
    const char *v = open ? "true" : "false";
    return m_engine->setParameters(QString::asprintf("{\"rtc.video.capture\":%s,\"che.video.local.capture\":%s,"
                                                     "\"che.video.local.render\":%s,\"che.video.local.send\":%s}",
                                                     v, v, v, v))
           == 0;
}

bool Processing_A_Channel::setLocalAudio(bool open)
{
    qDebug() << (open ? "Processing_A_Channel::openLocalAudio" : "Processing_A_Channel::closeLocalAudio");
    if (!m_engine)
        return false;
    // The flags say muted, so the value is the reverse of open: opening the microphone sends
    // false.
    const char *muted = open ? "false" : "true";
    return m_engine->setParameters(
               QString::asprintf("{\"rtc.audio.mute_me\":%s,\"che.audio.mute_me\":%s}", muted, muted))
           == 0;
}

bool Processing_A_Channel::openLocalVideo()
{
    return setLocalVideo(true);
}

bool Processing_A_Channel::closeLocalVideo()
{
    return setLocalVideo(false);
}

bool Processing_A_Channel::openLocalAudio()
{
    return setLocalAudio(true);
}

bool Processing_A_Channel::closeLocalAudio()
{
    return setLocalAudio(false);
}
