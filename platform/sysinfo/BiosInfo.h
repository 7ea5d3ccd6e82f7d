#pragma once
#include <QString>

// The firmware's own description of the machine (the values the Windows
// builds read from the BIOS registry key): SystemManufacturer and SystemSKU
// from the kernel's DMI tables. Empty when the machine does not say.
class BiosInfo
{
public:
    static QString systemManufacturer(); // sys_vendor
    static QString systemSku();          // product_sku

    // "/sys/class/dmi/id" unless a test points it at a fixture tree (empty restores).
    static QString rootFolder();
    static void setRootFolder(const QString &folder);

private:
    static QString read(const char *file);
};
