#pragma once
#include <QString>

// One board message of a page.
class Msg
{
public:
    Msg() = default;
    Msg(const QString &userId, const QString &msg) : msg(msg), userId(userId) {}
    virtual ~Msg();

    QString msg;     // exactly as sent or received
    QString userId;  // "temp" until the server echoes the own drawing
};
