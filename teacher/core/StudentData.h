#pragma once
#include "Student.h"
#include "classroom/core/Teacher.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>

class SettingFile;

// The teacher classroom's lesson record: what the teacher host's launch file
// tells, the preferred server address, and the values main adds. One per
// process, GUI thread only.
class StudentData
{
public:
    static StudentData *getInstance();

    // settings null: SettingFile::getInstance(). Tests build their own records.
    explicit StudentData(SettingFile *settings = nullptr);
    virtual ~StudentData();
    StudentData(const StudentData &) = delete;
    StudentData &operator=(const StudentData &) = delete;

    // Lesson document before "###", connection document after it. Never fails
    // loudly: what does not parse is left out.
    void setDocumentParsing(const QString &text);

    void addUserInRoom(const QString &userId);
    void addReward(const QString &userId);

    QList<Student> students;
    Teacher teacher;
    QString lessonId;        // after the parse: the live-room id
    QString lessonIdText;    // the lesson id proper, for the lesson-plan services
    QString apiVersion;
    QString appVersion;
    QString token;           // secret
    QString deviceInfo;
    QString channelKey;      // secret
    QString channelName;
    QString agoraUid;
    QString currentUserId;
    QString title;
    QString liveroomId;
    QString userName;
    QSet<QString> usersInRoom;
    QString serverAddress;
    int reserved1 = 0;
    int reserved2 = 0;
    QString lessonTimeText;
    QString lessonType;
    qint64 startTime = 0;
    qint64 endTime = 0;
    int tcpPort = 0;
    int httpPort = 0;
    Student self;
    QString sysInfo;
    QString roleLetter = QStringLiteral("1");
    QString preferredAddress;
    QMap<QString, QString> trailRights;
    int lessonMinutes = 0;
    double midHeight = 0;
    double midWidth = 0;
    double fullWidth = 0;
    double fullHeight = 0;
    QString programName;
    QString programPath;
    QString logFilePath;
    QString previousLogFilePath;
    QMap<QString, QPair<QString, QString>> avRights; // user id -> (video, microphone)
    QMap<QString, int> rewardCounts;
    QMap<QString, QString> stageStatus;
};
