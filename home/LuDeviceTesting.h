#pragma once
#include <QByteArray>
#include <QJsonArray>
#include <QObject>
#include <QString>

namespace devicetest { class DeviceTestCore; }

// The device-test screen's object (QML "Ludevicetesting" 1.1): the home's
// face of the shared device-test core, on its own channel-A engine with the
// suite's App ID. Tests, lists and choices as the screen calls them.
class LuDeviceTesting : public QObject
{
    Q_OBJECT
public:
    explicit LuDeviceTesting(QObject *parent = nullptr);
    // Tests: another App ID and snapshot folder.
    LuDeviceTesting(const QString &appId, const QString &snapshotFolder, QObject *parent);
    ~LuDeviceTesting() override;

    devicetest::DeviceTestCore *core() const { return m_core; }

signals:
    void netQuailty(int quality);
    void imageChange(const QString &fileName);
    void carmerReady();
    void noCarmerDevices();
    void speakerVolume(int volume, int speakerId);

public slots:
    void renderVideoFrame(uint uid, int w, int h, int y, const QByteArray &yb, int u, const QByteArray &ub, int v,
                          const QByteArray &vb);
    void startOrStopAudioTest(bool isStart);
    void startOrStopNetTest(bool isStart);
    void startOrStopVideoTest(bool isStart);
    void releaseDevice();
    QJsonArray getUserDeviceList(int type);
    void setCarmerDevice(const QString &deviceName);
    void setPlayerDevice(const QString &deviceName);
    void setRecorderDevice(const QString &deviceName);
    // The device of the type chosen before (deviceInfo.dll), by its name in
    // the list; empty when none was chosen or it is no longer there.
    QString getChosenDevice(int type);

private:
    void connectCore();

    devicetest::DeviceTestCore *m_core = nullptr;
    QList<QMetaObject::Connection> m_connections;
};
