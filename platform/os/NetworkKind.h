#pragma once
#include <QString>

// What kind of link a network interface is, the same for every program.
class NetworkKind
{
public:
    // "wireless" in the name, a name starting with "wl", or a Wi-Fi interface.
    static bool isWireless(const QString &interfaceName);
};
