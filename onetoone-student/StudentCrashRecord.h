#pragma once
#include <QJsonObject>
#include <QMap>
#include <QString>

// The crash record the student classroom registers with the crash-dump
// server: what identifies the lesson, the user, the device and the client
// when the process server reports a crash. Ascending key order.
class StudentCrashRecord
{
public:
    using Record = QMap<QString, QString>;

    // What the record takes from the launch data.
    struct LaunchValues
    {
        int lessonTypeValue = 0;
        QString lessonId;
        QString token;
        QString apiVersion;
    };

    // Empty base data gives an empty record.
    static Record build(const QJsonObject &baseData, const LaunchValues &launch);
};
