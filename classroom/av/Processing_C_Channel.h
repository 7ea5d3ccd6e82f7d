/*
 * Declares a channel that keeps the AudioVideoBase interface on the outside and owns the NetEase
 * wrapper that does the work. The private request methods fill the wrapper during initChannel, and
 * the remaining overrides rely on that.
 */
#pragma once
#include "AudioVideoBase.h"
#include "chanel_wangyi.h"

#include <QJsonObject>

class ChannelHttpUtils;

// Audio/video channel C (supplier 4), the NetEase live room: fetches the
// NetEase account and, for the presenting role, the live room's push
// address from the platform, then hands everything to chanel_wangyi.
class Processing_C_Channel : public AudioVideoBase
{
    Q_OBJECT
public:
    static Processing_C_Channel *getInstance();
    ~Processing_C_Channel() override;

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

    // The channel keeps ownership; the pointer is valid only as long as the channel exists and
    // must not be deleted.
    chanel_wangyi *wrapper() { return &m_wrapper; }

signals:
    void sigChangeChannel(QJsonObject changeChannelObj);

private:
    Processing_C_Channel();
    bool doGet_User_Name_pwd();
    bool doGet_Push_Url();
    // Needs m_httpUtils and m_apiBase, so it can be called only once initChannel has set them.
    QJsonObject post(const QString &path, QMap<QString, QVariant> params);

    chanel_wangyi m_wrapper;
    // Null until initChannel; it points to a shared instance that this class does not delete.
    ChannelHttpUtils *m_httpUtils = nullptr;
    QString m_apiBase;
};
