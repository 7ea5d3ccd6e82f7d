#pragma once
#include <QJsonArray>
#include <QString>

#include <functional>

// The lesson values that the shared classroom classes put into their platform
// requests, as the program's lesson record holds them. The program sets the
// accessor once in its start-up; each request reads the values anew, so the
// record may still change afterwards.
struct LessonValues
{
    QString apiUrl;     // the platform API base: host and prefix, no scheme
    QString studyUrl;   // the study platform's base, no scheme
    QString lessonId;
    QString teacherId;  // the lesson teacher's user id
    QString ownUserId;  // the own user's entry among the lesson's users
    QString apiVersion;
    QString appVersion;
    QString token;      // secret
    // The lesson's evaluation questions, as the cloud-class service fetched them.
    QJsonArray commentConfig;

    using Accessor = std::function<LessonValues()>;
    static void setAccessor(const Accessor &accessor);
    // Empty values while no accessor is set.
    static LessonValues current();
};
