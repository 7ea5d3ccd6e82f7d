#pragma once
#include <QJsonObject>
#include <QString>

// Reads the members of a received message's object. A number may come as a
// JSON number or as a decimal text; an absent member (or null) gives the
// caller's default. A member of the wrong type or out of range marks the
// reader bad, so that the handler can drop the whole command.
class ContentReader
{
public:
    explicit ContentReader(const QJsonObject &object);

    bool has(const QString &key) const;
    int integer(const QString &key, int absent = 0);
    qint64 integer64(const QString &key, qint64 absent = 0);
    QString text(const QString &key);
    // A user or courseware id: a text, or an integer number written in decimal.
    QString id(const QString &key);

    bool ok() const { return m_bad.isEmpty(); }
    // The first member that could not be read.
    QString bad() const { return m_bad; }

    // A value as a 64-bit integer; false for anything else.
    static bool toInteger64(const QJsonValue &value, qint64 *out);

private:
    void markBad(const QString &key);

    QJsonObject m_object;
    QString m_bad;
};
