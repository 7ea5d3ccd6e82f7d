#pragma once
#include "platform/rtc/RtcAEngine.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantList>

#include <functional>

namespace previewer {

// Way A's event sink: the engine's audio quality, volume, call statistics and
// who is in the channel, kept as the previewer's run-time records. The engine
// may call on its own threads: every record is written on this object's
// (the GUI) thread.
class AgoraEngineEventHandler : public QObject, public RtcAEventHandler
{
    Q_OBJECT
public:
    explicit AgoraEngineEventHandler(QObject *parent = nullptr);

    void onJoinChannelSuccess(const QByteArray &channel, quint32 uid, int elapsedMs) override;
    void onLeaveChannel(const RtcALeaveStats &stats) override;
    void onAudioQuality(quint32 uid, int quality, quint16 delay, quint16 lost) override;
    void onAudioVolumeIndication(const RtcASpeaker *speakers, unsigned speakerCount, int totalVolume) override;
    void onUserJoined(quint32 uid, int elapsedMs) override;
    void onUserOffline(quint32 uid, int reason) override;
    void onRemoteVideoStats(const RtcARemoteVideoStats &stats) override;

    // "quality,delay,lost" per uid text.
    QMap<QString, QString> audioQuality() const { return m_audioQuality; }
    QSet<quint32> usersInChannel() const { return m_users; }
    QString bitrate() const { return m_bitrate; }

signals:
    void joinChannelSuccess(QVariantList successuserdata);
    void studentJoinChannelsuccess(QVariantList studentData);
    void onLeaveChannelSignal();
    void sigAudioVolumeIndication(uint uid, int totalVolume);

private:
    void onGuiThread(const std::function<void()> &write);

    QMap<QString, QString> m_audioQuality;
    QSet<quint32> m_users;
    QString m_bitrate;
};

} // namespace previewer
