#pragma once
#include "NetReply.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QNetworkRequest>
#include <QPair>
#include <QString>
#include <QVariant>

class QHttpMultiPart;
class QIODevice;
class QNetworkReply;
class QObject;

// One HTTP request of the suite, sent on the calling thread's shared manager
// (NetManager). Set it up, then either
//  - call get()/post()/sendCustom(): they block in a BoundedWait until the
//    reply or the request's own bound, follow redirects as set, and return
//    a NetReply; or
//  - call one of the start*() functions: the reply comes back at once and
//    the caller connects to it; the bound then aborts it.
// Cookies are neither stored nor sent: no request sees another's.
//
//   NetRequest r{QUrl(url)};
//   r.request().setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
//   r.setCredentialHeader("X-AUTH-TOKEN", token);
//   r.setTimeout(5000);
//   const NetReply reply = r.post(body);
//   if (reply.ok()) ...
class NetRequest
{
public:
    using Params = QMap<QString, QVariant>;
    static constexpr int kDefaultTimeoutMs = 15000;
    // Enough for any JSON answer of the services; downloads set their own.
    static constexpr qint64 kDefaultMaxReplyBytes = 4 * 1024 * 1024;

    explicit NetRequest(const QUrl &url);

    // Headers and attributes of the first request. The URL is the first one asked.
    QNetworkRequest &request() { return m_request; }
    QUrl url() const { return m_request.url(); }

    // A header that carries a credential (a token): sent to the first URL's
    // scheme, host and port only, left out after a redirect elsewhere.
    void setCredentialHeader(const QByteArray &name, const QByteArray &value);

    // Bound of a blocking call, all redirects included (default 15000 ms;
    // 0 or less gives a blocking call the default, as every wait is bounded);
    // for a started request its deadline, 0 for none.
    void setTimeout(int ms) { m_timeoutMs = ms; }
    int timeout() const { return m_timeoutMs; }
    // Qt's own: the transfer is aborted when no data moves for `ms`.
    void setTransferTimeout(int ms) { m_transferTimeoutMs = ms; }
    // How many answers of status 302 a blocking call follows (default 0;
    // never for a form body). See RedirectRule.
    void setFollowRedirects(int count) { m_redirects = count; }
    // A reply that announces or brings more is aborted and logged, a blocking
    // call then gives TooLarge (default kDefaultMaxReplyBytes; 0: no cap).
    void setMaxReplyBytes(qint64 bytes) { m_maxReplyBytes = bytes; }
    // Certificate authorities of the PEM file trusted on top of the system's
    // (an installation's own authority); false, and nothing added, when the
    // file holds none.
    bool addCaCertificates(const QString &pemFile);
    // A blocking call writes the body of a 2xx answer into `sink` as it
    // arrives instead of keeping it in NetReply::body (a download that never
    // sits whole in memory); NetReply::bodyBytes counts what was written.
    void setBodySink(QIODevice *sink) { m_sink = sink; }

    NetReply get();
    NetReply post(const QByteArray &body);
    // Takes the form.
    NetReply post(QHttpMultiPart *form);
    NetReply sendCustom(const QByteArray &verb, const QByteArray &body);

    // The reply is the caller's to delete (deleteLater once finished). When
    // `owner` is destroyed first, a reply still around is aborted and deleted
    // without reaching the owner's slots.
    QNetworkReply *startGet(QObject *owner = nullptr);
    QNetworkReply *startPost(const QByteArray &body, QObject *owner = nullptr);
    // Takes the form; it goes with the reply.
    QNetworkReply *startPost(QHttpMultiPart *form, QObject *owner = nullptr);
    QNetworkReply *startCustom(const QByteArray &verb, const QByteArray &body, QObject *owner = nullptr);

    // A multipart form of one text part per parameter, in key order, each
    // named by its key and carrying the value's byte form.
    static QHttpMultiPart *formOf(const Params &params);
    // A URL for a log line: no user info, no query, secrets masked.
    static QString forLog(const QUrl &url);

private:
    // What goes out: GET and POST through Qt's own operations (which add a
    // content type where none is set), a custom verb exactly as given.
    struct Operation
    {
        QByteArray verb;
        bool custom = false;
        QByteArray body;
        QHttpMultiPart *form = nullptr;
    };

    QNetworkRequest prepared() const;
    QNetworkReply *issue(const QNetworkRequest &request, const Operation &op) const;
    NetReply run(const Operation &op);
    QNetworkReply *start(const Operation &op, QObject *owner);

    QNetworkRequest m_request;
    QList<QPair<QByteArray, QByteArray>> m_credentials;
    int m_timeoutMs = kDefaultTimeoutMs;
    int m_transferTimeoutMs = 0;
    int m_redirects = 0;
    qint64 m_maxReplyBytes = kDefaultMaxReplyBytes;
    QIODevice *m_sink = nullptr;
};
