/*
 * Routes Qt's log messages to standard output: install sets the handler, which masks each message
 * and writes it under one lock.
 */
#include "ServerConsole.h"

#include "pc-common/log/mask/LogMask.h"

#include <QMutex>

#include <cstdio>

void ServerConsole::install()
{
    qInstallMessageHandler(&ServerConsole::messageHandler);
}

void ServerConsole::messageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    static QMutex mutex;
    // UTF-8 whatever the locale: paths and names may be Chinese.
    const QByteArray line = LogMask::apply(message).toUtf8() + '\n';
    QMutexLocker lock(&mutex);
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    // Flushed at once so that redirected output is complete before the abort below.
    std::fflush(stdout);
    if (type == QtFatalMsg)
        std::abort();
}
