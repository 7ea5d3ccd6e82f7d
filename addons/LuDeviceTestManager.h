#pragma once
#include "IDeviceTestCtrl.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMutex>

#include <atomic>

class VideoFrameCapture;
namespace devicetest { class DeviceTestCore; }

// The device-test plug-in: lists and chooses camera, speaker and microphone
// on its own channel-A engine (the device-test core it shares with the home
// application), saves the choices where the classrooms read them, runs the
// echo and last-mile tests and shows its camera as one JPEG file per frame.
class LuDeviceTestManager : public IDeviceTestCtrl
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IDeviceTestCtrl_iid FILE "LuDeviceTestManager.json")
    Q_INTERFACES(IDeviceTestCtrl)
public:
    explicit LuDeviceTestManager(QObject *parent = nullptr);
    ~LuDeviceTestManager() override;

    QJsonArray getDeviceList(int type) override;
    void setCameraDevice(QString name) override;
    void setPlayerDevice(QString name) override;
    void setRecorderDevice(QString name) override;
    void setAudioTestA(bool on) override;
    void setCameraTest(bool on) override;
    void setNetworkTest(bool on) override;
    void stopAllTests() override;

    // Type 1 camera, 2 speaker, 3 microphone, into deviceInfo.dll.
    static void saveDeviceInformation(int type, const QString &id, const QString &name);
    // Documents + "/" + "/Lumo/temp/" (the home folder where the system names no Documents folder).
    static QString deviceFolder();
    // [DeviceTest] appId of the lumo.ini beside this library, else beside the host.
    static QString applicationId();

    devicetest::DeviceTestCore *core() const { return m_core; }
    VideoFrameCapture *preview() const { return m_capture; }

public slots:
    // An I420 frame a host hands on from the engine's frame observer (copies of the planes).
    void renderVideoFrame(uint uid, int width, int height, int yStride, const QByteArray &yBuffer, int uStride,
                          const QByteArray &uBuffer, int vStride, const QByteArray &vBuffer);
    void onRenderVideoFrame(QImage image);

private:
    // Called with m_mutex held.
    void writeSnapshot(const QImage &image);

    VideoFrameCapture *m_capture = nullptr;
    QMutex m_mutex;
    devicetest::DeviceTestCore *m_core = nullptr;
    QImage m_lastFrame;
    // Frames still queued when the preview stopped write nothing.
    std::atomic<bool> m_previewOn{false};
    QList<QMetaObject::Connection> m_sinkConnections;
};
