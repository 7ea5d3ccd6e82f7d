#pragma once

namespace onetoone_sitin {

// The sit-in record handed to the shared classroom services: the lesson
// values of their platform requests and the lesson-list flag, read and
// written at call time. Start-up calls it once the launch file is read,
// before the QML is loaded; tests that fill the record too.
class SitinRecords
{
public:
    static void handOut();
};

} // namespace onetoone_sitin
