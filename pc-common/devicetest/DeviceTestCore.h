#pragma once
#include <QImage>
#include <QJsonArray>
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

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

    // What the faces vary; the defaults are the home's screen.
    struct Options
    {
        QString appId;
        // Empty: the application data location.
        QString snapshotFolder;
        // The one entry of a list the system gives no collection for.
        QString noDevicesText = QStringLiteral("无可用设备");
        // The preview through the engine's own camera; off, a face runs its
        // own camera and the engine's video is only switched on for it.
        bool enginePreview = true;
        // Fetch the device managers, the media engine and the parameters as
        // sub-interfaces: a missing manager gives the placeholder list and
        // selections that do nothing.
        bool queryInterfaces = false;
        bool releaseSync = true;
        // Where a choice is saved; empty: DeviceChoiceWriter::save.
        std::function<void(int type, const QString &id, const QString &name)> saveChoice;
    };

    // snapshotFolder empty: the application data location.
    explicit DeviceTestCore(const QString &appId, const QString &snapshotFolder = QString(),
                            QObject *parent = nullptr);
    DeviceTestCore(const Options &options, QObject *parent);
    ~DeviceTestCore() override;

    AgoraEngineEventHandler *handler() const { return m_handler; }
    AgoraPacketObserver *observer() const { return m_observer; }
    bool initialized() const { return m_initialized; }

    // Names in the engine's order; ["无可用设备"] when there is no collection.
    QJsonArray deviceList(int type);
    // Selects and saves every device of that name; false when none matched.
    bool chooseDevice(int type, const QString &name);
    // The name of the present device of that id; empty when there is none.
    QString deviceName(int type, const QString &id) const;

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
    // A picture the face converted itself, as the new snapshot file (no preview check).
    QString saveSnapshot(const QImage &image);
    void removeSnapshot();

signals:
    void noCamera();

private:
    bool enumerate(int type, QVector<RtcDeviceInfo> *devices) const;
    void turnEverythingOff();

    RtcAEngine *m_engine = nullptr;
    AgoraEngineEventHandler *m_handler = nullptr;
    AgoraPacketObserver *m_observer = nullptr;
    I420Snapshot *m_snapshot = nullptr;
    Options m_options;
    bool m_initialized = false;
    bool m_videoManager = true;
    bool m_audioManager = true;
    // Frames still queued when the preview stopped make no snapshot.
    bool m_previewOn = false;
};

} // namespace devicetest
