#pragma once
#include <QJsonObject>
#include <QMap>
#include <QStringList>

// Which quality-of-service events exist, which of their fields a usage
// record reports, and which records carry lesson data.
class LuQosEventMapping
{
public:
    struct Mapped {
        int typeCode = 1;                // usage-record type code
        QMap<QString, QString> extras;   // reported fields; the record lists them by key
    };

    // Unknown names (compared case-sensitively) give type 1 and no extras.
    static Mapped map(const QString &eventName, const QJsonObject &data);
    static bool isKnown(const QString &eventName);
    // The 22 events whose usage records carry lesson data, in registration order.
    static QStringList liveEventIds();
};
