#pragma once
#include <QJsonArray>
#include <QObject>
#include <QString>
#include <QVector>

class RtcAEngine;
struct RtcDeviceInfo;

// Its own namespace: the classroom's audio/video code has classes of these names.
namespace devicetest {

class AgoraEngineEventHandler;
class AgoraPacketObserver;
class I420Snapshot;

// The device test on a private channel-A engine: the device lists and
// choices (saved in deviceInfo.dll), the microphone played back, the line's
// last-mile grade, and the camera preview as snapshot files. The home's
// LuDeviceTesting and the add-on's plug-in are faces of it, each with its
// own application id.
class DeviceTestCore : public QObject
{
    Q_OBJECT
public:
    enum DeviceType { Camera = 1, Playback = 2, Recording = 3 };

    // snapshotFolder empty: the application data location.
    explicit DeviceTestCore(const QString &appId, const QString &snapshotFolder = QString(),
                            QObject *parent = nullptr);
    ~DeviceTestCore() override;

    AgoraEngineEventHandler *handler() const { return m_handler; }
    AgoraPacketObserver *observer() const { return m_observer; }
    bool initialized() const { return m_initialized; }

    // Names in the engine's order; ["无可用设备"] when there is no collection.
    QJsonArray deviceList(int type);
    // Selects and saves every device of that name; false when none matched.
    bool chooseDevice(int type, const QString &name);

    void setAudioTest(bool on);
    void setNetTest(bool on);
    // False (and noCamera()) when there is no camera to preview.
    bool setVideoTest(bool on);
    // Removes the snapshot and turns every test off.
    void release();

    // The frame as the new snapshot file; its path, empty when the frame was dropped.
    QString snapshot(int w, int h, int y, const QByteArray &yb, int u, const QByteArray &ub, int v,
                     const QByteArray &vb);
    QString snapshotFolder() const;

signals:
    void noCamera();

private:
    bool enumerate(int type, QVector<RtcDeviceInfo> *devices) const;
    void turnEverythingOff();

    RtcAEngine *m_engine = nullptr;
    AgoraEngineEventHandler *m_handler = nullptr;
    AgoraPacketObserver *m_observer = nullptr;
    I420Snapshot *m_snapshot = nullptr;
    bool m_initialized = false;
    // Frames still queued when the preview stopped make no snapshot.
    bool m_previewOn = false;
};

} // namespace devicetest
