/*
 * Simulates a conference service: callers enter a room, hand in pictures and get events and remote
 * pictures back. A call such as enterRoom logs itself, changes state under m_mutex and queues a
 * delivery to the object's own thread, which then calls the listeners. An enter or exit that is
 * carried out takes a new m_generation, and a delivery with an older number is dropped: enter (1),
 * exit (2), enter (3) in quick succession gives only the third answer. Where both locks are held,
 * m_dispatch is taken before m_mutex; the reverse order could deadlock.
 */
#include "TrtcCloudStandIn.h"

#include "platform/rtc/I420Frame.h"
#include "platform/rtc/RtcCallLog.h"
#include "platform/rtc/RtcScript.h"
#include "platform/rtc/RtcSentFrames.h"
#include "platform/rtc/RtcSimulation.h"
#include "platform/rtc/TestPicture.h"
#include "platform/os/ThreadStop.h"

#include <QDateTime>
#include <QDebug>
#include <QThread>
#include <QTimer>

#include <libyuv.h>

namespace {
constexpr int kRemotePictureWidth = 320;
constexpr int kRemotePictureHeight = 240;

QString text(const char *s)
{
    return s ? QString::fromUtf8(s) : QString();
}
} // namespace

// Slots run in the thread their receiver lives in when the signal is emitted, so after
// moveToThread they run on the cloud thread, whoever drives the simulation. The timer is a child
// and moves along.
TrtcCloudStandIn::TrtcCloudStandIn()
    : m_thread(new QThread)
    , m_remoteTimer(new QTimer(this))
{
    connect(m_remoteTimer, &QTimer::timeout, this, &TrtcCloudStandIn::renderRemoteStreams);
    RtcSimulation *sim = RtcSimulation::instance();
    connect(sim, &RtcSimulation::remoteUserAdded, this, &TrtcCloudStandIn::onRemoteUserAdded);
    connect(sim, &RtcSimulation::remoteUserRemoved, this, &TrtcCloudStandIn::onRemoteUserRemoved);
    connect(sim, &RtcSimulation::remoteFrame, this, &TrtcCloudStandIn::onRemoteFrame);
    m_thread->setObjectName(QStringLiteral("TrtcCloud"));
    moveToThread(m_thread);
    m_thread->start();
}

// Called on the cloud thread itself, shutdown() succeeds while that thread still runs, so its
// result alone does not permit the delete.
TrtcCloudStandIn::~TrtcCloudStandIn()
{
    // A thread that did not end in its bound is left, not destroyed running.
    if (shutdown() && !m_thread->isRunning())
        delete m_thread;
}

// Marks the cloud stopped, waits for a running callback, then ends the thread. A repeated call
// only answers whether the thread has ended, or true on the cloud thread.
bool TrtcCloudStandIn::shutdown()
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_stopped)
            return !m_thread->isRunning() || QThread::currentThread() == m_thread;
        m_stopped = true;
        ++m_generation;
    }
    {
        // Waits for a listener or renderer running on another thread. The lock is recursive, so a
        // callback may itself call shutdown.
        QMutexLocker lock(&m_dispatch);
        QMutexLocker state(&m_mutex);
        m_callbacks.clear();
        m_renderers.clear();
    }
    if (QThread::currentThread() != m_thread && m_thread->isRunning()) {
        // A timer must be stopped in its own thread, and only code running in an object's thread
        // can move it elsewhere. The target is the thread the QThread object belongs to, so this
        // object is not left bound to a finished thread.
        if (!ThreadStop::runOn(this, [this] {
                m_remoteTimer->stop();
                RtcSimulation::instance()->disconnect(this);
                moveToThread(m_thread->thread());
            }))
            qWarning() << "TrtcCloudStandIn::shutdown the cloud thread did not stop its timer in" << ThreadStop::kBoundMs << "ms";
        if (!ThreadStop::quitAndWait(m_thread)) {
            qWarning() << "TrtcCloudStandIn::shutdown the cloud thread did not end in" << ThreadStop::kBoundMs << "ms";
            return false;
        }
    }
    return true;
}

void TrtcCloudStandIn::call(const QString &text)
{
    RtcCallLog::instance()->append(QStringLiteral("trtc.") + text);
}

void TrtcCloudStandIn::addCallback(ITRTCCloudCallback *callback)
{
    call(QStringLiteral("addCallback"));
    QMutexLocker lock(&m_mutex);
    if (callback && !m_callbacks.contains(callback))
        m_callbacks.append(callback);
}

// Taking m_dispatch means that, for a caller on another thread, the listener is no longer running
// when this returns.
void TrtcCloudStandIn::removeCallback(ITRTCCloudCallback *callback)
{
    call(QStringLiteral("removeCallback"));
    QMutexLocker dispatch(&m_dispatch);
    QMutexLocker lock(&m_mutex);
    m_callbacks.removeAll(callback);
}

// A copy, so that m_mutex is free while callbacks run: it is not recursive, and a callback calling
// exitRoom would otherwise block on it.
QVector<ITRTCCloudCallback *> TrtcCloudStandIn::listeners() const
{
    QMutexLocker lock(&m_mutex);
    return m_callbacks;
}

void TrtcCloudStandIn::enableCustomVideoCapture(bool enable)
{
    call(QStringLiteral("enableCustomVideoCapture %1").arg(enable ? 1 : 0));
    QMutexLocker lock(&m_mutex);
    m_customCapture = enable;
}

int TrtcCloudStandIn::sendCustomVideoData(TrtcVideoFrame *frame)
{
    if (!frame)
        return -1;
    RtcSentFrame sent;
    sent.width = int(frame->width);
    sent.height = int(frame->height);
    sent.format = frame->pixelFormat == TrtcPixelFormatI420 ? QStringLiteral("I420")
                                                            : QString::number(frame->pixelFormat);
    sent.dataSize = int(frame->length);
    sent.atMs = QDateTime::currentMSecsSinceEpoch();
    // Only tightly packed I420 passes: 320 x 240 needs 76800 * 3 / 2 = 115200 bytes exactly, so
    // padded rows are refused. A refused frame is still recorded, but without its bytes.
    const bool fits = frame->pixelFormat == TrtcPixelFormatI420 && frame->bufferType == TrtcBufferMemory
                      && frame->data && frame->width > 0 && frame->height > 0
                      && frame->length == frame->width * frame->height * 3 / 2;
    RtcSentFrames::instance()->append(QStringLiteral("trtc"), sent,
                                      fits ? QByteArray(frame->data, int(frame->length)) : QByteArray());
    if (!fits)
        return -1;
    QMutexLocker lock(&m_mutex);
    return m_customCapture ? 0 : int(TrtcErrCustomCaptureOff);
}

void TrtcCloudStandIn::enterRoom(const TrtcEnterParams &params, int scene)
{
    const QString userId = text(params.userId);
    const bool signed_ = params.userSig && *params.userSig;
    call(QStringLiteral("enterRoom app=%1 user=%2 sig=%3 room=%4 role=%5 business=%6 scene=%7")
             .arg(params.sdkAppId)
             .arg(userId, signed_ ? QStringLiteral("set") : QStringLiteral("empty"))
             .arg(params.roomId)
             .arg(params.roleName ? text(params.roleName) : QStringLiteral("null"), text(params.businessInfo))
             .arg(scene));

    // A scripted error wins; otherwise the first failing check decides, so app id 0 with room 0
    // reports TrtcErrEnterRoomFailed.
    int error = int(RtcScript::instance()->result(QStringLiteral("trtc.enterRoom"), 0));
    if (error == 0) {
        if (params.sdkAppId == 0 || userId.isEmpty())
            error = TrtcErrEnterRoomFailed;
        else if (params.roomId == 0)
            error = TrtcErrRoomIdInvalid;
        else if (!signed_)
            error = TrtcErrUserSigInvalid;
    }
    quint64 generation = 0;
    {
        QMutexLocker lock(&m_mutex);
        if (m_stopped)
            return;
        // A failed attempt takes a number too, so an earlier answer still queued is not delivered.
        // m_entered stays false until deliverEnter, which holds back remote users and pictures.
        generation = ++m_generation;
        m_entered = false;
        if (error == 0) {
            m_inRoom = true;
            m_userId = userId;
            m_roomId = params.roomId;
            m_enterClock.start();
        }
    }
    publishState();
    const QString message = error == 0 ? QString() : QStringLiteral("enter room failed");
    QMetaObject::invokeMethod(this, [this, generation, error, message] { deliverEnter(generation, error, message); },
                              Qt::QueuedConnection);
}

// The room is left at once, before onExitRoom is delivered. A picture already inside a renderer is
// not waited for, as m_dispatch is not taken.
void TrtcCloudStandIn::exitRoom()
{
    call(QStringLiteral("exitRoom"));
    quint64 generation = 0;
    {
        QMutexLocker lock(&m_mutex);
        // Outside a room there is nothing to confirm.
        if (m_stopped || !m_inRoom)
            return;
        m_inRoom = false;
        m_entered = false;
        m_renderers.clear();
        generation = ++m_generation;
    }
    publishState();
    QMetaObject::invokeMethod(this, [this, generation] { deliverExit(generation); }, Qt::QueuedConnection);
}

void TrtcCloudStandIn::startLocalAudio()
{
    call(QStringLiteral("startLocalAudio"));
    {
        QMutexLocker lock(&m_mutex);
        m_localAudio = true;
    }
    publishState();
}

void TrtcCloudStandIn::stopLocalAudio()
{
    call(QStringLiteral("stopLocalAudio"));
    {
        QMutexLocker lock(&m_mutex);
        m_localAudio = false;
    }
    publishState();
}

// Only BGRA in memory is accepted because render() produces nothing else; removal with a null
// callback ignores the format. The user need not be in the room yet.
int TrtcCloudStandIn::setRemoteVideoRenderCallback(const char *userId, int pixelFormat, int bufferType,
                                                   ITRTCVideoRenderCallback *callback)
{
    const QString id = text(userId);
    call(QStringLiteral("setRemoteVideoRenderCallback %1 %2 %3 %4")
             .arg(id)
             .arg(pixelFormat)
             .arg(bufferType)
             .arg(callback ? "set" : "null"));
    if (id.isEmpty())
        return -1;
    if (callback && (pixelFormat != TrtcPixelFormatBgra32 || bufferType != TrtcBufferMemory))
        return -1;
    QMutexLocker dispatch(&m_dispatch);
    QMutexLocker lock(&m_mutex);
    if (callback)
        m_renderers.insert(id, callback);
    else
        m_renderers.remove(id);
    return 0;
}

bool TrtcCloudStandIn::inRoom() const
{
    // Others are seen only once the own entry has been reported.
    QMutexLocker lock(&m_mutex);
    return m_inRoom && m_entered && !m_stopped;
}

// Reports the own entry first and then announces everyone already present; clearing m_remotes
// makes them all count as new. If a callback calls exitRoom, inRoom() turns false and the
// announcements stop, while the queued deliverExit later stops the timer started here.
void TrtcCloudStandIn::deliverEnter(quint64 generation, int error, const QString &message)
{
    int elapsed = 0;
    {
        QMutexLocker lock(&m_mutex);
        if (generation != m_generation || m_stopped)
            return;
        if (error == 0) {
            m_entered = true;
            elapsed = int(m_enterClock.elapsed());
        }
    }
    const QByteArray msg = message.toUtf8();
    {
        QMutexLocker dispatch(&m_dispatch);
        for (ITRTCCloudCallback *cb : listeners()) {
            if (error == 0)
                cb->onEnterRoom(elapsed);
            else
                cb->onError(error, msg.constData(), nullptr);
        }
    }
    if (error != 0)
        return;
    m_remotes.clear();
    for (const QString &id : RtcSimulation::instance()->remoteUsers())
        onRemoteUserAdded(id);
    m_remoteTimer->start(RtcSimulation::instance()->frameIntervalMs());
}

// After a quick re-entry the number is stale, and the new room's users and timer stay untouched.
void TrtcCloudStandIn::deliverExit(quint64 generation)
{
    {
        QMutexLocker lock(&m_mutex);
        if (generation != m_generation || m_stopped)
            return;
    }
    m_remotes.clear();
    m_remoteTimer->stop();
    QMutexLocker dispatch(&m_dispatch);
    for (ITRTCCloudCallback *cb : listeners())
        cb->onExitRoom(0);
}

// Someone arriving before deliverEnter is ignored here and found in remoteUsers() then. The set
// prevents a second announcement when the signal was queued while that list was read.
void TrtcCloudStandIn::onRemoteUserAdded(const QString &userId)
{
    if (!inRoom() || m_remotes.contains(userId))
        return;
    m_remotes.insert(userId);
    const QByteArray id = userId.toUtf8();
    QMutexLocker dispatch(&m_dispatch);
    for (ITRTCCloudCallback *cb : listeners())
        cb->onUserEnter(id.constData());
}

// Users who were not announced leave silently. The renderer goes too, so a returning user needs a
// new one set.
void TrtcCloudStandIn::onRemoteUserRemoved(const QString &userId, int reason)
{
    if (!m_remotes.remove(userId))
        return;
    {
        QMutexLocker lock(&m_mutex);
        m_renderers.remove(userId);
    }
    const QByteArray id = userId.toUtf8();
    QMutexLocker dispatch(&m_dispatch);
    for (ITRTCCloudCallback *cb : listeners())
        cb->onUserExit(id.constData(), reason);
}

void TrtcCloudStandIn::onRemoteFrame(const QString &userId, const I420Frame &frame)
{
    if (inRoom() && m_remotes.contains(userId))
        render(userId, frame);
}

void TrtcCloudStandIn::renderRemoteStreams()
{
    RtcSimulation *sim = RtcSimulation::instance();
    // One number serves all users of a tick, so their pictures move in step.
    const quint64 number = m_remoteFrameNumber++;
    const QSet<QString> users = m_remotes;
    for (const QString &id : users) {
        if (sim->sendsVideo(id))
            render(id, TestPicture::frame(kRemotePictureWidth, kRemotePictureHeight, number, sim->pictureSeed(id)));
    }
}

// The renderer is looked up and the room checked with m_dispatch held, because either may have
// changed during the wait for it.
void TrtcCloudStandIn::render(const QString &userId, const I420Frame &frame)
{
    if (frame.isNull())
        return;
    QMutexLocker dispatch(&m_dispatch);
    ITRTCVideoRenderCallback *renderer = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        renderer = m_renderers.value(userId);
    }
    if (!renderer || !inRoom())
        return;
    const int w = frame.width();
    const int h = frame.height();
    // Four bytes a pixel, 307200 for 320 x 240. The buffer is reused, so the next picture
    // overwrites this one.
    m_bgra.resize(w * h * 4);
    auto *out = reinterpret_cast<uint8_t *>(m_bgra.data());
    // libyuv's "ARGB" is B, G, R, A in memory: the 32-bit BGRA pictures of this SDK.
    libyuv::I420ToARGB(frame.y(), frame.yStride(), frame.u(), frame.uStride(), frame.v(), frame.vStride(), out,
                       w * 4, w, h);
    TrtcVideoFrame f;
    f.pixelFormat = TrtcPixelFormatBgra32;
    f.bufferType = TrtcBufferMemory;
    f.data = m_bgra.data();
    f.length = uint32_t(m_bgra.size());
    f.width = uint32_t(w);
    f.height = uint32_t(h);
    f.timestamp = uint64_t(QDateTime::currentMSecsSinceEpoch());
    const QByteArray id = userId.toUtf8();
    renderer->onRenderVideoFrame(id.constData(), TrtcStreamBig, &f);
}

// Replaces only this cloud's fields and keeps the rest of the shared state. The simulation is
// called outside m_mutex, so the two locks are not nested.
void TrtcCloudStandIn::publishState()
{
    RtcLocalState state = RtcSimulation::instance()->localState();
    {
        QMutexLocker lock(&m_mutex);
        state.initialized = true;
        state.joined = m_inRoom;
        state.channel = m_inRoom ? QString::number(m_roomId) : QString();
        state.userId = m_inRoom ? m_userId : QString();
        state.audioMuted = !m_localAudio;
    }
    RtcSimulation::instance()->updateLocalState(state);
}
