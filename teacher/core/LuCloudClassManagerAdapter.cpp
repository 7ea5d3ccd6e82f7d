#include "LuCloudClassManagerAdapter.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QStandardPaths>
#include <QTextStream>

LuCloudClassManagerAdapter::LuCloudClassManagerAdapter(QObject *parent)
    : QObject(parent)
{
}

QString LuCloudClassManagerAdapter::markerPath() const
{
    const QString folder = m_markerFolder.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                               : m_markerFolder;
    return folder + QStringLiteral("/oneStartLesson.dll");
}

bool LuCloudClassManagerAdapter::getIsOneQuestion()
{
    const QString path = markerPath();
    qDebug().noquote() << "saveUserInfo:" << path;
    if (QFile::exists(path)) {
        qDebug().noquote() << "saveUserInfo::true" << path;
        return false;
    }
    // A fresh user has no data folder yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qWarning().noquote() << "LuCloudClassManagerAdapter::getIsOneQuestion cannot write" << path;
        return false;
    }
    QTextStream out(&file);
    out << "open";
    out.flush();
    file.close();
    return true;
}
