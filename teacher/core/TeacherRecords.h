#pragma once

class StudentData;

// grouplead's lesson record handed to the shared classes: the log and the
// HTTP client read it through the accessors set here, at each use. Start-up
// calls it first; tests that fill a record too.
class TeacherRecords
{
public:
    static void handOut(StudentData *record);
};
