#pragma once
#include "RosterFace.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>

class LuQosManager;
class SettingFile;
class StudentData;
class TemporaryParameter;

// The lesson and its participants as QML reads them. Keeps nothing: every
// answer is read at call time from the records the message layer writes.
// User id "0" is the own user.
class CurriculumData : public RosterFace
{
    Q_OBJECT
    Q_PROPERTY(QString curriculumName READ getCurriculumName)
    Q_PROPERTY(QString startToEndTime READ getStartToEndTime)
    Q_PROPERTY(QString studentName READ getStudentName)
    Q_PROPERTY(QString flipStudentName READ getFlipStudentName)
    Q_PROPERTY(QString exitStudentName READ getExitStudentName)
    Q_PROPERTY(QString applyExitStudentName READ getApplyExitStudentName)
    Q_PROPERTY(QString enterRoomRequestName READ getEnterRoomRequestName)
    Q_PROPERTY(QString droppedRoomName READ getDroppedRoomName)
    Q_PROPERTY(QString cameraStatusName READ getCameraStatusName)
    Q_PROPERTY(int courseTimeTotalLength READ getCourseTimeTotalLength)
    Q_PROPERTY(QString curriculumId READ getCurriculumId)
    Q_PROPERTY(QStringList listAllUserId READ getListAllUserIdValue)
    Q_PROPERTY(QString lessonType READ getLessonType)

public:
    explicit CurriculumData(QObject *parent = nullptr);
    // Null pointers stand for the process-wide record and the room state the
    // program handed in (RoomState::current()); tests pass their own.
    CurriculumData(StudentData *lesson, TemporaryParameter *state, SettingFile *settings,
                   LuQosManager *qos, QObject *parent = nullptr);

    QString getCurriculumName() const;
    QString getExitStudentName() const;
    QString getDroppedRoomName() const;
    QString getCameraStatusName() const;
    QStringList getListAllUserIdValue() const;
    QString getLessonType() const;

    Q_INVOKABLE QString getUserName(const QString &userId) const;
    Q_INVOKABLE void getListAllUserId();
    Q_INVOKABLE QString justUserOnline(const QString &userId) const;
    Q_INVOKABLE QString isTeacher(const QString &userId) const;
    Q_INVOKABLE QString getUserType(const QString &userId) const;
    Q_INVOKABLE QString getCurrentUserType() const;
    Q_INVOKABLE QString getStartClassTimelen() const;
    Q_INVOKABLE QStringList getAllIpList() const;
    Q_INVOKABLE bool getAuthType() const;
    Q_INVOKABLE bool isAutoDisconnectServer() const;
    Q_INVOKABLE QString getCurrentUserId() const;
    Q_INVOKABLE int getUserUid(const QString &userId) const;
    Q_INVOKABLE QString getUserUpStatus(const QString &userId) const;
    Q_INVOKABLE QString getUserPicture(const QString &userId) const;
    Q_INVOKABLE QJsonArray getRosterInfo() const;
    Q_INVOKABLE QString getRewardNum(const QString &userId) const;
    Q_INVOKABLE void addFeedbackInfo(const QString &feedbackTest);
    Q_INVOKABLE QJsonArray getAllStudentInfo() const;
    Q_INVOKABLE QString getCurrentIp() const;
    Q_INVOKABLE QString getCurrentToken() const;

private:
    StudentData *lesson() const;
    Roster roster() const override;
    TemporaryParameter *state() const override;
    SettingFile *settings() const;
    LuQosManager *qos() const;

    // First of the other students with that id, through the record's index.
    const Student *findStudent(const QString &userId) const override;

    StudentData *m_lesson = nullptr;
    TemporaryParameter *m_state = nullptr;
    SettingFile *m_settings = nullptr;
    LuQosManager *m_qos = nullptr;
};
