#pragma once
#include "QosEventTable.h"

#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include <functional>

class QNetworkReply;
class QTimer;

namespace onetoone_sitin {

// What the one-to-one reporters share: the launch data, the common fields,
// the record builder over the event table, the queue with its push cycle to
// the collection endpoint, the buffer file "crash.dll", the server-time
// difference and the crash record handed to the crash handler. Each reporter
// is a subclass that names itself in its log lines and offers its slots.
class QosReporterCore : public QObject
{
    Q_OBJECT
public:
    struct Config
    {
        QString bufferFile = QStringLiteral("crash.dll");      // in the working directory
        QString environmentFile = QStringLiteral("Dodud.dll"); // in the working directory
        QString formalHost; // empty: setting Reporting/qosFormalHost
        QString testHost;   // empty: setting Reporting/qosTestHost
        QString apiBase;    // host and "/v2.4"; empty: setting Environment/defaultApiUrl
        int pumpIntervalMs = 200;
        int timeRequestTimeoutMs = 15000;
        int pushTimeoutMs = 15000;
        std::function<qint64()> clockMs; // local ms since 1970; empty: now
        bool armCrashRecord = true;      // hand the crash record to the crash handler
    };

    static constexpr int kMaxNotFoundReplies = 20;

    // The crash record of an event before any reporter exists (only the
    // event's own fields), armed in the crash handler for the buffer file.
    static bool armEarlyCrashRecord(const QString &bufferFile = QStringLiteral("crash.dll"));

    QString pushUrl() const { return m_pushUrl; }
    QString apiBase() const { return m_apiBase; }
    QStringList pendingRecords() const { return m_pendingRecords; }
    QString recordInFlight() const { return m_recordInFlight; }
    int notFoundCount() const { return m_notFoundCount; }
    bool pushing() const;
    QJsonObject lessonData() const { return m_lessonData; }
    QJsonObject connectionData() const { return m_connectionData; }
    QString userType() const { return m_userType; }
    // The crash record's text as the crash handler holds it, holes included.
    QByteArray crashRecordTemplate() const;

    // Routines of both reporters.
    void getPushUrl();
    void getDeviceInfo();
    QString getNetType() const;
    QString getMacString() const;
    void readLocalBuffer();
    void requestTimeDifference();
    void postRecord(const QByteArray &body);

protected:
    QosReporterCore(const QString &className, QosEventTable::Variant variant, const Config &config,
                    QObject *parent);

    void initCore(const QString &initData, const QString &userType);
    QString getPushMsg(const QString &msgHeaderType, const QJsonObject &msgData) const;
    QJsonObject getBasicJsonData() const;
    void queueRecord(const QString &msgHeaderType, const QJsonObject &msgData);
    void pushStep();
    void handleReply(QNetworkReply *reply);
    void writeBuffer(const QString &msgHeaderType, const QJsonObject &msgData);

    qint64 timeDifference() const { return m_timeDifference; }
    bool changeChannel() const { return m_changeChannel; }
    void storeChangeChannel(bool on) { m_changeChannel = on; }
    QString newJoinMicActionId();
    QString joinMicActionId() const { return m_joinMicActionId; }
    QString h5NeedBasicData() const;
    QJsonObject commonFields() const { return m_commonFields; }

private:
    qint64 nowMs() const;
    QJsonObject recordObject(const QString &msgHeaderType, const QJsonObject &msgData,
                             const QJsonValue &actionTime, QString *sentName) const;
    void armCrashRecord() const;

    QString m_className;
    QosEventTable::Variant m_variant;
    Config m_config;

    QJsonObject m_lessonData;
    QJsonObject m_connectionData;
    QStringList m_pendingRecords;
    QString m_pushUrl;
    QTimer *m_pushTimer = nullptr;
    QString m_recordInFlight;
    QString m_userType;
    QString m_deviceInfo;
    QString m_osVersion;
    QString m_apiBase;
    qint64 m_timeDifference = 0;
    QJsonObject m_commonFields;
    bool m_changeChannel = false;
    int m_notFoundCount = 0;
    QString m_joinMicActionId = QStringLiteral("123456");
};

} // namespace onetoone_sitin
