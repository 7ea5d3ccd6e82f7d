#pragma once
#include <QString>

// What makes one program of the suite itself where its code is shared: its
// names, the role texts it sends and the identity of its usage records.
// Each program's main sets its profile once, before anything reads it;
// shared code reads the profile instead of writing a program's literal.
// Engines built from the shared parts may also keep a profile of their own.
class ProgramProfile
{
public:
    QString programName;      // the suite's name of the program
    QString lockKey;          // single-instance key: programs with one key exclude each other
    QString roomUserType;     // own user type in the room entry and the lesson requests ("STU", "TEA")
    QString platformUserType; // "userType" of the platform's service requests and of the usage records
    QString qosRole;          // role text of the quality-of-service records ("stu", "tea")
    QString launchFileName;   // the launch file the home application writes into the temp folder
    QString logFileBase;      // daily log "<base>_<yyyy-MM-dd>.log"; empty: the program's file name
    QString usageCompany;     // company and business of the usage records
    QString usageBusiness;

    // The log base, the running program's file name when the profile names none.
    QString logBase() const;

    // The running program's profile; empty texts until main sets it.
    static const ProgramProfile &current();
    static void setCurrent(const ProgramProfile &profile);
};
