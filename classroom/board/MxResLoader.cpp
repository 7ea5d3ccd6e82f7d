/*
 * Reads the two panel sources from the Qt resource system; each property getter passes its fixed
 * path to resourceText, which opens the file again on every call and keeps no copy.
 */
#include "MxResLoader.h"

#include <QDebug>
#include <QFile>

MxResLoader::MxResLoader(QObject *parent)
    : QObject(parent)
{
}

QString MxResLoader::polygonPanelFrame() const
{
    return resourceText(QStringLiteral(":/PolygonPanelWidget.qml"));
}

QString MxResLoader::ellipsePanelFrame() const
{
    return resourceText(QStringLiteral(":/EllipsePanelWidget.qml"));
}

QString MxResLoader::resourceText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "MxResLoader::resourceText cannot open" << path;
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}
