/*
 * Sets up the base queue with the link's timing and numbering rules; nothing is overridden.
 */
#include "FrameQueue.h"

namespace onetoone_sitin {

namespace {
SendQueue::Timing frameTiming(int pumpMs, int resendAfterMs, const std::function<qint64()> &now)
{
    SendQueue::Timing t;
    t.pumpMs = pumpMs;
    t.resendCheckMs = 0;
    t.resendAfterMs = resendAfterMs;
    t.resendAtAge = false;
    t.now = now;
    return t;
}
} // namespace

FrameQueue::FrameQueue(int pumpMs, int resendAfterMs, const std::function<qint64()> &now, QObject *parent)
    : SendQueue(
        [this] {
            // The rule only captures this here; nextNumber() needs the finished base, so the rule
            // must not run during construction. Example: number 7 makes "7#{...}".
            Rules rules;
            rules.queuesEveryCommand = true;
            rules.frameOnLeaving = [this](const QString &text) {
                return QString::number(nextNumber()) + QLatin1Char('#') + text;
            };
            return rules;
        }(),
        frameTiming(pumpMs, resendAfterMs, now), parent)
{
    setNextNumber(2);
}

} // namespace onetoone_sitin
