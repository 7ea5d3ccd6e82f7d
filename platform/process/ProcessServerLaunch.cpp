/*
 * Ends the copies found in the folder first, then starts a new one in the chosen mode.
 */
#include "ProcessServerLaunch.h"

#include "SuiteProcess.h"

#include <QDebug>
#include <QProcess>

QProcess *ProcessServerLaunch::restart(Mode mode, const QString &folder, int endWaitMs)
{
    const QString name = QString::fromLatin1(kProgram);
    SuiteProcess::end(name, folder, endWaitMs);
    qDebug().noquote() << "lumoPrcSvr::runPath:" << SuiteProcess::programPath(name, folder);
    if (mode == Detached) {
        SuiteProcess::startDetached(name, QStringList(), nullptr, folder);
        return nullptr;
    }
    // With a null parent no QObject tree deletes the QProcess, whose destructor would kill the
    // child.
    return SuiteProcess::startChild(name, QStringList(), nullptr, folder);
}
