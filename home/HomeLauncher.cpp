/*
 * Writes launch files and starts the suite's programs, either as owned children or detached. A
 * caller typically joins two JSON objects with launchDocument, stores them with writeLaunchFile
 * and then calls start, since the program can only read a file that is already there. start ties a
 * QProcess to this object and cleans it up from its signals; startDetached keeps no link to the
 * program. Both look in the folder set by setProgramFolder.
 */
#include "HomeLauncher.h"

#include "platform/os/DocumentsFolder.h"
#include "platform/os/PrivateFile.h"
#include "platform/process/SuiteProcess.h"

#include <QDebug>
#include <QJsonDocument>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>

HomeLauncher *HomeLauncher::getInstance()
{
    // Never destroyed: the programs it started run on when the home ends.
    static HomeLauncher *instance = new HomeLauncher;
    return instance;
}

HomeLauncher::HomeLauncher(QObject *parent)
    : QObject(parent)
{
}

QString HomeLauncher::launchFolder()
{
    return DocumentsFolder::path() + QStringLiteral("/Lumo/temp/");
}

QByteArray HomeLauncher::launchDocument(const QJsonObject &first, const QJsonObject &second)
{
    // Indented JSON ends with a line break, so "###" begins a line of its own. The first object
    // must not contain "###" in its texts, because a reader that cuts at the first marker, as
    // home::DebugLog::doGetLessonID does, would cut too early.
    return QJsonDocument(first).toJson() + QByteArrayLiteral("###") + QJsonDocument(second).toJson();
}

bool HomeLauncher::writeLaunchFile(const QString &fileName, const QByteArray &content)
{
    const QString folder = launchFolder();
    // The write is not tried when the folder could not be made.
    if (!PrivateFile::makeFolder(folder) || !PrivateFile::write(folder + fileName, content)) {
        qCritical().noquote() << "HomeLauncher::writeLaunchFile failed:" << folder + fileName;
        return false;
    }
    return true;
}

void HomeLauncher::setProgramFolder(const QString &folder)
{
    m_programFolder = folder;
}

bool HomeLauncher::start(const QString &name, QObject *listener, const std::function<void()> &onEnd,
                         const QStringList &arguments, bool waitForStart)
{
    QProcess *process = SuiteProcess::startChild(name, arguments, this, m_programFolder);
    if (!process)
        return false;
    // Turns null when the listener is destroyed. A null listener from the start therefore also
    // means that onEnd does not run.
    QPointer<QObject> alive(listener);
    // The connection's context is this launcher, not the listener, so the process object is still
    // released after the listener has gone.
    connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [process, alive, onEnd](int code, QProcess::ExitStatus) {
                qDebug().noquote() << "HomeLauncher::start" << process->program() << "ended with" << code;
                process->deleteLater();
                if (alive && onEnd)
                    onEnd();
            });
    connect(process, &QProcess::errorOccurred, this, [process](QProcess::ProcessError error) {
        // A program that failed to start emits no finished signal, so its object must be released
        // here. After a crash finished does follow, and releasing there is enough.
        if (error == QProcess::FailedToStart) {
            qDebug().noquote() << "HomeLauncher::start" << process->program() << "did not start";
            process->deleteLater();
        }
    });
    if (!waitForStart)
        return true;
    // Blocks the calling thread. process stays valid below even after a failed start, because
    // deleteLater takes effect only back in the event loop.
    const bool started = process->waitForStarted(kStartWaitMs);
    if (started)
        qDebug().noquote() << "HomeLauncher::start" << process->program() << "started";
    return started;
}

bool HomeLauncher::startDetached(const QString &name, const QStringList &arguments,
                                 const QMap<QString, QString> &environment)
{
    QProcess process;
    process.setProgram(SuiteProcess::programPath(name, m_programFolder));
    process.setArguments(arguments);
    // setProcessEnvironment replaces the whole environment, so the inherited one is the base; an
    // entry of the same name is overwritten by the caller's.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        env.insert(it.key(), it.value());
    process.setProcessEnvironment(env);
    const bool started = process.startDetached();
    qDebug().noquote() << "HomeLauncher::startDetached" << process.program() << (started ? "started" : "did not start");
    return started;
}
