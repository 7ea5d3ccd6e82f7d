#pragma once
// What the start-up benchmarks share: a program started headless from a
// prepared folder, timed to its first frame, its resident memory read once it
// is in, and the comparison with a minimal Qt Quick window started the same way.
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

namespace startup_measure {

struct Sample
{
    double firstFrameMs = -1;
    double rssMb = -1;
};

// How a program is started and when it counts as shown and as in.
struct Launch
{
    Launch(const QString &program, const QString &workDir, const QString &home,
           const std::function<bool(const QByteArray &console)> &shown)
        : program(program)
        , workDir(workDir)
        , home(home)
        , shown(shown)
    {
    }

    QString program;
    QString workDir;
    QString home;
    // True once the first frame is out (fed the console so far).
    std::function<bool(const QByteArray &console)> shown;
    // True once the program is in (the memory is read a second later).
    std::function<bool()> entered = [] { return true; };
};

// The environment of both programs of a comparison.
struct Headless
{
    bool webEngine = false; // the web engine's sandbox and GPU off
    QString pathFirst;      // a folder put first on PATH (the fake ping)
};

// The folders a run prepares: a fresh home and a program folder the program
// is copied into and started from.
class ProgramFolders
{
protected:
    bool foldersValid() const { return m_home.isValid() && m_app.isValid(); }
    // The copy of `program` in the program folder, started there with that home.
    Launch launchFrom(const QString &program, const std::function<bool(const QByteArray &console)> &shown) const
    {
        return Launch(m_app.filePath(program), m_app.path(), m_home.path(), shown);
    }

    QTemporaryDir m_home;
    QTemporaryDir m_app;
};

// A predicate for Launch::shown: the console holds `line`.
std::function<bool(const QByteArray &)> consoleLine(const QByteArray &line);

// A runtime folder Qt accepts (0700) under `home`, so that no run shares the fallback one.
void makeRuntimeFolder(const QString &home);
QProcessEnvironment environment(const QString &home, const Headless &headless);

// Runs the program until it is shown and in, then kills it.
Sample measure(const Launch &launch, const Headless &headless);

// The yardstick program `name` of the build folder, from a fresh home.
Sample minimalWindow(const QString &name, const Headless &headless);

// Copies a file of the build's program folder into `folder` (sub folders made).
bool copyFromBuild(const QString &name, const QString &folder);
bool writeFile(const QString &path, const QByteArray &data);
// The folder of the launch files under `home`, made.
QString launchFolder(const QString &home);

// One run of a program's preparation class (fresh folders and stand-ins each time).
template<class Program>
Sample runOnce()
{
    Program program;
    return program.run();
}

// A line of the table scripts/bench prints, from a counter of the comparison.
struct Ratio
{
    const char *figure;
    const char *counter;
    const char *reference;
    const char *target;
};

// The two lines of a classroom against its window's imports.
std::vector<Ratio> roomRatios(const char *startupTarget, const char *memoryTarget);

// A program against its minimal window: each iteration runs both once and
// takes the program's time; the means and ratios become the counters
// "<who>_first_frame_ms", "minimal_first_frame_ms", "startup_ratio",
// "<who>_rss_mb", "minimal_rss_mb", "memory_ratio".
struct Comparison
{
    Comparison(const std::string &who, const std::function<Sample()> &program, const QString &minimalWindow,
               const Headless &headless)
        : who(who)
        , program(program)
        , minimalWindow(minimalWindow)
        , headless(headless)
    {
    }

    std::string benchmark = "BM_StartupAgainstMinimalWindow";
    std::string who;
    std::function<Sample()> program;
    QString minimalWindow;
    Headless headless;
    const char *failure = "a program did not show its window or enter the room";
    std::vector<Ratio> ratios;
};

// The main of a start-up bench: an event loop for the stand-ins (no window
// shown here), the benchmarks registered so far and the comparison (three
// iterations), then the ratio lines.
int runComparison(int argc, char **argv, const Comparison &comparison);

} // namespace startup_measure
