#pragma once
#include "onetoone-sitin/link/SocketHandler.h"

#include <QStringList>

// A sit-in engine that only records what reaches its class-command hook.
class CountingEngine : public onetoone_sitin::SocketHandler
{
public:
    using onetoone_sitin::SocketHandler::SocketHandler;
    QStringList classCommands;

protected:
    bool parseClassCommand(const QString &domain, const QString &command, const QJsonValue &, const QString &,
                           const QString &) override
    {
        classCommands << domain + '/' + command;
        return true;
    }
};
