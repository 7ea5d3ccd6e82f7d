#pragma once
#include "classroom/core/Student.h"
#include "classroom/core/Teacher.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>

class QJsonValue;
class SettingFile;

namespace onetoone_sitin {

// The one-to-one student record: id, headPicture, type, realName and two
// texts starting as "1" are the classroom's six texts.
using Student = ::Student;

// The launch record of the one-to-one classrooms: what the launch file, the
// run environment and start-up tell the program. The shared one-to-one
// classes read it through gestance(); a program with more members installs
// its own subclass before the first use. GUI thread only.
class StudentData
{
public:
    // The installed record, else one made on first use.
    static StudentData *gestance();
    // Called once, before anything reads the record; the record is not owned.
    static void install(StudentData *record);

    // settings null: SettingFile::getInstance().
    explicit StudentData(SettingFile *settings = nullptr);
    virtual ~StudentData();
    StudentData(const StudentData &) = delete;
    StudentData &operator=(const StudentData &) = delete;

    // Lesson document, "###", connection document.
    void setDocumentParsing(const QString &text);

    // Reads Dodud.dll beside the program. False when it is missing: the caller
    // shows showRunFileMissing(), logs and ends with exit code 1.
    bool getRunUrl();
    bool getRunUrl(const QString &environmentFilePath);
    static QString runFilePath();
    static void showRunFileMissing(const QString &environmentFilePath);

    QList<Student> m_studentList;
    Teacher m_teacher;
    QString m_lessonId;
    QString m_apiVersion;
    QString m_appVersion;
    QString m_token;              // secret
    QString m_lessonTitle;
    bool m_otherUserEntered = false;
    int m_udpPort = 5120;
    int m_applicationType = 0;
    int m_lessonType = 0;
    int m_subjectId = 0;
    bool m_socketFlag = true;
    Student m_selfInfo;
    QString m_audioName;
    QString m_logTime;
    QString m_userName;
    QString m_plat = QStringLiteral("S");
    QSet<QString> m_usersInRoom;
    QString m_address;
    QString m_previousAddress;
    QString m_lessonTimeRange;
    int m_port = 5122;
    QString m_md5Pwd;             // secret
    QString m_osName;
    QString m_mobileNo;
    QString m_deviceInfo;
    QString m_channelText = QStringLiteral("1");
    QString m_preferredIp;
    QMap<QString, QPair<QString, QString>> m_userStatus;  // user id -> (camera, microphone)
    QString m_lat;
    QString m_lng;
    int m_lessonDuration = 0;
    double midHeight = 0;
    double midWidth = 0;
    double fullWidth = 0;
    double fullHeight = 0;
    QString m_programName;
    QString m_programPath;
    QString m_logFilePath;
    QString m_extraLogFilePath;
    QJsonObject m_lessonJson;
    QJsonArray m_lessonJsonArray;
    QString m_apiUrl;
    QString m_studyUrl;
    bool m_cloudLessonFlag = false;
    bool m_couldUseNewBoard = true;
    QString m_teacherVersion;

protected:
    // The rows a program varies: the connection document, the lesson "data"
    // and one student entry. Each default is the sit-in's.
    virtual void readConnection(const QJsonObject &doc);
    virtual void readLesson(const QJsonObject &data);
    virtual void readStudent(const QJsonObject &entry);
};

} // namespace onetoone_sitin
