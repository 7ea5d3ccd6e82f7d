#pragma once
#include <QString>
#include <functional>

// Ending programs the way the suite does: never through a shell, and never
// anything but our own processes.
class ProcessEnd
{
public:
    using Hook = std::function<void()>;

    // Run before the process ends (the log registers its flush here).
    static void addFlushHook(const Hook &hook);
    static void runFlushHooks();

    // Flush hooks, then end this process only. Tests replace the final step.
    [[noreturn]] static void endOwnProcess(int exitCode = 0);
    static void setExitFunction(const std::function<void(int)> &exitFunction);
};
