/*
 * Identifies processes by the executable link in /proc and compares it with the real path of the
 * wanted program. Ending works on the list taken at the start: SIGTERM, polling until the links
 * become unreadable or the time is up, then SIGKILL. Both start methods build the path with the
 * same programPath that the search uses, so what they start can be found again.
 */
#include "SuiteProcess.h"

#include "platform/os/ProgramPath.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString folderOrOwn(const QString &folder)
{
    return folder.isEmpty() ? ProgramPath::dirPath() : folder;
}
}

QString SuiteProcess::programPath(const QString &name, const QString &folder)
{
    return QDir::cleanPath(folderOrOwn(folder) + QLatin1Char('/') + ProgramPath::fileNameOf(name));
}

QString SuiteProcess::executableOf(qint64 pid)
{
    const QString procDir = QStringLiteral("/proc/") + QString::number(pid);
    struct stat st;
    // A process of another user gives the same empty answer as one that is gone.
    if (::stat(QFile::encodeName(procDir).constData(), &st) != 0 || st.st_uid != ::getuid())
        return QString();
    QString exe = QFileInfo(procDir + QStringLiteral("/exe")).symLinkTarget();
    // A program replaced on disk while it runs is still that program.
    static const QLatin1String deleted(" (deleted)");
    if (exe.endsWith(deleted))
        exe.chop(deleted.size());
    return exe.isEmpty() ? QString() : QDir::cleanPath(exe);
}

QList<qint64> SuiteProcess::list(const QString &name, const QString &folder)
{
    // The folder may be reached through a link; the kernel names the real file.
    const QString wanted = QFileInfo(programPath(name, folder)).canonicalFilePath();
    QList<qint64> found;
    // A program file that does not exist has an empty canonical path. Without this return it would
    // equal the empty answer of executableOf, and unreadable processes would count as matches.
    if (wanted.isEmpty())
        return found;
    const qint64 self = ::getpid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        // Entries of /proc that are not plain numbers are not processes.
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok || pid == self)
            continue;
        if (executableOf(pid) == wanted)
            found.append(pid);
    }
    return found;
}

int SuiteProcess::end(const QString &name, const QString &folder, int waitMs)
{
    const QList<qint64> running = list(name, folder);
    for (qint64 pid : running)
        ::kill(pid_t(pid), SIGTERM);
    QElapsedTimer clock;
    clock.start();
    QList<qint64> left = running;
    while (!left.isEmpty()) {
        // Going backwards keeps the indexes still to be visited valid after a removal.
        for (int i = left.size() - 1; i >= 0; --i) {
            if (executableOf(left.at(i)).isEmpty())
                left.removeAt(i);
        }
        // The check comes after one pass over the list, so even a waitMs of 0 drops processes that
        // have already ended before SIGKILL goes out.
        if (left.isEmpty() || clock.elapsed() >= waitMs)
            break;
        QThread::msleep(20);
    }
    for (qint64 pid : qAsConst(left)) {
        qDebug() << "SuiteProcess::end" << name << pid << "did not end on SIGTERM, killed";
        ::kill(pid_t(pid), SIGKILL);
    }
    if (!running.isEmpty())
        qDebug() << "SuiteProcess::end" << name << "ended" << running.size();
    // This counts the processes found at the start, not those confirmed as ended; after SIGKILL
    // there is no further wait.
    return running.size();
}

bool SuiteProcess::startDetached(const QString &name, const QStringList &arguments, qint64 *pid,
                                 const QString &folder)
{
    const QString path = programPath(name, folder);
    const bool started = QProcess::startDetached(path, arguments, QString(), pid);
    if (!started)
        qDebug() << "SuiteProcess::startDetached failed" << path;
    return started;
}

QProcess *SuiteProcess::startChild(const QString &name, const QStringList &arguments, QObject *parent,
                                   const QString &folder)
{
    auto *process = new QProcess(parent);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setProgram(programPath(name, folder));
    process->setArguments(arguments);
    // start() returns before the outcome is known, so a failure shows only in the state and
    // signals of the returned object.
    process->start(QIODevice::ReadWrite);
    return process;
}
