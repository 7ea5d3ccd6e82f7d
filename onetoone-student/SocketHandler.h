#pragma once
#include "onetoone-sitin/link/SocketHandler.h"

class QTimer;

namespace onetoone_student {

class LuCloudClassManagerAdapter;

// The one-to-one session's intervals with the student's two more.
struct StudentSessionTiming : onetoone_sitin::SessionTiming
{
    int answerMs = 15000;      // the answer resubmit
    int joinTimeOutMs = 30000; // no room entry answer by then: reported
    // Server time minus local time, ms; unset: 0.
    std::function<qint64()> serverTimeDifference;
};

// The student's message handler: the one-to-one session with the
// student's enterRoom frame, the join time-out, the page remembered per
// lesson-plan column, the answer resubmit and its own lesson-plan adapter,
// created before anything else.
class SocketHandler : public onetoone_sitin::SocketHandler
{
    Q_OBJECT
public:
    using Timing = StudentSessionTiming;

    explicit SocketHandler(QObject *parent = nullptr, MessageTransport *transport = nullptr,
                           const Timing &timing = Timing(), const Reporter &reporter = Reporter());
    ~SocketHandler() override;

    bool enterRoomAnswered() const { return m_enterRoomAnswered; }
    bool classFinished() const { return m_classFinished; }
    LuCloudClassManagerAdapter *lessonPlanAdapter() const;
    QTimer *answerTimer() const { return m_answerTimer; }

public slots:
    // The page a lesson-plan column was left at; 1 for one never opened.
    int getCurrentCoursewarePage(const QString &planId, const QString &columnId) const;
    void socketTimeOut();
    void reSubmitAnswer();

signals:
    void sigStudentEndClass(QString userId);

protected:
    QString buildEnterRoomMsg() const override;
    void entryAnswered(const QJsonObject &content, const QString &number) override;
    bool parseClassCommand(const QString &domain, const QString &command, const QJsonValue &content,
                           const QString &number, const QString &senderId) override;

private:
    void onExitRoom(const QString &userId);
    void onC2cDelay(const QJsonObject &content);
    void storeUserTypes(const QJsonArray &entries);

    std::function<qint64()> m_serverTimeDifference;
    bool m_enterRoomAnswered = false;
    bool m_classFinished = false;
    QTimer *m_socketTimeOutTimer = nullptr;
    QTimer *m_answerTimer = nullptr;
};

} // namespace onetoone_student
