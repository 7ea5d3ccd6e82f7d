#pragma once
#include "QosRecordSender.h"

#include <QJsonObject>
#include <QMap>
namespace lumopingback { class PingbackManager; }

// The process-wide quality-of-service reporter: maps every event to a usage
// record, and pushes the crash record an earlier run left in "crash.dll" to
// the collection endpoint until it is accepted.
class LuQosManager : public QosRecordSender
{
    Q_OBJECT
public:
    // Empty hosts: settings Reporting/qosFormalHost and Reporting/qosTestHost.
    struct Config : QosRecordSender::Settings {
        lumopingback::PingbackManager *sender = nullptr; // empty: the process-wide sender
    };

    static LuQosManager *getInstance();

    // Both block for the server-time request (at most timeRequestTimeoutMs).
    explicit LuQosManager(QObject *parent = nullptr);
    explicit LuQosManager(const Config &config, QObject *parent = nullptr);
    ~LuQosManager() override;

    void initQosManager(const QString &initData, const QString &userType);
    virtual void addBePushedMsg(const QString &msgHeaderType, const QJsonObject &msgData);

    // Maps one event and sends its usage record.
    void getPushMsg(const QString &msgHeaderType, const QJsonObject &msgData);
    QMap<QString, QString> getBasicJsonData();
    void registerLiveEvents();
    void registerClassroomInfo(const QString &serverip);

    QString getNetType() const;
    QString getMacString() const;

    QString lessonId() const { return m_lessonId; }
    QMap<QString, QString> basicData() const { return m_basicData; }
    int failureCount() const { return m_failureCount; }

private:
    lumopingback::PingbackManager *sender() const;

    void answered(QNetworkReply *reply) override;

    lumopingback::PingbackManager *m_sender = nullptr;
    QMap<QString, QString> m_basicData;
    int m_failureCount = 0;
    QString m_lessonId;
};
