#pragma once
#include "RtcSimulation.h"

#include <QByteArray>
#include <QString>
#include <QVector>

class QThread;
class RtcAEngineWorker;

// Our stand-in for the engine of audio/video channel A. It opens no network
// connection: the room is RtcSimulation. Events and frames reach the
// handler and the observer on the engine's own thread.

// Results of the engine operations: 0 success, negative failures.
enum RtcAResult {
    RtcAOk = 0,
    RtcAFailed = -1,
    RtcAInvalidArgument = -2,
    RtcANotReady = -3,
    RtcARefused = -5,
    RtcANotInitialized = -7,
    RtcAInvalidAppId = -101,
};

// A raw I420 picture as the observer sees it; the planes are valid only
// during the callback.
struct RtcAVideoFrame
{
    int width = 0;
    int height = 0;
    int yStride = 0;
    int uStride = 0;
    int vStride = 0;
    const uchar *yBuffer = nullptr;
    const uchar *uBuffer = nullptr;
    const uchar *vBuffer = nullptr;
    int rotation = 0;
};

struct RtcASpeaker
{
    quint32 uid = 0;
    int volume = 0;
};

struct RtcALeaveStats
{
    int durationSeconds = 0;
};

struct RtcARemoteVideoStats
{
    quint32 uid = 0;
    qint32 delay = 0;
    qint32 width = 0;
    qint32 height = 0;
    qint32 receivedBitrate = 0;
    qint32 receivedFrameRate = 0;
};

class RtcAEventHandler
{
public:
    virtual ~RtcAEventHandler() = default;
    virtual void onJoinChannelSuccess(const QByteArray &channel, quint32 uid, int elapsedMs);
    virtual void onLeaveChannel(const RtcALeaveStats &stats);
    virtual void onAudioQuality(quint32 uid, int quality, quint16 delay, quint16 lost);
    // Speakers may be null when the count is 0.
    virtual void onAudioVolumeIndication(const RtcASpeaker *speakers, unsigned speakerCount, int totalVolume);
    virtual void onUserJoined(quint32 uid, int elapsedMs);
    virtual void onUserOffline(quint32 uid, int reason);
    virtual void onRemoteVideoStats(const RtcARemoteVideoStats &stats);
    // 0 unknown .. 6 down, while the last-mile test runs.
    virtual void onLastmileQuality(int quality);
    // The first local frame after a preview or capture started.
    virtual void onCameraReady();
};

class RtcAFrameObserver
{
public:
    virtual ~RtcAFrameObserver() = default;
    virtual bool onCaptureVideoFrame(RtcAVideoFrame &frame) = 0;
    virtual bool onRenderVideoFrame(quint32 uid, RtcAVideoFrame &frame) = 0;
};

// The engine's sub-interfaces a caller fetches with queryInterface.
enum RtcAInterfaceId {
    RtcAAudioDeviceManager = 1,
    RtcAVideoDeviceManager = 2,
    RtcAParameterEngine = 3,
    RtcAMediaEngine = 4,
};

struct RtcAEngineContext
{
    RtcAEventHandler *eventHandler = nullptr;
    QString appId;
};

class RtcAEngine
{
public:
    static RtcAEngine *create();
    // Ends every callback and deletes the engine; `sync` only names the
    // caller's wish, the engine is gone when this returns either way.
    void release(bool sync);

    int setAudioProfile(int profile, int scenario);
    int initialize(const RtcAEngineContext &context);
    // Null unregisters; it returns once a callback in progress has ended.
    int registerVideoFrameObserver(RtcAFrameObserver *observer);
    // 0 communication, 1 live broadcasting.
    int setChannelProfile(int profile);
    // 1 broadcaster, 2 audience.
    int setClientRole(int role, const QByteArray &permissionKey = QByteArray());
    int enableAudio();
    int disableAudio();
    int enableVideo();
    int disableVideo();
    // 0: 160x120, 10: 320x180, others 640x360.
    int setVideoProfile(int profile, bool swapWidthAndHeight);
    // Accepted requests (0) end in onJoinChannelSuccess; null texts are refused.
    int joinChannel(const char *channelKey, const char *channelName, const char *info, quint32 uid);
    // Confirmed by onLeaveChannel.
    int leaveChannel();

    // False when the system gives no device collection at all (not even an empty one).
    bool enumerateDevices(RtcSimulation::DeviceKind kind, QVector<RtcDeviceInfo> *devices) const;
    QVector<RtcDeviceInfo> enumeratePlaybackDevices() const;
    QVector<RtcDeviceInfo> enumerateRecordingDevices() const;
    QVector<RtcDeviceInfo> enumerateVideoDevices() const;
    int setPlaybackDevice(const QString &id);
    int setRecordingDevice(const QString &id);
    int setVideoDevice(const QString &id);

    // The device test: the microphone played back, the line graded, the camera shown.
    int startEchoTest();
    int stopEchoTest();
    int enableLastmileTest();
    int disableLastmileTest();
    int startPreview();
    int stopPreview();
    // onAudioVolumeIndication every intervalMs (0 off), in a channel or during the echo test.
    int enableAudioVolumeIndication(int intervalMs, int smooth);

    int setParameterInt(const QString &key, int value);
    int setParameterObject(const QString &key, const QString &json);
    // 0 when the sub-interface is there; a test fails one with the script's
    // "rtca.queryInterface.<id>" result.
    int queryInterface(int interfaceId);

    // A JSON object of key/value pairs.
    int setParameters(const QString &json);
    // Path in the local 8-bit encoding.
    int setLogFile(const QByteArray &path);

private:
    RtcAEngine();
    ~RtcAEngine();
    RtcAEngine(const RtcAEngine &) = delete;
    RtcAEngine &operator=(const RtcAEngine &) = delete;

    QThread *m_thread = nullptr;
    RtcAEngineWorker *m_worker = nullptr;
};
