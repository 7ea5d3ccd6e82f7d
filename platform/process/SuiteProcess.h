#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class QObject;
class QProcess;

// The other programs of the suite, as processes: found in /proc by their
// executable, ended by signal, started from this program's folder. Only
// processes of this user whose executable lies in the given folder count;
// nothing goes through a shell and nothing is chosen by name alone.
class SuiteProcess
{
public:
    // `folder` empty: the folder of the running program.
    static QString programPath(const QString &name, const QString &folder = QString());

    // Running processes of `name` from `folder` (this process left out).
    static QList<qint64> list(const QString &name, const QString &folder = QString());
    static bool isRunning(const QString &name, const QString &folder = QString())
    {
        return !list(name, folder).isEmpty();
    }

    // SIGTERM to each, then SIGKILL to those still there after waitMs.
    // Returns how many were found. Blocks for at most about waitMs.
    static int end(const QString &name, const QString &folder = QString(), int waitMs = 3000);

    // Started with `arguments` only; it outlives this process. False when the
    // program could not be started.
    static bool startDetached(const QString &name, const QStringList &arguments = QStringList(),
                              qint64 *pid = nullptr, const QString &folder = QString());
    // A child whose output goes where this program's goes. The caller owns
    // the object (parent may be null); the start is not awaited.
    static QProcess *startChild(const QString &name, const QStringList &arguments, QObject *parent,
                                const QString &folder = QString());

    // The executable a process runs, "" when unreadable (gone, a zombie, not ours).
    static QString executableOf(qint64 pid);
};
