#pragma once
#include <QString>
#include <QtGlobal>

// The process server keeps no log file: every line goes to standard output,
// secrets masked, one whole line at a time from whichever thread logs.
class ServerConsole
{
public:
    static void install();
    static void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);
};
