#pragma once
#include "Student.h"
#include "Teacher.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>

class SettingFile;

// The lesson record: everything the launch file tells the classroom, plus the
// run environment and the layout values. GUI thread only, no lock.
class StudentData
{
public:
    static StudentData *gestance();
    // The log and the HTTP client read this record through accessors set
    // here; the programs on this record call it before opening the log.
    static void handOutToSharedClasses();

    // settings null: SettingFile::getInstance(). Tests build their own records.
    explicit StudentData(SettingFile *settings = nullptr);
    virtual ~StudentData();
    StudentData(const StudentData &) = delete;
    StudentData &operator=(const StudentData &) = delete;

    // The rows in which programs read the lesson part differently.
    struct ReaderOptions
    {
        // The id whose text is cleaned out of the short title.
        QString titleIdKey = QStringLiteral("lessonId");
        // When "data" holds an object of this name, the room is read from it.
        QString nestedRoomKey;
        // 0 minutes when a time does not parse or the end precedes the start.
        bool minutesAtLeastZero = false;
    };
    void setReaderOptions(const ReaderOptions &options) { m_readerOptions = options; }
    const ReaderOptions &readerOptions() const { return m_readerOptions; }

    // Reads the launch text: connection record after "###", lesson answer before it.
    // False when a part cannot be used; launchProblem() then says which and why.
    bool setDocumentParsing(const QString &text);
    QString launchProblem() const { return m_launchProblem; }

    // Reads Dodud.dll beside the program. False when the file is missing: the
    // caller shows showRunFileMissing() and ends with exit code 1.
    bool getRunUrl();
    // The daily log with what its uploads send taken from this record, the
    // record's secrets masked in every line; the record keeps the file path.
    // Called once the launch file is read.
    bool openDailyLog(const QString &programFileName);
    bool getRunUrl(const QString &environmentFilePath);
    static QString runFilePath();
    static void showRunFileMissing(const QString &environmentFilePath);
    // 3 "pre-", 2 "stage-", 4 "dev-", else 1; tested in that order.
    static int environmentTypeOf(const QString &apiUrl);

    // The other student of that id in m_student (the first one), null when
    // none; through an index by user id, made again when the list changed.
    const Student *findStudent(const QString &userId) const;

    void addUserInRoom(const QString &userId);
    void removeUserInRoom(const QString &userId);
    void addRewardCount(const QString &userId);
    // Audio right of userId; "1" when none was given.
    QString getUserAvRight(const QString &userId) const;

    int m_environmentType = 0;
    QList<Student> m_student;      // the other students
    QList<Student> m_allStudents;  // everyone, launch order
    Teacher m_teacher;
    QString m_lessonId;
    QString m_apiVersion;
    QString m_appVersion;
    QString m_token;               // secret
    QString m_titleShort;
    QString m_qqSign;
    QString m_channelKey;
    QString m_channelName;
    QString m_recordingKey;
    QString m_agoraToken;          // secret
    QString m_agoraUid;
    QString m_currentUserId;
    double m_endTimeNumber = 0;
    double m_startTimeNumber = 0;
    QString m_courseTitle;
    QString m_liveroomId;
    QString m_logTime;
    QString m_userName;
    QSet<QString> m_usersInRoom;
    QString m_address;
    QString m_lessonTime;
    int m_tcpPort = 5122;
    int m_udpPort = 5120;
    int m_tcpPort2 = 0;
    int m_httpPort = 0;
    QString m_title;
    QString m_lessonType;
    bool m_socketFlag = true;
    Student m_self;
    QString m_md5Pwd;              // secret
    QString m_osName;
    QString m_mobileNo;
    QString m_deviceInfo;
    QString m_cameraAllowed = QStringLiteral("1");
    QString m_preferredAddress;
    QMap<QString, QPair<QString, QString>> m_avRights;  // user id -> (video, audio)
    QMap<QString, QString> m_userStatus;
    QMap<QString, int> m_rewardCount;
    QString m_lat;
    QString m_lng;
    int m_lessonMinutes = 0;
    double midHeight = 0;
    double midWidth = 0;
    double fullHeight = 0;
    double fullWidth = 0;
    QString m_appName;
    QString m_appPath;
    QString m_logFilePath;
    QString m_channelLogPath;
    QJsonObject m_cloudItem;
    QJsonArray m_lessonCommentConfig;
    QString m_apiUrl;
    QString m_studyUrl;
    bool m_lessonListEmpty = false;
    // The last reported delay and loss of the classroom server in use.
    int m_currentServerDelay = 0;
    int m_currentServerLost = 0;

private:
    ReaderOptions m_readerOptions;
    QString m_launchProblem;
    mutable QHash<QString, int> m_studentIndex;
    mutable int m_indexedSize = -1;
    void reindexStudents() const;
    void readConnection(const QJsonObject &doc);
    void readLesson(const QJsonObject &data);
};
