#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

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

    // GUI thread only. The first call copies token and versions of the
    // lesson record into the process-wide request values.
    static LuHttpClient *getInstance();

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

    int m_requestTimeoutMs = kRequestTimeoutMs;
    int m_postBackstopMs = kPostBackstopMs;
    int m_lastStatusCode = 200;
};
