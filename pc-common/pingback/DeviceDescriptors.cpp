/*
 * Gathers short texts that describe the machine and the session. The functions without arguments
 * fetch system values and pass them to their "Of" counterparts, which hold the rules. The
 * interface list keeps the system's order, and this matters because netTypeOf() and macStringOf()
 * both stop at the first match.
 */
#include "DeviceDescriptors.h"

#include "platform/sysinfo/BiosInfo.h"

#include <QDateTime>
#include <QNetworkInterface>
#include <QSysInfo>
#include <QUuid>

QList<DeviceDescriptors::Interface> DeviceDescriptors::systemInterfaces()
{
    QList<Interface> result;
    const auto all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &ni : all) {
        Interface i;
        i.name = ni.name();
        i.valid = ni.isValid();
        const auto flags = ni.flags();
        i.up = flags.testFlag(QNetworkInterface::IsUp);
        i.running = flags.testFlag(QNetworkInterface::IsRunning);
        i.loopback = flags.testFlag(QNetworkInterface::IsLoopBack);
        i.wifi = ni.type() == QNetworkInterface::Wifi;
        i.addressCount = ni.addressEntries().size();
        i.hardwareAddress = ni.hardwareAddress();
        result.append(i);
    }
    return result;
}

QString DeviceDescriptors::netType()
{
    return netTypeOf(systemInterfaces());
}

QString DeviceDescriptors::netTypeOf(const QList<Interface> &interfaces)
{
    for (const Interface &i : interfaces) {
        if (!i.valid || !i.running || i.loopback)
            continue;
        // The name test also catches interfaces such as "wlan0" whose type is not reported as
        // Wi-Fi. The first interface that gets this far decides, even if a later one is wireless.
        const bool wireless = i.wifi || i.name.startsWith(QLatin1String("wl"));
        return wireless ? QStringLiteral("wifi") : QStringLiteral("cable");
    }
    return QStringLiteral("cable");
}

QString DeviceDescriptors::deviceInfo()
{
    return deviceInfoOf(BiosInfo::systemManufacturer(), BiosInfo::systemSku());
}

QString DeviceDescriptors::deviceInfoOf(const QString &manufacturer, const QString &sku)
{
    QString m = manufacturer;
    QString s = sku;
    // filtered() does not drop "#", so it is removed here. "A#B/C" and "X,1" become "ABC|X1"; two
    // empty inputs still give "|".
    m.remove(QLatin1Char('#'));
    s.remove(QLatin1Char('#'));
    return filtered(m + QLatin1Char('|') + s);
}

QString DeviceDescriptors::osVersion()
{
    return filtered(QSysInfo::prettyProductName());
}

QString DeviceDescriptors::macString()
{
    return macStringOf(systemInterfaces());
}

QString DeviceDescriptors::macStringOf(const QList<Interface> &interfaces)
{
    for (const Interface &i : interfaces) {
        if (i.up && i.running && !i.loopback && i.addressCount > 0)
            return i.hardwareAddress;
    }
    // Nothing is in use, so the first non-loopback interface answers, even if its address is
    // empty.
    for (const Interface &i : interfaces) {
        if (!i.loopback)
            return i.hardwareAddress;
    }
    return QString();
}

QString DeviceDescriptors::createSessionId()
{
    QString id = QUuid::createUuid().toString();
    // Without braces and dashes 32 hex digits remain, of which 16 are kept. With ten-digit seconds
    // the id has 16 + 10 + 3 = 29 characters.
    id.remove(QLatin1Char('{')).remove(QLatin1Char('-')).remove(QLatin1Char('}'));
    return id.left(16) + QString::number(QDateTime::currentSecsSinceEpoch()) + QStringLiteral("001");
}

QString DeviceDescriptors::filtered(const QString &text)
{
    // The hex escape ends at the slash because that is no hex digit. A digit or a letter from a to
    // f placed right after it would become part of the escape.
    static const QString drop = QStringLiteral("\r\n\\\x02/}{;:,\"][");
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!drop.contains(c))
            out.append(c);
    }
    return out;
}
