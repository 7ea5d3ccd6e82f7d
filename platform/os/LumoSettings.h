#pragma once
#include <QString>
#include <QVariant>

// Keys and ids that must not live in the code: read from lumo.ini beside the program.
class LumoSettings
{
public:
    // key is "Section/name".
    static QVariant value(const QString &key, const QVariant &defaultValue = QVariant());
    static QString text(const QString &key, const QString &defaultValue = QString());
    // Tests point this at their own file; empty restores the default place.
    static void setFilePath(const QString &path);
    static QString filePath();
};
