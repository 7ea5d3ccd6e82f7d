#pragma once
#include <QString>

class HomeSession;
class ProgramProfile;

// The home's three reporters at start-up: the quality-of-service reporter
// (whose events become usage records and which pushes a crash record left
// in the working directory), the student reporter, and the usage sender.
class HomeReporting
{
public:
    // Both quality-of-service reporters, in this order; each construction
    // waits for the server time.
    static void initReporters(const QString &role);
    // The usage sender's application and user values; the user id is still
    // empty and nothing sets it again in this run.
    static void setUsageValues(const ProgramProfile &profile, const HomeSession &session);
    // "appLanuch" with the version and the whole seconds since start.
    static void reportLaunch(const QString &appVersion, qint64 msSinceStart);
};
