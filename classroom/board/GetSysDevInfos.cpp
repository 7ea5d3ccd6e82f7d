/*
 * Reads the vendor numbers of attached USB devices from small text files in the device folder. The
 * folder is scanned anew on each query, so a result reflects what is present at that moment; the
 * one shared state is the root override, guarded by a mutex.
 */
#include "GetSysDevInfos.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex rootMutex;
QString rootOverride;

} // namespace

GetSysDevInfos::GetSysDevInfos(QObject *parent)
    : QObject(parent)
{
}

void GetSysDevInfos::setDeviceRoot(const QString &root)
{
    QMutexLocker lock(&rootMutex);
    rootOverride = root;
}

QString GetSysDevInfos::deviceRoot()
{
    QMutexLocker lock(&rootMutex);
    return rootOverride.isEmpty() ? QStringLiteral("/sys/bus/usb/devices") : rootOverride;
}

QList<int> GetSysDevInfos::usbVendorIds()
{
    QList<int> ids;
    const QDir root(deviceRoot());
    // The entries are links to the devices; interfaces carry no idVendor.
    const QStringList devices = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QString &name : devices) {
        QFile file(root.filePath(name) + QStringLiteral("/idVendor"));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        bool ok = false;
        // "1a2b" plus a newline gives 0x1a2b = 6699; text that is no hex number leaves ok false.
        const int id = QString::fromLatin1(file.read(16)).trimmed().left(4).toInt(&ok, 16);
        if (ok)
            ids.append(id);
    }
    return ids;
}

bool GetSysDevInfos::hasUsbVendor(int vendorId)
{
    return usbVendorIds().contains(vendorId);
}
