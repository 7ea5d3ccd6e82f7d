#pragma once
#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QVector>

// One picture the program handed to a stand-in SDK as its own video.
struct RtcSentFrame
{
    int width = 0;
    int height = 0;
    QString format;   // "I420", "RGB24" ...
    int dataSize = 0; // bytes the caller said the picture has
    qint64 atMs = 0;  // wall clock when the stand-in took it
};

// The own video the stand-ins were given, per service ("ilive", "trtc"),
// so that tests can check size, format, pace and the pixels themselves.
// Only the newest picture of a service keeps its bytes. Thread-safe.
class RtcSentFrames
{
public:
    static RtcSentFrames *instance();

    void append(const QString &service, const RtcSentFrame &frame, const QByteArray &data);
    QVector<RtcSentFrame> frames(const QString &service) const;
    int count(const QString &service) const;
    QByteArray lastData(const QString &service) const;
    void clear();

private:
    RtcSentFrames() = default;
    mutable QMutex m_mutex;
    QHash<QString, QVector<RtcSentFrame>> m_frames;
    QHash<QString, QByteArray> m_lastData;
};
