// Start-up of the home application: time from process start to the first
// frame of its login page, and its resident memory then, against a minimal
// Qt Quick window with the same Qt imports started the same way. Headless
// (offscreen, software scene graph), the platform stub on 127.0.0.1
// answering at once, the fake ping first on PATH.
#include "HttpStub.h"
#include "StartupMeasure.h"

#include <benchmark/benchmark.h>


namespace {

using namespace startup_measure;

// The line test starts with the window: only the fake ping answers it.
const Headless kHeadless{true, QStringLiteral(LUMO_FAKEPING_DIR)};

class Home : ProgramFolders
{
public:
    Sample run()
    {
        if (!foldersValid() || !m_platform.start())
            return Sample();
        m_platform.setDefaultReplies();
        for (const char *name : {"lumopelk", "lumo.ini"}) {
            if (!copyFromBuild(QLatin1String(name), m_app.path()))
                return Sample();
        }
        if (!writeFile(m_app.filePath(QStringLiteral("Dodud.dll")),
                       QStringLiteral("[EnvironmentType]\ntype=1\n[V2.4]\nformal=127.0.0.1:%1/v2.4\n").arg(m_platform.port()).toUtf8()))
            return Sample();
        return measure(launchFrom(QStringLiteral("lumopelk"), consoleLine("main: first frame of the home window")),
                       kHeadless);
    }

private:
    HttpStub m_platform;
};

} // namespace

int main(int argc, char **argv)
{
    Comparison c("home", runOnce<Home>, QStringLiteral("bench_minimalwindow_home"), kHeadless);
    c.failure = "a program did not show its window";
    c.ratios = {{"start-up to the login page's first frame", "startup_ratio", "minimal Qt Quick window, same imports", "<= 3"},
                {"memory at the login page", "memory_ratio", "minimal Qt Quick window, same imports", "<= 2"}};
    return runComparison(argc, argv, c);
}
