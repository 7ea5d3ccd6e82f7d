/*
 * Runs the audio and video of the previewer over one of two ways, chosen by m_supplier: "1" is way
 * A, anything else way B. initChannelStatus sets the chosen way up, changeChanncel moves between
 * them, and m_wayAActive remembers which one was entered last. Way B calls are asynchronous, so
 * each request is followed by waitForSdk, which spins a nested event loop until a callback emits
 * sigEventLoop or the bound passes. Camera images and the placeholder picture share onCameraFrame,
 * which limits the rate, shows the picture locally and hands it to the SDK.
 */
#include "OperationChannel.h"

#include "ProcessingAchannel.h"
#include "classroom/av/CameraCapture.h"
#include "classroom/av/DeviceChoiceFile.h"
#include "platform/os/LumoSettings.h"
#include "classroom/av/QQSignRequest.h"
#include "classroom/av/SignalClass.h"
#include "classroom/core/TemporaryParameter.h"
#include "previewer/core/LuHttpClient.h"
#include "previewer/core/StudentData.h"

#include <QCameraInfo>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QEventLoop>
#include <QJsonObject>
#include <QTimer>

namespace previewer {

namespace {

// Copied into the channel when getInstance first builds it, so a later setTiming does not reach
// the existing channel.
OperationChannel::Timing &defaultTiming()
{
    static OperationChannel::Timing timing;
    return timing;
}

QString selfId()
{
    return StudentData::getInstance()->m_selfInfo.userId;
}

// Read afresh at each call: after the supplier changes, this and m_wayAActive differ until
// changeChanncel has run.
bool wayA()
{
    return TemporaryParameter::gestance()->m_supplier == QLatin1String("1");
}

} // namespace

void OperationChannel::setTiming(const Timing &timing)
{
    defaultTiming() = timing;
}

OperationChannel *OperationChannel::getInstance()
{
    // Never deleted: frames and SDK answers may still arrive at exit.
    static OperationChannel *channel = new OperationChannel(defaultTiming());
    return channel;
}

OperationChannel::OperationChannel(const Timing &timing, QObject *parent)
    : QObject(parent)
    , m_timing(timing)
{
    // Counting from construction means a frame within the first 100 ms is dropped and the
    // placeholder holds off for its first 500 ms.
    m_lastFrameTime = now();
    m_cameraSurface = new CameraCapture(this);
    connect(m_cameraSurface, &CameraCapture::sendData, this, &OperationChannel::onCameraFrame);
    const QString setting = getDefaultDevicesId(QStringLiteral("carmer"));
    m_apiBase = LuHttpClient::getRunUrl(1);

    const QList<QCameraInfo> cameras = QCameraInfo::availableCameras();
    QStringList names;
    for (const QCameraInfo &info : cameras)
        names.append(info.deviceName());
    const int chosen = chooseCamera(names, setting);
    // Without a camera m_camera stays null, which is why exitVideoViewWayB tests it before
    // stopping it.
    if (chosen >= 0) {
        m_camera = new QCamera(cameras.at(chosen), this);
        m_camera->setCaptureMode(QCamera::CaptureStillImage);
        connect(m_camera, &QCamera::statusChanged, this, &OperationChannel::openCameraError);
        m_camera->setViewfinder(m_cameraSurface);
        m_camera->setCaptureMode(QCamera::CaptureVideo);
    }

    m_placeholderTimer = new QTimer(this);
    connect(m_placeholderTimer, &QTimer::timeout, this, &OperationChannel::onUploadImageTime);

    m_channelA = new ProcessingAchannel(this);
    connect(m_channelA, &ProcessingAchannel::renderVideoFrameImage, this, &OperationChannel::renderVideoFrameImage);
    connect(m_channelA, &ProcessingAchannel::sigAudioVolumeIndication, this,
            &OperationChannel::sigAudioVolumeIndication);
}

OperationChannel::~OperationChannel() = default;

qint64 OperationChannel::now() const
{
    return m_timing.now ? m_timing.now() : QDateTime::currentMSecsSinceEpoch();
}

QString OperationChannel::getDefaultDevicesId(const QString &key)
{
    return DeviceChoiceFile::value(key);
}

int OperationChannel::chooseCamera(const QStringList &deviceNames, const QString &setting)
{
    if (deviceNames.isEmpty())
        return -1;
    int chosen = 0;
    // The loop does not stop at a match, so the last one wins: with names cam0, cam1, cam1b and
    // setting cam1 the result is 2.
    for (int i = 0; i < deviceNames.size(); ++i) {
        if (deviceNames.at(i).contains(setting))
            chosen = i;
    }
    return chosen;
}

int OperationChannel::chooseDevice(const ILiveDeviceList &list, const QString &configured)
{
    if (list.isEmpty())
        return -1;
    for (int i = 0; i < list.size(); ++i) {
        // Ids must match in full, unlike the camera names: a configured "mic" does not select
        // "mic2", and index 0 is returned if nothing else fits.
        if (QString::fromUtf8(list.at(i).id) == configured)
            return i;
    }
    return 0;
}

bool OperationChannel::audioOn() const
{
    return StudentData::getInstance()->getUserAudioStatus(selfId()) == QLatin1String("1");
}

bool OperationChannel::videoOn() const
{
    return StudentData::getInstance()->getUserVideoStatus(selfId()) == QLatin1String("1");
}

bool OperationChannel::placeholderRunning() const
{
    return m_placeholderTimer->isActive();
}

// ---- The facade's rules -----------------------------------------------------

void OperationChannel::applyWayA()
{
    // For "0" only the mute text is sent and the capture setting is left as it was; otherwise both
    // follow the stored user status.
    if (TemporaryParameter::gestance()->m_videoType == QLatin1String("0")) {
        m_channelA->disableVideoOnce();
        m_channelA->setAudioMute(!audioOn());
    } else {
        m_channelA->enableVideoOnce();
        m_channelA->setAudioMute(!audioOn());
        m_channelA->setVideoCapture(videoOn());
    }
}

void OperationChannel::closeMicrophoneIfOff()
{
    // The microphone list is filled by exchangeToWayB, so before way B was first entered it is
    // empty and the SDK is not touched here.
    if (!audioOn() && !m_microphoneList.isEmpty()) {
        ensureSdk();
        GetILive()->closeMic();
    }
}

// Sets the chosen way up whatever m_wayAActive says, while changeChanncel skips the exchange when
// the way is already the active one. It does not emit sigAisleFinish.
void OperationChannel::initChannelStatus()
{
    if (wayA()) {
        if (TemporaryParameter::gestance()->m_inClassroom)
            m_channelA->leaveChannel();
        exchangeToWayA();
        m_wayAActive = true;
        applyWayA();
    } else {
        exchangeToWayB();
        closeMicrophoneIfOff();
        m_wayAActive = false;
    }
    m_channelA->setCaptureRelay(true);
}

// The old way is left before the new one is entered. With the supplier moved from "1" to "2", for
// example, way A is left, way B entered and the flag cleared; a second call then finds nothing to
// exchange and only reapplies the status.
void OperationChannel::changeChanncel()
{
    if (wayA()) {
        if (!m_wayAActive) {
            exitVideoViewWayB();
            exchangeToWayA();
            m_wayAActive = true;
        }
    } else if (m_wayAActive) {
        m_channelA->leaveChannel();
        exchangeToWayB();
        m_wayAActive = false;
    }
    applyChannelStatus();
}

void OperationChannel::applyChannelStatus()
{
    if (wayA())
        applyWayA();
    else
        closeMicrophoneIfOff();
    // Emitted after each pass, so listeners also hear it when changeChanncel had nothing to
    // exchange.
    emit sigAisleFinish();
}

void OperationChannel::closeAudio(const QString &status)
{
    StudentData *record = StudentData::getInstance();
    record->setUserAudioStatus(selfId(), status);
    if (wayA()) {
        // Status and mute are opposites: "1" gives mute false, any other text gives mute true.
        m_channelA->setAudioMute(status != QLatin1String("1"));
    } else if (status == QLatin1String("1")) {
        if (m_microphoneList.isEmpty())
            return;
        ensureSdk();
        const int i = chooseDevice(m_microphoneList, getDefaultDevicesId(QStringLiteral("recorder")));
        GetILive()->openMic(m_microphoneList.at(i).id.constData());
    } else if (!m_microphoneList.isEmpty()) {
        ensureSdk();
        GetILive()->closeMic();
    }
    // exchangeToWayB reads this flag back to decide whether the microphone is opened or closed.
    record->m_channelFlagB = status;
}

void OperationChannel::closeVideo(const QString &status)
{
    StudentData *record = StudentData::getInstance();
    record->setUserVideoStatus(selfId(), status);
    // Under way B the call changes only the stored status and flag.
    if (wayA()) {
        if (status == QLatin1String("1")) {
            m_channelA->enableVideoOnce();
            m_channelA->setVideoCapture(true);
        } else {
            m_channelA->setVideoCapture(false);
        }
    }
    record->m_channelFlagA = status;
}

void OperationChannel::setStayInclassroom()
{
    if (wayA()) {
        m_channelA->leaveChannel();
        return;
    }
    // The room is quit before the logout, and the logout comes before the new login. Each step may
    // block for the full bound, so with the default 5000 ms the three waits can take 15 seconds,
    // not counting the signature request.
    exitVideoViewWayB();
    logout();
    login();
}

void OperationChannel::exchangeToWayA()
{
    StudentData *record = StudentData::getInstance();
    // This also marks video as enabled, so applyWayA has to run after the exchange to turn it off
    // again for m_videoType "0".
    m_channelA->enableVolumeIndication();
    // Lesson 42 gives the channel name LumoThSd42, the same name getJoinChannelKey asks a key for.
    // A user id that is not a number becomes uid 0.
    m_channelA->enterChannel(QStringLiteral("LumoThSd") + record->m_lessonId, QString(), selfId().toUInt());
}

// ---- Way B ----------------------------------------------------------------------

void OperationChannel::ensureSdk()
{
    // Initialised once, before the first call: the SDK refuses everything before.
    if (m_sdkReady)
        return;
    m_sdkReady = true;
    GetILive()->init(LumoSettings::value(QStringLiteral("ChannelB/appId")).toInt(),
                     LumoSettings::value(QStringLiteral("ChannelB/accountType")).toInt(), 0);
}

void OperationChannel::waitForSdk(const char *step)
{
    // Timers, signals and input are still delivered while this loop runs, so other slots can run
    // before the caller continues. sigEventLoop does not say which request was answered, so any
    // callback ends the wait; keep to one request at a time. The caller gets no result and cannot
    // tell an answer from a timeout.
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    connect(SignalClass::getInstance(), &SignalClass::sigEventLoop, &loop, &QEventLoop::quit);
    connect(&bound, &QTimer::timeout, &loop, [&loop, step] {
        qWarning().noquote() << "OperationChannel::waitForSdk no answer to" << step;
        loop.quit();
    });
    bound.start(m_timing.sdkWaitMs);
    loop.exec();
}

void OperationChannel::oniLiveCreateRoomSuc(void *data)
{
    // data is the this pointer that createRoom passed in. The room signal goes out before the one
    // that ends the wait.
    emit static_cast<OperationChannel *>(data)->sigCreateClassroom();
    emit SignalClass::getInstance()->sigEventLoop();
}

void OperationChannel::oniLiveCreateRoomErr(int code, const char *message, void *data)
{
    qWarning().noquote() << "OperationChannel::oniLiveCreateRoomErr" << code << message;
    emit static_cast<OperationChannel *>(data)->wayBCreateRoomFail();
    emit SignalClass::getInstance()->sigEventLoop();
}

void OperationChannel::oniLiveDone(void *data)
{
    Q_UNUSED(data)
    emit SignalClass::getInstance()->sigEventLoop();
}

void OperationChannel::oniLiveFailed(int code, const char *message, void *data)
{
    Q_UNUSED(data)
    qWarning().noquote() << "OperationChannel::oniLiveFailed" << code << message;
    emit SignalClass::getInstance()->sigEventLoop();
}

void OperationChannel::createRoom()
{
    ensureSdk();
    ILiveRoomOption option;
    option.roomType = 1;
    bool ok = false;
    // An id that is not a decimal number or exceeds 32 bits fails to convert: "42" gives room 42,
    // while "4294967296" gives room 0.
    const quint32 roomId = StudentData::getInstance()->m_lessonId.toUInt(&ok);
    option.roomId = ok ? roomId : 0;
    option.authBuffer = QByteArray();
    option.controlRole = QByteArrayLiteral("LiveMaster");
    // The master of the room holds every right.
    option.authBits = ~quint64(0);
    option.autoRequestCamera = true;
    option.autoRequestScreen = true;
    option.memberStatusListener = [](int, const QVector<QByteArray> &, void *) {};
    option.roomDisconnectListener = [](int, const char *, void *) {};
    option.data = this;
    GetILive()->createRoom(option, &OperationChannel::oniLiveCreateRoomSuc, &OperationChannel::oniLiveCreateRoomErr,
                           this);
    waitForSdk("createRoom");
}

void OperationChannel::exchangeToWayB()
{
    ensureSdk();
    // Without a login the room could not be made.
    if (!GetILive()->isLoggedIn())
        login();
    // Returns after success, failure or timeout alike, so the device steps below run in each case.
    createRoom();
    ILiveDeviceList speakers;
    GetILive()->getSpeakerList(speakers);
    // Emptied first so that no device from an earlier entry into way B can stay in the list.
    m_microphoneList.clear();
    GetILive()->getMicList(m_microphoneList);
    const int speaker = chooseDevice(speakers, getDefaultDevicesId(QStringLiteral("player")));
    if (speaker >= 0)
        GetILive()->openSpeaker(speakers.at(speaker).id.constData());
    GetILive()->enableExternalCapture();

    StudentData *record = StudentData::getInstance();
    const QString audio = record->m_channelFlagB;
    record->m_userStatus.insert(QStringLiteral("0"), qMakePair(QStringLiteral("1"), audio));
    // A microphone that is on stays open, as closeAudio maps it.
    if (audio == QLatin1String("1")) {
        if (!m_microphoneList.isEmpty()) {
            const int mic = chooseDevice(m_microphoneList, getDefaultDevicesId(QStringLiteral("recorder")));
            GetILive()->openMic(m_microphoneList.at(mic).id.constData());
        }
    } else if (!m_microphoneList.isEmpty()) {
        GetILive()->closeMic();
    }
}

void OperationChannel::exitVideoViewWayB()
{
    ensureSdk();
    GetILive()->closeMic();
    GetILive()->closeSpeaker();
    GetILive()->quitRoom(&OperationChannel::oniLiveDone, &OperationChannel::oniLiveFailed, this);
    // Stopped before the wait, because the nested loop would otherwise go on firing the timer and
    // feeding pictures to the room being left.
    m_placeholderTimer->stop();
    if (m_camera)
        m_camera->stop();
    waitForSdk("quitRoom");
}

void OperationChannel::logout()
{
    ensureSdk();
    GetILive()->logout(&OperationChannel::oniLiveDone, &OperationChannel::oniLiveFailed, this);
    waitForSdk("logout");
}

void OperationChannel::login()
{
    ensureSdk();
    StudentData *record = StudentData::getInstance();
    // User 17 at second 1700000000 becomes 17|1700000000. The signature request, the stream name
    // and the SDK login must all use this one string, so it is built once.
    const QString identifier = selfId() + QLatin1Char('|') + QString::number(QDateTime::currentSecsSinceEpoch());
    QMap<QString, QVariant> params;
    params.insert(QStringLiteral("key"), identifier);
    params.insert(QStringLiteral("apiVersion"), record->m_apiVersion);
    params.insert(QStringLiteral("umengAppKey"), LumoSettings::text(QStringLiteral("Previewer/umengAppKey")));
    params.insert(QStringLiteral("appVersion"), record->m_appVersion);
    params.insert(QStringLiteral("token"), record->m_token);
    params.insert(QStringLiteral("timestamp"), QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    const QJsonObject reply = QQSignRequest::post(m_apiBase, params, m_timing.signatureTimeoutMs);
    if (reply.contains(QStringLiteral("data")))
        record->m_qqSign = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("qqSign")).toString();
    else
        qWarning().noquote() << "OperationChannel::login no signature in the reply, the last one stays";

    // For lesson 42 the hashed text is 42_17|1700000000_main; its MD5, as 32 hex digits, follows
    // the business code and an underscore.
    const QByteArray stream = (record->m_lessonId + QLatin1Char('_') + identifier + QStringLiteral("_main")).toLatin1();
    record->m_audioName = LumoSettings::text(QStringLiteral("Previewer/liveBizCode")) + QLatin1Char('_')
        + QString::fromLatin1(QCryptographicHash::hash(stream, QCryptographicHash::Md5).toHex());

    // Both arrays have to outlive the login call, since constData only points into them; as locals
    // of this method they last through the wait too.
    const QByteArray id = identifier.toUtf8();
    const QByteArray sig = record->m_qqSign.toUtf8();
    GetILive()->login(id.constData(), sig.constData(), &OperationChannel::oniLiveDone, &OperationChannel::oniLiveFailed,
                      this);
    waitForSdk("login");
}

// ---- Frames -----------------------------------------------------------------

void OperationChannel::onCameraFrame(QImage image)
{
    const qint64 t = now();
    // With the last frame at 1000 ms, one at 1100 is dropped and one at 1101 goes through.
    if (t - m_lastFrameTime <= 100)
        return;
    // Stamped before the image is checked, so an empty image also counts as a frame, both for this
    // limit and for the placeholder's 500 ms.
    m_lastFrameTime = t;
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return;
    if (image.format() != QImage::Format_RGB888)
        image = image.convertToFormat(QImage::Format_RGB888);
    // The pixels arrive as blue, green, red: the local view gets a swapped copy, while the SDK
    // below gets the bytes in the order they came.
    emit renderVideoFrameImage(0, image.rgbSwapped(), 0);

    // The SDK reads width × height × 3 bytes: rows padded to four bytes are packed first.
    const int rowBytes = image.width() * 3;
    // Declared outside the branch because pixels may point into it until the frame has been handed
    // over.
    QByteArray packed;
    const uchar *pixels = image.constBits();
    // A row of 322 pixels holds 966 bytes but takes 968 in the image, so it is packed; a row of
    // 320 holds exactly 960 and is passed without a copy.
    if (image.bytesPerLine() != rowBytes) {
        packed.resize(rowBytes * image.height());
        for (int y = 0; y < image.height(); ++y)
            memcpy(packed.data() + y * rowBytes, image.constScanLine(y), size_t(rowBytes));
        pixels = reinterpret_cast<const uchar *>(packed.constData());
    }
    ensureSdk();
    ILiveVideoFrame frame;
    frame.identifier = selfId().toUtf8();
    frame.colorFormat = ILiveColorRGB24;
    frame.width = image.width();
    frame.height = image.height();
    frame.external = true;
    frame.rotation = 2;
    frame.sourceType = 2;
    frame.dataSize = rowBytes * image.height();
    frame.data = pixels;
    frame.timestamp = 0;
    GetILive()->fillExternalCaptureFrame(frame);
}

void OperationChannel::openCameraError(QCamera::Status err)
{
    // Called for each status change of the camera, but only this status starts the placeholder.
    // The timer then runs until exitVideoViewWayB stops it.
    if (err == QCamera::UnavailableStatus)
        m_placeholderTimer->start(m_timing.placeholderMs);
}

void OperationChannel::onUploadImageTime()
{
    // Real frames keep moving the stamp and so hold the placeholder back. A sent placeholder moves
    // it too: with ticks every 100 ms, those up to 500 ms are skipped and the next picture goes
    // out at about 600 ms.
    if (now() - m_lastFrameTime <= 500)
        return;
    QImage picture(QStringLiteral(":/images/auvodio_sd_bg_onlinetwox.png"));
    // If the resource cannot be loaded, a plain grey picture takes its place.
    if (picture.isNull()) {
        picture = QImage(320, 240, QImage::Format_RGB888);
        picture.fill(QColor(0x3c, 0x3c, 0x3e));
    }
    // Blue, green, red, as the camera surface delivers its pixels.
    const QImage rgb = picture.scaled(320, 240, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                           .convertToFormat(QImage::Format_RGB888)
                           .rgbSwapped();
    // Takes the same path as a camera frame; the 100 ms limit there lets it pass, since more than
    // 500 ms have gone by.
    onCameraFrame(rgb.copy());
}

} // namespace previewer
