#pragma once

// duopupil's lesson record handed to the shared classroom classes: the
// values they take once, and the record behind what they read and write
// during the lesson. Start-up calls it once the launch file is read and the
// layout is known, before the QML is loaded; tests that fill the record too.
class DuopupilRecords
{
public:
    static void handOut();
};
