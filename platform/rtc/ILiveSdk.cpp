/*
 * Acts as a conference SDK inside the process: calls are logged, checked against the login and
 * room flags, and answered from a scripted result or from this object's own state. Login, logout,
 * creating and quitting a room go through answer(), which decides later from the event loop, so
 * the flags count as they stand then. The working order is init, login, createRoom. Being in a
 * room publishes the local state to RtcSimulation and runs a timer; its test pictures and the
 * simulation's own frames both reach the client's callback through deliver().
 */
#include "ILiveSdk.h"

#include "I420Frame.h"
#include "RtcCallLog.h"
#include "RtcScript.h"
#include "RtcSentFrames.h"
#include "RtcSimulation.h"
#include "TestPicture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>
#include <QTimer>

#include <libyuv.h>

namespace {
constexpr int kRemotePictureWidth = 320;
constexpr int kRemotePictureHeight = 240;

ILiveDeviceList toList(const QVector<RtcDeviceInfo> &devices)
{
    ILiveDeviceList list;
    for (const RtcDeviceInfo &d : devices)
        list.append({d.id.toUtf8(), d.name.toUtf8()});
    return list;
}

QString roleText(const QByteArray &role)
{
    return role.isEmpty() ? QStringLiteral("(none)") : QString::fromUtf8(role);
}
} // namespace

ILiveSdk *GetILive()
{
    // The static is set up once even when threads race for it, and it is not deleted, so the
    // pointer stays good for the whole process. Without an application object the SDK stays on the
    // thread that asked first.
    static ILiveSdk *sdk = [] {
        auto *s = new ILiveSdk;
        // Callbacks belong on the GUI thread, whoever asked first.
        if (QCoreApplication::instance())
            s->moveToThread(QCoreApplication::instance()->thread());
        return s;
    }();
    return sdk;
}

ILiveSdk::ILiveSdk()
    : m_remoteTimer(new QTimer(this))
{
    // The timer is a child of this object, so moveToThread takes it along and its ticks arrive on
    // the same thread as the callbacks.
    connect(m_remoteTimer, &QTimer::timeout, this, &ILiveSdk::renderRemoteStreams);
    RtcSimulation *sim = RtcSimulation::instance();
    connect(sim, &RtcSimulation::remoteUserAdded, this, &ILiveSdk::onRemoteUserAdded);
    connect(sim, &RtcSimulation::remoteUserRemoved, this, &ILiveSdk::onRemoteUserRemoved);
    connect(sim, &RtcSimulation::remoteFrame, this, &ILiveSdk::onRemoteFrame);
}

void ILiveSdk::call(const QString &text)
{
    RtcCallLog::instance()->append(QStringLiteral("iLive.") + text);
}

int ILiveSdk::init(int appId, int accountType, int flags)
{
    call(QStringLiteral("init %1 %2 %3").arg(appId).arg(accountType).arg(flags));
    // A scripted result other than 0 is returned before the arguments are looked at, and
    // m_initialized keeps its value, so a first init that fails this way leaves login refused.
    const int forced = int(RtcScript::instance()->result(QStringLiteral("ilive.init"), 0));
    if (forced != 0)
        return forced;
    if (appId <= 0 || accountType <= 0)
        return ILiveErrInvalidArgument;
    m_initialized = true;
    return ILiveOk;
}

void ILiveSdk::setRemoteVideoCallBack(ILiveRemoteVideoCallback callback, void *data)
{
    call(QStringLiteral("setRemoteVideoCallBack"));
    // The callback and its data belong together and are replaced together; a null callback makes
    // deliver() drop frames.
    m_remoteVideo = callback;
    m_remoteVideoData = data;
}

void ILiveSdk::setDeviceOperationCallback(ILiveDeviceOperationCallback callback, void *data)
{
    call(QStringLiteral("setDeviceOperationCallback"));
    m_deviceOperation = callback;
    m_deviceOperationData = data;
}

void ILiveSdk::answer(const QString &operation, const Pending &pending, const std::function<int()> &outcome)
{
    const QString key = QStringLiteral("ilive.") + operation;
    // A zero timer runs the answer from the event loop, after the calling method has returned, so
    // the client's callbacks do not run inside its own call.
    QTimer::singleShot(0, this, [this, key, pending, outcome] {
        RtcScript *script = RtcScript::instance();
        // A silent operation calls neither callback and skips the outcome too, so the state stays
        // as it was.
        if (script->isSilent(key))
            return;
        const int forced = int(script->result(key, 0));
        // A forced code replaces the outcome, whose state changes then do not happen. A script
        // cannot force success, because 0 means that the outcome decides.
        const int code = forced != 0 ? forced : outcome();
        if (code == ILiveOk) {
            if (pending.success)
                pending.success(pending.data);
        } else if (pending.error) {
            // The text, such as "ilive.login failed", lives only until the error callback returns.
            const QByteArray message = key.toUtf8() + " failed";
            pending.error(code, message.constData(), pending.data);
        }
    });
}

void ILiveSdk::login(const char *identifier, const char *userSig, ILiveSuccessCallback success,
                     ILiveErrorCallback error, void *data)
{
    // The answer comes after this call returns, when the caller's strings may be gone, so the
    // identifier is copied and the signature reduced to whether it is present.
    const QByteArray id(identifier ? identifier : "");
    const bool signed_ = userSig && *userSig;
    call(QStringLiteral("login %1 sig=%2").arg(QString::fromUtf8(id), signed_ ? "set" : "empty"));
    answer(QStringLiteral("login"), {success, error, data}, [this, id, signed_] {
        if (!m_initialized)
            return int(ILiveErrNotInitialized);
        if (id.isEmpty())
            return int(ILiveErrInvalidArgument);
        if (!signed_)
            return int(ILiveErrBadSignature);
        // Two logins sent in a row are both queued: the first sets the flag and the second finds
        // it set and gets ILiveErrRepeated.
        if (m_loggedIn)
            return int(ILiveErrRepeated);
        m_loggedIn = true;
        m_identifier = id;
        return int(ILiveOk);
    });
}

void ILiveSdk::logout(ILiveSuccessCallback success, ILiveErrorCallback error, void *data)
{
    call(QStringLiteral("logout"));
    answer(QStringLiteral("logout"), {success, error, data}, [this] {
        if (!m_loggedIn)
            return int(ILiveErrNotLoggedIn);
        // Logging out also leaves the room; outside a room this call does nothing.
        leaveRoomWorld();
        m_loggedIn = false;
        m_identifier.clear();
        return int(ILiveOk);
    });
}

void ILiveSdk::createRoom(const ILiveRoomOption &option, ILiveSuccessCallback success, ILiveErrorCallback error,
                          void *data)
{
    call(QStringLiteral("createRoom %1 %2").arg(option.roomId).arg(roleText(option.controlRole)));
    m_lastRoomOption = option;
    // The number is captured by value, so a second createRoom sent before the answer cannot change
    // the room of the first. m_lastRoomOption, in contrast, holds the latest request even when it
    // fails.
    const quint32 roomId = option.roomId;
    answer(QStringLiteral("createRoom"), {success, error, data}, [this, roomId] {
        if (!m_loggedIn)
            return int(ILiveErrNotLoggedIn);
        if (roomId == 0)
            return int(ILiveErrInvalidArgument);
        if (m_inRoom)
            return int(ILiveErrRepeated);
        // Must be set before enterRoomWorld(), which publishes it as the channel.
        m_roomId = roomId;
        enterRoomWorld();
        return int(ILiveOk);
    });
}

void ILiveSdk::quitRoom(ILiveSuccessCallback success, ILiveErrorCallback error, void *data)
{
    call(QStringLiteral("quitRoom"));
    answer(QStringLiteral("quitRoom"), {success, error, data}, [this] {
        if (!m_inRoom)
            return int(ILiveErrNotInRoom);
        leaveRoomWorld();
        return int(ILiveOk);
    });
}

int ILiveSdk::getSpeakerList(ILiveDeviceList &list)
{
    call(QStringLiteral("getSpeakerList"));
    list = toList(RtcSimulation::instance()->devices(RtcSimulation::Playback));
    return ILiveOk;
}

int ILiveSdk::getMicList(ILiveDeviceList &list)
{
    call(QStringLiteral("getMicList"));
    list = toList(RtcSimulation::instance()->devices(RtcSimulation::Recording));
    return ILiveOk;
}

int ILiveSdk::openSpeaker(const char *id)
{
    call(QStringLiteral("openSpeaker %1").arg(QString::fromUtf8(id ? id : "")));
    // The whole state is read, changed and written back, so the fields not touched here keep their
    // values.
    RtcLocalState state = RtcSimulation::instance()->localState();
    state.playbackDevice = QString::fromUtf8(id ? id : "");
    RtcSimulation::instance()->updateLocalState(state);
    return ILiveOk;
}

int ILiveSdk::closeSpeaker()
{
    call(QStringLiteral("closeSpeaker"));
    RtcLocalState state = RtcSimulation::instance()->localState();
    state.playbackDevice.clear();
    RtcSimulation::instance()->updateLocalState(state);
    return ILiveOk;
}

int ILiveSdk::openMic(const char *id)
{
    call(QStringLiteral("openMic %1").arg(QString::fromUtf8(id ? id : "")));
    RtcLocalState state = RtcSimulation::instance()->localState();
    state.recordingDevice = QString::fromUtf8(id ? id : "");
    state.audioMuted = false;
    RtcSimulation::instance()->updateLocalState(state);
    return ILiveOk;
}

int ILiveSdk::closeMic()
{
    call(QStringLiteral("closeMic"));
    RtcLocalState state = RtcSimulation::instance()->localState();
    // Closing only mutes and keeps the recording device, unlike closeSpeaker, which clears its
    // device.
    state.audioMuted = true;
    RtcSimulation::instance()->updateLocalState(state);
    return ILiveOk;
}

int ILiveSdk::enableExternalCapture()
{
    call(QStringLiteral("enableExternalCapture"));
    // Capture may be switched on before a room is entered and stays on through createRoom, but
    // leaving a room clears it, so the next room needs a new call.
    m_captureOn = true;
    reportDeviceOperation(ILiveOpenExternalCapture);
    return ILiveOk;
}

int ILiveSdk::disableExternalCapture()
{
    call(QStringLiteral("disableExternalCapture"));
    m_captureOn = false;
    reportDeviceOperation(ILiveCloseExternalCapture);
    return ILiveOk;
}

void ILiveSdk::reportDeviceOperation(int operation)
{
    // The callback is looked up when the timer fires, so one registered right after the call still
    // gets the report.
    QTimer::singleShot(0, this, [this, operation] {
        if (m_deviceOperation)
            m_deviceOperation(operation, ILiveOk, m_deviceOperationData);
    });
}

int ILiveSdk::fillExternalCaptureFrame(const ILiveVideoFrame &frame)
{
    // A format other than RGB24 gets 0 bytes per pixel, which makes the size check below fail.
    const int bytesPerPixel = frame.colorFormat == ILiveColorRGB24 ? 3 : 0;
    RtcSentFrame sent;
    sent.width = frame.width;
    sent.height = frame.height;
    sent.format = frame.colorFormat == ILiveColorRGB24 ? QStringLiteral("RGB24") : QString::number(frame.colorFormat);
    sent.dataSize = frame.dataSize;
    sent.atMs = QDateTime::currentMSecsSinceEpoch();
    // The size must match exactly, with no row padding: 320x240 in RGB24 needs 230400 bytes.
    const bool sizeFits = bytesPerPixel > 0 && frame.width > 0 && frame.height > 0 && frame.data
                          && frame.dataSize == frame.width * frame.height * bytesPerPixel;
    // Frames are recorded before any check can refuse them, so rejected ones appear too. Their
    // pixels are kept only when the size fits.
    RtcSentFrames::instance()->append(
        QStringLiteral("ilive"), sent,
        sizeFits ? QByteArray(reinterpret_cast<const char *>(frame.data), frame.dataSize) : QByteArray());

    const int forced = int(RtcScript::instance()->result(QStringLiteral("ilive.fillExternalCaptureFrame"), 0));
    if (forced != 0)
        return forced;
    // The order decides the code: a malformed frame sent outside a room reports the bad argument,
    // not the missing room.
    if (!sizeFits)
        return ILiveErrInvalidArgument;
    if (!m_inRoom)
        return ILiveErrNotInRoom;
    if (!m_captureOn)
        return ILiveErrCaptureOff;
    return ILiveOk;
}

void ILiveSdk::enterRoomWorld()
{
    // Must come first, since onRemoteUserAdded() ignores users while this is false and the loop
    // below would add nobody.
    m_inRoom = true;
    RtcLocalState state = RtcSimulation::instance()->localState();
    state.initialized = true;
    state.joined = true;
    state.channel = QString::number(m_roomId);
    state.userId = QString::fromUtf8(m_identifier);
    RtcSimulation::instance()->updateLocalState(state);
    for (const QString &id : RtcSimulation::instance()->remoteUsers())
        onRemoteUserAdded(id);
    // The interval is read on entering; a later change takes effect with the next room.
    m_remoteTimer->start(RtcSimulation::instance()->frameIntervalMs());
}

void ILiveSdk::leaveRoomWorld()
{
    // Guards logout without a room, which would otherwise overwrite the shared local state.
    if (!m_inRoom)
        return;
    m_inRoom = false;
    m_captureOn = false;
    m_remotes.clear();
    m_remoteTimer->stop();
    // Only the join flag and channel are reset; the user ID and the initialized flag stay
    // published.
    RtcLocalState state = RtcSimulation::instance()->localState();
    state.joined = false;
    state.channel.clear();
    RtcSimulation::instance()->updateLocalState(state);
}

void ILiveSdk::onRemoteUserAdded(const QString &userId)
{
    // Users who appear while no room is open are not lost: enterRoomWorld() fetches the full list.
    if (m_inRoom)
        m_remotes.insert(userId, true);
}

void ILiveSdk::onRemoteUserRemoved(const QString &userId)
{
    m_remotes.remove(userId);
}

void ILiveSdk::onRemoteFrame(const QString &userId, const I420Frame &frame)
{
    if (m_inRoom && m_remotes.contains(userId))
        deliver(userId, frame);
}

void ILiveSdk::renderRemoteStreams()
{
    RtcSimulation *sim = RtcSimulation::instance();
    // One number serves the whole tick, so the users' pictures advance together and differ only by
    // their seed.
    const quint64 number = m_remoteFrameNumber++;
    // keys() returns a copy, so a callback that leads to a change in m_remotes does not disturb
    // the loop; m_inRoom is tested again for each user for the same reason.
    const QStringList users = m_remotes.keys();
    for (const QString &id : users) {
        if (!m_inRoom || !sim->sendsVideo(id))
            continue;
        deliver(id, TestPicture::frame(kRemotePictureWidth, kRemotePictureHeight, number, sim->pictureSeed(id)));
    }
}

void ILiveSdk::deliver(const QString &userId, const I420Frame &frame)
{
    if (!m_remoteVideo || frame.isNull())
        return;
    const int w = frame.width();
    const int h = frame.height();
    // The buffer is a member reused between frames. Rows are tight, so a 320x240 picture takes 320
    // * 240 * 3 = 230400 bytes and the stride is 960.
    m_rgb.resize(w * h * 3);
    auto *rgb = reinterpret_cast<uint8_t *>(m_rgb.data());
    libyuv::I420ToRGB24(frame.y(), frame.yStride(), frame.u(), frame.uStride(), frame.v(), frame.vStride(), rgb,
                        w * 3, w, h);
    ILiveVideoFrame out;
    out.identifier = userId.toUtf8();
    out.colorFormat = ILiveColorRGB24;
    out.width = w;
    out.height = h;
    out.dataSize = m_rgb.size();
    // Points into m_rgb, which the next delivery overwrites, so a client that keeps the picture
    // must copy it inside the callback.
    out.data = rgb;
    out.timestamp = quint64(QDateTime::currentMSecsSinceEpoch());
    m_remoteVideo(out, m_remoteVideoData);
}
