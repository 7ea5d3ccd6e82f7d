/*
 * Receives the engine's callbacks and keeps the latest audio quality per user, the users present
 * and the receive rate. Record changes pass through onGuiThread(), so the containers need no lock
 * as long as the getters are called on this object's thread too. Signals are emitted directly from
 * the calling thread.
 */
#include "AgoraEngineEventHandler.h"

#include "classroom/av/AgoraEngineEventHandler.h"

#include <QMetaObject>
#include <QThread>

namespace previewer {

AgoraEngineEventHandler::AgoraEngineEventHandler(QObject *parent)
    : QObject(parent)
{
}

void AgoraEngineEventHandler::onGuiThread(const std::function<void()> &write)
{
    // A queued write runs after the callback has returned, so callers capture values, not
    // references or engine pointers. Writes from one thread keep their order.
    if (QThread::currentThread() == thread())
        write();
    else
        QMetaObject::invokeMethod(this, write, Qt::QueuedConnection);
}

void AgoraEngineEventHandler::onJoinChannelSuccess(const QByteArray &, quint32, int)
{
}

void AgoraEngineEventHandler::onLeaveChannel(const RtcALeaveStats &)
{
    emit onLeaveChannelSignal();
}

void AgoraEngineEventHandler::onAudioQuality(quint32 uid, int quality, quint16 delay, quint16 lost)
{
    // Quality 2, delay 40 and loss 1 give "2,40,1". A new report replaces the user's previous one,
    // and the entry stays after the user goes offline.
    const QString value = QStringLiteral("%1,%2,%3").arg(quality).arg(delay).arg(lost);
    onGuiThread([this, uid, value] { m_audioQuality.insert(QString::number(uid), value); });
}

void AgoraEngineEventHandler::onAudioVolumeIndication(const RtcASpeaker *speakers, unsigned speakerCount,
                                                      int totalVolume)
{
    // No speaker entry: no uid to name.
    if (!speakers || speakerCount == 0)
        return;
    // The uid is the first speaker's, but the level is worked out from the total volume.
    emit sigAudioVolumeIndication(speakers[0].uid, ::AgoraEngineEventHandler::volumeLevel(totalVolume));
}

void AgoraEngineEventHandler::onUserJoined(quint32 uid, int)
{
    onGuiThread([this, uid] { m_users.insert(uid); });
}

void AgoraEngineEventHandler::onUserOffline(quint32 uid, int)
{
    onGuiThread([this, uid] { m_users.remove(uid); });
}

void AgoraEngineEventHandler::onRemoteVideoStats(const RtcARemoteVideoStats &stats)
{
    // The stand-in engine reports its receive rate with the video statistics.
    const QString kbits = QString::number(stats.receivedBitrate);
    onGuiThread([this, kbits] { m_bitrate = kbits; });
}

} // namespace previewer
