#pragma once
#include "AgoraEngineEventHandler.h"
#include "AudioVideoBase.h"

#include "platform/rtc/RtcSimulation.h"

#include <QVector>

class AgoraPacketObserver;
class ChannelHttpUtils;
class QDate;
class RtcAEngine;

// Audio/video channel A (supplier 1) on its engine.
class Processing_A_Channel : public AudioVideoBase
{
    Q_OBJECT
public:
    static Processing_A_Channel *getInstance();

    bool initChannel(int mode, int roleCode, const QString &userId, const QString &roomId,
                     const QString &cameraPermission, const QString &microphoneRight,
                     const QString &playbackDeviceName, const QString &recordingDeviceName, const QString &camera,
                     const QString &apiVersion, const QString &appVersion, const QString &token,
                     const QString &appPath, const QString &appName, QString &channelLogPath) override;
    bool enterChannel(const char *channelKey, const char *channelName, const char *info, quint32 uid,
                      AvRights &avRights, int reserved) override;
    bool leaveChannel() override;
    bool openLocalVideo() override;
    bool closeLocalVideo() override;
    bool openLocalAudio() override;
    bool closeLocalAudio() override;

    // The engine's log in "Lumo/teaLog", after removing that folder's logs
    // older than 14 days; handed to the engine when there is one.
    QString setAgoraLogFile();
    // Only "yyyyMMdd" + "log.log" / "log_1.log" / "log_2.log" files are ours.
    static void removeOldLogs(const QString &folder, const QDate &today);

    // How long leaveChannel waits for the engine's confirmation (5000 ms).
    void setLeaveWaitMs(int ms) { m_leaveWaitMs = ms; }
    AgoraPacketObserver *frameObserver() const { return m_frameObserver; }
    AgoraEngineEventHandler *eventHandler() { return &m_eventHandler; }
    // Ends the engine's thread; the next initChannel makes a new engine.
    void releaseEngine();

private:
    Processing_A_Channel();
    void selectDevices();
    bool setLocalVideo(bool open);
    bool setLocalAudio(bool open);

    AgoraEngineEventHandler m_eventHandler;
    RtcAEngine *m_engine = nullptr;
    QVector<RtcDeviceInfo> m_deviceList;
    QVector<RtcDeviceInfo> m_cameraList;
    AgoraPacketObserver *m_frameObserver = nullptr;
    ChannelHttpUtils *m_httpUtils = nullptr;
    int m_leaveWaitMs = 5000;
};
