/*
 * Runs the device test on one engine: it lists and selects devices, switches the audio, network
 * and video tests, and saves preview pictures. The constructor starts the engine and connects the
 * event handler and frame observer; the manager flags set there decide whether devices can be
 * listed at all. A preview flag, set by the video test and cleared when things are turned off,
 * decides whether an incoming frame may become a snapshot. release() stops the tests but keeps the
 * engine, which the destructor gives back.
 */
#include "DeviceTestCore.h"

#include "AgoraEngineEventHandler.h"
#include "AgoraPacketObserver.h"
#include "DeviceChoiceWriter.h"
#include "I420Snapshot.h"

#include "platform/rtc/RtcAEngine.h"

#include <QDebug>

namespace devicetest {

namespace {
// Lets the short constructor delegate to the one taking Options, with the options not named here
// left at their defaults.
DeviceTestCore::Options homeOptions(const QString &appId, const QString &snapshotFolder)
{
    DeviceTestCore::Options o;
    o.appId = appId;
    o.snapshotFolder = snapshotFolder;
    return o;
}
} // namespace

DeviceTestCore::DeviceTestCore(const QString &appId, const QString &snapshotFolder, QObject *parent)
    : DeviceTestCore(homeOptions(appId, snapshotFolder), parent)
{
}

DeviceTestCore::DeviceTestCore(const Options &options, QObject *parent)
    : QObject(parent)
    , m_handler(new AgoraEngineEventHandler(this))
    , m_observer(new AgoraPacketObserver(this))
    , m_snapshot(new I420Snapshot(options.snapshotFolder))
    , m_options(options)
{
    m_engine = RtcAEngine::create();
    RtcAEngineContext context;
    context.eventHandler = m_handler;
    context.appId = options.appId;
    const int result = m_engine->initialize(context);
    m_initialized = result == 0;
    // The screen goes on without an engine; its calls then fail quietly.
    if (!m_initialized)
        qCritical() << "DeviceTestCore::DeviceTestCore 声网 初始化失败" << result;
    if (options.enginePreview)
        m_engine->enableVideo();
    m_engine->enableAudio();
    // Without interface queries the observer and the volume reports are set up by direct calls,
    // and the manager flags keep their initial values.
    if (!options.queryInterfaces) {
        m_engine->registerVideoFrameObserver(m_observer);
        m_engine->enableAudioVolumeIndication(200, 10);
        return;
    }
    m_videoManager = m_engine->queryInterface(RtcAVideoDeviceManager) == 0;
    m_audioManager = m_engine->queryInterface(RtcAAudioDeviceManager) == 0;
    if (m_engine->queryInterface(RtcAMediaEngine) == 0)
        m_engine->registerVideoFrameObserver(m_observer);
    else
        qDebug() << "DeviceTestCore::DeviceTestCore no media engine: no raw frames";
    // The text built here is {"interval":200,"smooth":10}, the same two numbers as in the direct
    // call above.
    if (m_engine->queryInterface(RtcAParameterEngine) == 0)
        m_engine->setParameterObject(QStringLiteral("che.audio.volume_indication"),
                                     QString::asprintf("{\"interval\":%d,\"smooth\":%d}", 200, 10));
    if (!m_videoManager || !m_audioManager)
        qDebug() << "DeviceTestCore::DeviceTestCore device managers video" << m_videoManager << "audio"
                 << m_audioManager;
}

// The tests stop first, then the observer is detached, then the engine is released. The handler
// and observer are children of this object and are destroyed after this body, so they outlive the
// engine's use of them.
DeviceTestCore::~DeviceTestCore()
{
    m_snapshot->remove();
    turnEverythingOff();
    // No callback runs once these return.
    m_engine->registerVideoFrameObserver(nullptr);
    m_engine->release(m_options.releaseSync);
    delete m_snapshot;
}

// False means the type is unknown, its manager is absent or the engine's call failed. True with an
// empty list is a different result, which callers treat separately.
bool DeviceTestCore::enumerate(int type, QVector<RtcDeviceInfo> *devices) const
{
    switch (type) {
    case Camera:
        return m_videoManager && m_engine->enumerateDevices(RtcSimulation::Camera, devices);
    case Playback:
        return m_audioManager && m_engine->enumerateDevices(RtcSimulation::Playback, devices);
    case Recording:
        return m_audioManager && m_engine->enumerateDevices(RtcSimulation::Recording, devices);
    default:
        return false;
    }
}

// A failed listing gives an array holding just the "no devices" text, so one entry does not prove
// there is a device. A type out of range, or a listing that works but finds nothing, gives an
// empty array.
QJsonArray DeviceTestCore::deviceList(int type)
{
    if (type < Camera || type > Recording)
        return QJsonArray();
    QVector<RtcDeviceInfo> devices;
    if (!enumerate(type, &devices)) {
        static const char *const missing[] = {"", "未发现摄像设备", "未发现播放设备", "未发现录音设备"};
        qDebug() << "DeviceTestCore::deviceList" << missing[type];
        return QJsonArray{m_options.noDevicesText};
    }
    QJsonArray names;
    for (const RtcDeviceInfo &d : devices)
        names.append(d.name);
    return names;
}

// An empty id, a failed listing and an id no longer present all give an empty name.
QString DeviceTestCore::deviceName(int type, const QString &id) const
{
    QVector<RtcDeviceInfo> devices;
    if (id.isEmpty() || !enumerate(type, &devices))
        return QString();
    for (const RtcDeviceInfo &d : devices) {
        if (d.id == id)
            return d.name;
    }
    return QString();
}

// The result tells whether the name was found; what the engine or the saving step returns is not
// part of it.
bool DeviceTestCore::chooseDevice(int type, const QString &name)
{
    QVector<RtcDeviceInfo> devices;
    if (!enumerate(type, &devices))
        return false;
    bool matched = false;
    for (const RtcDeviceInfo &d : devices) {
        if (type == Camera)
            qDebug() << "DeviceTestCore::chooseDevice start1" << d.name;
        // The loop does not stop at a match. When two devices share a name, both are set and saved
        // in turn, and the later one remains.
        if (d.name != name)
            continue;
        matched = true;
        if (type == Camera)
            m_engine->setVideoDevice(d.id);
        else if (type == Playback)
            m_engine->setPlaybackDevice(d.id);
        else
            m_engine->setRecordingDevice(d.id);
        // A saveChoice function in the options takes the place of the standard file, which is then
        // not written.
        if (m_options.saveChoice)
            m_options.saveChoice(type, d.id, d.name);
        else
            DeviceChoiceWriter::save(type, d.id, d.name);
    }
    return matched;
}

void DeviceTestCore::setAudioTest(bool on)
{
    if (on) {
        // turnEverythingOff() disables audio, so it is enabled again before the echo test starts.
        // Switching the test off leaves audio enabled.
        m_engine->enableAudio();
        m_engine->startEchoTest();
    } else {
        m_engine->stopEchoTest();
    }
}

void DeviceTestCore::setNetTest(bool on)
{
    if (on)
        m_engine->enableLastmileTest();
    else
        m_engine->disableLastmileTest();
}

// With enginePreview off, the engine's preview is neither started nor stopped here; the flag alone
// then opens and closes the way for snapshots.
bool DeviceTestCore::setVideoTest(bool on)
{
    if (!on) {
        m_previewOn = false;
        if (m_options.enginePreview) {
            m_engine->disableVideo();
            m_engine->stopPreview();
        }
        return true;
    }
    m_engine->enableVideo();
    QVector<RtcDeviceInfo> cameras;
    // A failed listing and an empty one both emit noCamera and return false, before the flag is
    // set or the preview started.
    if (!enumerate(Camera, &cameras)) {
        qDebug() << "DeviceTestCore::setVideoTest 无可用camera  22";
        emit noCamera();
        return false;
    }
    if (cameras.isEmpty()) {
        qDebug() << "DeviceTestCore::setVideoTest 无可用camera";
        emit noCamera();
        return false;
    }
    m_previewOn = true;
    if (m_options.enginePreview)
        m_engine->startPreview();
    return true;
}

// Shared by release() and the destructor, so it can run twice on the same engine. The flag is
// cleared first, so snapshot() turns frames away from then on.
void DeviceTestCore::turnEverythingOff()
{
    m_previewOn = false;
    m_engine->disableAudio();
    m_engine->disableLastmileTest();
    if (m_options.enginePreview)
        m_engine->disableVideo();
    m_engine->stopEchoTest();
    if (m_options.enginePreview)
        m_engine->stopPreview();
}

void DeviceTestCore::release()
{
    // The engine stays in place, so the tests can be switched on again afterwards.
    m_snapshot->remove();
    turnEverythingOff();
}

QString DeviceTestCore::snapshot(int w, int h, int y, const QByteArray &yb, int u, const QByteArray &ub, int v,
                                 const QByteArray &vb)
{
    // Frames that arrive after the preview was switched off, for instance from a queued signal,
    // are dropped here. The parameters follow the order of the observer's renderVideoFrame signal,
    // without the uid.
    if (!m_previewOn)
        return QString();
    const QImage image = I420Snapshot::toImage(w, h, y, yb, u, ub, v, vb);
    if (image.isNull())
        return QString();
    return m_snapshot->save(image);
}

// Takes a finished picture and does not look at the preview flag; a null image gives an empty
// path.
QString DeviceTestCore::saveSnapshot(const QImage &image)
{
    return image.isNull() ? QString() : m_snapshot->save(image);
}

void DeviceTestCore::removeSnapshot()
{
    m_snapshot->remove();
}

QString DeviceTestCore::snapshotFolder() const
{
    return m_snapshot->folder();
}

} // namespace devicetest
