/*
 * Simulates a messaging and video chat SDK that answers through C callbacks with JSON text. Calls
 * log themselves and change state under m_mutex; work that ends in a callback goes through post()
 * to the SDK thread. The expected order is clientInit, clientLogin, vchatInit, then joinRoom, and
 * a step taken too early is refused at once or through its callback. Joining and ending a chat
 * raise m_generation, which makes an overtaken join answer nothing. Local and remote pictures meet
 * in deliverVideo, which packs them for the capture or receive callback.
 */
#include "NimStandIn.h"

#include "platform/os/ThreadStop.h"

#include "platform/rtc/I420Frame.h"
#include "platform/rtc/LocalVideoSource.h"
#include "platform/rtc/RtcCallLog.h"
#include "platform/rtc/RtcScript.h"
#include "platform/rtc/RtcSimulation.h"
#include "platform/rtc/TestPicture.h"

#include <QDebug>
#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimer>

#include <cstring>

namespace {
constexpr int kRemotePictureWidth = 320;
constexpr int kRemotePictureHeight = 240;

QString text(const char *s)
{
    return s ? QString::fromUtf8(s) : QString();
}

// Callers pass constData() of this temporary straight to a callback, so the text is valid only
// until that callback returns.
QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QMutex &instanceLock()
{
    static QMutex lock;
    return lock;
}

NimStandIn *&theInstance()
{
    static NimStandIn *instance = nullptr;
    return instance;
}
} // namespace

// Created on first use and registered to be shut down when the application object is destroyed.
// The pointer is not cleared then, so later callers get the same, stopped object.
NimStandIn *NimStandIn::instance()
{
    QMutexLocker lock(&instanceLock());
    if (!theInstance()) {
        theInstance() = new NimStandIn;
        qAddPostRoutine(&NimStandIn::shutdownInstance);
    }
    return theInstance();
}

void NimStandIn::shutdownInstance()
{
    NimStandIn *instance = nullptr;
    {
        QMutexLocker lock(&instanceLock());
        instance = theInstance();
    }
    // Not under the instance lock: a frame callback on the SDK thread may ask
    // for the instance while the shutdown waits for that thread.
    if (instance)
        instance->shutdown();
}

// The camera source and the timer are children, so moveToThread takes them along, and they must be
// started and stopped on the SDK thread. Signals from the simulation arrive there too, because
// that is where the receiver lives.
NimStandIn::NimStandIn()
    : m_thread(new QThread)
    , m_camera(new LocalVideoSource(this))
    , m_remoteTimer(new QTimer(this))
{
    connect(m_camera, &LocalVideoSource::frameReady, this, &NimStandIn::onLocalFrame);
    connect(m_remoteTimer, &QTimer::timeout, this, &NimStandIn::renderRemoteStreams);
    RtcSimulation *sim = RtcSimulation::instance();
    connect(sim, &RtcSimulation::remoteUserAdded, this, &NimStandIn::onRemoteUserAdded);
    connect(sim, &RtcSimulation::remoteUserRemoved, this, &NimStandIn::onRemoteUserRemoved);
    connect(sim, &RtcSimulation::remoteFrame, this, &NimStandIn::onRemoteFrame);
    m_thread->setObjectName(QStringLiteral("NimSdk"));
    moveToThread(m_thread);
    m_thread->start();
}

// Only the first call acts. The flag and the cleared callbacks come before the wait, so that work
// still queued finds nothing to do and the thread can finish soon.
void NimStandIn::shutdown()
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_stopped)
            return;
        m_stopped = true;
        ++m_generation;
        m_captureCb = nullptr;
        m_receiveCb = nullptr;
    }
    // The SDK thread cannot wait for its own end.
    if (QThread::currentThread() == m_thread || !m_thread->isRunning())
        return;
    // Jobs already queued see m_stopped and give up; this one waits for them.
    if (!ThreadStop::runOn(this, [this] {
            m_camera->stop();
            m_remoteTimer->stop();
            RtcSimulation::instance()->disconnect(this);
        }))
        qWarning() << "NimStandIn::shutdown the SDK thread did not stop its timers in" << ThreadStop::kBoundMs << "ms";
    if (!ThreadStop::quitAndWait(m_thread))
        qWarning() << "NimStandIn::shutdown the SDK thread did not end in" << ThreadStop::kBoundMs << "ms";
}

void NimStandIn::call(const QString &text)
{
    RtcCallLog::instance()->append(QStringLiteral("nim.") + text);
}

// Queues a job for the SDK thread, even when called from that thread, so a callback does not run
// inside the call that caused it. m_stopped is read when the job starts, not when it is queued,
// and m_mutex is released before job() because jobs lock it themselves. A job outlives the call,
// so C strings must be converted before they are captured.
void NimStandIn::post(const std::function<void()> &job)
{
    QMetaObject::invokeMethod(this, [this, job] {
        {
            QMutexLocker lock(&m_mutex);
            if (m_stopped)
                return;
        }
        job();
    }, Qt::QueuedConnection);
}

// Answers directly, without a callback. A null or unreadable config counts as an empty object and
// gives key length 0. On failure the earlier state is left as it was.
bool NimStandIn::clientInit(const char *appKey, const char *dataDir, const char *installDir, const char *configJson)
{
    const QJsonObject config = QJsonDocument::fromJson(QByteArray(configJson ? configJson : "")).object();
    // The database key is a secret: only its length is written down.
    const int dbKeyLength = config.value(QStringLiteral("database_encryption_key")).toString().size();
    call(QStringLiteral("client_init appKey=%1 dir=%2 install=%3 dbKeyLength=%4")
             .arg(text(appKey), text(dataDir), text(installDir))
             .arg(dbKeyLength));
    if (RtcScript::instance()->result(QStringLiteral("nim.client_init"), 0) != 0)
        return false;
    if (!appKey || !*appKey || !dataDir || !*dataDir)
        return false;
    QMutexLocker lock(&m_mutex);
    m_clientReady = true;
    m_appKey = text(appKey);
    return true;
}

// False means that no callback will follow: the client is not initialised or a pointer is null.
// True means only that the attempt is queued. An empty token therefore returns true, and the
// callback then gets the linking step followed by the login step with NimResultWrongCredentials.
bool NimStandIn::clientLogin(const char *appKey, const char *account, const char *token, nim_json_cb_func cb,
                             const void *userData)
{
    const QString key = text(appKey);
    const QString who = text(account);
    const bool hasToken = token && *token;
    call(QStringLiteral("client_login %1 token=%2").arg(who, hasToken ? "set" : "empty"));
    {
        QMutexLocker lock(&m_mutex);
        if (!m_clientReady || !account || !token)
            return false;
    }
    post([this, key, who, hasToken, cb, userData] {
        if (RtcScript::instance()->isSilent(QStringLiteral("nim.login")))
            return;
        int code = int(RtcScript::instance()->result(QStringLiteral("nim.login"), 0));
        {
            // A non-zero scripted code skips the checks. They run here and not in the call, so a
            // clientCleanup made meanwhile still makes the login fail. The state is set before the
            // callback, which may then go on to create or join a room.
            QMutexLocker lock(&m_mutex);
            if (code != 0)
                ;
            else if (!m_clientReady)
                code = NimResultNotLoggedIn;
            else if (key != m_appKey)
                code = NimResultForbidden;
            else if (who.isEmpty() || !hasToken)
                code = NimResultWrongCredentials;
            else
                code = NimResultOk;
            if (code == NimResultOk) {
                m_loggedIn = true;
                m_account = who;
            }
        }
        if (!cb)
            return;
        auto step = [&](int s, int c) {
            cb(compact({{QStringLiteral("err_code"), c}, {QStringLiteral("login_step"), s}}).constData(), userData);
        };
        // Linking is reported as successful even when the login fails; the ready step follows only
        // a successful one.
        step(NimLoginStepLinking, NimResultOk);
        step(NimLoginStepLogin, code);
        if (code == NimResultOk)
            step(NimLoginStepReady, NimResultOk);
    });
    return true;
}

// The account is logged out when the job runs, so in queue order after a login posted earlier.
void NimStandIn::clientLogout(int type, nim_json_cb_func cb, const void *userData)
{
    call(QStringLiteral("client_logout %1").arg(type));
    post([this, cb, userData] {
        {
            QMutexLocker lock(&m_mutex);
            m_loggedIn = false;
            m_account.clear();
        }
        if (cb)
            cb(compact({{QStringLiteral("err_code"), NimResultOk}}).constData(), userData);
    });
}

// Unlike the logout this works at once, and a login still queued will find the client not ready.
void NimStandIn::clientCleanup()
{
    call(QStringLiteral("client_cleanup"));
    QMutexLocker lock(&m_mutex);
    m_clientReady = false;
    m_loggedIn = false;
}

void NimStandIn::registerClientNotice(const char *name, nim_json_cb_func cb, const void *)
{
    // Kept for the record only: the stand-in has no server to kick anyone out.
    call(QStringLiteral("%1 %2").arg(QLatin1String(name), cb ? "set" : "null"));
}

bool NimStandIn::vchatInit()
{
    call(QStringLiteral("vchat_init"));
    if (RtcScript::instance()->result(QStringLiteral("nim.vchat_init"), 0) != 0)
        return false;
    QMutexLocker lock(&m_mutex);
    m_vchatReady = true;
    return true;
}

// endChat() locks m_mutex itself and so must come before the lock below. It also cancels a join
// that has not been answered.
void NimStandIn::vchatCleanup()
{
    call(QStringLiteral("vchat_cleanup"));
    endChat();
    QMutexLocker lock(&m_mutex);
    m_vchatReady = false;
}

// Function and user data change together under the lock, so deliverVideo cannot pair one with the
// other's predecessor. A picture already on its way may still reach the old callback, because that
// runs outside the lock.
void NimStandIn::setVideoDataCallback(bool capture, nim_vchat_video_data_cb_func cb, const void *userData)
{
    call(QStringLiteral("vchat_set_video_data_cb %1 %2").arg(capture ? "capture" : "receive", cb ? "set" : "null"));
    QMutexLocker lock(&m_mutex);
    if (capture) {
        m_captureCb = cb;
        m_captureData = userData;
    } else {
        m_receiveCb = cb;
        m_receiveData = userData;
    }
}

void NimStandIn::setEventCallback(nim_vchat_cb_func cb, const void *)
{
    call(QStringLiteral("vchat_set_cb_func %1").arg(cb ? "set" : "null"));
}

// Creating does not enter the room. Names stay taken after endChat: creating "a" twice gives
// NimResultOk, then NimResultRoomExists. A scripted silence leaves the caller without an answer.
void NimStandIn::createRoom(const char *roomName, const char *customInfo, nim_vchat_opt2_cb_func cb,
                            const void *userData)
{
    const QString name = text(roomName);
    call(QStringLiteral("vchat_create_room %1 %2").arg(name, text(customInfo)));
    post([this, name, cb, userData] {
        if (RtcScript::instance()->isSilent(QStringLiteral("nim.createRoom")))
            return;
        int code = int(RtcScript::instance()->result(QStringLiteral("nim.createRoom"), 0));
        {
            QMutexLocker lock(&m_mutex);
            if (code != 0)
                ;
            else if (!m_loggedIn)
                code = NimResultNotLoggedIn;
            else if (name.isEmpty())
                code = NimResultInvalidArgument;
            else if (m_createdRooms.contains(name))
                code = NimResultRoomExists;
            else
                code = NimResultOk;
            if (code == NimResultOk)
                m_createdRooms.insert(name);
        }
        const QByteArray json = code == NimResultOk
                                    ? QByteArray("{}")
                                    : compact({{QStringLiteral("error"), QStringLiteral("create room refused")}});
        if (cb)
            cb(code, 0, json.constData(), userData);
    });
}

// Refused with false, and no callback, for an empty name or without vchatInit; the current room
// then stays as it is. The login is checked later in deliverJoined, and whether the room was
// created is not checked at all.
bool NimStandIn::joinRoom(int mode, const char *roomName, const char *json, nim_vchat_opt2_cb_func cb,
                          const void *userData)
{
    const QString name = text(roomName);
    QJsonObject settings = QJsonDocument::fromJson(QByteArray(json ? json : "")).object();
    // Push addresses may carry the stream's key: the record only says whether one came.
    if (settings.contains(QStringLiteral("rtmp_url")))
        settings.insert(QStringLiteral("rtmp_url"),
                        settings.value(QStringLiteral("rtmp_url")).toString().isEmpty() ? "" : "set");
    call(QStringLiteral("vchat_join_room %1 %2 %3").arg(mode).arg(name, QString::fromUtf8(compact(settings))));
    quint64 generation = 0;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_vchatReady || name.isEmpty() || m_stopped)
            return false;
        // From here the previous room is left: received pictures stop until the new join is
        // delivered.
        generation = ++m_generation;
        m_inRoom = false;
        m_joinDelivered = false;
        m_roomName = name;
    }
    post([this, generation, cb, userData] { deliverJoined(generation, cb, userData); });
    return true;
}

// A join overtaken by endChat or another joinRoom ends without calling back. Failure is reported
// with channel id 0 and starts no remote pictures.
void NimStandIn::deliverJoined(quint64 generation, nim_vchat_opt2_cb_func cb, const void *userData)
{
    if (RtcScript::instance()->isSilent(QStringLiteral("nim.joinRoom")))
        return;
    int code = int(RtcScript::instance()->result(QStringLiteral("nim.joinRoom"), 0));
    qint64 channelId = 0;
    {
        QMutexLocker lock(&m_mutex);
        if (generation != m_generation)
            return;
        if (code == 0)
            code = m_loggedIn ? NimResultOk : NimResultNotLoggedIn;
        if (code == NimResultOk) {
            m_inRoom = true;
            m_joinDelivered = true;
            // The counter advances even when the script supplies the id, since the default is
            // evaluated either way.
            channelId = RtcScript::instance()->result(QStringLiteral("nim.joinRoom.channelId"), m_nextChannelId++);
        }
    }
    publishState();
    const QByteArray json = compact({{QStringLiteral("session_id"), QString()}});
    if (cb)
        cb(code, channelId, json.constData(), userData);
    if (code != NimResultOk)
        return;
    // Done after the callback, so that the join is known before any remote picture comes. If the
    // callback calls endChat, m_joinDelivered is false and nobody is added; the job endChat posted
    // then stops the timer started here.
    m_remotes.clear();
    for (const QString &id : RtcSimulation::instance()->remoteUsers())
        onRemoteUserAdded(id);
    m_remoteTimer->start(RtcSimulation::instance()->frameIntervalMs());
}

void NimStandIn::setViewerMode(bool viewer)
{
    call(QStringLiteral("vchat_set_viewer_mode %1").arg(viewer ? 1 : 0));
}

// Delivers the whole list in one callback, read when the job runs. An unknown type gets false and
// an empty array. The "path" of an entry is the device id that startDevice takes.
void NimStandIn::enumDevices(int type, nim_vchat_enum_device_cb_func cb, const void *userData)
{
    call(QStringLiteral("vchat_enum_device_devpath %1").arg(type));
    post([type, cb, userData] {
        RtcSimulation::DeviceKind kind = RtcSimulation::Camera;
        if (type == NimDeviceMicrophone)
            kind = RtcSimulation::Recording;
        else if (type == NimDeviceSpeaker)
            kind = RtcSimulation::Playback;
        else if (type != NimDeviceCamera)
            return cb ? cb(false, type, "[]", userData) : void();
        QJsonArray list;
        for (const RtcDeviceInfo &d : RtcSimulation::instance()->devices(kind))
            list.append(QJsonObject{{QStringLiteral("name"), d.name}, {QStringLiteral("path"), d.id}});
        const QByteArray json = QJsonDocument(list).toJson(QJsonDocument::Compact);
        if (cb)
            cb(true, type, json.constData(), userData);
    });
}

// Microphone and speaker are plain state and change at once; the camera belongs to the SDK thread
// and is started in the job. The path is not compared with the device list, so an unknown device
// still reports success, while an unknown type gives NimResultInvalidArgument.
void NimStandIn::startDevice(int type, const char *path, unsigned frequency, int width, int height,
                             nim_vchat_start_device_cb_func cb, const void *userData)
{
    const QString device = text(path);
    call(QStringLiteral("vchat_start_device %1 [%2] %3 %4x%5").arg(type).arg(device).arg(frequency).arg(width).arg(height));
    {
        QMutexLocker lock(&m_mutex);
        if (type == NimDeviceMicrophone) {
            m_microphone = device;
            m_microphoneOn = true;
        } else if (type == NimDeviceSpeaker) {
            m_speaker = device;
        }
    }
    publishState();
    post([this, type, device, width, height, cb, userData] {
        const bool known = type == NimDeviceMicrophone || type == NimDeviceSpeaker || type == NimDeviceCamera;
        if (type == NimDeviceCamera) {
            m_camera->setCameraId(device);
            m_camera->setPictureSize(QSize(width, height));
            m_camera->setIntervalMs(RtcSimulation::instance()->frameIntervalMs());
            m_camera->start();
        }
        if (cb)
            cb(type, known, known ? NimResultOk : NimResultInvalidArgument, "{}", userData);
    });
}

// The microphone keeps its path and only loses its flag; the speaker has no flag, so an empty path
// marks it as ended.
void NimStandIn::endDevice(int type)
{
    call(QStringLiteral("vchat_end_device %1").arg(type));
    {
        QMutexLocker lock(&m_mutex);
        if (type == NimDeviceMicrophone)
            m_microphoneOn = false;
        else if (type == NimDeviceSpeaker)
            m_speaker.clear();
    }
    publishState();
    if (type == NimDeviceCamera)
        post([this] { m_camera->stop(); });
}

// Received pictures stop at once through m_joinDelivered, before the job stops the timer. Jobs
// keep their order, so with endChat followed by joinRoom the clearing runs before the new room's
// users are collected. The camera is not touched: capture pictures do not depend on a room.
void NimStandIn::endChat()
{
    call(QStringLiteral("vchat_end"));
    {
        QMutexLocker lock(&m_mutex);
        ++m_generation;
        m_inRoom = false;
        m_joinDelivered = false;
        m_roomName.clear();
    }
    publishState();
    post([this] {
        m_remotes.clear();
        m_remoteTimer->stop();
    });
}

void NimStandIn::setCustomData(bool customAudio, bool customVideo)
{
    {
        QMutexLocker lock(&m_mutex);
        // Both flags must be unchanged for the call to be dropped; a change in one records both.
        if (customAudio == m_customAudio && customVideo == m_customVideo)
            return;
        m_customAudio = customAudio;
        m_customVideo = customVideo;
    }
    // Callers repeat this for every picture: only changes are written down.
    call(QStringLiteral("vchat_set_custom_data %1 %2").arg(customAudio ? 1 : 0).arg(customVideo ? 1 : 0));
}

void NimStandIn::selectVideoAdaptiveStrategy(int strategy, nim_vchat_opt_cb_func cb, const void *userData)
{
    call(QStringLiteral("vchat_select_video_adaptive_strategy %1").arg(strategy));
    post([cb, userData] {
        if (cb)
            cb(true, NimResultOk, "{}", userData);
    });
}

void NimStandIn::onLocalFrame(const I420Frame &frame)
{
    deliverVideo(true, frame, QString());
}

// Arrivals before the join is delivered are ignored, because deliverJoined reads the full list. No
// callback is called for a user; the set only decides whose pictures are passed on.
void NimStandIn::onRemoteUserAdded(const QString &userId)
{
    QMutexLocker lock(&m_mutex);
    if (m_joinDelivered)
        m_remotes.insert(userId);
}

void NimStandIn::onRemoteUserRemoved(const QString &userId)
{
    m_remotes.remove(userId);
}

void NimStandIn::onRemoteFrame(const QString &userId, const I420Frame &frame)
{
    if (m_remotes.contains(userId))
        deliverVideo(false, frame, userId);
}

void NimStandIn::renderRemoteStreams()
{
    RtcSimulation *sim = RtcSimulation::instance();
    // One number per tick keeps all users' pictures in step.
    const quint64 number = m_remoteFrameNumber++;
    const QSet<QString> users = m_remotes;
    for (const QString &id : users) {
        if (sim->sendsVideo(id))
            deliverVideo(false, TestPicture::frame(kRemotePictureWidth, kRemotePictureHeight, number,
                                                   sim->pictureSeed(id)),
                         id);
    }
}

// Capture pictures pass without a room, received ones only after a delivered join. The callback
// runs outside m_mutex and may therefore call back into this class.
void NimStandIn::deliverVideo(bool capture, const I420Frame &frame, const QString &account)
{
    if (frame.isNull())
        return;
    nim_vchat_video_data_cb_func cb = nullptr;
    const void *data = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        if (m_stopped || (!capture && !m_joinDelivered))
            return;
        cb = capture ? m_captureCb : m_receiveCb;
        data = capture ? m_captureData : m_receiveData;
    }
    if (!cb)
        return;
    // The library hands out tight planes, one after the other.
    const int w = frame.width();
    const int h = frame.height();
    const int cw = frame.chromaWidth();
    const int ch = frame.chromaHeight();
    // Strides may exceed the widths, hence the copy row by row. For 320 x 240 the chroma planes
    // are 160 x 120: U starts at 76800, V at 96000, and the total is 115200 bytes. The buffer is
    // reused, so a callback must copy what it wants to keep.
    m_packed.resize(w * h + 2 * cw * ch);
    char *out = m_packed.data();
    for (int row = 0; row < h; ++row)
        std::memcpy(out + row * w, frame.y() + row * frame.yStride(), size_t(w));
    out += w * h;
    for (int row = 0; row < ch; ++row)
        std::memcpy(out + row * cw, frame.u() + row * frame.uStride(), size_t(cw));
    out += cw * ch;
    for (int row = 0; row < ch; ++row)
        std::memcpy(out + row * cw, frame.v() + row * frame.vStride(), size_t(cw));
    const QByteArray json = capture ? QByteArray("{}") : compact({{QStringLiteral("account"), account}});
    cb(quint64(QDateTime::currentMSecsSinceEpoch()), m_packed.constData(), uint32_t(m_packed.size()), uint32_t(w),
       uint32_t(h), json.constData(), data);
}

// Overwrites only the fields known here and keeps the others. The channel is empty outside a room,
// but the user id follows the login and is set without one.
void NimStandIn::publishState()
{
    RtcLocalState state = RtcSimulation::instance()->localState();
    {
        QMutexLocker lock(&m_mutex);
        state.initialized = m_clientReady;
        state.joined = m_inRoom;
        state.channel = m_inRoom ? m_roomName : QString();
        state.userId = m_account;
        state.recordingDevice = m_microphone;
        state.playbackDevice = m_speaker;
        state.audioMuted = !m_microphoneOn;
    }
    RtcSimulation::instance()->updateLocalState(state);
}
