#pragma once
// The add-ons' host (lumo_addonhost) run with a list of commands.
#include <QProcess>
#include <QStringList>

namespace {

// Runs the host with these command lines; its standard output, one entry a line.
inline QStringList host(const QStringList &commands)
{
    QProcess p;
    p.start(QStringLiteral(LUMO_BIN_DIR "/lumo_addonhost"), QStringList());
    if (!p.waitForStarted(10000))
        return {QStringLiteral("not started")};
    p.write((commands.join(QLatin1Char('\n')) + QStringLiteral("\nquit\n")).toUtf8());
    p.closeWriteChannel();
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        return {QStringLiteral("hung")};
    }
    QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines << QStringLiteral("exit %1 %2").arg(p.exitStatus() == QProcess::NormalExit ? "normal" : "crash").arg(p.exitCode());
    return lines;
}

} // namespace
