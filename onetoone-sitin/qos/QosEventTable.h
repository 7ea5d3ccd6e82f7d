#pragma once
#include <QJsonObject>
#include <QString>

namespace onetoone_sitin {

// The event table of the one-to-one reporters: which "msgType" an event is
// sent as and which fields, read from the caller's fields or the lesson and
// connection data, it writes over a copy of the common fields.
class QosEventTable
{
public:
    // The student reporter sends "lessonBaseInfo" without "api_name" and "server_ip".
    enum class Variant { SitIn, Student };

    struct Sources
    {
        QJsonObject fields;     // the caller's fields
        QJsonObject lesson;     // the lesson data
        QJsonObject connection; // the connection data
    };

    // Applies the event's rules to `data` (the common fields' copy). Returns
    // the sent name, empty for an event the table does not know.
    static QString apply(const QString &event, const Sources &sources, QJsonObject &data,
                         Variant variant = Variant::SitIn);

    // The rules' value forms, shared with the common fields.
    static QString text(const QJsonObject &source, const QString &key);
    static QString integerText(const QJsonObject &source, const QString &key);
};

} // namespace onetoone_sitin
