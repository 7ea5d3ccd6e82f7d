/*
 * Records the pictures handed over per service: a bounded list of their descriptions, and the
 * bytes of the latest one. One mutex covers both tables, so append changes them together.
 */
#include "RtcSentFrames.h"

namespace {
// A long demo run must not grow without bound; tests look at far fewer.
constexpr int kKeptFrames = 2000;
}

RtcSentFrames *RtcSentFrames::instance()
{
    static RtcSentFrames *frames = new RtcSentFrames;
    return frames;
}

void RtcSentFrames::append(const QString &service, const RtcSentFrame &frame, const QByteArray &data)
{
    QMutexLocker lock(&m_mutex);
    QVector<RtcSentFrame> &list = m_frames[service];
    // At 2000 entries the oldest 1000 go and the new one makes 1001, so count() is not a running
    // total.
    if (list.size() >= kKeptFrames)
        list.remove(0, list.size() / 2);
    list.append(frame);
    m_lastData.insert(service, data);
}

QVector<RtcSentFrame> RtcSentFrames::frames(const QString &service) const
{
    QMutexLocker lock(&m_mutex);
    // An unknown service gives an empty list and is not added.
    return m_frames.value(service);
}

int RtcSentFrames::count(const QString &service) const
{
    QMutexLocker lock(&m_mutex);
    return m_frames.value(service).size();
}

QByteArray RtcSentFrames::lastData(const QString &service) const
{
    QMutexLocker lock(&m_mutex);
    return m_lastData.value(service);
}

void RtcSentFrames::clear()
{
    QMutexLocker lock(&m_mutex);
    m_frames.clear();
    m_lastData.clear();
}
