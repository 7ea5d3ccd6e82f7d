#include "ProcessEnd.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QVector>

#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QMutex &hookMutex()
{
    static QMutex m;
    return m;
}
QVector<ProcessEnd::Hook> &hooks()
{
    static QVector<ProcessEnd::Hook> h;
    return h;
}
std::function<void(int)> &exitFn()
{
    static std::function<void(int)> f;
    return f;
}
}

void ProcessEnd::addFlushHook(const Hook &hook)
{
    QMutexLocker lock(&hookMutex());
    hooks().append(hook);
}

void ProcessEnd::runFlushHooks()
{
    QVector<Hook> copy;
    {
        QMutexLocker lock(&hookMutex());
        copy = hooks();
    }
    for (const Hook &h : copy)
        h();
}

void ProcessEnd::setExitFunction(const std::function<void(int)> &exitFunction)
{
    exitFn() = exitFunction;
}

void ProcessEnd::endOwnProcess(int exitCode)
{
    runFlushHooks();
    if (exitFn())
        exitFn()(exitCode);
    ::_exit(exitCode);
}

int ProcessEnd::endSuiteProgram(const QString &program, const QString &folder)
{
    const QString wanted = QDir::cleanPath(folder + QLatin1Char('/') + program);
    const uid_t me = ::getuid();
    int count = 0;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pidText : pids) {
        bool ok = false;
        const pid_t pid = pidText.toInt(&ok);
        if (!ok || pid == ::getpid())
            continue;
        const QString procDir = QStringLiteral("/proc/") + pidText;
        struct stat st;
        if (::stat(QFile::encodeName(procDir).constData(), &st) != 0 || st.st_uid != me)
            continue;
        const QString exe = QFileInfo(procDir + QStringLiteral("/exe")).symLinkTarget();
        if (QDir::cleanPath(exe) != wanted)
            continue;
        if (::kill(pid, SIGKILL) == 0)
            ++count;
    }
    return count;
}
