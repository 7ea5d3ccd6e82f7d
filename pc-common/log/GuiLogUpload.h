#pragma once
#include <QString>

#include <functional>

// The daily log's upload as the home application and the previewer make it:
// on the calling (GUI) thread, bounded, the file removed once the platform
// took it. The core log file is closed first, so nothing writes meanwhile.
class GuiLogUpload
{
public:
    struct Values
    {
        QString baseUrl; // "http://" + host and path of the log service
        QString apiVersion;
        QString appVersion;
        // The upload's "lessonId" as the program names it; asked only when a file goes up.
        std::function<QString()> lessonId;
        QString token;    // secret: signed in the query, never logged
    };

    // One try. True when the file went up and was removed, or when there was
    // nothing to send (no file or an empty one).
    static bool uploadOnce(const QString &path, const Values &values, int waitMs);
};
