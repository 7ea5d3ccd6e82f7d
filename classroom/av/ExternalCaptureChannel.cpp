/*
 * Feeds channels that take their pictures from the program. prepareCamera sets up the chosen
 * camera, or a generated test picture if the machine has none, and both end in uploadCameraImage,
 * which limits the rate, shows the local preview and passes the frame to submitFrame. A
 * placeholder picture takes the same path when no frame has come for a while. The time of the last
 * accepted frame, m_lastFrameTime, steers both the limit and the placeholder. The parameters must
 * be stored before prepareCamera, as the API host is derived from them.
 */
#include "ExternalCaptureChannel.h"

#include "CameraCapture.h"
#include "ChannelHttpUtils.h"
#include "DeviceChoiceFile.h"
#include "QQSignRequest.h"

#include "pc-common/net/CommonParams.h"
#include "platform/rtc/I420Frame.h"
#include "pc-common/net/LuHttpClientUtils.h"
#include "platform/os/LumoSettings.h"
#include "platform/rtc/LocalVideoSource.h"
#include "platform/rtc/RtcSimulation.h"

#include <QCameraInfo>
#include <QDateTime>
#include <QDebug>
#include <QTimer>

#include <libyuv.h>

namespace {
constexpr int kUploadIntervalMs = 100;
// Smallest distance between two accepted pictures. A camera sending every 40 ms gets the pictures
// at 0, 120 and 240 ms through; those at 40 and 80 are dropped.
constexpr int kMinFrameGapMs = 101;
constexpr int kPlaceholderAfterMs = 500;
// The pictures of CameraCapture, which the test picture imitates.
constexpr int kCameraWidth = 640;
constexpr int kCameraHeight = 480;
const char *const kPlaceholder = ":/images/auvodio_sd_bg_onlinetwox.png";
} // namespace

ExternalCaptureChannel::ExternalCaptureChannel(const char *className, const QSize &frameSize)
    : m_className(className)
    , m_frameSize(frameSize)
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
}

ExternalCaptureChannel::~ExternalCaptureChannel()
{
    // The camera goes before the surface it draws on. The upload timer is missing here because it
    // is a child of this object and Qt deletes it.
    delete m_camera;
    delete m_capture;
    delete m_testPicture;
}

QString ExternalCaptureChannel::logName(const char *method) const
{
    return QLatin1String(m_className) + QStringLiteral("::") + QLatin1String(method);
}

void ExternalCaptureChannel::setClock(const Clock &clock)
{
    m_clock = clock;
}

qint32 ExternalCaptureChannel::now() const
{
    // The low 32 bits; differences stay right across the wrap.
    return qint32(quint32(quint64(m_clock())));
}

// Restarts both waits. After a reset at 5000, pictures pass from 5101 on and the placeholder from
// 5501 on.
void ExternalCaptureChannel::resetLastFrameTime()
{
    m_lastFrameTime = now();
}

QString ExternalCaptureChannel::getDefaultDevicesId(const QString &key)
{
    const QString value = DeviceChoiceFile::value(key);
    qDebug().noquote() << logName("getDefaultDevicesId") << value;
    return value;
}

void ExternalCaptureChannel::prepareCamera()
{
    // A second initialisation replaces the first set, so that every
    // picture still arrives once.
    delete m_camera;
    m_camera = nullptr;
    delete m_capture;
    delete m_testPicture;
    m_testPicture = nullptr;
    delete m_uploadTimer;

    m_capture = new CameraCapture;
    connect(m_capture, &CameraCapture::sendData, this, &ExternalCaptureChannel::uploadCameraImage);
    m_defaultCamera = getDefaultDevicesId(QStringLiteral("carmer"));
    findApiHost();

    const QList<QCameraInfo> devices = QCameraInfo::availableCameras();
    if (!devices.isEmpty()) {
        // If no device name contains the stored choice, the first camera is used; if several do,
        // the last of them.
        int index = 0;
        for (int i = 0; i < devices.size(); ++i) {
            if (devices.at(i).deviceName().contains(m_defaultCamera))
                index = i;
        }
        m_camera = new QCamera(devices.at(index));
        m_camera->setCaptureMode(QCamera::CaptureModes(1));
        connect(m_camera, &QCamera::statusChanged, this, &ExternalCaptureChannel::openCameraError);
        m_camera->setViewfinder(m_capture);
        m_camera->setCaptureMode(QCamera::CaptureModes(2));
    } else {
        // Same size and byte order as the pictures of CameraCapture, so the upload path need not
        // tell the two apart.
        m_testPicture = new LocalVideoSource;
        m_testPicture->setPictureSize(QSize(kCameraWidth, kCameraHeight));
        connect(m_testPicture, &LocalVideoSource::frameReady, this, &ExternalCaptureChannel::onTestPicture);
    }

    m_uploadTimer = new QTimer(this);
    connectUploadTimer(m_uploadTimer);
}

void ExternalCaptureChannel::findApiHost()
{
    m_httpUtils = ChannelHttpUtils::getInstance();
    // Uses m_appPath to find the environment file, so the path must be stored first.
    m_apiHost = m_httpUtils->getRunUrl(1, m_appPath, m_appName);
}

bool ExternalCaptureChannel::hasCamera() const
{
    // The test picture counts as a camera.
    return m_camera || m_testPicture;
}

bool ExternalCaptureChannel::isCameraRunning() const
{
    if (m_camera)
        return m_camera->state() == QCamera::ActiveState;
    return m_testPicture && m_testPicture->isRunning();
}

bool ExternalCaptureChannel::isUploadTimerActive() const
{
    return m_uploadTimer && m_uploadTimer->isActive();
}

void ExternalCaptureChannel::startCamera()
{
    if (m_camera) {
        m_camera->start();
    } else if (m_testPicture) {
        // Read at each start, so a changed interval takes effect after a stop and start.
        m_testPicture->setIntervalMs(RtcSimulation::instance()->frameIntervalMs());
        m_testPicture->start();
    }
}

void ExternalCaptureChannel::stopCamera()
{
    if (m_camera)
        m_camera->stop();
    if (m_testPicture)
        m_testPicture->stop();
}

void ExternalCaptureChannel::startUploadTimer()
{
    // Before prepareCamera there is no timer, and the call does nothing.
    if (m_uploadTimer)
        m_uploadTimer->start(kUploadIntervalMs);
}

void ExternalCaptureChannel::stopUploadTimer()
{
    if (m_uploadTimer)
        m_uploadTimer->stop();
}

void ExternalCaptureChannel::openCameraError(QCamera::Status err)
{
    // Receives every status change, not just errors; only an unavailable camera starts the timer,
    // the others are merely logged.
    if (err == QCamera::UnavailableStatus)
        startUploadTimer();
    qDebug().noquote() << logName("openCameraError") << err;
}

void ExternalCaptureChannel::onTestPicture(const I420Frame &frame)
{
    // Blue, green, red in memory: the layout CameraCapture hands on.
    const int w = frame.width();
    const int h = frame.height();
    // Rows are packed at w * 3 bytes, the stride given to both the conversion and the QImage. The
    // buffer is reused for the next picture, hence the copy handed on.
    m_testRgb.resize(w * h * 3);
    libyuv::I420ToRGB24(frame.y(), frame.yStride(), frame.u(), frame.uStride(), frame.v(), frame.vStride(),
                        reinterpret_cast<uint8_t *>(m_testRgb.data()), w * 3, w, h);
    uploadCameraImage(
        QImage(reinterpret_cast<const uchar *>(m_testRgb.constData()), w, h, w * 3, QImage::Format_RGB888).copy());
}

void ExternalCaptureChannel::uploadCameraImage(QImage image)
{
    if (image.isNull())
        return;
    const qint32 time = now();
    // Subtracting as unsigned keeps the gap right when the clock wraps: from 2147483600 to
    // 2147483700, stored as -2147483596, it is still 100, and the picture is dropped.
    if (qint32(quint32(time) - quint32(m_lastFrameTime)) < kMinFrameGapMs)
        return;
    m_lastFrameTime = time;
    // The picture is stretched to the channel's frame size if the proportions differ.
    const QImage scaled = image.scaled(m_frameSize, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                              .convertToFormat(QImage::Format_RGB888);
    // The incoming bytes are blue first although the format says RGB888. The preview needs the
    // swap for true colours, while submitFrame gets the unswapped layout. Uid 0 marks the own
    // camera.
    emit renderVideoFrameImage(0, scaled.rgbSwapped(), 0);
    submitFrame(scaled);
}

void ExternalCaptureChannel::uploadPlaceholderIfIdle()
{
    // With the last frame at 1000, a call at 1500 returns and one at 1501 goes on. The placeholder
    // itself sets m_lastFrameTime in uploadCameraImage, so the next one waits just as long.
    if (qint32(quint32(now()) - quint32(m_lastFrameTime)) <= kPlaceholderAfterMs)
        return;
    const QImage picture(QString::fromLatin1(kPlaceholder));
    if (picture.isNull()) {
        qDebug().noquote() << logName("uploadPlaceholderIfIdle") << "no placeholder picture";
        return;
    }
    const QImage rgb = picture.scaled(m_frameSize, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                           .convertToFormat(QImage::Format_RGB888);
    // The file's colours are in true order, so they are swapped into the camera's layout first;
    // uploadCameraImage swaps them back for the preview.
    uploadCameraImage(rgb.rgbSwapped());
}

// Needs m_apiHost from findApiHost. A stamped request carries token and time, an unstamped one the
// token alone.
QJsonObject ExternalCaptureChannel::requestSignature(const QString &key, bool stamped)
{
    QMap<QString, QVariant> params;
    CommonParams::addVersions(params, m_apiVersion, m_appVersion);
    params.insert(QStringLiteral("key"), key);
    if (stamped)
        CommonParams::addTokenAndTime(params, m_token);
    else
        params.insert(QStringLiteral("token"), m_token);
    params.insert(QStringLiteral("umengAppKey"), LumoSettings::text(QStringLiteral("ChannelB/umengAppKey")));
    return QQSignRequest::post(m_apiHost, params, m_signatureTimeoutMs);
}

QString ExternalCaptureChannel::audioNameFor(const QString &key) const
{
    // The same room and key give the same name: room 12 with key 34 yields the configured code, an
    // underscore and the hash of "12_34_main".
    return LumoSettings::text(QStringLiteral("ChannelB/liveBizCode")) + QLatin1Char('_')
           + LuHttpClientUtils::getMd5Latin1(m_roomId + QLatin1Char('_') + key + QStringLiteral("_main"));
}
