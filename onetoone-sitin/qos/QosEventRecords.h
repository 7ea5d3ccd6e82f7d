#pragma once
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The one-to-one reporters' event table: which "msgType" an event is sent
// as and which fields it puts into the record's data, read from the event's
// own fields, the lesson data or the connection data.
class QosEventRecords
{
public:
    // The student reporter sends "lessonBaseInfo" without the server fields.
    enum class Variant { Classroom, Student };

    struct Sources
    {
        QJsonObject msgData;
        QJsonObject lessonData;
        QJsonObject connectionData;
    };

    // Applies the fields of msgHeaderType to data (a copy of the common
    // fields) and returns the sent name; empty for an event not in the table,
    // whose data is left as it is.
    static QString apply(const QString &msgHeaderType, const Sources &sources, Variant variant, QJsonObject &data);

    // The decimal text of a whole JSON number; "0" for anything else.
    static QString integerText(const QJsonValue &value);
};
