#pragma once
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QStringList>

#include <functional>

class QNetworkReply;
class QTimer;
namespace lumopingback { class PingbackManager; }

// The process-wide quality-of-service reporter: maps every event to a usage
// record, and pushes the crash record an earlier run left in "crash.dll" to
// the collection endpoint until it is accepted.
class LuQosManager : public QObject
{
    Q_OBJECT
public:
    struct Config {
        QString environmentFile;    // empty: "Dodud.dll" beside the program
        QString bufferFile;         // empty: "crash.dll" in the working directory
        QString formalHost;         // empty: setting Reporting/qosFormalHost
        QString testHost;           // empty: setting Reporting/qosTestHost
        QString apiAddress;         // host and "/v2.4", no scheme; empty: setting Environment/defaultApiUrl
        int pumpIntervalMs = 200;
        int timeRequestTimeoutMs = -1; // below 0: setting Reporting/serverTimeWaitMs, else 15000
        int pushTimeoutMs = 15000;
        std::function<qint64()> clockMs;          // local ms since 1970; empty: now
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

    void readLocalBuffer();
    void getPushUrl();
    void getDeviceInfo();
    QString getNetType() const;
    QString getMacString() const;
    void requestTimeDifference();
    void postRecord(const QByteArray &body);

    QString pushUrl() const { return m_pushUrl; }
    QString apiAddress() const { return m_apiAddress; }
    qint64 timeDifference() const { return m_timeDifference; }
    QStringList pendingRecords() const { return m_pendingRecords; }
    QString recordInFlight() const { return m_recordInFlight; }
    QString lessonId() const { return m_lessonId; }
    QString userType() const { return m_userType; }
    QJsonObject lessonData() const { return m_lessonData; }
    QJsonObject connectionData() const { return m_connectionData; }
    QMap<QString, QString> basicData() const { return m_basicData; }
    int failureCount() const { return m_failureCount; }

    static constexpr int kMaxNotFoundReplies = 20;

public slots:
    void onPushMsgToServerReply(QNetworkReply *reply);
    void checkPushMsgToServe();

private:
    lumopingback::PingbackManager *sender() const;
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
    QMap<QString, QString> m_basicData;
    int m_failureCount = 0;
    QString m_lessonId;
};
