/*
 * Joins an iLive room, sends the own picture as external capture frames and passes remote pictures
 * on as QImages. initChannel has to come first, since it sets the SDK pointer and registers the
 * device and video callbacks; enterChannel then logs in, creates the room and switches external
 * capture on. The SDK's report of that capture starts the camera and the upload timer. The static
 * callbacks get the object back from their data pointer, and those for room, quit and logout end a
 * nested wait through SignalClass.
 */
#include "Processing_B_Channel.h"

#include "SignalClass.h"

#include "pc-common/net/BoundedWait.h"
#include "platform/os/LumoSettings.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonObject>
#include <QTimer>

namespace {
// At 640 x 360 a row of RGB24 takes 1920 bytes, a multiple of four, so QImage adds no row padding
// and the 691200 bytes that submitFrame computes match the picture. A width whose rows are not a
// multiple of four bytes would break that match.
constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 360;
// The login and room error callbacks do not end the wait on this code, so it runs on until another
// callback or the SDK wait ends it.
constexpr int kRepeatedRequest = 8024;

// The pointer has to start out as a Processing_B_Channel, as `this` does at each registration
// here. A base class pointer stored in the void pointer could come back wrong.
Processing_B_Channel *channelOf(void *data)
{
    return static_cast<Processing_B_Channel *>(data);
}
} // namespace

// The object is created on first use and not deleted here, so the pointer registered with the SDK
// stays valid. It also means that state carries over from one room to the next unless initChannel
// resets it.
Processing_B_Channel *Processing_B_Channel::getInstance()
{
    static Processing_B_Channel *channel = nullptr;
    if (!channel)
        channel = new Processing_B_Channel;
    return channel;
}

Processing_B_Channel::Processing_B_Channel()
    : ExternalCaptureChannel("Processing_B_Channel", QSize(kFrameWidth, kFrameHeight))
{
}

bool Processing_B_Channel::initChannel(int mode, int roleCode, const QString &userId, const QString &roomId,
                                       const QString &cameraPermission, const QString &microphoneRight,
                                       const QString &, const QString &, const QString &, const QString &apiVersion,
                                       const QString &appVersion, const QString &token, const QString &appPath,
                                       const QString &appName, QString &)
{
    storeParameters(mode, roleCode, userId, roomId, cameraPermission, microphoneRight, apiVersion, appVersion, token,
                    appPath, appName);
    resetLastFrameTime();
    // The single instance may have been used before, and a camera closed then must not keep this
    // room's capture start from opening it.
    m_localVideoClosed = false;
    prepareCamera();

    // This is the only assignment of m_sdk; the methods that may run before it test the pointer
    // for null.
    m_sdk = GetILive();
    m_sdk->init(LumoSettings::value(QStringLiteral("ChannelB/appId")).toInt(),
                LumoSettings::value(QStringLiteral("ChannelB/accountType")).toInt(), 0);
    m_sdk->setRemoteVideoCallBack(&Processing_B_Channel::onRemoteVideoFrame, this);
    m_sdk->setDeviceOperationCallback(&Processing_B_Channel::deviceOpraCallBack, this);
    return true;
}

void Processing_B_Channel::connectUploadTimer(QTimer *timer)
{
    connect(timer, &QTimer::timeout, this, &Processing_B_Channel::onUploadImageTime);
}

// Callers are not told whether an answer or the time limit ended the wait, so they go on in both
// cases. The waits share one signal, so an emission is not tied to a particular request.
void Processing_B_Channel::waitForSdk()
{
    BoundedWait::until(SignalClass::getInstance(), &SignalClass::sigEventLoop, m_sdkWaitMs);
}

// Fetches the signature for the login key, announces the audio name made from the same key, then
// logs in to the SDK. Role 1 gets a key with the time in it: user 42 at second 1700000000 logs in
// as "42|1700000000". onRemoteVideoFrame cuts at the bar to get 42 back, so both places must keep
// the same separator.
void Processing_B_Channel::login()
{
    qDebug() << "Processing_B_Channel::login";
    const QString loginKey = m_roleCode == 1
                                 ? m_userId + QLatin1Char('|') + QString::number(QDateTime::currentSecsSinceEpoch())
                                 : m_userId;
    const QJsonObject reply = requestSignature(loginKey, m_roleCode == 1);
    if (reply.contains(QStringLiteral("data")))
        m_userSig = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("qqSign")).toString();

    m_audioName = audioNameFor(loginKey);
    emit sigAudioName(m_audioName);

    if (!m_sdk)
        return;
    // Named arrays keep the two character pointers valid during the call and the wait after it;
    // temporaries would be gone by then.
    const QByteArray identifier = loginKey.toUtf8();
    const QByteArray sig = m_userSig.toUtf8();
    m_sdk->login(identifier.constData(), sig.constData(), &Processing_B_Channel::oniLiveLoginSuccess,
                 &Processing_B_Channel::oniLiveLoginError, this);
    waitForSdk();
}

// The channel key, name, info and uid are ignored: room and role come from initChannel. The steps
// build on each other, from login through room and speaker to external capture and microphone.
bool Processing_B_Channel::enterChannel(const char *, const char *, const char *, quint32, AvRights &avRights, int)
{
    qDebug() << "Processing_B_Channel::enterChannel";
    // Set before the login, so that leaveChannel still cleans up after an entry that stopped
    // halfway.
    m_entered = true;
    login();
    if (!m_sdk)
        return false;

    ILiveRoomOption option;
    option.roomType = 1;
    option.roomId = m_roomId.toUInt();
    option.autoCreate = true;
    option.audioCategory = -1;
    option.recordType = -1;
    option.controlRole = m_roleCode == 1 ? "LiveMaster" : m_roleCode == 0 ? "LiveGuestA" : "LiveGuestB";
    option.autoRequestCamera = true;
    option.autoRequestScreen = true;
    option.autoRequestMedia = true;
    option.requestTimeoutMs = 1000;
    option.hardwareEncode = true;
    option.hardwareDecode = true;
    option.hardwareScreenEncode = true;
    option.hardwareScreenDecode = true;
    option.memberStatusListener = [](int, const QVector<QByteArray> &, void *) {};
    option.roomDisconnectListener = [](int, const char *, void *) {};
    option.data = this;
    m_sdk->createRoom(option, &Processing_B_Channel::oniLiveCreateRoomSuc, &Processing_B_Channel::oniLiveCreateRoomErr,
                      this);
    // Ended by the room callbacks or the time limit; the devices are listed and opened only after
    // it.
    waitForSdk();

    ILiveDeviceList speakers;
    m_sdk->getSpeakerList(speakers);
    m_sdk->getMicList(m_micList);
    if (!speakers.isEmpty()) {
        const QByteArray player = getDefaultDevicesId(QStringLiteral("player")).toUtf8();
        // The first speaker is the fallback when the default "player" is not in the SDK's list.
        QByteArray chosen = speakers.first().id;
        for (const ILiveDevice &d : qAsConst(speakers)) {
            if (d.id == player) {
                chosen = d.id;
                break;
            }
        }
        m_sdk->openSpeaker(chosen.constData());
    }
    // The camera is not started here but in deviceOpraCallBack, once the SDK reports the capture
    // as open.
    m_sdk->enableExternalCapture();

    // Filled in before the microphone branches, so the caller receives the rights whichever of
    // them is taken.
    avRights.insert(QStringLiteral("0"), qMakePair(QStringLiteral("1"), m_microphoneRight));
    if (m_microphoneRight == QLatin1String("1")) {
        m_sdk->closeMic();
        return false;
    }
    // Only role 1 joins with an open microphone; other roles start muted until openLocalAudio is
    // called.
    if (!m_micList.isEmpty()) {
        if (m_roleCode == 1)
            openMicrophone();
        else
            m_sdk->closeMic();
    }
    return true;
}

// m_micList must not be empty, because first() has no element to return then. Both callers test
// this.
void Processing_B_Channel::openMicrophone()
{
    const QByteArray recorder = getDefaultDevicesId(QStringLiteral("recorder")).toUtf8();
    QByteArray chosen = m_micList.first().id;
    for (const ILiveDevice &d : qAsConst(m_micList)) {
        if (d.id == recorder) {
            chosen = d.id;
            break;
        }
    }
    m_sdk->openMic(chosen.constData());
}

bool Processing_B_Channel::leaveChannel()
{
    // Leaving twice must not quit and log out twice.
    if (!m_entered) {
        qDebug() << "Processing_B_Channel::leaveChannel not in a room";
        return true;
    }
    // Cleared before the wait below, whose event loop could deliver a second leave request; that
    // one then returns at the check above.
    m_entered = false;
    if (m_sdk) {
        m_sdk->disableExternalCapture();
        m_sdk->closeMic();
        m_sdk->closeSpeaker();
        m_sdk->quitRoom(&Processing_B_Channel::oniLiveQuitRoomSuc, &Processing_B_Channel::oniLiveQuitRoomErr, this);
    }
    stopUploadTimer();
    stopCamera();
    waitForSdk();
    return true;
}

// Called from afterQuit, so this wait runs inside the quit callback. The data pointer is null
// because both logout callbacks ignore it.
void Processing_B_Channel::logout()
{
    if (!m_sdk)
        return;
    BoundedWait::until(SignalClass::getInstance(), &SignalClass::sigEventLoop, m_sdkWaitMs, [this] {
        m_sdk->logout(&Processing_B_Channel::oniLiveLiveLogoutSuc, &Processing_B_Channel::oniLiveLiveLogoutErr, nullptr);
    });
}

// The flag is cleared even if the camera cannot start now, so that a later capture start from the
// SDK may open it.
bool Processing_B_Channel::openLocalVideo()
{
    m_localVideoClosed = false;
    if (m_cameraPermission == QLatin1String("1") && hasCamera())
        startCamera();
    return true;
}

bool Processing_B_Channel::closeLocalVideo()
{
    m_localVideoClosed = true;
    stopCamera();
    return true;
}

bool Processing_B_Channel::openLocalAudio()
{
    if (!m_sdk)
        return true;
    // Listed anew on each call, so a microphone plugged in since joining can be chosen.
    m_sdk->getMicList(m_micList);
    if (!m_micList.isEmpty())
        openMicrophone();
    return true;
}

bool Processing_B_Channel::closeLocalAudio()
{
    if (m_sdk)
        m_sdk->closeMic();
    return true;
}

void Processing_B_Channel::onUploadImageTime()
{
    uploadPlaceholderIfIdle();
}

// Only roles 0 and 1 send pictures. The frame borrows the pixels of `scaled` and the bytes of
// `identifier`, so both have to outlive the fill call.
void Processing_B_Channel::submitFrame(const QImage &scaled)
{
    if (!m_sdk || (m_roleCode != 0 && m_roleCode != 1))
        return;
    const QByteArray identifier = m_userId.toUtf8();
    ILiveVideoFrame frame;
    frame.identifier = identifier;
    frame.colorFormat = ILiveColorRGB24;
    frame.width = scaled.width();
    frame.height = scaled.height();
    frame.external = true;
    frame.sourceType = 2;
    frame.rotation = 2;
    frame.dataSize = frame.width * frame.height * 3;
    frame.data = scaled.constBits();
    frame.timestamp = 0;
    if (m_sdk->fillExternalCaptureFrame(frame) != 0)
        qDebug() << "GetILive()->fillExternalCaptureFrame(frame) failed.";
}

void Processing_B_Channel::deviceOpraCallBack(int operation, int, void *data)
{
    Processing_B_Channel *self = channelOf(data);
    if (operation == ILiveOpenExternalCapture) {
        // The camera only where the user may show it and has not closed it.
        if (self->hasCamera() && self->m_cameraPermission == QLatin1String("1") && !self->m_localVideoClosed)
            self->startCamera();
        // Runs even when the camera stays off, because its ticks lead to uploadPlaceholderIfIdle.
        self->startUploadTimer();
        qDebug() << "Processing_B_Channel::deviceOpraCallBack::startCame";
    } else if (operation == ILiveCloseExternalCapture) {
        self->stopCamera();
        self->stopUploadTimer();
    }
}

// Turns an SDK picture into a QImage for the numeric user before the bar in the identifier. Frames
// with no data, no size or too few bytes are dropped before an image is laid over them.
void Processing_B_Channel::onRemoteVideoFrame(const ILiveVideoFrame &frame, void *data)
{
    Processing_B_Channel *self = channelOf(data);
    const QString identifier = QString::fromUtf8(frame.identifier);
    uint uid = 0;
    // Not a number: no remote user, and never the own preview (uid 0).
    if (!AudioVideoBase::remoteUid(identifier.section(QLatin1Char('|'), 0, 0), &uid))
        return;
    if (!frame.data || frame.width <= 0 || frame.height <= 0 || frame.dataSize < frame.width * frame.height * 3)
        return;
    // The inner image only refers to the SDK's bytes. rgbSwapped exchanges red and blue in a copy,
    // so the emitted image stays valid after this callback returns.
    const QImage image = QImage(frame.data, frame.width, frame.height, frame.width * 3, QImage::Format_RGB888)
                             .rgbSwapped();
    // Integer division makes this a test for portrait: 360 / 640 gives 0 and so 90 degrees, while
    // 640 / 360 and a square both give 1 and no turn.
    const int rotation = frame.width / frame.height < 1 ? 90 : 0;
    emit self->renderVideoFrameImage(uid, image, rotation);
}

// The success signal goes out before the wait is ended, so directly connected slots run before
// enterChannel continues.
void Processing_B_Channel::oniLiveCreateRoomSuc(void *data)
{
    emit channelOf(data)->createRoomSucess();
    emit SignalClass::getInstance()->sigEventLoop();
}

void Processing_B_Channel::oniLiveCreateRoomErr(int code, const char *message, void *data)
{
    qDebug() << "Processing_B_Channel::oniLiveCreateRoomErr" << code << message;
    if (code == kRepeatedRequest)
        return;
    emit channelOf(data)->createRoomFail();
    emit SignalClass::getInstance()->sigEventLoop();
}

void Processing_B_Channel::oniLiveLoginSuccess(void *)
{
    qDebug() << "Processing_B_Channel::oniLiveLoginSuccess";
}

void Processing_B_Channel::oniLiveLoginError(int code, const char *message, void *)
{
    qDebug() << "Processing_B_Channel::oniLiveLoginError" << code << message;
    if (code != kRepeatedRequest)
        emit SignalClass::getInstance()->sigEventLoop();
}

// Shared by both quit results, so a failed quit still logs role 1 out. The final signal ends
// leaveChannel's wait for the roles that skip the logout.
void Processing_B_Channel::afterQuit()
{
    if (m_roleCode == 1)
        logout();
    emit SignalClass::getInstance()->sigEventLoop();
}

void Processing_B_Channel::oniLiveQuitRoomSuc(void *data)
{
    qDebug() << "====Processing_B_Channel::oniLiveQuitRoomSuc==";
    channelOf(data)->afterQuit();
}

void Processing_B_Channel::oniLiveQuitRoomErr(int code, const char *message, void *data)
{
    qDebug() << "Processing_B_Channel::oniLiveQuitRoomErr" << code << message;
    channelOf(data)->afterQuit();
}

void Processing_B_Channel::oniLiveLiveLogoutSuc(void *)
{
    qDebug() << "=========Processing_B_Channel::oniLiveLiveLogoutSuc====";
    emit SignalClass::getInstance()->sigEventLoop();
}

void Processing_B_Channel::oniLiveLiveLogoutErr(int code, const char *message, void *)
{
    qDebug() << "Processing_B_Channel::oniLiveLiveLogoutErr" << code << message;
    emit SignalClass::getInstance()->sigEventLoop();
}
