#pragma once
#include "pc-common/log/DebugLog.h"

#include <QStringList>

namespace onetoone_sitin {

// The daily log of a one-to-one classroom on its record: every upload (the
// day's earlier file at start-up, the files at the end) goes to the record's
// platform base with its lesson, user and versions, and the file's path goes
// back into the record for the process server's request.
class OneToOneDailyLog
{
public:
    // What an upload sends, read from the record when it runs.
    static DebugLog::Upload upload();
    // Masks the record's secrets (and the extra ones) in every log line, then
    // opens today's file, uploading an earlier one of the same name first.
    static bool open(const QStringList &extraSecrets = QStringList());
};

} // namespace onetoone_sitin
