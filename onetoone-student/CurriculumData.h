#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

namespace onetoone_student {

class StudentData;

// The student window's questions about the lesson and its people (QML type
// CurriculumData 1.0). Keeps nothing: every answer is read from the
// one-to-one records when asked.
class CurriculumData : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString curriculumName READ curriculumName CONSTANT)
    Q_PROPERTY(QString startToEndTime READ startToEndTime CONSTANT)
    Q_PROPERTY(int beginClassTimeData READ beginClassTimeData WRITE setBeginClassTimeData NOTIFY beginClassTimeDataChanged)
    Q_PROPERTY(QString studentName READ studentName CONSTANT)
    Q_PROPERTY(QString flipStudentName READ flipStudentName CONSTANT)
    Q_PROPERTY(QString exitStudentName READ exitStudentName CONSTANT)
    Q_PROPERTY(QString applyExitStudentName READ applyExitStudentName CONSTANT)
    Q_PROPERTY(QString enterRoomRequestName READ enterRoomRequestName CONSTANT)
    Q_PROPERTY(QString droppedRoomName READ droppedRoomName CONSTANT)
    Q_PROPERTY(QString cameraStatusName READ cameraStatusName CONSTANT)
    Q_PROPERTY(int courseTimeTotalLength READ courseTimeTotalLength CONSTANT)
    Q_PROPERTY(QString curriculumId READ curriculumId CONSTANT)
    Q_PROPERTY(QStringList listAllUserId READ listAllUserIdValue CONSTANT)
    Q_PROPERTY(int subjectId READ subjectId CONSTANT)
    Q_PROPERTY(int lessonType READ lessonType CONSTANT)
    Q_PROPERTY(int applicationType READ applicationType CONSTANT)
public:
    explicit CurriculumData(QObject *parent = nullptr);

    QString curriculumName() const;
    QString startToEndTime() const;
    int beginClassTimeData() const;
    // Stored for the run; no change is signalled.
    void setBeginClassTimeData(int value);
    QString studentName() const;
    QString flipStudentName() const;
    QString exitStudentName() const;
    QString applyExitStudentName() const;
    QString enterRoomRequestName() const;
    QString droppedRoomName() const;
    QString cameraStatusName() const;
    int courseTimeTotalLength() const;
    QString curriculumId() const;
    // The teacher, "0" for the student, then the listed students.
    QStringList listAllUserIdValue() const;
    int subjectId() const;
    int lessonType() const;
    int applicationType() const;

    // "0" stands for the student everywhere an id is asked.
    Q_INVOKABLE QString getUserName(QString userId) const;
    Q_INVOKABLE void getListAllUserId();
    Q_INVOKABLE QString getUserUrl(QString userId) const;
    Q_INVOKABLE QString justUserOnline(QString userId) const;
    Q_INVOKABLE QString getIsVideo() const;
    Q_INVOKABLE QString isTeacher(QString userId) const;
    Q_INVOKABLE QString getUserBrushPermissions() const;
    Q_INVOKABLE QString getUserIdBrushPermissions(QString userId) const;
    Q_INVOKABLE QString getUserType(QString userId) const;
    Q_INVOKABLE QString getCurrentUserType() const;
    Q_INVOKABLE bool justTeacherOnline() const;
    Q_INVOKABLE bool justAStundentOnline() const;
    Q_INVOKABLE QString getStartClassTimelen() const;
    Q_INVOKABLE bool justIsStartClass() const;
    Q_INVOKABLE bool isUserPagePermissions() const;
    Q_INVOKABLE QString getUserCamcera(QString userId) const;
    Q_INVOKABLE QString getUserPhone(QString userId) const;
    Q_INVOKABLE QString getUserChanncel() const;
    Q_INVOKABLE QStringList getAllIpList() const;
    Q_INVOKABLE bool getAuthType() const;
    Q_INVOKABLE bool isAutoDisconnectServer() const;
    // Another teacher or an assistant is still in the room: the teacher's
    // leave is then no news for the student.
    Q_INVOKABLE bool justHasTeacherInRoom() const;

signals:
    void beginClassTimeDataChanged();
    void sigListAllUserId(QStringList list);

private:
    static StudentData *lesson();
    QString idOf(const QString &userId) const;
    QString nameOf(const QString &userId) const;
};

} // namespace onetoone_student
