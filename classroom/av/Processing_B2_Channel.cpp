/*
 * Runs channel B2 on a cloud object taken from the LiteAV library, which is loaded at run time.
 * initChannel loads it and prepares the camera; enterChannel then fetches a signature and asks for
 * the room, and the answer comes later through onEnterRoom or onError. Own pictures reach
 * submitFrame already scaled, are converted to I420 and sent as custom video; remote ones come
 * through m_renderCallback as images. m_cloud is null after a failed load, so the methods that can
 * run in that state test it first.
 */
#include "Processing_B2_Channel.h"

#include "ChannelHttpUtils.h"
#include "LiteAVVideoRenderCallback.h"

#include "pc-common/net/BoundedWait.h"
#include "platform/os/LumoSettings.h"
#include "platform/os/ProgramPath.h"

#include <QDebug>
#include <QJsonObject>
#include <QTimer>

#include <cstring>
#include <libyuv.h>

namespace {
// 2 to the 25th: the recording id keeps the room id below this factor.
constexpr quint64 kRecordIdFactor = 33554432ULL;
}

Processing_B2_Channel *Processing_B2_Channel::getInstance()
{
    static Processing_B2_Channel *channel = nullptr;
    if (!channel)
        channel = new Processing_B2_Channel;
    return channel;
}

// Each buffer holds one 640 x 368 picture in I420: 235520 bytes of Y and 58880 each of U and V
// make 353280. A new picture size has to change both buffers too.
Processing_B2_Channel::Processing_B2_Channel()
    : ExternalCaptureChannel("Processing_B2_Channel", QSize(640, 368))
    , m_renderCallback(new LiteAVVideoRenderCallback)
    , m_conversion(353280, '\0')
    , m_frameBuffer(353280, '\0')
{
    connect(m_renderCallback, &LiteAVVideoRenderCallback::renderVideoFrameImage, this,
            &AudioVideoBase::renderVideoFrameImage);
    m_frame.pixelFormat = TrtcPixelFormatI420;
    m_frame.bufferType = TrtcBufferMemory;
    // The frame keeps this pointer, so m_frameBuffer must not be resized later; submitFrame only
    // overwrites its bytes.
    m_frame.data = m_frameBuffer.data();
    m_frame.textureId = -1;
    m_frame.length = uint32_t(m_frameWidth * m_frameHeight * 3 / 2);
    m_frame.width = uint32_t(m_frameWidth);
    m_frame.height = 360;
    m_frame.timestamp = 0;
    m_frame.rotation = 0;
}

Processing_B2_Channel::~Processing_B2_Channel()
{
    if (m_cloud)
        m_cloud->removeCallback(this);
    delete m_renderCallback;
}

// Asks for the instance only after both entry points were found, so a failed step leaves m_cloud
// null, as initChannel set it.
bool Processing_B2_Channel::loadLibrary()
{
    // The system keeps one copy loaded for the process; a later load finds it.
    m_library.setFileName(m_libraryPath.isEmpty() ? ProgramPath::beside(QStringLiteral("LiteAV/libliteav.so"))
                                                  : m_libraryPath);
    if (!m_library.load()) {
        qDebug().noquote() << QStringLiteral("载入liteav.dll失败: ") + m_library.errorString();
        return false;
    }
    m_getInstance = reinterpret_cast<GetTRTCShareInstanceFunction>(m_library.resolve("getTRTCShareInstance"));
    if (!m_getInstance) {
        qDebug().noquote() << QStringLiteral("载入函数getTRTCShareInstance失败");
        return false;
    }
    m_destroyInstance =
        reinterpret_cast<DestroyTRTCShareInstanceFunction>(m_library.resolve("destroyTRTCShareInstance"));
    if (!m_destroyInstance) {
        qDebug().noquote() << QStringLiteral("载入函数destroyTRTCShareInstance失败");
        return false;
    }
    m_cloud = m_getInstance();
    if (!m_cloud) {
        qDebug().noquote() << QStringLiteral("创建TRTC实例失败");
        return false;
    }
    m_cloud->addCallback(this);
    qDebug().noquote() << QStringLiteral("TRTC初始化成功\n");
    return true;
}

bool Processing_B2_Channel::initChannel(int mode, int roleCode, const QString &userId, const QString &roomId,
                                        const QString &cameraPermission, const QString &microphoneRight,
                                        const QString &, const QString &, const QString &, const QString &apiVersion,
                                        const QString &appVersion, const QString &token, const QString &appPath,
                                        const QString &appName, QString &)
{
    storeParameters(mode, roleCode, userId, roomId, cameraPermission, microphoneRight, apiVersion, appVersion, token,
                    appPath, appName);
    // Known even when the library fails: the entry still asks for the signature.
    findApiHost();
    // loadLibrary registers this object again and may get the same shared instance back, so the
    // earlier registration is taken off first.
    if (m_cloud)
        m_cloud->removeCallback(this);
    m_cloud = nullptr;
    if (!loadLibrary())
        return false;
    if (m_roleCode == 0 || m_roleCode == 1)
        m_cloud->enableCustomVideoCapture(true);

    resetLastFrameTime();
    prepareCamera();
    const QString environment = m_httpUtils->getCurrentEnvironmentType();
    m_sdkAppId = LumoSettings::text(environment == QLatin1String("api") || environment == QLatin1String("test")
                                        ? QStringLiteral("ChannelB2/appId")
                                        : QStringLiteral("ChannelB2/appIdOther"));
    return true;
}

void Processing_B2_Channel::connectUploadTimer(QTimer *timer)
{
    connect(timer, &QTimer::timeout, this, &Processing_B2_Channel::onUploadImage);
}

// Anything but a result of success, in upper or lower case, fails at once; an empty reply does
// too. On success the audio name is announced and the method pauses for m_sdkWaitMs, 5000 ms by
// default, before enterChannel goes on.
bool Processing_B2_Channel::getQQSign()
{
    qDebug() << "Processing_B2_Channel::getQQSign()";
    const QJsonObject reply = requestSignature(m_userId);
    if (reply.value(QStringLiteral("result")).toString().toLower() != QLatin1String("success")) {
        qDebug().noquote() << "=====Processing_B2_Channel::getQQSign() ========= post fail ========="
                           << reply.value(QStringLiteral("message")).toString().toLower();
        return false;
    }
    if (reply.contains(QStringLiteral("data")))
        m_newSign = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("qqNewSign")).toString();
    m_userSig = m_newSign;
    m_qqRoomId = m_roomId;

    m_audioName = audioNameFor(m_roomId);
    emit sigAudioName(m_audioName);
    BoundedWait::pause(m_sdkWaitMs);
    return true;
}

// Works from the values initChannel stored and ignores the first four arguments. The signature is
// requested before m_cloud is tested, so the audio name is announced even without the library.
// True means only that entry was requested.
bool Processing_B2_Channel::enterChannel(const char *, const char *, const char *, quint32, AvRights &,
                                         int reserved)
{
    if (!getQQSign() || !m_cloud)
        return false;
    // TrtcEnterParams takes raw pointers, so these byte arrays are named locals that live past the
    // enterRoom call.
    const QByteArray userId = m_userId.toUtf8();
    const QByteArray userSig = m_userSig.toUtf8();
    // Room 1001 with reserved 2 gives 1001 + 2 * 33554432 = 67109865.
    const quint64 recordId = quint64(m_qqRoomId.toUInt()) + quint64(qint64(reserved)) * kRecordIdFactor;
    const QByteArray business = QStringLiteral("{\"Str_uc_params\":{\"uc_biz_type\":%1,\"record_id\":%2}}")
                                    .arg(LumoSettings::value(QStringLiteral("ChannelB2/recordBizType")).toInt())
                                    .arg(recordId)
                                    .toUtf8();
    TrtcEnterParams params;
    params.sdkAppId = m_sdkAppId.toUInt();
    params.userId = userId.constData();
    params.userSig = userSig.constData();
    params.roomId = m_qqRoomId.toUInt();
    params.roleName = nullptr;
    params.businessInfo = business.constData();
    // Set without waiting for onEnterRoom, so leaveChannel can also end an entry that is not yet
    // confirmed.
    m_entered = true;
    m_cloud->enterRoom(params, 0);
    return true;
}

bool Processing_B2_Channel::leaveChannel()
{
    if (!m_cloud)
        return false;
    // Leaving twice must not wait and exit twice.
    if (!m_entered) {
        qDebug() << "Processing_B2_Channel::leaveChannel not in a room";
        return true;
    }
    // Cleared before the pause, so a second call during it returns at once. Timer and camera stop
    // first, so that they feed no more pictures while the room is being left.
    m_entered = false;
    stopUploadTimer();
    stopCamera();
    BoundedWait::pause(m_sdkWaitMs);
    m_cloud->stopLocalAudio();
    m_cloud->exitRoom();
    return true;
}

bool Processing_B2_Channel::openLocalVideo()
{
    if (m_cameraPermission == QLatin1String("1") && hasCamera())
        startCamera();
    return true;
}

// Unlike leaveChannel this leaves the upload timer alone, so the placeholder can take over from
// the camera.
bool Processing_B2_Channel::closeLocalVideo()
{
    stopCamera();
    return true;
}

bool Processing_B2_Channel::openLocalAudio()
{
    if (!m_cloud)
        return false;
    m_cloud->startLocalAudio();
    return true;
}

bool Processing_B2_Channel::closeLocalAudio()
{
    if (!m_cloud)
        return false;
    m_cloud->stopLocalAudio();
    return true;
}

void Processing_B2_Channel::onUploadImage()
{
    qDebug() << "============== Processing_B2_Channel::onUploadImage() ==========";
    uploadPlaceholderIfIdle();
}

// The picture must measure at least m_frameWidth by m_frameHeight, because libyuv reads that many
// pixels whatever its real size. The planes lie back to back: at 640 x 368, U starts at byte
// 235520 and V at 294400.
void Processing_B2_Channel::submitFrame(const QImage &scaled)
{
    m_frame.width = uint32_t(m_frameWidth);
    m_frame.height = uint32_t(m_frameHeight);
    m_frame.length = uint32_t(m_frameWidth * m_frameHeight * 3 / 2);
    // Blue first in the picture: swapped back, libyuv reads it as its ARGB.
    const QImage argb = scaled.convertToFormat(QImage::Format_ARGB32).rgbSwapped();
    const int ySize = m_frameWidth * m_frameHeight;
    auto *y = reinterpret_cast<uint8_t *>(m_conversion.data());
    uint8_t *u = y + ySize;
    uint8_t *v = u + ySize / 4;
    libyuv::ARGBToI420(argb.constBits(), argb.bytesPerLine(), y, m_frameWidth, u, m_frameWidth / 2, v,
                       m_frameWidth / 2, m_frameWidth, m_frameHeight);
    std::memcpy(m_frameBuffer.data(), y, size_t(ySize));
    std::memcpy(m_frameBuffer.data() + ySize, u, size_t(ySize / 4));
    std::memcpy(m_frameBuffer.data() + ySize + ySize / 4, v, size_t(ySize / 4));
    // The same roles for which initChannel turned custom capture on; for others the picture is
    // converted but not sent.
    if ((m_roleCode == 0 || m_roleCode == 1) && m_cloud)
        m_cloud->sendCustomVideoData(&m_frame);
}

// Both ends of the range count: -3301 and -3316 are room errors, -3300 and -3317 are not. onError
// reports other codes only in the log.
bool Processing_B2_Channel::isRoomError(int code)
{
    static const int listed[] = {-70020, -70051, -70052, -70114, -70221, -70346, -70347, -70398};
    if (code <= -3301 && code >= -3316)
        return true;
    for (int c : listed) {
        if (c == code)
            return true;
    }
    return false;
}

void Processing_B2_Channel::onError(int errCode, const char *errMsg, void *)
{
    if (isRoomError(errCode))
        emit createRoomFail();
    qDebug().noquote() << "=====Processing_B2_Channel::errCode=" << errCode << "=====" << QString::fromUtf8(errMsg);
}

void Processing_B2_Channel::onWarning(int, const char *, void *) {}

void Processing_B2_Channel::onEnterRoom(int)
{
    qDebug() << "================================Processing_B2_Channel::onEnterRoom success=========";
    emit createRoomSucess();
}

void Processing_B2_Channel::onExitRoom(int)
{
    qDebug() << "==================================Processing_B2_Channel::onExitRoom success=========";
}

// One render callback serves all users and tells them apart by the user id it is given. The format
// must stay at four bytes per pixel, blue first, because onRenderVideoFrame checks the length for
// that and reads the data as Format_ARGB32.
void Processing_B2_Channel::onUserEnter(const char *userId)
{
    if (m_cloud)
        m_cloud->setRemoteVideoRenderCallback(userId, TrtcPixelFormatBgra32, TrtcBufferMemory, m_renderCallback);
    qDebug().noquote() << "==================================Processing_B2_Channel::onUserEnter ======userId: "
                       << QString::fromUtf8(userId);
}

void Processing_B2_Channel::onUserExit(const char *userId, int)
{
    qDebug().noquote() << "userId " << QString::fromUtf8(userId) << "exit room";
}
