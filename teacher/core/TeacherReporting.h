#pragma once
#include <QString>

class LuQosManager;
class StudentData;
namespace lumopingback { class PingbackManager; }

// The teacher's identity in its reports, set once the launch data are read:
// the usage records carry the own id with the profile's type, the quality
// records the role text and the live-room id as the lesson id.
class TeacherReporting
{
public:
    static void startQuality(const QString &launchText, LuQosManager *qos);
    static void startUsage(const StudentData &record, lumopingback::PingbackManager *usage);
    // The reporter reads the lesson id under "lessonId": the live-room id takes that key.
    static QString qosLaunchText(const QString &launchText);
};
