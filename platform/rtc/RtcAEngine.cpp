/*
 * Forwards engine requests to a worker object and owns the thread on which that worker's events
 * run. The requests are plain calls, so they execute on the caller's thread and return a result at
 * once, while their effects follow on the engine thread. Device lists and interface queries bypass
 * the worker and read the simulation or the script. Destruction has to silence the worker before
 * its thread ends, and takes a different path when it begins on the engine thread itself.
 */
#include "RtcAEngine.h"

#include "RtcAEngineWorker.h"
#include "RtcCallLog.h"
#include "RtcScript.h"
#include "platform/os/ThreadStop.h"

#include <QDebug>
#include <QThread>

// The default events do nothing, so a handler overrides just those it needs.
void RtcAEventHandler::onJoinChannelSuccess(const QByteArray &, quint32, int) {}
void RtcAEventHandler::onLeaveChannel(const RtcALeaveStats &) {}
void RtcAEventHandler::onAudioQuality(quint32, int, quint16, quint16) {}
void RtcAEventHandler::onAudioVolumeIndication(const RtcASpeaker *, unsigned, int) {}
void RtcAEventHandler::onUserJoined(quint32, int) {}
void RtcAEventHandler::onUserOffline(quint32, int) {}
void RtcAEventHandler::onRemoteVideoStats(const RtcARemoteVideoStats &) {}
void RtcAEventHandler::onLastmileQuality(int) {}
void RtcAEventHandler::onCameraReady() {}

RtcAEngine *RtcAEngine::create()
{
    RtcCallLog::instance()->append(QStringLiteral("create"));
    return new RtcAEngine;
}

RtcAEngine::RtcAEngine()
    : m_thread(new QThread)
    , m_worker(new RtcAEngineWorker)
{
    m_thread->setObjectName(QStringLiteral("RtcAEngine"));
    // Moving the worker takes its child objects along, so its timers and queued calls run on the
    // new thread. Calls made directly through m_worker still run on the caller's thread.
    m_worker->moveToThread(m_thread);
    m_thread->start();
}

RtcAEngine::~RtcAEngine()
{
    // A thread cannot wait for its own end, so this path cleans up through signals instead of
    // blocking.
    if (QThread::currentThread() == m_thread) {
        // Released from one of its own callbacks: finish once the thread ends.
        m_worker->shutdown();
        // The worker lives on the ending thread, and Qt carries out its deferred deletion as that
        // thread finishes. The QThread object belongs to the thread that created it and is deleted
        // by that thread's event loop.
        QObject::connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
        QObject::connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
        m_thread->quit();
        return;
    }
    // shutdown() stops timers, which Qt allows only on the thread they live on, so it is handed to
    // the engine thread.
    if (!ThreadStop::runOn(m_worker, [w = m_worker] { w->shutdown(); }))
        qWarning() << "RtcAEngine::~RtcAEngine the engine thread did not shut down in" << ThreadStop::kBoundMs << "ms";
    if (!ThreadStop::quitAndWait(m_thread)) {
        // Still running a callback: the worker and its thread are left to it.
        qWarning() << "RtcAEngine::~RtcAEngine the engine thread did not end in" << ThreadStop::kBoundMs << "ms";
        return;
    }
    // Reached once the thread has ended, so no queued call can still be using the worker.
    delete m_worker;
    delete m_thread;
}

void RtcAEngine::release(bool sync)
{
    RtcCallLog::instance()->append(sync ? QStringLiteral("release sync") : QStringLiteral("release async"));
    // The engine is gone after this line; neither this method nor the caller may touch it again.
    // The sync flag changes just the log entry.
    delete this;
}

int RtcAEngine::setAudioProfile(int profile, int scenario)
{
    return m_worker->setAudioProfile(profile, scenario);
}

int RtcAEngine::initialize(const RtcAEngineContext &context)
{
    return m_worker->initialize(context);
}

int RtcAEngine::registerVideoFrameObserver(RtcAFrameObserver *observer)
{
    return m_worker->registerVideoFrameObserver(observer);
}

int RtcAEngine::setChannelProfile(int profile)
{
    return m_worker->setChannelProfile(profile);
}

// The permission key is ignored; the result depends on the role and on whether the engine is
// initialized.
int RtcAEngine::setClientRole(int role, const QByteArray &)
{
    return m_worker->setClientRole(role);
}

int RtcAEngine::enableAudio()
{
    return m_worker->setAudioEnabled(true);
}

int RtcAEngine::disableAudio()
{
    return m_worker->setAudioEnabled(false);
}

int RtcAEngine::enableVideo()
{
    return m_worker->setVideoEnabled(true);
}

int RtcAEngine::disableVideo()
{
    return m_worker->setVideoEnabled(false);
}

int RtcAEngine::setVideoProfile(int profile, bool swapWidthAndHeight)
{
    return m_worker->setVideoProfile(profile, swapWidthAndHeight);
}

int RtcAEngine::joinChannel(const char *channelKey, const char *channelName, const char *info, quint32 uid)
{
    return m_worker->joinChannel(channelKey, channelName, info, uid);
}

int RtcAEngine::leaveChannel()
{
    return m_worker->leaveChannel();
}

QVector<RtcDeviceInfo> RtcAEngine::enumeratePlaybackDevices() const
{
    // Read straight from the simulation, so listing devices leaves no entry from this class in the
    // call log and works before initialize().
    return RtcSimulation::instance()->devices(RtcSimulation::Playback);
}

QVector<RtcDeviceInfo> RtcAEngine::enumerateRecordingDevices() const
{
    return RtcSimulation::instance()->devices(RtcSimulation::Recording);
}

QVector<RtcDeviceInfo> RtcAEngine::enumerateVideoDevices() const
{
    return RtcSimulation::instance()->devices(RtcSimulation::Camera);
}

int RtcAEngine::setPlaybackDevice(const QString &id)
{
    return m_worker->selectDevice(RtcSimulation::Playback, id);
}

int RtcAEngine::setRecordingDevice(const QString &id)
{
    return m_worker->selectDevice(RtcSimulation::Recording, id);
}

int RtcAEngine::setVideoDevice(const QString &id)
{
    return m_worker->selectDevice(RtcSimulation::Camera, id);
}

int RtcAEngine::setParameterInt(const QString &key, int value)
{
    return m_worker->setParameterInt(key, value);
}

int RtcAEngine::setParameterObject(const QString &key, const QString &json)
{
    return m_worker->setParameterObject(key, json);
}

int RtcAEngine::queryInterface(int interfaceId)
{
    RtcCallLog::instance()->append(QStringLiteral("queryInterface %1").arg(interfaceId));
    // The valid ids run from 1 to 4, so 0 and 5 are refused before the script is asked.
    if (interfaceId < RtcAAudioDeviceManager || interfaceId > RtcAMediaEngine)
        return RtcAInvalidArgument;
    // Without a scripted value the answer is RtcAOk. Id 3, for example, is looked up as
    // "rtca.queryInterface.3".
    return int(RtcScript::instance()->result(QStringLiteral("rtca.queryInterface.%1").arg(interfaceId), RtcAOk));
}

int RtcAEngine::setParameters(const QString &json)
{
    return m_worker->setParameters(json);
}

int RtcAEngine::setLogFile(const QByteArray &path)
{
    return m_worker->setLogFile(path);
}

bool RtcAEngine::enumerateDevices(RtcSimulation::DeviceKind kind, QVector<RtcDeviceInfo> *devices) const
{
    RtcSimulation *sim = RtcSimulation::instance();
    // A missing collection is distinct from an empty one: here the result is false and the
    // caller's list stays untouched, while an empty collection gives true and an empty list.
    if (sim->deviceCollectionMissing(kind))
        return false;
    // Null is allowed for callers that just want to know whether the collection exists.
    if (devices)
        *devices = sim->devices(kind);
    return true;
}

int RtcAEngine::startEchoTest()
{
    // The echo, last-mile and preview pairs share setTest(), which logs the name of the request
    // and stores its flag.
    return m_worker->setTest(RtcAEngineWorker::EchoTest, true);
}

int RtcAEngine::stopEchoTest()
{
    return m_worker->setTest(RtcAEngineWorker::EchoTest, false);
}

int RtcAEngine::enableLastmileTest()
{
    return m_worker->setTest(RtcAEngineWorker::LastmileTest, true);
}

int RtcAEngine::disableLastmileTest()
{
    return m_worker->setTest(RtcAEngineWorker::LastmileTest, false);
}

int RtcAEngine::startPreview()
{
    return m_worker->setTest(RtcAEngineWorker::Preview, true);
}

int RtcAEngine::stopPreview()
{
    return m_worker->setTest(RtcAEngineWorker::Preview, false);
}

int RtcAEngine::enableAudioVolumeIndication(int intervalMs, int smooth)
{
    return m_worker->enableAudioVolumeIndication(intervalMs, smooth);
}
