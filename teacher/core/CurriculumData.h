#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

class LuQosManager;
class StudentData;
class TemporaryParameter;

// What the teacher's screens read about the lesson, the roster and each
// participant's rights. It keeps nothing: every call reads the lesson record
// and the maps the class messages keep. The user id "0" is the teacher.
class CurriculumData : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString curriculumName READ curriculumName CONSTANT)
    Q_PROPERTY(QString startToEndTime READ startToEndTime CONSTANT)
    Q_PROPERTY(QString curriculumId READ curriculumId CONSTANT)
    // Read by the classroom's video strip, which the teacher's strip builds on.
    Q_PROPERTY(int courseTimeTotalLength READ courseTimeTotalLength CONSTANT)
    Q_PROPERTY(QString lessonType READ lessonType CONSTANT)
public:
    // QML: the process-wide records.
    explicit CurriculumData(QObject *parent = nullptr);
    // qos null: no feedback report.
    CurriculumData(StudentData *record, TemporaryParameter *state, LuQosManager *qos, QObject *parent = nullptr);

    QString curriculumName() const;
    QString startToEndTime() const;
    QString curriculumId() const;
    int courseTimeTotalLength() const;
    QString lessonType() const;

    Q_INVOKABLE QString getUserName(const QString &userId) const;
    Q_INVOKABLE QString getUserUrl(const QString &userId) const;
    Q_INVOKABLE QString justUserOnline(const QString &userId) const;
    Q_INVOKABLE QString getIsVideo() const;
    Q_INVOKABLE QString isTeacher(const QString &userId) const;
    Q_INVOKABLE QString getUserIdBrushPermissions(const QString &userId) const;
    Q_INVOKABLE QString getCurrentUserType() const;
    Q_INVOKABLE bool justTeacherOnline() const;
    Q_INVOKABLE QString getUserCamcera(const QString &userId) const;
    Q_INVOKABLE QString getUserUpStatus(const QString &userId) const;
    Q_INVOKABLE QString getUserPhone(const QString &userId) const;
    Q_INVOKABLE QString getUserChanncel() const;
    Q_INVOKABLE QJsonObject getUserInfo(const QString &userId) const;
    Q_INVOKABLE QJsonArray getRosterInfo() const;
    Q_INVOKABLE qlonglong getCurrentStartTime() const;
    Q_INVOKABLE bool addFeedbackInfo(const QString &feedbackTest);
    Q_INVOKABLE bool isAttend(const QString &userId) const;
    Q_INVOKABLE QString getCurrentIp() const;
    Q_INVOKABLE QString getCurrentToken() const;
    // The running user's own id (the board item asks it when a right changes).
    Q_INVOKABLE QString getCurrentUserId() const;

    // What the video strip reads per tile. The strip starts with the teacher's
    // own tile ("0"); students join it as they enter.
    Q_INVOKABLE void getListAllUserId();
    Q_INVOKABLE int getUserUid(const QString &userId) const;
    Q_INVOKABLE QString getUserPicture(const QString &userId) const;
    Q_INVOKABLE QString getRewardNum(const QString &userId) const;

signals:
    void sigListAllUserId(QStringList list);

private:
    // "0" stands for the own participant record.
    QString ownIdFor(const QString &userId) const;

    StudentData *m_record;
    TemporaryParameter *m_state;
    LuQosManager *m_qos;
};
