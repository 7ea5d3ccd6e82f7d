#pragma once
#include <QByteArray>

#include <functional>

class QQmlApplicationEngine;

// How every program shows its window "qrc:/main.qml". Without a window nobody
// could end the process, and it would hold its single-instance key for good:
// a failed load logs that the program ends and closes its log, and main
// returns kNoWindowExit.
class MainWindowStart
{
public:
    static constexpr int kNoWindowExit = 2;

    // `firstFrameLine` (none when empty) is logged at the window's first
    // frame, watched from before the loading, which may show the window
    // before it returns; `atFirstFrame` (if given) runs then, once. `who`
    // names the program in the failure line.
    static bool load(QQmlApplicationEngine &engine, const QByteArray &firstFrameLine, const QByteArray &who,
                     const std::function<void()> &closeLog, const std::function<void()> &atFirstFrame = {});
};
