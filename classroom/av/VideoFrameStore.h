#pragma once
#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QSize>
#include <QString>

// The newest picture of each source of the NetEase channel, kept as the
// SDK delivers it (I420): the own camera under the empty account, remote
// users under theirs. Slots only grow. Written and read on the SDK's
// threads, hence the lock.
class VideoFrameStore
{
public:
    enum Output { Argb, I420 };

    // Pictures whose bytes do not cover their size are refused.
    bool store(const QString &account, const char *data, int size, int width, int height, qint64 nowMs);

    // The picture of `account` no older than 1000 ms, at the largest size with
    // its own aspect ratio that fits width x height (its own size when either
    // is below 1), both rounded down to even. False when there is none.
    bool read(const QString &account, int width, int height, Output output, qint64 nowMs, QByteArray *out,
              QSize *size) const;

    static int i420Size(int width, int height);
    static QSize fitSize(const QSize &stored, int width, int height);

private:
    struct Slot
    {
        QByteArray buffer; // its size is the capacity
        int stored = 0;
        int width = 0;
        int height = 0;
        qint64 timeMs = 0;
    };

    mutable QMutex m_mutex;
    Slot m_local;
    QHash<QString, Slot> m_remote;
};
