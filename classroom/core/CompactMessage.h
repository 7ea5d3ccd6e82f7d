#pragma once
#include <QJsonObject>
#include <QString>
#include <QStringList>

// The compact classroom message: one JSON object, keys in ascending order,
// written without blanks.
class CompactMessage
{
public:
    // content is left out when empty.
    static QString build(const QString &cmd, qint64 sn, quint64 lid, quint64 uid, const QJsonObject &content);
    // The acknowledgement of ackedSn with window 1, the same text as build()
    // writes, without an object in between (build() itself for numbers a
    // JSON number may not hold exactly).
    static QString buildAck(qint64 sn, quint64 lid, quint64 uid, qint64 ackedSn);

    // An id text as the wire carries it: read as a signed 64-bit decimal
    // (anything else is 0), written back unsigned.
    static quint64 wireId(const QString &id);

    // Parses text into *object; false when it is not a JSON object.
    static bool parse(const QString &text, QJsonObject *object);

    // text as the inside of a JSON string, so that it cannot end the string.
    static QString jsonEscaped(const QString &text);

    // A text-frame template with %1, %2 ... filled in one pass; each value is
    // escaped for the JSON string it stands in.
    static QString fillFrame(const QString &frame, const QStringList &values);
};
