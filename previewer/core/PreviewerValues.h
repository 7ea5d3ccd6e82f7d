#pragma once
#include <QString>

// The previewer's process-wide values beside the shared request values
// (API and app version, token): GUI thread only.
class PreviewerValues
{
public:
    static QString &lessonId();
    // 1 for a one-to-one lesson; the launch document's "isDoviReraz".
    static int &miniClassFlag();
    // Set by the lesson-trail fetch: the lesson was recorded by an old version (16:10 boards).
    static bool &oldVersion();
};
