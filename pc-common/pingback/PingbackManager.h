#pragma once
#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QStringList>

#include <functional>

class QNetworkReply;

namespace lumopingback {

// Turns one usage event into a LogEntry record and posts its wire bytes to
// the analytics upload endpoint. One per process; start-up gives it the
// application and user values, the quality-of-service reporter feeds it.
class PingbackManager : public QObject
{
    Q_OBJECT
public:
    struct Config {
        QString environmentFile;   // empty: "Dodud.dll" beside the program
        QString formalHost;        // empty: setting Reporting/usageFormalHost
        QString testHost;          // empty: setting Reporting/usageTestHost
        int requestTimeoutMs = 15000;
        std::function<QDateTime()> clock; // local time of the records; empty: now
    };

    static PingbackManager *getInstance();

    explicit PingbackManager(QObject *parent = nullptr);
    explicit PingbackManager(const Config &config, QObject *parent = nullptr);
    ~PingbackManager() override;

    void setAppInfo(const QString &company, const QString &business, const QString &appVersion);
    void setUserInfo(const QString &userId, const QString &userType);
    void setLiveEventIds(const QStringList &ids);
    void setLiveInfo(const QJsonObject &data);

    // Builds, serialises and posts one record; false when nothing was posted.
    bool sendPingback(const QString &eventId, int type, const QMap<QString, QString> &extras);
    // The record's wire bytes; *ok is false when serialising failed.
    QByteArray buildRecord(const QString &eventId, int type, const QMap<QString, QString> &extras, bool *ok = nullptr) const;
    void postData(const QString &url, const QByteArray &body);

    QString GetPushUrl() const;
    QString createSessionId() const;
    QString getNetType() const;
    QString getDeviceInfo() const;
    QString getOsVersion() const;

    QString pushUrl() const { return m_pushUrl; }
    QString sessionId() const { return m_sessionId; }
    QString uuid() const { return m_uuid; }
    QString netType() const { return m_netType; }
    QString deviceInfo() const { return m_deviceInfo; }
    QString osVersion() const { return m_osVersion; }
    QStringList liveEventIds() const { return m_liveEventIds; }
    QJsonObject liveInfo() const { return m_liveData; }

    // Text of an id that may arrive as a JSON string or a JSON number, kept whole.
    static QString idText(const QJsonValue &value);

signals:
    void sinalFail();

public slots:
    void replyFinished(QNetworkReply *reply);
    void onAgainPostData();

private:
    Config m_config;
    QString m_pushUrl;
    QString m_company;
    QString m_business;
    QString m_appVersion;
    QString m_userId;
    QString m_userType;
    QString m_netType;
    QString m_osVersion;
    QString m_deviceInfo;
    QString m_sessionId;
    QString m_uuid;
    QStringList m_liveEventIds;
    QJsonObject m_liveData;
};

} // namespace lumopingback
