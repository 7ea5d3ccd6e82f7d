/*
 * Gives QML a flat set of callable methods over the quality-of-service reporter, taking only
 * strings, ints and bools so that no JSON has to be built on the calling side. The public methods
 * differ mainly in what they identify: the socket address alone, a student plus the address, or a
 * longer list of readings. The private helpers have matching shapes and take the event name as
 * their first argument. The manager pointer is the one member, and it is fixed through the
 * constructors.
 */
#pragma once
#include <QObject>
#include <QString>

// Forward declarations are enough here, because both types appear only as pointers or references.
class LuQosManager;
class QJsonObject;

// The front through which QML screens and classroom code report
// quality-of-service events: each method names one event and packs its
// arguments under fixed keys. Holds no state; every instance reports to one
// reporter (the process-wide one unless given another).
class LuQosApiMannager : public QObject
{
    Q_OBJECT
public:
    explicit LuQosApiMannager(QObject *parent = nullptr);
    explicit LuQosApiMannager(LuQosManager *manager, QObject *parent = nullptr);

    static LuQosApiMannager *getInstance();

    // QML finds these methods by name at run time, so renaming one or changing its parameters
    // breaks callers without a compile error.
    Q_INVOKABLE void clickClass(const QString &currentIp);
    Q_INVOKABLE void clickPointer(const QString &currentIp, bool isClick);
    Q_INVOKABLE void clickTimer(const QString &currentIp);
    Q_INVOKABLE void clickSelection(const QString &currentIp);
    Q_INVOKABLE void clickResponder(const QString &currentIp);
    Q_INVOKABLE void clickStuResponder();
    Q_INVOKABLE void clickStuResponderSuccess();
    Q_INVOKABLE void clickCountdown(const QString &currentIp);
    Q_INVOKABLE void clickReward(const QString &userId, const QString &currentIp);
    Q_INVOKABLE void clickAuthorization(const QString &userId, const QString &currentIp);
    Q_INVOKABLE void clickMute(const QString &userId, const QString &currentIp);
    Q_INVOKABLE void clickAullmute(const QString &currentIp);
    Q_INVOKABLE void clickGoingdown(const QString &userId, int status, const QString &currentIp);
    Q_INVOKABLE void responderIsSuccess(const QString &userId, bool ifSelected, const QString &currentIp);
    Q_INVOKABLE void networkQuality(const QString &lost, const QString &delay, const QString &currentIp);
    Q_INVOKABLE void enterClassroomSuccess(const QString &lessonStartTime, const QString &lessonEndTime,
                                           const QString &result, const QString &errMsg, const QString &currentIp);
    Q_INVOKABLE void JoinClassroom(const QString &lessonId, const QString &lessonType,
                                   const QString &lessonStartTime, const QString &lessonEndTime);
    Q_INVOKABLE void openCameraStatus(int status, const QString &currentIp);
    Q_INVOKABLE void socketDisconnect(const QString &errMsg, const QString &currentIp);
    // The six readings before currentIp have the names of six fields in the LUMaudioQuality row of
    // the event table. That row also lists sender_userid and sender_usertype, which are not
    // parameters here.
    Q_INVOKABLE void audioQuality(const QString &channel, const QString &sendLossRate, const QString &recvLossRate,
                                  const QString &receivedFrameRate, const QString &videoLost, const QString &audioLost,
                                  const QString &currentIp);
    Q_INVOKABLE void coursewareReport(const QString &url, const QString &downStartTime, const QString &downEndTime,
                                      const QString &fileName, const QString &fileType, const QString &downResult,
                                      const QString &currentIp);
    Q_INVOKABLE void registerClassroomInfo(const QString &serverip);

private:
    void report(const QString &event, const QJsonObject &data);
    void reportWithIp(const QString &event, const QString &currentIp);
    void reportStudent(const QString &event, const QString &userId, const QString &currentIp);
    LuQosManager *manager() const;

    // A plain pointer with no destructor declared to release it, so a manager passed in must
    // outlive this object. Null means none was given.
    LuQosManager *m_manager = nullptr;
};
