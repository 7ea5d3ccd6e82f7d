/*
 * Judges by the interface name first and asks Qt for the type only when the name doesn't settle
 * it.
 */
#include "NetworkKind.h"

#include <QNetworkInterface>

bool NetworkKind::isWireless(const QString &interfaceName)
{
    if (interfaceName.contains(QLatin1String("wireless")) || interfaceName.startsWith(QLatin1String("wl")))
        return true;
    return !interfaceName.isEmpty() && QNetworkInterface::interfaceFromName(interfaceName).type() == QNetworkInterface::Wifi;
}
