#pragma once
#include "QosEventRecords.h"

#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include <functional>

class QNetworkReply;
class QTimer;

// The record reporter both one-to-one reporters are built on: every event
// becomes one JSON record (the common fields, the event's fields and the
// action time), queued without duplicates and pushed one at a time to the
// collection endpoint; a crash record goes to the buffer file instead and
// is queued first at the next start.
class QosRecordReporter : public QObject
{
    Q_OBJECT
public:
    struct Config
    {
        QString owner;              // the class named in the log lines
        QosEventRecords::Variant variant = QosEventRecords::Variant::Classroom;
        QString environmentFile;    // empty: "Dodud.dll" beside the program
        QString bufferFile;         // empty: "crash.dll" in the working directory
        QString formalHost;         // collection hosts (https, path "/client")
        QString testHost;
        QString apiAddress;         // host and "/v2.4", no scheme; empty: setting Environment/defaultApiUrl
        int pumpIntervalMs = 200;
        int timeRequestTimeoutMs = -1; // below 0: setting Reporting/serverTimeWaitMs, else 15000
        int pushTimeoutMs = 15000;
        std::function<qint64()> clockMs; // local ms since 1970; empty: now
    };

    static constexpr int kMaxNotFoundReplies = 20;

    // Blocks for the server-time request (at most its bound), with an empty token.
    explicit QosRecordReporter(const Config &config, QObject *parent = nullptr);

    void initQosManager(const QString &initData, const QString &userType);
    void addBePushedMsg(const QString &msgHeaderType, const QJsonObject &msgData);
    void checkPushMsgToServe();
    void onPushMsgToServerReply(QNetworkReply *reply);
    void writeMsgToLocalBuffer(const QString &msgHeaderType, const QJsonObject &msgData);
    qint64 getTimeDifference() const { return m_timeDifference; }
    bool getIsChangeChannel() const { return m_changeChannel; }
    void setChangeChannelValue(bool isChangeChannels) { m_changeChannel = isChangeChannels; }
    QString makeJoinMicActionId();
    QString getJoinMicActionId() const { return m_joinMicActionId; }
    QString getH5NeedBasicData() const;

    // The record text of one event.
    QString getPushMsg(const QString &msgHeaderType, const QJsonObject &msgData) const;

    QJsonObject commonFields() const { return m_commonFields; }
    QJsonObject lessonData() const { return m_lessonData; }
    QJsonObject connectionData() const { return m_connectionData; }
    QStringList pendingRecords() const { return m_pendingRecords; }
    QString recordInFlight() const { return m_recordInFlight; }
    QString pushUrl() const { return m_pushUrl; }
    QString apiAddress() const { return m_apiAddress; }
    QString userType() const { return m_userType; }
    int notFoundCount() const { return m_notFoundCount; }
    bool isPumping() const;

private:
    void getPushUrl();
    void readLocalBuffer();
    QJsonObject getBasicJsonData() const;
    void requestTimeDifference();
    void enqueue(const QString &record);
    qint64 nowMs() const;

    Config m_config;
    QJsonObject m_lessonData;
    QJsonObject m_connectionData;
    QStringList m_pendingRecords;
    QString m_pushUrl;
    QTimer *m_pumpTimer = nullptr;
    QString m_recordInFlight;
    bool m_inFlight = false;
    QString m_userType;
    QString m_deviceInfo;
    QString m_osVersion;
    QString m_apiAddress;
    qint64 m_timeDifference = 0;
    QJsonObject m_commonFields;
    bool m_changeChannel = false;
    int m_notFoundCount = 0;
    QString m_joinMicActionId = QStringLiteral("123456");
};
