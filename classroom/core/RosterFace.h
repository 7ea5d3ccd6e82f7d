#pragma once
#include "RosterQueries.h"
#include "Student.h"
#include "Teacher.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class TemporaryParameter;

// What every program's CurriculumData answers the same way, over the
// participants of its launch record and the room's run-time state: each
// program says where those live, and answers the rest by its own rules.
// User id "0" is the own user.
class RosterFace : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int beginClassTimeData READ getBeginClassTimeData WRITE setBeginClassTimeData NOTIFY beginClassTimeDataChanged)

public:
    // The lesson as a program's launch record holds it.
    struct Roster
    {
        const QString &lessonId;
        const QString &lessonTime;
        int lessonMinutes;
        const QList<Student> &students;
        const Teacher &teacher;
        const Student &self;
        const QSet<QString> &inRoom;
        const RosterQueries::AvStates &avStates;
    };

    int getBeginClassTimeData() const;
    // Does not notify, as the views expect.
    void setBeginClassTimeData(int value);
    QString getStartToEndTime() const;
    int getCourseTimeTotalLength() const;
    QString getCurriculumId() const;
    QString getStudentName() const;
    QString getFlipStudentName() const;
    QString getApplyExitStudentName() const;
    QString getEnterRoomRequestName() const;

    Q_INVOKABLE QString getUserUrl(const QString &userId) const;
    Q_INVOKABLE QString getIsVideo() const;
    Q_INVOKABLE QString getUserBrushPermissions() const;
    Q_INVOKABLE QString getUserIdBrushPermissions(const QString &userId) const;
    Q_INVOKABLE bool justTeacherOnline() const;
    Q_INVOKABLE bool justAStundentOnline() const;
    Q_INVOKABLE bool justIsStartClass() const;
    Q_INVOKABLE bool isUserPagePermissions() const;
    Q_INVOKABLE QString getUserCamcera(const QString &userId) const;
    Q_INVOKABLE QString getUserPhone(const QString &userId) const;
    Q_INVOKABLE QString getUserChanncel() const;

signals:
    void beginClassTimeDataChanged();
    void sigListAllUserId(QStringList list);

protected:
    explicit RosterFace(QObject *parent = nullptr);

    virtual Roster roster() const = 0;
    virtual TemporaryParameter *state() const = 0;
    // The first student of that id; null when none.
    virtual const Student *findStudent(const QString &userId) const;
    QString nameOf(const QString &userId) const;
    // The own user's id for "0", any other id as it is.
    QString ownIdFor(const QString &userId) const;
};
