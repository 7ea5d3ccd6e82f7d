/*
 * Reduces the lesson's base data to a flat text map for one crash report. Listed keys found in the
 * data are copied, two of them take a launch value when blank, and the fixed and launch-only
 * entries go in last. No state is kept between calls.
 */
#include "StudentCrashRecord.h"

#include <QJsonValue>

StudentCrashRecord::Record StudentCrashRecord::build(const QJsonObject &baseData, const LaunchValues &launch)
{
    Record record;
    if (baseData.isEmpty())
        return record;
    static const char *const kCopied[] = {"appType",  "appDeviceType", "appVersion", "lessonType", "deviceType",
                                          "deviceInfo", "deviceIdentity", "osVersion", "lessonId", "userType",
                                          "userName", "userId",        "networkType", "operatorType"};
    for (const char *key : kCopied) {
        const QString name = QLatin1String(key);
        if (!baseData.contains(name))
            continue;
        // A value that is not text counts as empty.
        QString value = baseData.value(name).toString();
        // A lessonType given as the JSON number 2 reads as empty text, so the launch value's
        // digits stand in. A key absent from the base data was skipped above and gets no such
        // fallback.
        if (value.isEmpty() && name == QLatin1String("lessonType"))
            value = QString::number(launch.lessonTypeValue);
        else if (value.isEmpty() && name == QLatin1String("lessonId"))
            value = launch.lessonId;
        record.insert(name, value);
    }
    record.insert(QStringLiteral("crashMsg"), QStringLiteral("duopupil crash"));
    record.insert(QStringLiteral("token"), launch.token);
    record.insert(QStringLiteral("apiVersion"), launch.apiVersion);
    record.insert(QStringLiteral("crashType"), QStringLiteral("1"));
    return record;
}
