/*
 * Declares the object that holds one engine's channel state and passes simulated events on to a
 * registered handler and frame observer. Many private slots take the same parameters as the
 * signals of RtcSimulation, so remote users, frames, speakers and quality reports can enter there.
 * The fields form two groups: those up to m_logFile, which callers on different threads share, and
 * the last ones, which stay on the engine thread.
 */
#pragma once
#include "RtcAEngine.h"

#include <QElapsedTimer>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QRecursiveMutex>
#include <QSize>
#include <QVariantMap>

class LocalVideoSource;
class QTimer;

// The inside of the channel-A stand-in. Its public operations are called
// from any thread and only change state; everything that reaches the
// handler or the observer runs on the engine thread this object lives on.
class RtcAEngineWorker : public QObject
{
    Q_OBJECT
public:
    // Each value has its own flag below (m_echoTest, m_lastmileTest, m_preview), so the state can
    // hold more than one of them at a time.
    enum Test { EchoTest, LastmileTest, Preview };

    RtcAEngineWorker();
    ~RtcAEngineWorker() override;

    int setAudioProfile(int profile, int scenario);
    int initialize(const RtcAEngineContext &context);
    int registerVideoFrameObserver(RtcAFrameObserver *observer);
    int setChannelProfile(int profile);
    int setClientRole(int role);
    int setAudioEnabled(bool enabled);
    int setVideoEnabled(bool enabled);
    int setVideoProfile(int profile, bool swapWidthAndHeight);
    int joinChannel(const char *channelKey, const char *channelName, const char *info, quint32 uid);
    int leaveChannel();
    int selectDevice(RtcSimulation::DeviceKind kind, const QString &id);
    int setTest(Test test, bool on);
    int enableAudioVolumeIndication(int intervalMs, int smooth);
    int setParameterInt(const QString &key, int value);
    int setParameterObject(const QString &key, const QString &json);
    int setParameters(const QString &json);
    int setLogFile(const QByteArray &path);

    // No callback runs after this returns; called on the engine thread.
    void shutdown();

private slots:
    void apply();
    // The generation is passed by value, so a delivery that runs late still carries the number it
    // was given, even if m_generation has moved on since.
    void deliverJoined(quint64 generation);
    void deliverLeft(quint64 generation, int durationSeconds);
    void onRemoteUserAdded(const QString &userId);
    void onRemoteUserRemoved(const QString &userId, int reason);
    // A queued connection copies the frame by its meta type, which RtcSimulation::instance()
    // registers before it creates its object.
    void onRemoteFrame(const QString &userId, const I420Frame &frame);
    void onSpeakersChanged();
    void onAudioQuality(const QString &userId, int quality, int delay, int lost);
    void onRemoteVideoStats(const QString &userId, int receivedFrameRate, int width, int height, int bitrate);
    void onLocalFrame(const I420Frame &frame);
    void reportVolumes();
    void onLastmileQuality(int quality);
    void onCameraReadyReported();
    void renderRemoteStreams();

private:
    bool inRoom() const;
    static quint32 uidOf(const QString &userId);
    static RtcAVideoFrame view(const I420Frame &frame);
    void applyParameter(const QString &key, const QVariant &value);
    void postApply();
    void publishState();
    void writeLog(const QString &line);
    void call(const QString &text);

    // Not recursive: a method that holds it must not call another that locks it, or the thread
    // waits for itself. Mutable so that const methods can lock it too.
    mutable QMutex m_mutex;
    // Held while the handler or the observer runs, so that unregistering
    // and shutting down wait for a callback in progress.
    QRecursiveMutex m_dispatch;

    bool m_stopped = false;
    bool m_initialized = false;
    // A plain pointer does not notice when its target is destroyed, so the handler must stay alive
    // for as long as it is set here.
    RtcAEventHandler *m_handler = nullptr;
    RtcAFrameObserver *m_observer = nullptr;
    int m_channelProfile = 0;
    int m_clientRole = 1;
    bool m_audioEnabled = false;
    bool m_videoEnabled = false;
    QSize m_videoSize{160, 120};
    bool m_inChannel = false;
    // Starts equal to m_deliveredJoin, both 0. With 64 bits, wrapping is no concern: one step per
    // nanosecond would take over 500 years.
    quint64 m_generation = 0;
    quint64 m_deliveredJoin = 0;
    QByteArray m_channel;
    quint32 m_uid = 0;
    // Holds no valid time until it is started, so elapsed() has no meaning before that.
    QElapsedTimer m_joinClock;
    bool m_audioMuted = false;
    bool m_captureOn = true;
    bool m_renderOn = true;
    bool m_sendOn = true;
    // A QTimer started with 0 fires on every pass of the event loop, so this initial value is not
    // a usable interval.
    int m_volumeIntervalMs = 0;
    bool m_echoTest = false;
    bool m_lastmileTest = false;
    bool m_preview = false;
    bool m_cameraReadyPending = false;
    QVariantMap m_parameters;
    QString m_playbackDevice;
    QString m_recordingDevice;
    QString m_camera;
    QString m_logFile;

    // Engine thread only.
    QMap<QString, quint32> m_remotes;
    quint64 m_remoteFrameNumber = 0;
    LocalVideoSource *m_localVideo = nullptr;
    // A QTimer can only be started and stopped from the thread it lives on.
    QTimer *m_volumeTimer = nullptr;
    QTimer *m_remoteVideoTimer = nullptr;
};
