#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

// The classroom's blocking client for the platform's REST API. Each call waits
// in a local event loop (NetRequest), so GUI events keep flowing and a second
// request may start inside the wait of the first; every call has its own
// reply and time-out timer.
class LuHttpClient : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRequestTimeoutMs = 15000;
    static constexpr int kPostBackstopMs = 16000;

    // Token and versions of the program's lesson record.
    struct RecordValues
    {
        QString token; // secret
        QString apiVersion;
        QString appVersion;
    };
    // Set by the program's start-up; the first getInstance() copies them
    // into the process-wide request values.
    static void setRecordValues(const std::function<RecordValues()> &values);

    // GUI thread only.
    static LuHttpClient *getInstance();

    // The run environment, read once per selector (0 study host, 1 API base)
    // from Dodud.dll beside the program: host and path, no scheme. Fills the
    // small-group bases and the page addresses. A missing file shows its box
    // and ends the process with exit code 1.
    QString getRunUrl(int urlType);
    // The API base of the first getRunUrl(1).
    QString baseUrl() const { return m_baseUrl; }
    int environmentType() const { return m_environmentType; }
    QString environmentName() const { return m_environmentName; }
    // A page address of the last environment read ("stu_SqReport" ...).
    static QString pageUrl(const QString &key);
    static bool isPublicTest();
    static bool isStageEnvironment();
    // Tests read another file; empty: Dodud.dll beside the program. Clears the caches.
    static void setEnvironmentFile(const QString &path);

    // Token in X-AUTH-TOKEN, the parameters as key=value&... in Common-Params;
    // one 302 is followed (the token only to the same scheme, host and port;
    // never from https to http). Empty on time-out or error.
    QByteArray httpGetRequest(const QString &url, const QMap<QString, QVariant> &params);
    // One form-data part per parameter, no token header. Empty on time-out or
    // error; a time-out also emits onRequstTimerOut() and onTimerOut().
    QByteArray httpPostMultipart(const QString &url, const QMap<QString, QVariant> &params);

    // HTTP status of the last multipart request: 200 before the first, 0
    // when the reply carried none (no server, time-out). Callers tell the
    // reasons of a failed request apart by it.
    int statusCode() const { return m_lastStatusCode; }

    // Tests shorten the waits.
    void setTimeouts(int requestTimeoutMs, int postBackstopMs);
    int requestTimeout() const { return m_requestTimeoutMs; }
    int postBackstop() const { return m_postBackstopMs; }

signals:
    void onRequstTimerOut();
    void onTimerOut();

private:
    explicit LuHttpClient(QObject *parent = nullptr);

    QString m_baseUrl;
    int m_environmentType = 0;
    QString m_environmentName;
    int m_requestTimeoutMs = kRequestTimeoutMs;
    int m_postBackstopMs = kPostBackstopMs;
    int m_lastStatusCode = 200;
};
