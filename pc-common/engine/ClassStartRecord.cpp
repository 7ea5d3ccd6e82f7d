#include "ClassStartRecord.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

ClassStartRecord::ClassStartRecord(const QString &path) : m_path(path) {}

bool ClassStartRecord::markStarted(const QString &lessonId) const
{
    QDir().mkpath(QFileInfo(m_path).path());
    qDebug().noquote() << "==cacheStartClass::saveUserInfo==" << m_path;
    QFile file(m_path);
    const bool existed = file.exists();
    if (!file.open(QIODevice::ReadWrite)) {
        qDebug().noquote() << "ClassStartRecord::markStarted cannot open" << m_path;
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray id = lessonId.toUtf8();
    // The whole file is the last lesson's id: a part of a longer id, or the
    // rest of an older one, must not count as this lesson; a line end or
    // blanks around it (a file edited by hand) do not matter. A file far
    // longer than an id is not one and is not read.
    if (existed && file.size() <= id.size() + 256 && file.readAll().trimmed() == id)
        return true;
    file.resize(0);
    file.seek(0);
    file.write(id);
    file.flush();
    return false;
}
