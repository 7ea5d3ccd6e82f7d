#pragma once
#include <QString>

class SingleInstanceLock;

// Start-up and end rules of the home application's main.
class HomeStart
{
public:
    // Window icon by the task bar's height (screen height minus available
    // height): below 96 the 64-pixel icon, below 192 the 128, else the 256;
    // a public test build has its own icon.
    static QString iconFor(int taskBarHeight, bool publicTest);

    // What main returns for the event loop's result: on RESTART_EXIT_CODE the
    // key is released first, so that the one new instance of `program`,
    // started detached without arguments, passes its own check; then 0.
    // Any other result is returned unchanged.
    static int afterEventLoop(int result, SingleInstanceLock &instance, const QString &program);

    // Logs `line` once, at the first frame a Qt Quick window of the program
    // swaps (the start-up bench waits for it). Call before the QML is loaded:
    // the window may show while the loading still runs.
    static void logFirstFrame(const QString &line);
};
