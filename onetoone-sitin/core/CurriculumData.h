/*
 * Offers the lesson to the screen in two forms: invokable methods, many of them taking a user id,
 * and properties for what needs no argument. Apart from beginClassTimeData the properties have no
 * change signal, so a binding is not evaluated again by itself, and a name that follows a request
 * is as current as its last read. Both forms end in the same shared record and state, which must
 * be filled before the answers mean anything.
 */
#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

namespace onetoone_sitin {

// The screen's questions about the one-to-one lesson and its participants,
// answered from the launch record and the run-time state at the moment of
// the call. "0" as a user id is the own user. Keeps nothing of its own.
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
    Q_PROPERTY(QStringList listAllUserId READ listAllUserId CONSTANT)
    Q_PROPERTY(int subjectId READ subjectId CONSTANT)
    Q_PROPERTY(int lessonType READ lessonType CONSTANT)
    Q_PROPERTY(int applicationType READ applicationType CONSTANT)
public:
    explicit CurriculumData(QObject *parent = nullptr);

    Q_INVOKABLE QString getUserName(QString userId);
    // The answer arrives through sigListAllUserId, so a caller has to be connected before it
    // calls.
    Q_INVOKABLE void getListAllUserId();
    Q_INVOKABLE QString getUserUrl(QString userId);
    // The result is text: in a script "0" is a non-empty string and counts as true, so compare it
    // with "1" instead of testing it directly.
    Q_INVOKABLE QString justUserOnline(QString userId);
    Q_INVOKABLE QString getIsVideo();
    Q_INVOKABLE QString isTeacher(QString userId);
    Q_INVOKABLE QString getUserBrushPermissions();
    // Reduced to "1" or "0" for the given user, while getUserBrushPermissions passes on the stored
    // text unchanged.
    Q_INVOKABLE QString getUserIdBrushPermissions(QString userId);
    Q_INVOKABLE QString getUserType(QString userId);
    Q_INVOKABLE QString getCurrentUserType();
    Q_INVOKABLE bool justTeacherOnline();
    Q_INVOKABLE bool justAStundentOnline();
    Q_INVOKABLE QString getStartClassTimelen();
    Q_INVOKABLE bool justIsStartClass();
    Q_INVOKABLE bool isUserPagePermissions();
    // Accepts "0" for the own user, and gives "1" for a user whose status is not known yet;
    // getUserPhone follows the same rules.
    Q_INVOKABLE QString getUserCamcera(QString userId);
    Q_INVOKABLE QString getUserPhone(QString userId);
    Q_INVOKABLE QString getUserChanncel();
    // Comes from the settings file and not from the lesson record.
    Q_INVOKABLE QStringList getAllIpList();
    Q_INVOKABLE bool getAuthType();
    Q_INVOKABLE bool isAutoDisconnectServer();

    QString curriculumName() const;
    QString startToEndTime() const;
    int beginClassTimeData() const;
    // Stored without the change signal.
    void setBeginClassTimeData(int value);
    QString studentName() const;
    QString flipStudentName() const;
    // Narrower than the other request names: a leaving student who is not of type "A" gives an
    // empty text.
    QString exitStudentName() const;
    QString applyExitStudentName() const;
    QString enterRoomRequestName() const;
    QString droppedRoomName() const;
    QString cameraStatusName() const;
    int courseTimeTotalLength() const;
    QString curriculumId() const;
    QStringList listAllUserId() const;
    int subjectId() const;
    int lessonType() const;
    int applicationType() const;

signals:
    void beginClassTimeDataChanged();
    // Carries the teacher's id, then "0", then the students' ids.
    void sigListAllUserId(QStringList list);

private:
    // The realName of the listed student with that id; typeA: only of type "A".
    static QString studentNameOf(const QString &userId, bool typeA = false);
    static QString resolved(const QString &userId);
};

} // namespace onetoone_sitin
