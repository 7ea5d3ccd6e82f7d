#pragma once
#include <QList>
#include <QString>

// The device texts every report carries: network type, device, operating
// system, hardware address and session id. Rules are pure functions over
// plain values so that odd machines can be described in tests.
class DeviceDescriptors
{
public:
    struct Interface {
        QString name;
        bool valid = true;
        bool up = false;
        bool running = false;
        bool loopback = false;
        bool wifi = false;
        int addressCount = 0;
        QString hardwareAddress;
    };

    // The system's interfaces, in the order it lists them.
    static QList<Interface> systemInterfaces();

    // "wifi" when the first valid, running, non-loopback interface is wireless; else "cable".
    static QString netType();
    static QString netTypeOf(const QList<Interface> &interfaces);

    // Manufacturer "|" SKU from the firmware tables, filtered.
    static QString deviceInfo();
    static QString deviceInfoOf(const QString &manufacturer, const QString &sku);

    static QString osVersion();

    // Hardware address of the first interface in use; any non-loopback one as a fallback.
    static QString macString();
    static QString macStringOf(const QList<Interface> &interfaces);

    // 16 hex digits of a random UUID, the seconds since 1970 and "001".
    static QString createSessionId();

    // Drops the characters the collection side treats as separators.
    static QString filtered(const QString &text);
};
