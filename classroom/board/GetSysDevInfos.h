#pragma once

#include <QList>
#include <QObject>
#include <QString>

// The USB devices present, read from the kernel's device tree
// (<root>/*/idVendor, four hex digits).
class GetSysDevInfos : public QObject
{
    Q_OBJECT

public:
    explicit GetSysDevInfos(QObject *parent = nullptr);

    static QList<int> usbVendorIds();
    static bool hasUsbVendor(int vendorId);

    // Tests point this at a fixture tree; empty restores /sys/bus/usb/devices.
    static void setDeviceRoot(const QString &root);
    static QString deviceRoot();
};
