#pragma once
#include <QByteArray>
#include <QString>

// The kernel's IPv4 route table (/proc/net/route): where the default route goes.
class RouteTable
{
public:
    static QString filePath();
    // Tests read a fixture table; empty restores /proc/net/route.
    static void setFilePath(const QString &path);

    // Dotted gateway of the default route with the lowest metric; empty when none.
    static QString defaultGateway();
    static QString defaultGatewayIn(const QByteArray &table);
};
