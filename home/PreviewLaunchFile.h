#pragma once
#include <QByteArray>
#include <QString>

// The previewer's launch file "courware.ini": the fixed template of a sample
// lesson in the launch-document layout, with the caller's values put in by
// one pass over its placeholders, each value JSON-escaped.
class PreviewLaunchFile
{
public:
    static constexpr const char *kFileName = "courware.ini";

    struct Values
    {
        QString passwordDigest;
        QString apiVersion;
        QString appVersion;
        QString deviceDescription;
        QString userId;
        QString token;
        qint64 lessonId = 0;
        QString lessonStatus = QStringLiteral("0");
        QString loginName;
        int isDoviReraz = 1; // 2 for the small-group preview
        QString serverAddress; // empty: setting Home/previewServerAddress
    };

    // The filled template as UTF-8 bytes, on one line.
    static QByteArray text(const Values &values);
};
