/*
 * Finds the user's Documents folder and builds folder paths below it. subFolder() trims the
 * relative path, joins it to path() and, when asked to create, makes the folders and then narrows
 * their permissions. Without create it only computes the path and touches nothing on disk.
 */
#include "DocumentsFolder.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

QString DocumentsFolder::path()
{
    QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        docs = QDir::homePath();
    return docs;
}

QString DocumentsFolder::subFolder(const QString &relative, bool create)
{
    QString rel = relative;
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    while (rel.endsWith(QLatin1Char('/')))
        rel.chop(1);
    // Outer slashes are gone by now, so "/a/b/" and "a/b" give the same folder, and "/" gives
    // Documents itself.
    const QString full = rel.isEmpty() ? path() : path() + QLatin1Char('/') + rel;
    if (create && !QDir().mkpath(full)) {
        qWarning() << "DocumentsFolder::subFolder cannot create" << full;
        return QString();
    }
    // The programs' folders below Documents hold logs and lesson files: this
    // user's only, also where an earlier run made them readable to all.
    if (create) {
        // A part is appended before permissions are set, so "a/b" changes Documents/a and
        // Documents/a/b but not Documents itself. A failure here is only logged, and the path is
        // still returned.
        QString folder = path();
        for (const QString &part : rel.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            folder += QLatin1Char('/') + part;
            if (!QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
                qWarning() << "DocumentsFolder::subFolder cannot make private" << folder;
        }
    }
    return full;
}
