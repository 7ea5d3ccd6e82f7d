#pragma once
#include "QosEventRecords.h"
#include "pc-common/qos/QosRecordSender.h"

#include <QJsonObject>

// The record reporter both one-to-one reporters are built on: every event
// becomes one JSON record (the common fields, the event's fields and the
// action time), queued without duplicates and pushed one at a time to the
// collection endpoint; a crash record goes to the buffer file instead and
// is queued first at the next start.
class QosRecordReporter : public QosRecordSender
{
    Q_OBJECT
public:
    struct Config : QosRecordSender::Settings
    {
        QString owner;              // the class named in the log lines
        QosEventRecords::Variant variant = QosEventRecords::Variant::Classroom;
    };

    // Blocks for the server-time request (at most its bound), with an empty token.
    explicit QosRecordReporter(const Config &config, QObject *parent = nullptr);

    void initQosManager(const QString &initData, const QString &userType);
    void addBePushedMsg(const QString &msgHeaderType, const QJsonObject &msgData);
    void writeMsgToLocalBuffer(const QString &msgHeaderType, const QJsonObject &msgData);
    qint64 getTimeDifference() const { return timeDifference(); }
    bool getIsChangeChannel() const { return m_changeChannel; }
    void setChangeChannelValue(bool isChangeChannels) { m_changeChannel = isChangeChannels; }
    QString makeJoinMicActionId();
    QString getJoinMicActionId() const { return m_joinMicActionId; }
    QString getH5NeedBasicData() const;

    // The record text of one event.
    QString getPushMsg(const QString &msgHeaderType, const QJsonObject &msgData) const;

    QJsonObject commonFields() const { return m_commonFields; }
    int notFoundCount() const { return m_notFoundCount; }

private:
    QJsonObject getBasicJsonData() const;
    void enqueue(const QString &record);

    void answered(QNetworkReply *reply) override;

    QosEventRecords::Variant m_variant;
    QJsonObject m_commonFields;
    bool m_changeChannel = false;
    int m_notFoundCount = 0;
    QString m_joinMicActionId = QStringLiteral("123456");
};
