#include "BiosInfo.h"

#include <QFile>
#include <QMutex>

namespace {
QMutex &rootMutex()
{
    static QMutex m;
    return m;
}
QString &root()
{
    static QString r;
    return r;
}
}

QString BiosInfo::rootFolder()
{
    QMutexLocker lock(&rootMutex());
    return root().isEmpty() ? QStringLiteral("/sys/class/dmi/id") : root();
}

void BiosInfo::setRootFolder(const QString &folder)
{
    QMutexLocker lock(&rootMutex());
    root() = folder;
}

QString BiosInfo::read(const char *file)
{
    QFile f(rootFolder() + QLatin1Char('/') + QLatin1String(file));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // The kernel ends each value with a line feed; a few bytes is all there is.
    return QString::fromUtf8(f.read(4096)).trimmed();
}

QString BiosInfo::systemManufacturer()
{
    return read("sys_vendor");
}

QString BiosInfo::systemSku()
{
    return read("product_sku");
}
