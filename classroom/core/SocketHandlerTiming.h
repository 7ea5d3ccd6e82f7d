#pragma once
#include <QtGlobal>

#include <functional>

// The engine's intervals, and its clock; tests shorten or drive them.
struct SocketHandlerTiming
{
    int sendIntervalMs = 400;
    int resendCheckMs = 500;
    int resendAfterMs = 2000;
    int audioQualityMs = 120000;
    // Bound of the history request's wait.
    int syncTimeoutMs = 15000;
    // Milliseconds since the epoch; unset: the system clock.
    std::function<qint64()> now;
};
