#pragma once
#include "I420Frame.h"

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QVector>

struct RtcDeviceInfo
{
    QString name;
    QString id;
};

struct RtcSpeakerVolume
{
    QString userId;
    int volume = 0;
};

// What the local user's engine currently does, as the stand-ins report it.
struct RtcLocalState
{
    bool initialized = false;
    bool joined = false;
    QString channel;
    QString userId;
    bool audioEnabled = false;
    bool videoEnabled = false;
    bool audioMuted = false;
    bool captureOn = true;
    bool renderOn = true;
    bool sendOn = true;
    QString playbackDevice;
    QString recordingDevice;
    QString camera;
};

// The world outside the local user, shared by every stand-in engine: remote
// participants (join, leave, frames, volumes, quality figures), the local
// devices and the failures a test asks for. Tests and the demo drive it;
// engines listen to its signals on their own threads. Thread-safe.
class RtcSimulation : public QObject
{
    Q_OBJECT
public:
    enum DeviceKind { Playback, Recording, Camera };
    Q_ENUM(DeviceKind)

    static RtcSimulation *instance();

    // Back to an empty room, default devices, no failures, no local state.
    void reset();

    // Remote participants. Ids are texts so that engines with text ids can
    // share the room; an engine with numeric ids reads them as numbers.
    void addRemoteUser(const QString &userId, bool sendsVideo = false);
    void removeRemoteUser(const QString &userId, int reason = 0);
    QStringList remoteUsers() const;
    bool sendsVideo(const QString &userId) const;
    quint32 pictureSeed(const QString &userId) const;
    void sendRemoteFrame(const QString &userId, const I420Frame &frame);
    // An empty list is a valid report: nobody speaks.
    void setSpeakers(const QVector<RtcSpeakerVolume> &speakers, int totalVolume);
    QVector<RtcSpeakerVolume> speakers() const;
    int totalVolume() const;
    void reportAudioQuality(const QString &userId, int quality, int delay, int lost);
    void reportRemoteVideoStats(const QString &userId, int receivedFrameRate, int width, int height, int bitrate);

    // Local devices; by default the ones Qt Multimedia sees, else one stand-in device.
    void setDevices(DeviceKind kind, const QVector<RtcDeviceInfo> &devices);
    QVector<RtcDeviceInfo> devices(DeviceKind kind) const;
    // The system gives no collection of this kind (unlike an empty one).
    void setDeviceCollectionMissing(DeviceKind kind, bool missing);
    bool deviceCollectionMissing(DeviceKind kind) const;

    // What the last-mile test of an engine reports next (0 .. 6).
    void reportLastmileQuality(int quality);
    // Every initialised engine reports its camera ready (as after the first captured frame).
    void reportCameraReady();

    // Failures. A non-zero result is returned by the next calls of that operation.
    void setInitializeResult(int code);
    int initializeResult() const;
    void setJoinResult(int code);
    int joinResult() const;
    // Off: the engine never confirms a leave.
    void setLeaveConfirmed(bool confirmed);
    bool leaveConfirmed() const;

    // Pace of generated pictures (local test picture and remote streams).
    void setFrameIntervalMs(int ms);
    int frameIntervalMs() const;

    RtcLocalState localState() const;
    void updateLocalState(const RtcLocalState &state);

signals:
    void remoteUserAdded(const QString &userId);
    void remoteUserRemoved(const QString &userId, int reason);
    void remoteFrame(const QString &userId, const I420Frame &frame);
    void speakersChanged();
    void audioQualityReported(const QString &userId, int quality, int delay, int lost);
    void remoteVideoStatsReported(const QString &userId, int receivedFrameRate, int width, int height, int bitrate);
    void localStateChanged();
    void lastmileQualityReported(int quality);
    void cameraReadyReported();

private:
    RtcSimulation();
    static QVector<RtcDeviceInfo> defaultDevices(DeviceKind kind);

    struct RemoteUser
    {
        bool sendsVideo = false;
        quint32 seed = 0;
    };

    mutable QMutex m_mutex;
    QMap<QString, RemoteUser> m_users;
    quint32 m_nextSeed = 1;
    QVector<RtcSpeakerVolume> m_speakers;
    int m_totalVolume = 0;
    QMap<int, QVector<RtcDeviceInfo>> m_devices;
    QMap<int, bool> m_missingCollections;
    int m_initializeResult = 0;
    int m_joinResult = 0;
    bool m_leaveConfirmed = true;
    int m_frameIntervalMs = 66;
    RtcLocalState m_local;
};
