/*
 * Turns engine requests into stored state and simulated room events into callbacks. Requests run
 * on the caller's thread, change fields under m_mutex and queue apply(), deliverJoined() or
 * deliverLeft() to the worker's thread, where timers, local video and m_remotes are handled.
 * Simulation signals arrive in slots that check this state first. m_dispatch is held while the
 * handler or observer is called, so replacing either one waits for a callback in progress.
 * m_generation numbers joins and leaves, so a queued answer overtaken by a newer request is
 * dropped.
 */
#include "RtcAEngineWorker.h"

#include "LocalVideoSource.h"
#include "RtcCallLog.h"
#include "TestPicture.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cstring>

namespace {
// Size of the pictures generated for remote users; frames injected through onRemoteFrame() keep
// their own size.
constexpr int kRemotePictureWidth = 320;
constexpr int kRemotePictureHeight = 240;
}

// The helpers are children of the worker so that moveToThread() takes them along.
RtcAEngineWorker::RtcAEngineWorker()
    : m_localVideo(new LocalVideoSource(this))
    , m_volumeTimer(new QTimer(this))
    , m_remoteVideoTimer(new QTimer(this))
{
    connect(m_localVideo, &LocalVideoSource::frameReady, this, &RtcAEngineWorker::onLocalFrame);
    connect(m_volumeTimer, &QTimer::timeout, this, &RtcAEngineWorker::reportVolumes);
    connect(m_remoteVideoTimer, &QTimer::timeout, this, &RtcAEngineWorker::renderRemoteStreams);

    // These connections are made before the worker changes thread. Qt picks direct or queued
    // delivery at each emission, so signals from other threads still arrive on the worker's
    // thread.
    RtcSimulation *sim = RtcSimulation::instance();
    connect(sim, &RtcSimulation::remoteUserAdded, this, &RtcAEngineWorker::onRemoteUserAdded);
    connect(sim, &RtcSimulation::remoteUserRemoved, this, &RtcAEngineWorker::onRemoteUserRemoved);
    connect(sim, &RtcSimulation::remoteFrame, this, &RtcAEngineWorker::onRemoteFrame);
    connect(sim, &RtcSimulation::speakersChanged, this, &RtcAEngineWorker::onSpeakersChanged);
    connect(sim, &RtcSimulation::audioQualityReported, this, &RtcAEngineWorker::onAudioQuality);
    connect(sim, &RtcSimulation::remoteVideoStatsReported, this, &RtcAEngineWorker::onRemoteVideoStats);
    connect(sim, &RtcSimulation::lastmileQualityReported, this, &RtcAEngineWorker::onLastmileQuality);
    connect(sim, &RtcSimulation::cameraReadyReported, this, &RtcAEngineWorker::onCameraReadyReported);
}

int RtcAEngineWorker::setTest(Test test, bool on)
{
    // Indexed by the Test value and then by off or on, so the rows must keep the order of the
    // enum. Starting the preview logs "startPreview".
    static const char *const names[][2] = {{"stopEchoTest", "startEchoTest"},
                                           {"disableLastmileTest", "enableLastmileTest"},
                                           {"stopPreview", "startPreview"}};
    call(QLatin1String(names[test][on ? 1 : 0]));
    {
        QMutexLocker lock(&m_mutex);
        if (!m_initialized)
            return RtcANotInitialized;
        if (test == EchoTest)
            m_echoTest = on;
        else if (test == LastmileTest)
            m_lastmileTest = on;
        else {
            // Armed just on the change from off to on, so repeating startPreview() does not
            // announce the camera again. onLocalFrame() clears it with the first preview frame.
            if (on && !m_preview)
                m_cameraReadyPending = true;
            m_preview = on;
        }
    }
    // The flag takes effect in apply(), because the timers and the camera may be touched only on
    // the worker's thread.
    postApply();
    return RtcAOk;
}

int RtcAEngineWorker::enableAudioVolumeIndication(int intervalMs, int smooth)
{
    call(QStringLiteral("enableAudioVolumeIndication %1 %2").arg(intervalMs).arg(smooth));
    {
        QMutexLocker lock(&m_mutex);
        if (!m_initialized)
            return RtcANotInitialized;
        // A negative interval counts as 0, which turns the reports off. The
        // "che.audio.volume_indication" parameter writes the same field.
        m_volumeIntervalMs = qMax(0, intervalMs);
    }
    postApply();
    return RtcAOk;
}

void RtcAEngineWorker::onLastmileQuality(int quality)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_stopped || !m_lastmileTest)
            return;
    }
    // m_mutex is released before m_dispatch is taken. A handler may call the engine back, which
    // takes m_mutex while m_dispatch is held; nesting them the other way round here could
    // deadlock.
    QMutexLocker lock(&m_dispatch);
    if (m_handler)
        m_handler->onLastmileQuality(quality);
}

// A report from the simulation reaches the handler without a running preview and leaves
// m_cameraReadyPending as it is.
void RtcAEngineWorker::onCameraReadyReported()
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_stopped || !m_initialized)
            return;
    }
    QMutexLocker lock(&m_dispatch);
    if (m_handler)
        m_handler->onCameraReady();
}

RtcAEngineWorker::~RtcAEngineWorker() = default;

void RtcAEngineWorker::call(const QString &text)
{
    RtcCallLog::instance()->append(text);
}

int RtcAEngineWorker::setAudioProfile(int profile, int scenario)
{
    call(QStringLiteral("setAudioProfile %1 %2").arg(profile).arg(scenario));
    return RtcAOk;
}

int RtcAEngineWorker::initialize(const RtcAEngineContext &context)
{
    call(QStringLiteral("initialize appId=%1").arg(context.appId));
    // A forced result comes before the argument checks, so it is returned even for a null handler
    // or an empty app id, and nothing is stored.
    const int forced = RtcSimulation::instance()->initializeResult();
    if (forced != 0)
        return forced;
    if (!context.eventHandler)
        return RtcAInvalidArgument;
    if (context.appId.isEmpty())
        return RtcAInvalidAppId;
    {
        // The handler is in place before m_initialized lets other requests through, so their
        // events find it.
        QMutexLocker lock(&m_dispatch);
        m_handler = context.eventHandler;
    }
    {
        QMutexLocker lock(&m_mutex);
        m_initialized = true;
    }
    // Writes a line if setLogFile() came earlier, which is possible because that request does not
    // need initialize().
    writeLog(QStringLiteral("initialize"));
    publishState();
    return RtcAOk;
}

int RtcAEngineWorker::registerVideoFrameObserver(RtcAFrameObserver *observer)
{
    call(QStringLiteral("registerVideoFrameObserver %1").arg(observer ? "set" : "null"));
    // Waits for a callback in progress. After this returns, the former observer gets no more calls
    // and its owner may delete it.
    QMutexLocker lock(&m_dispatch);
    m_observer = observer;
    return RtcAOk;
}

int RtcAEngineWorker::setChannelProfile(int profile)
{
    call(QStringLiteral("setChannelProfile %1").arg(profile));
    // The range is checked first, so a bad profile gives RtcAInvalidArgument even before
    // initialize().
    if (profile != 0 && profile != 1)
        return RtcAInvalidArgument;
    QMutexLocker lock(&m_mutex);
    if (!m_initialized)
        return RtcANotInitialized;
    // The profile is fixed while in a channel; setClientRole() has no such check, so the role may
    // change there.
    if (m_inChannel)
        return RtcARefused;
    m_channelProfile = profile;
    return RtcAOk;
}

int RtcAEngineWorker::setClientRole(int role)
{
    call(QStringLiteral("setClientRole %1").arg(role));
    if (role != 1 && role != 2)
        return RtcAInvalidArgument;
    QMutexLocker lock(&m_mutex);
    if (!m_initialized)
        return RtcANotInitialized;
    m_clientRole = role;
    return RtcAOk;
}

int RtcAEngineWorker::setAudioEnabled(bool enabled)
{
    call(enabled ? QStringLiteral("enableAudio") : QStringLiteral("disableAudio"));
    {
        QMutexLocker lock(&m_mutex);
        if (!m_initialized)
            return RtcANotInitialized;
        m_audioEnabled = enabled;
    }
    // publishState() takes m_mutex itself, so the block above has to end first. No apply() is
    // needed, since no timer or capture depends on m_audioEnabled.
    publishState();
    return RtcAOk;
}

int RtcAEngineWorker::setVideoEnabled(bool enabled)
{
    call(enabled ? QStringLiteral("enableVideo") : QStringLiteral("disableVideo"));
    {
        QMutexLocker lock(&m_mutex);
        if (!m_initialized)
            return RtcANotInitialized;
        m_videoEnabled = enabled;
    }
    publishState();
    // Capture depends on m_videoEnabled, so the camera has to be started or stopped as well.
    postApply();
    return RtcAOk;
}

int RtcAEngineWorker::setVideoProfile(int profile, bool swapWidthAndHeight)
{
    call(QStringLiteral("setVideoProfile %1 %2").arg(profile).arg(swapWidthAndHeight ? "true" : "false"));
    // Any profile other than 0 and 10 gives 640x360. With the swap, profile 10 becomes 180x320.
    QSize size = profile == 0 ? QSize(160, 120) : profile == 10 ? QSize(320, 180) : QSize(640, 360);
    if (swapWidthAndHeight)
        size.transpose();
    {
        QMutexLocker lock(&m_mutex);
        if (!m_initialized)
            return RtcANotInitialized;
        m_videoSize = size;
    }
    postApply();
    return RtcAOk;
}

int RtcAEngineWorker::joinChannel(const char *channelKey, const char *channelName, const char *info, quint32 uid)
{
    // The log records whether the key is null, empty or set, and leaves its text out.
    call(QStringLiteral("joinChannel %1 %2 key=%3")
             .arg(channelName ? QString::fromLatin1(channelName) : QStringLiteral("(null)"))
             .arg(uid)
             .arg(!channelKey ? "null" : *channelKey ? "set" : "empty"));
    // Null texts are refused before strlen() and QByteArray read the name.
    if (!channelKey || !channelName || !info)
        return RtcAInvalidArgument;
    const int forced = RtcSimulation::instance()->joinResult();
    quint64 generation = 0;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_initialized)
            return RtcANotInitialized;
        // Checked after m_initialized, so an engine that is not initialized reports that instead
        // of the forced result.
        if (forced != 0)
            return forced;
        // The name must have 1 to 64 bytes; 64 passes and 65 is refused.
        if (std::strlen(channelName) == 0 || std::strlen(channelName) > 64)
            return RtcAInvalidArgument;
        if (m_inChannel)
            return RtcARefused;
        // Set when the request is accepted, not when it is confirmed, so a second join is refused
        // while the first is still queued.
        m_inChannel = true;
        m_channel = QByteArray(channelName);
        // Uid 0 asks for a number from the clock, between 100000 and 199999: a time whose last
        // five digits are 12345 gives 112345.
        m_uid = uid != 0 ? uid : 100000u + quint32(QDateTime::currentMSecsSinceEpoch() % 100000);
        m_joinClock.start();
        generation = ++m_generation;
    }
    writeLog(QStringLiteral("joinChannel %1 uid %2").arg(QString::fromLatin1(channelName)).arg(uid));
    publishState();
    // Queued, so the handler is called on the worker's thread and not from inside this request.
    // The generation lets deliverJoined() recognise a join that has since been left.
    QMetaObject::invokeMethod(this, "deliverJoined", Qt::QueuedConnection, Q_ARG(quint64, generation));
    return RtcAOk;
}

// Leaving without being in a channel is accepted too, with a duration of 0.
int RtcAEngineWorker::leaveChannel()
{
    call(QStringLiteral("leaveChannel"));
    quint64 generation = 0;
    int duration = 0;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_initialized)
            return RtcANotInitialized;
        // Whole seconds since the join request, rounded down: 3999 ms gives 3.
        if (m_inChannel)
            duration = int(m_joinClock.elapsed() / 1000);
        m_inChannel = false;
        m_channel.clear();
        // Raising the number also cancels a join whose confirmation is still queued.
        generation = ++m_generation;
    }
    writeLog(QStringLiteral("leaveChannel"));
    publishState();
    QMetaObject::invokeMethod(this, "deliverLeft", Qt::QueuedConnection, Q_ARG(quint64, generation),
                              Q_ARG(int, duration));
    return RtcAOk;
}

int RtcAEngineWorker::selectDevice(RtcSimulation::DeviceKind kind, const QString &id)
{
    // Indexed by DeviceKind, so the order must match that enum.
    static const char *names[] = {"setPlaybackDevice", "setRecordingDevice", "setVideoDevice"};
    call(QStringLiteral("%1 %2").arg(names[kind], id));
    bool known = false;
    // The id must be in the current device list; an empty id is refused even if a listed device
    // had one. There is no initialize() check, so devices may be chosen beforehand.
    for (const RtcDeviceInfo &d : RtcSimulation::instance()->devices(kind))
        known = known || d.id == id;
    if (id.isEmpty() || !known)
        return RtcAInvalidArgument;
    {
        QMutexLocker lock(&m_mutex);
        if (kind == RtcSimulation::Playback)
            m_playbackDevice = id;
        else if (kind == RtcSimulation::Recording)
            m_recordingDevice = id;
        else
            m_camera = id;
    }
    publishState();
    // A new camera id reaches LocalVideoSource through apply(), which restarts a running source if
    // the id differs.
    postApply();
    return RtcAOk;
}

int RtcAEngineWorker::setParameterInt(const QString &key, int value)
{
    call(QStringLiteral("setParameterInt %1 %2").arg(key).arg(value));
    if (key.isEmpty())
        return RtcAInvalidArgument;
    // For the on/off keys, 0 turns the flag off and any other number turns it on.
    applyParameter(key, value);
    return RtcAOk;
}

int RtcAEngineWorker::setParameterObject(const QString &key, const QString &json)
{
    call(QStringLiteral("setParameterObject %1 %2").arg(key, json));
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    // The value must be a JSON object; arrays and malformed text are refused before anything is
    // stored.
    if (key.isEmpty() || !doc.isObject())
        return RtcAInvalidArgument;
    applyParameter(key, doc.object().toVariantMap());
    return RtcAOk;
}

int RtcAEngineWorker::setParameters(const QString &json)
{
    call(QStringLiteral("setParameters %1").arg(json));
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isObject())
        return RtcAInvalidArgument;
    const QVariantMap values = doc.object().toVariantMap();
    // The map is walked in key order, not in the order of the text. With "rtc.audio.mute_me" false
    // and "che.audio.mute_me" true, the "che" key is applied first and the audio ends up not
    // muted.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        applyParameter(it.key(), it.value());
    return RtcAOk;
}

void RtcAEngineWorker::applyParameter(const QString &key, const QVariant &value)
{
    {
        QMutexLocker lock(&m_mutex);
        // Every key is kept, including those that match no case below and so change no flag.
        m_parameters.insert(key, value);
        // Muting and capture each answer to two key names. For the volume key, {"interval": 200}
        // sets 200 ms, while a value that is no object, or has no interval, gives 0 and turns the
        // reports off.
        if (key == QLatin1String("rtc.audio.mute_me") || key == QLatin1String("che.audio.mute_me"))
            m_audioMuted = value.toBool();
        else if (key == QLatin1String("rtc.video.capture") || key == QLatin1String("che.video.local.capture"))
            m_captureOn = value.toBool();
        else if (key == QLatin1String("che.video.local.render"))
            m_renderOn = value.toBool();
        else if (key == QLatin1String("che.video.local.send"))
            m_sendOn = value.toBool();
        else if (key == QLatin1String("che.audio.volume_indication"))
            m_volumeIntervalMs = qMax(0, value.toMap().value(QStringLiteral("interval")).toInt());
    }
    publishState();
    postApply();
}

// Stores the path without needing initialize(); writeLog() opens the file anew for each line.
int RtcAEngineWorker::setLogFile(const QByteArray &path)
{
    const QString file = QFile::decodeName(path);
    call(QStringLiteral("setLogFile %1").arg(file));
    if (file.isEmpty())
        return RtcAInvalidArgument;
    {
        QMutexLocker lock(&m_mutex);
        m_logFile = file;
    }
    writeLog(QStringLiteral("log file opened"));
    return RtcAOk;
}

void RtcAEngineWorker::writeLog(const QString &line)
{
    // The path is copied under the lock so that the slower file work does not hold up other
    // requests.
    QString path;
    {
        QMutexLocker lock(&m_mutex);
        path = m_logFile;
    }
    if (path.isEmpty())
        return;
    QFile f(path);
    // A file that cannot be opened loses the line and does not fail the request being logged.
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return;
    f.write(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz ")).toUtf8()
            + line.toUtf8() + '\n');
}

// Has to run on the worker's thread because it stops timers. The handler and observer are cleared
// first, which waits for a callback in progress on another thread and keeps later events from
// reaching them.
void RtcAEngineWorker::shutdown()
{
    {
        QMutexLocker lock(&m_dispatch);
        m_handler = nullptr;
        m_observer = nullptr;
    }
    {
        QMutexLocker lock(&m_mutex);
        // m_stopped keeps an apply() still in the queue from starting the timers again, and the
        // new generation makes queued join and leave answers stale.
        m_stopped = true;
        m_inChannel = false;
        ++m_generation;
    }
    // Signals already queued may still arrive after this; they find no handler or observer.
    RtcSimulation::instance()->disconnect(this);
    m_localVideo->stop();
    m_volumeTimer->stop();
    m_remoteVideoTimer->stop();
    m_remotes.clear();
}

void RtcAEngineWorker::postApply()
{
    // Several queued calls do no harm, since each apply() works from the state at the time it
    // runs.
    QMetaObject::invokeMethod(this, "apply", Qt::QueuedConnection);
}

void RtcAEngineWorker::apply()
{
    bool capture = false;
    bool inChannel = false;
    bool echo = false;
    int volumeInterval = 0;
    QSize size;
    QString camera;
    {
        // Copies what is needed and releases the lock before touching the camera and timers, whose
        // signals lead to slots that take m_mutex.
        QMutexLocker lock(&m_mutex);
        if (m_stopped)
            return;
        inChannel = m_inChannel;
        // Capture needs a channel or a preview, and in both cases enabled video and the capture
        // flag. A preview with video disabled therefore starts no camera.
        capture = (m_inChannel || m_preview) && m_videoEnabled && m_captureOn;
        volumeInterval = m_volumeIntervalMs;
        echo = m_echoTest;
        size = m_videoSize;
        camera = m_camera;
    }
    const int frameInterval = RtcSimulation::instance()->frameIntervalMs();
    // The settings come before start(), so a new source begins with them. On a running source
    // start() does nothing, and the setters themselves bring in the changes.
    m_localVideo->setPictureSize(size);
    m_localVideo->setIntervalMs(frameInterval);
    m_localVideo->setCameraId(camera);
    if (capture)
        m_localVideo->start();
    else
        m_localVideo->stop();

    if ((inChannel || echo) && volumeInterval > 0) {
        // Starting an active timer begins its countdown anew. Without this check, a request
        // arriving 150 ms into a 200 ms interval would put the next report off by another 200 ms.
        if (!m_volumeTimer->isActive() || m_volumeTimer->interval() != volumeInterval)
            m_volumeTimer->start(volumeInterval);
    } else {
        m_volumeTimer->stop();
    }
    if (inChannel) {
        if (!m_remoteVideoTimer->isActive() || m_remoteVideoTimer->interval() != frameInterval)
            m_remoteVideoTimer->start(frameInterval);
    } else {
        m_remoteVideoTimer->stop();
    }
}

void RtcAEngineWorker::deliverJoined(quint64 generation)
{
    QByteArray channel;
    quint32 uid = 0;
    int elapsed = 0;
    {
        QMutexLocker lock(&m_mutex);
        // Stale if a leave, a newer join or shutdown() came after the request.
        if (generation != m_generation || !m_inChannel)
            return;
        // From here inRoom() is true, which onRemoteUserAdded() needs for the loop below.
        m_deliveredJoin = generation;
        channel = m_channel;
        uid = m_uid;
        elapsed = int(m_joinClock.elapsed());
    }
    {
        // The block releases m_dispatch before the loop, where onRemoteUserAdded() takes it again.
        // The own join is reported before any other user.
        QMutexLocker lock(&m_dispatch);
        if (m_handler)
            m_handler->onJoinChannelSuccess(channel, uid, elapsed);
    }
    // Those already in the room are announced as a real room would.
    for (const QString &id : RtcSimulation::instance()->remoteUsers())
        onRemoteUserAdded(id);
    // Called directly, as this already runs on the worker's thread; it starts the timers that
    // depend on being in a channel.
    apply();
}

void RtcAEngineWorker::deliverLeft(quint64 generation, int durationSeconds)
{
    {
        QMutexLocker lock(&m_mutex);
        // Unlike a join, a leave is not checked against m_inChannel: an equal number already means
        // no later join was accepted.
        if (generation != m_generation)
            return;
    }
    // The users are forgotten without onUserOffline() calls.
    m_remotes.clear();
    apply();
    // The simulation can withhold the confirmation; the channel has been left all the same.
    if (!RtcSimulation::instance()->leaveConfirmed())
        return;
    QMutexLocker lock(&m_dispatch);
    if (m_handler)
        m_handler->onLeaveChannel(RtcALeaveStats{durationSeconds});
}

bool RtcAEngineWorker::inRoom() const
{
    // Others are seen only once the own join has been reported.
    QMutexLocker lock(&m_mutex);
    // If a join got number 5, deliverJoined() stores 5 and this becomes true; a leave raises
    // m_generation to 6 and it is false at once, before deliverLeft() runs.
    return m_inChannel && m_deliveredJoin == m_generation;
}

// Numbers above 4294967295 read as 0 as well. Several users can thus share uid 0, which is why
// m_remotes is keyed by the text.
quint32 RtcAEngineWorker::uidOf(const QString &userId)
{
    // The engine speaks numeric ids: a text that is no number reads as 0.
    return userId.toUInt();
}

RtcAVideoFrame RtcAEngineWorker::view(const I420Frame &frame)
{
    // The view borrows the planes of the frame and copies no pixels, so the frame must outlive it.
    RtcAVideoFrame v;
    v.width = frame.width();
    v.height = frame.height();
    v.yStride = frame.yStride();
    v.uStride = frame.uStride();
    v.vStride = frame.vStride();
    v.yBuffer = frame.y();
    v.uBuffer = frame.u();
    v.vBuffer = frame.v();
    return v;
}

void RtcAEngineWorker::onRemoteUserAdded(const QString &userId)
{
    // A user can be reported both by the signal and by the loop in deliverJoined(); the lookup
    // keeps the second report from reaching the handler.
    if (!inRoom() || m_remotes.contains(userId))
        return;
    int elapsed = 0;
    {
        QMutexLocker lock(&m_mutex);
        // Measured from the join request, like the time given with the own join.
        elapsed = int(m_joinClock.elapsed());
    }
    const quint32 uid = uidOf(userId);
    m_remotes.insert(userId, uid);
    QMutexLocker lock(&m_dispatch);
    if (m_handler)
        m_handler->onUserJoined(uid, elapsed);
}

void RtcAEngineWorker::onRemoteUserRemoved(const QString &userId, int reason)
{
    // Users who were not announced, or were cleared by a leave, cause no offline event.
    if (!m_remotes.contains(userId))
        return;
    const quint32 uid = m_remotes.take(userId);
    QMutexLocker lock(&m_dispatch);
    if (m_handler)
        m_handler->onUserOffline(uid, reason);
}

void RtcAEngineWorker::onRemoteFrame(const QString &userId, const I420Frame &frame)
{
    if (!inRoom())
        return;
    // Pictures are passed on just for announced users, so the observer does not meet a uid before
    // the user has been entered here.
    if (!m_remotes.contains(userId) || frame.isNull())
        return;
    RtcAVideoFrame v = view(frame);
    QMutexLocker lock(&m_dispatch);
    if (m_observer)
        m_observer->onRenderVideoFrame(m_remotes.value(userId), v);
}

void RtcAEngineWorker::renderRemoteStreams()
{
    RtcSimulation *sim = RtcSimulation::instance();
    // All streams of one tick share the frame number; the seed of each user sets their pictures
    // apart.
    const quint64 number = m_remoteFrameNumber++;
    for (auto it = m_remotes.cbegin(); it != m_remotes.cend(); ++it) {
        if (!sim->sendsVideo(it.key()))
            continue;
        const I420Frame frame =
            TestPicture::frame(kRemotePictureWidth, kRemotePictureHeight, number, sim->pictureSeed(it.key()));
        RtcAVideoFrame v = view(frame);
        // Taken for each picture and not for the whole loop, so unregistering the observer waits
        // for one callback at most and the next pass sees the change.
        QMutexLocker lock(&m_dispatch);
        if (m_observer)
            m_observer->onRenderVideoFrame(it.value(), v);
    }
}

void RtcAEngineWorker::onLocalFrame(const I420Frame &frame)
{
    bool preview = false;
    {
        QMutexLocker lock(&m_mutex);
        // Switching video or capture off stops the source later, through apply(); frames arriving
        // in between are dropped here.
        if (!m_videoEnabled || !m_captureOn)
            return;
        preview = m_preview;
    }
    // Without a preview, frames are held back until the own join has been reported.
    if (!preview && !inRoom())
        return;
    bool firstFrame = false;
    {
        QMutexLocker lock(&m_mutex);
        // With the preview on and the announcement pending, this frame is the first and the
        // pending flag is cleared; the next frame finds it false. With the preview off the flag is
        // left alone.
        firstFrame = m_preview && m_cameraReadyPending;
        m_cameraReadyPending = m_cameraReadyPending && !firstFrame;
    }
    RtcAVideoFrame v = view(frame);
    QMutexLocker lock(&m_dispatch);
    // The camera is announced ahead of the frame that proves it works, under the same lock.
    if (firstFrame && m_handler)
        m_handler->onCameraReady();
    if (m_observer)
        m_observer->onCaptureVideoFrame(v);
}

void RtcAEngineWorker::onSpeakersChanged()
{
    bool echo = false;
    {
        QMutexLocker lock(&m_mutex);
        echo = m_echoTest;
    }
    if (!echo && !inRoom())
        return;
    // A change of speakers is reported at once, even when the timed reports are off.
    reportVolumes();
}

void RtcAEngineWorker::reportVolumes()
{
    RtcSimulation *sim = RtcSimulation::instance();
    QVector<RtcASpeaker> speakers;
    // The list is built before locking and lives until the callback returns, so the handler may
    // read the array during the call but must not keep the pointer.
    for (const RtcSpeakerVolume &s : sim->speakers())
        speakers.append(RtcASpeaker{uidOf(s.userId), s.volume});
    QMutexLocker lock(&m_dispatch);
    // An empty list is passed as null with a count of 0.
    if (m_handler)
        m_handler->onAudioVolumeIndication(speakers.isEmpty() ? nullptr : speakers.constData(),
                                           unsigned(speakers.size()), sim->totalVolume());
}

void RtcAEngineWorker::onAudioQuality(const QString &userId, int quality, int delay, int lost)
{
    // Being in the room is enough here; unlike the video statistics, the user need not be in
    // m_remotes.
    if (!inRoom())
        return;
    QMutexLocker lock(&m_dispatch);
    if (m_handler)
        m_handler->onAudioQuality(uidOf(userId), quality, quint16(delay), quint16(lost));
}

void RtcAEngineWorker::onRemoteVideoStats(const QString &userId, int receivedFrameRate, int width, int height,
                                          int bitrate)
{
    if (!m_remotes.contains(userId))
        return;
    // The simulation supplies no delay, so that field keeps its 0.
    RtcARemoteVideoStats stats;
    stats.uid = m_remotes.value(userId);
    stats.width = width;
    stats.height = height;
    stats.receivedBitrate = bitrate;
    stats.receivedFrameRate = receivedFrameRate;
    QMutexLocker lock(&m_dispatch);
    if (m_handler)
        m_handler->onRemoteVideoStats(stats);
}

void RtcAEngineWorker::publishState()
{
    RtcLocalState state;
    {
        QMutexLocker lock(&m_mutex);
        // After shutdown() the simulation keeps the last state published before it.
        if (m_stopped)
            return;
        state.initialized = m_initialized;
        // Follows the accepted request, so it is true before onJoinChannelSuccess() is called. The
        // user id is empty outside a channel.
        state.joined = m_inChannel;
        state.channel = QString::fromLatin1(m_channel);
        state.userId = m_inChannel ? QString::number(m_uid) : QString();
        state.audioEnabled = m_audioEnabled;
        state.videoEnabled = m_videoEnabled;
        state.audioMuted = m_audioMuted;
        state.captureOn = m_captureOn;
        state.renderOn = m_renderOn;
        state.sendOn = m_sendOn;
        state.playbackDevice = m_playbackDevice;
        state.recordingDevice = m_recordingDevice;
        state.camera = m_camera;
    }
    // Called without m_mutex, so code that reacts to the update can use the engine again.
    RtcSimulation::instance()->updateLocalState(state);
}
