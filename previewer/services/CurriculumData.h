#pragma once
#include "classroom/core/RosterFace.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

class SettingFile;
class TemporaryParameter;

namespace previewer {

class StudentData;

// The lesson, its participants and their rights as the previewer's views
// read them (QML type CurriculumData 1.0). Keeps nothing: every answer is
// read at call time from the launch record, the board's run-time values and
// the settings file. "0" is the viewer's own record (the teacher).
class CurriculumData : public RosterFace
{
    Q_OBJECT
    // The launch record is read before the window loads and never changes
    // after: its values are constant for every binding.
    Q_PROPERTY(QString curriculumName READ getCurriculumName CONSTANT)
    Q_PROPERTY(QString startToEndTime READ getStartToEndTime CONSTANT)
    Q_PROPERTY(QString studentName READ getStudentName CONSTANT)
    Q_PROPERTY(QString flipStudentName READ getFlipStudentName)
    Q_PROPERTY(QString exitStudentName READ getExitStudentName)
    Q_PROPERTY(QString applyExitStudentName READ getApplyExitStudentName)
    Q_PROPERTY(QString enterRoomRequestName READ getEnterRoomRequestName)
    Q_PROPERTY(QString droppedRoomName READ getDroppedRoomName)
    Q_PROPERTY(QString cameraStatusName READ getCameraStatusName)
    Q_PROPERTY(int courseTimeTotalLength READ getCourseTimeTotalLength CONSTANT)
    Q_PROPERTY(QString curriculumId READ getCurriculumId CONSTANT)
    Q_PROPERTY(QStringList listAllUserId READ getListAllUserIdValue CONSTANT)

public:
    explicit CurriculumData(QObject *parent = nullptr);
    // Null pointers stand for the process-wide records (no settings file: none read).
    CurriculumData(StudentData *lesson, TemporaryParameter *state, SettingFile *settings, QObject *parent = nullptr);

    QString getCurriculumName() const;
    QString getExitStudentName() const;
    QString getDroppedRoomName() const;
    QString getCameraStatusName() const;
    QStringList getListAllUserIdValue() const;

    Q_INVOKABLE QString getUserName(const QString &userId) const;
    Q_INVOKABLE void getListAllUserId();
    Q_INVOKABLE QString justUserOnline(const QString &userId) const;
    Q_INVOKABLE QString isTeacher(const QString &userId) const;
    Q_INVOKABLE QString getUserType(const QString &userId) const;
    Q_INVOKABLE QString getCurrentUserType() const;
    Q_INVOKABLE QString getStartClassTimelen() const;
    Q_INVOKABLE QStringList getAllIpList() const;
    Q_INVOKABLE QJsonObject getUserInfo(const QString &userId) const;
    Q_INVOKABLE QString getLessonType() const;

private:
    StudentData *lesson() const;
    Roster roster() const override;
    TemporaryParameter *state() const override;
    SettingFile *settings() const;
    QJsonObject infoOf(const QString &userId, const QString &name, const QString &headPicture) const;

    StudentData *m_lesson = nullptr;
    TemporaryParameter *m_state = nullptr;
    SettingFile *m_settings = nullptr;
    bool m_ownSettings = false;
};

} // namespace previewer
