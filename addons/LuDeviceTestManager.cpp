/*
 * Joins the device-test core, which handles devices and tests, to a separate camera preview and
 * passes the results of both to the host as signals. Pictures come either from the preview or from
 * frames the host hands in; both ways end in writeSnapshot, which has the core save the file and
 * then announces its path. m_mutex guards the core pointer and the snapshot against a frame
 * arriving during shutdown, while m_previewOn drops late preview pictures.
 */
#include "LuDeviceTestManager.h"

#include "pc-common/devicetest/AgoraEngineEventHandler.h"
#include "pc-common/devicetest/DeviceChoiceWriter.h"
#include "pc-common/devicetest/DeviceTestCore.h"
#include "platform/os/DocumentsFolder.h"
#include "pc-common/devicetest/I420Snapshot.h"
#include "VideoFrameCapture.h"
#include "platform/os/WholeFile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <dlfcn.h>

using namespace devicetest;

namespace {

// The fallback of applicationId() when the settings file fails the size check, names no appId or
// names one of the wrong form.
const char kDefaultAppId[] = "4c1e9a7b02d5f8e36a0b9c2d7e41f58a";

QString libraryFolder()
{
    // The loader is asked which shared object holds this very function, which gives the plug-in's
    // own folder even when the host program lives elsewhere.
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void *>(&libraryFolder), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

} // namespace

QString LuDeviceTestManager::applicationId()
{
    QString file = libraryFolder() + QStringLiteral("/lumo.ini");
    if (!QFileInfo::exists(file))
        file = QCoreApplication::applicationDirPath() + QStringLiteral("/lumo.ini");
    // The size is checked before QSettings reads and parses the whole file.
    if (!WholeFile::withinCap(file, WholeFile::kSettingsCap, "LuDeviceTestManager::applicationId"))
        return QLatin1String(kDefaultAppId);
    QSettings settings(file, QSettings::IniFormat);
    const QString id = settings.value(QStringLiteral("DeviceTest/appId"), QLatin1String(kDefaultAppId)).toString();
    // Only lower-case digits pass: 31 digits, or 32 with an "A" among them, fall back to the
    // default. Being static, the pattern is built once.
    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{32}$"));
    if (!form.match(id).hasMatch()) {
        qWarning().noquote() << "LuDeviceTestManager::applicationId not 32 hex digits in" << file;
        return QLatin1String(kDefaultAppId);
    }
    return id;
}

LuDeviceTestManager::LuDeviceTestManager(QObject *parent)
    : IDeviceTestCtrl(parent)
    , m_capture(new VideoFrameCapture(this))
{
    DeviceTestCore::Options options;
    options.appId = applicationId();
    options.snapshotFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    options.noDevicesText = QStringLiteral("No available devices.");
    options.enginePreview = false;
    options.queryInterfaces = true;
    options.releaseSync = false;
    // A static method, so the core can call it without holding a pointer to this object.
    options.saveChoice = &LuDeviceTestManager::saveDeviceInformation;
    m_core = new DeviceTestCore(options, this);
    // A failed start is only logged; the core object stays, so the other methods can still call
    // it.
    if (!m_core->initialized())
        qDebug() << "initialize failed";

    // The preview's pictures may come from the camera backend's thread.
    connect(m_capture, &VideoFrameCapture::renderVideoFrame, this, &LuDeviceTestManager::onRenderVideoFrame);
    // These connections are kept in a list so that the destructor can cut them before the core
    // goes.
    AgoraEngineEventHandler *sink = m_core->handler();
    m_sinkConnections << connect(sink, &AgoraEngineEventHandler::netQuality, this, &IDeviceTestCtrl::netQuailty)
                      << connect(sink, &AgoraEngineEventHandler::carmerReady, this, &IDeviceTestCtrl::carmeraReady)
                      << connect(sink, &AgoraEngineEventHandler::speakerVolume, this,
                                 &IDeviceTestCtrl::speakerVolume);
    connect(m_core, &DeviceTestCore::noCamera, this, &IDeviceTestCtrl::noCarmerDevices);
}

LuDeviceTestManager::~LuDeviceTestManager()
{
    // The order matters: refuse new pictures, stop their source, cut the engine's signals so none
    // reaches a half-destroyed object, and only then delete the core.
    m_previewOn = false;
    m_capture->stop();
    for (const QMetaObject::Connection &c : qAsConst(m_sinkConnections))
        disconnect(c);
    {
        // Waits for a frame that is being written on another thread; one that comes later finds
        // m_core null and returns.
        QMutexLocker lock(&m_mutex);
        // The core deletes the snapshot, turns the tests off and releases the engine.
        delete m_core;
        m_core = nullptr;
    }
}

QJsonArray LuDeviceTestManager::getDeviceList(int type)
{
    return m_core->deviceList(type);
}

void LuDeviceTestManager::setCameraDevice(QString name)
{
    m_core->chooseDevice(DeviceTestCore::Camera, name);
}

void LuDeviceTestManager::setPlayerDevice(QString name)
{
    m_core->chooseDevice(DeviceTestCore::Playback, name);
}

void LuDeviceTestManager::setRecorderDevice(QString name)
{
    m_core->chooseDevice(DeviceTestCore::Recording, name);
}

// The result has a doubled slash, as in "/home/u/Documents//Lumo/temp/", which the file system
// reads as one. The slash at the end lets a file name be appended directly.
QString LuDeviceTestManager::deviceFolder()
{
    // A Documents folder that does not exist yet is made, where the classrooms read.
    return DocumentsFolder::path() + QStringLiteral("/") + QStringLiteral("/Lumo/temp/");
}

void LuDeviceTestManager::saveDeviceInformation(int type, const QString &id, const QString &name)
{
    qDebug().noquote() << "LuDeviceTestManager::saveDeviceInformation" << name;
    // Failures are not reported to the host; the writer logs them.
    DeviceChoiceWriter::save(deviceFolder() + QStringLiteral("deviceInfo.dll"), type, id, name);
}

void LuDeviceTestManager::setAudioTestA(bool on)
{
    m_core->setAudioTest(on);
}

void LuDeviceTestManager::setCameraTest(bool on)
{
    if (!on) {
        // Cleared before the camera stops, so pictures still on their way are dropped.
        m_previewOn = false;
        m_core->setVideoTest(false);
        m_capture->stop();
        return;
    }
    // No camera listed: the core says so (noCarmerDevices).
    if (!m_core->setVideoTest(true))
        return;
    // Set before start(), or the first picture could be refused.
    m_previewOn = true;
    m_capture->start();
}

void LuDeviceTestManager::setNetworkTest(bool on)
{
    m_core->setNetTest(on);
}

void LuDeviceTestManager::stopAllTests()
{
    m_previewOn = false;
    {
        // A frame being written finishes first, so its file is removed too; preview pictures after
        // it see the cleared flag. The core is released but not deleted, so m_core stays valid.
        QMutexLocker lock(&m_mutex);
        m_core->removeSnapshot();
    }
    m_core->release();
    m_capture->stop();
}

// The signal leaves with m_mutex held, and this mutex is not recursive: a directly connected slot
// must not call stopAllTests() or hand in another frame, or it would block forever. An empty path
// announces nothing.
void LuDeviceTestManager::writeSnapshot(const QImage &image)
{
    m_lastFrame = image;
    const QString path = m_core->saveSnapshot(m_lastFrame);
    if (!path.isEmpty())
        emit renderVideoImage(path);
}

void LuDeviceTestManager::onRenderVideoFrame(QImage image)
{
    QMutexLocker lock(&m_mutex);
    // Tested under the lock, since either may have changed while this call waited for it.
    if (!m_previewOn || !m_core)
        return;
    writeSnapshot(image);
}

void LuDeviceTestManager::renderVideoFrame(uint, int width, int height, int yStride, const QByteArray &yBuffer,
                                           int uStride, const QByteArray &uBuffer, int vStride,
                                           const QByteArray &vBuffer)
{
    // Each plane by its own stride; sizes that do not describe the planes give nothing.
    const QImage image = I420Snapshot::toImage(width, height, yStride, yBuffer, uStride, uBuffer, vStride, vBuffer);
    if (image.isNull())
        return;
    // Taken only after the conversion, to keep the locked time short. Unlike preview pictures,
    // host frames do not depend on m_previewOn.
    QMutexLocker lock(&m_mutex);
    if (m_core)
        writeSnapshot(image);
}
