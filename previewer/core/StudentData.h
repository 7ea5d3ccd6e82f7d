#pragma once
#include "classroom/core/Student.h"
#include "classroom/core/Teacher.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>

class QJsonObject;
class SettingFile;

namespace previewer {

// Six texts each, the last two "1": the classroom's records.
using Student = ::Student;
using Teacher = ::Teacher;

// The previewer's launch record, filled from courware.ini. It takes part as
// the lesson's teacher. GUI thread only.
class StudentData
{
public:
    static StudentData *getInstance();

    // settings null: stuconfig.ini in the temp folder, when it exists.
    explicit StudentData(SettingFile *settings = nullptr);
    virtual ~StudentData();
    StudentData(const StudentData &) = delete;
    StudentData &operator=(const StudentData &) = delete;

    // The whole launch text: lesson document, "###", launch parameters.
    void setDocumentParsing(const QString &text);

    // The camera/microphone map: "1" for an id it does not hold, whose
    // updates are then not stored.
    QString getUserVideoStatus(const QString &userId) const;
    QString getUserAudioStatus(const QString &userId) const;
    void setUserVideoStatus(const QString &userId, const QString &status);
    void setUserAudioStatus(const QString &userId, const QString &status);

    QList<Student> m_studentList;
    Teacher m_teacher;
    QString m_lessonId;
    QString m_apiVersion;
    QString m_appVersion;
    QString m_token;            // secret: memory only
    QString m_lessonTitle;
    QString m_qqSign;           // secret
    QString m_channelKey;
    QString m_audioName;
    QString m_logTime;
    QString m_userName;
    QString m_lessonStatus;
    QSet<QString> m_usersInRoom;
    bool m_someoneEntered = false; // someone else has entered the room
    QString m_address;
    QString m_lessonTimeText;
    QString m_lessonType;
    int m_port = 0;
    int m_udpPort = 5120;
    bool m_tcpMode = true;
    Student m_selfInfo;
    QString m_md5Pwd;           // secret: the room entry only
    QString m_osName;
    QString m_mobileNo;
    QString m_deviceInfo;
    QString m_channelFlagA = QStringLiteral("1");
    QString m_channelFlagB = QStringLiteral("0");
    QString m_preferredAddress;
    QMap<QString, QPair<QString, QString>> m_userStatus; // user id -> (camera, microphone)
    QString m_lat;
    QString m_lng;
    int m_lessonLength = 0;     // minutes
    double midHeight = 0;
    double midWidth = 0;
    double fullWidth = 0;
    double fullHeight = 0;
    QString m_programName;
    QString m_programPath;
    QString m_logFilePath;

private:
    void readParameters(const QJsonObject &parameters, QString *id);
    void readLesson(const QJsonObject &data);
};

} // namespace previewer
