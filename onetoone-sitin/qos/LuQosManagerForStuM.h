#pragma once
#include "QosRecordReporter.h"

#include <QJsonObject>
#include <QObject>

class QNetworkReply;

// The student reporter of the home application: the one-to-one record
// reporter with its own collection hosts, whose "enterClassroomFinished"
// carries no server fields. Only the home constructs it.
class LuQosManagerForStuM : public QObject
{
    Q_OBJECT
public:
    static LuQosManagerForStuM *getInstance();

    // The hosts of the settings Reporting/stuQosFormalHost and stuQosTestHost.
    static QosRecordReporter::Config defaultConfig();

    // Both block for the server-time request.
    explicit LuQosManagerForStuM(QObject *parent = nullptr);
    explicit LuQosManagerForStuM(QosRecordReporter::Config config, QObject *parent = nullptr);

    QosRecordReporter *reporter() const { return m_reporter; }

public slots:
    void initQosManager(QString initData, QString userType);
    void addBePushedMsg(QString msgHeaderType, QJsonObject msgData);
    void checkPushMsgToServe();
    void onPushMsgToServerReply(QNetworkReply *reply);
    void writeMsgToLocalBuffer(QString msgHeaderType, QJsonObject msgData);
    qlonglong getTimeDifference();
    bool getIsChangeChannel();
    void setChangeChannelValue(bool isChangeChannels);
    QString makeJoinMicActionId();
    QString getJoinMicActionId();
    QString getH5NeedBasicData();

private:
    QosRecordReporter *m_reporter = nullptr;
};
