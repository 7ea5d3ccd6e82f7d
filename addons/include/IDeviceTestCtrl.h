#pragma once
#include <QJsonArray>
#include <QObject>
#include <QString>

#define IDeviceTestCtrl_iid "org.qt-project.Qt.Plugin.IDeviceTestCtrl/1.0"

// What a host asks of the device-test plug-in. Device types: 1 camera,
// 2 speaker, 3 microphone. The host reaches the signals through the
// meta-object by name (it does not run moc on this header).
class IDeviceTestCtrl : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~IDeviceTestCtrl() override = default;

    virtual QJsonArray getDeviceList(int type) = 0;
    virtual void setCameraDevice(QString name) = 0;
    virtual void setPlayerDevice(QString name) = 0;
    virtual void setRecorderDevice(QString name) = 0;
    virtual void setAudioTestA(bool on) = 0;
    virtual void setCameraTest(bool on) = 0;
    virtual void setNetworkTest(bool on) = 0;
    virtual void stopAllTests() = 0;

signals:
    void netQuailty(int quality);
    void renderVideoImage(QString fileName);
    void carmeraReady();
    void noCarmerDevices();
    void speakerVolume(int volume, int speakerId);
};

Q_DECLARE_INTERFACE(IDeviceTestCtrl, IDeviceTestCtrl_iid)
