#pragma once
#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include <functional>

class QNetworkReply;
class QTimer;

// The push loop of the quality reporters: records wait in memory and go one
// at a time to the collection endpoint on a single-shot pump, the crash
// record an earlier run left is queued first, and the server's clock offset
// is read once at the start. What an answer means is each reporter's own.
class QosRecordSender : public QObject
{
    Q_OBJECT
public:
    struct Settings
    {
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

    QString pushUrl() const { return m_pushUrl; }
    QString apiAddress() const { return m_apiAddress; }
    qint64 timeDifference() const { return m_timeDifference; }
    QStringList pendingRecords() const { return m_pendingRecords; }
    QString recordInFlight() const { return m_recordInFlight; }
    QString userType() const { return m_userType; }
    QJsonObject lessonData() const { return m_lessonData; }
    QJsonObject connectionData() const { return m_connectionData; }
    bool isPumping() const;

    void getPushUrl();
    void getDeviceInfo();
    void readLocalBuffer();
    void requestTimeDifference();
    void postRecord(const QByteArray &body);

public slots:
    void checkPushMsgToServe();
    void onPushMsgToServerReply(QNetworkReply *reply);

protected:
    // Blocks for the server-time request (at most its bound), with an empty token.
    QosRecordSender(const Settings &settings, const QString &owner, QObject *parent);

    // The endpoint, device, buffered record and user type, then the lesson and
    // connection halves of "lesson###connection". False when the text has no
    // two halves; `lessonRead` tells whether the lesson half was JSON.
    bool startRecords(const QString &initData, const QString &userType, bool *lessonRead = nullptr);
    // The answer to the record in flight, which is no longer in flight.
    virtual void answered(QNetworkReply *reply) = 0;
    // The "result" of a reply that came through, logged.
    QString resultOf(QNetworkReply *reply) const;
    void pumpLater();
    qint64 nowMs() const;
    const QString &owner() const { return m_owner; }
    const Settings &settings() const { return m_settings; }

    QStringList m_pendingRecords;
    QString m_recordInFlight;
    QString m_deviceInfo;
    QString m_osVersion;

private:
    Settings m_settings;
    QString m_owner;
    QJsonObject m_lessonData;
    QJsonObject m_connectionData;
    QString m_pushUrl;
    QString m_apiAddress;
    QString m_userType;
    QTimer *m_pumpTimer = nullptr;
    bool m_inFlight = false;
    qint64 m_timeDifference = 0;
};
