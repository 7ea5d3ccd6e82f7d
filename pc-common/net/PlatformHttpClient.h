#pragma once
#include "NetReply.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

class QHttpMultiPart;

// The platform client's blocking multipart POST, as the programs' clients
// share it. GUI thread only: every call waits in a local event loop.
class PlatformHttpClient : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRequestTimeoutMs = 15000;

    // The API base ("V2.4": host and path, no scheme).
    QString baseUrl() const { return m_baseUrl; }

    // One form-data part per parameter, in key order, without file names.
    // Empty on an error (no signal) or when the bound passes first (then
    // onRequstTimerOut()). Every request has its own bound.
    QByteArray httpPostMultipart(const QString &url, const QMap<QString, QVariant> &params);

    void setRequestTimeout(int ms) { m_requestTimeoutMs = ms; }
    int requestTimeout() const { return m_requestTimeoutMs; }

    // Posts `form` (taken) bounded by `timeoutMs` and logs a reply that did not
    // come or came with an error; what to signal stays with the caller.
    static NetReply postForm(const QString &url, QHttpMultiPart *form, int timeoutMs);

signals:
    void onRequstTimerOut();

protected:
    explicit PlatformHttpClient(QObject *parent = nullptr);

    QString m_baseUrl;
    int m_requestTimeoutMs = kRequestTimeoutMs;
};
