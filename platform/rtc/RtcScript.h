#pragma once
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>

// What a test asks of the stand-in SDKs beyond the shared room: a forced
// result code or value per operation ("trtc.enterRoom" -> -3308,
// "nim.joinRoom.channelId" -> 42) and operations that never answer. The
// stand-ins read it at the moment they would answer. Thread-safe.
class RtcScript
{
public:
    static RtcScript *instance();

    // No forced results, every operation answers.
    void reset();

    void setResult(const QString &operation, qint64 value);
    void clearResult(const QString &operation);
    bool hasResult(const QString &operation) const;
    qint64 result(const QString &operation, qint64 fallback) const;

    void setSilent(const QString &operation, bool silent = true);
    bool isSilent(const QString &operation) const;

private:
    RtcScript() = default;
    mutable QMutex m_mutex;
    QHash<QString, qint64> m_results;
    QSet<QString> m_silent;
};
