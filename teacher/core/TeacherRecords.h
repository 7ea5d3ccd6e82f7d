#pragma once

#include <QString>

class StudentData;

// grouplead's lesson record handed to the shared classes: the log and the
// HTTP client read it through the accessors set here, at each use. Start-up
// calls it first; tests that fill a record too.
class TeacherRecords
{
public:
    static void handOut(StudentData *record);
    // Opens the day's log, its secrets masked, and keeps its path in the record.
    static bool openDailyLog(StudentData *record, const QString &programFileName);
};
