/*
 * Sends HTTP requests on the calling thread's shared manager and either blocks for the answer or
 * hands out the live reply. Both ways build the request in prepared() and send it through issue(),
 * which also arms the size cap and leaves the cap's verdict as properties on the reply. run() then
 * waits, reissues the operation for a followed redirect and fills a NetReply before deleting the
 * reply. start() adds a deadline timer instead and returns. The settings are read while sending,
 * so they must be made before the call.
 */
#include "NetRequest.h"

#include "BoundedWait.h"
#include "pc-common/log/mask/LogMask.h"
#include "NetManager.h"
#include "RedirectRule.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QPointer>
#include <QTimer>

namespace {
// Set on a reply the size cap aborted, with what had come and what was announced.
const char kTooLarge[] = "lumoNetTooLarge";
const char kReceived[] = "lumoNetReceived";
const char kAnnounced[] = "lumoNetAnnounced";

// A reply without an HTTP status gives 0 here and so counts as no success.
bool successStatus(const QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status < 300;
}

// Moves what has arrived of a 2xx body into the sink; other answers (a
// redirect, an error page) stay in the reply. Nothing beyond the cap is
// written: the cap aborts that reply.
void drainInto(QNetworkReply *reply, QIODevice *sink, qint64 cap, NetReply &out)
{
    if (!successStatus(reply))
        return;
    // The bytes are counted before the cap is tested: with a cap of 10 and 8 bytes written, 5 more
    // make 13 and none of those 5 reach the sink.
    const QByteArray bytes = reply->readAll();
    out.bodyBytes += bytes.size();
    if (cap > 0 && out.bodyBytes > cap)
        return;
    // After a failed or short write the rest is still read and counted but dropped, so the sink
    // never gets data with a gap in it.
    if (!out.sinkFailed && sink->write(bytes) != bytes.size()) {
        out.sinkFailed = true;
        qWarning().noquote() << "NetRequest::run the sink takes no more:" << sink->errorString();
    }
}
}

NetRequest::NetRequest(const QUrl &url)
    : m_request(url)
{
}

// Kept apart from the headers in m_request so that run() knows which ones to take out when a
// redirect leaves the origin.
void NetRequest::setCredentialHeader(const QByteArray &name, const QByteArray &value)
{
    m_credentials.append(qMakePair(name, value));
}

QNetworkRequest NetRequest::prepared() const
{
    QNetworkRequest request = m_request;
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Manual policy brings a 302 back to run(); if Qt followed it by itself, RedirectRule would
    // have no say over the target or the credentials.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (m_transferTimeoutMs > 0)
        request.setTransferTimeout(m_transferTimeoutMs);
    // Set last, so a credential replaces a header of the same name made through request(); of two
    // credentials with one name the later wins.
    for (const auto &header : m_credentials)
        request.setRawHeader(header.first, header.second);
    return request;
}

QNetworkReply *NetRequest::issue(const QNetworkRequest &request, const Operation &op) const
{
    QNetworkAccessManager *manager = NetManager::forThisThread();
    QNetworkReply *reply = nullptr;
    if (op.form) {
        reply = manager->post(request, op.form);
        // The manager does not own the form. As the reply's child it lives as long as the upload
        // needs it and is deleted with the reply.
        op.form->setParent(reply);
    } else if (op.custom) {
        reply = manager->sendCustomRequest(request, op.verb, op.body);
    } else if (op.verb == "GET") {
        reply = manager->get(request);
    } else {
        reply = manager->post(request, op.body);
    }
    if (m_maxReplyBytes > 0) {
        const qint64 cap = m_maxReplyBytes;
        // Qt gives a total of -1 while the length is unknown, which passes the second test, so
        // such a reply is judged by the received bytes alone.
        const auto refuseAbove = [reply, cap](qint64 received, qint64 total) {
            if (received <= cap && total <= cap)
                return;
            if (reply->property(kTooLarge).toBool())
                return;
            // The marks must be set before abort(), which emits finished() at once: whoever wakes
            // on that signal has to find them. The test above keeps later progress signals from
            // overwriting the first figures.
            reply->setProperty(kTooLarge, true);
            reply->setProperty(kReceived, received);
            reply->setProperty(kAnnounced, total);
            qWarning().noquote() << "NetRequest::issue reply above the cap of" << cap << "bytes, aborted:" << forLog(reply->url())
                                 << "announced" << total;
            if (reply->isRunning())
                reply->abort();
        };
        // The announced length refuses a reply before its body comes; the
        // progress signal is throttled and may stay silent while a body stalls.
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, refuseAbove]() {
            bool known = false;
            const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            if (known)
                refuseAbove(0, length);
        });
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, refuseAbove);
    }
    return reply;
}

NetReply NetRequest::get()
{
    return run({"GET", false, QByteArray(), nullptr});
}

NetReply NetRequest::post(const QByteArray &body)
{
    return run({"POST", false, body, nullptr});
}

NetReply NetRequest::post(QHttpMultiPart *form)
{
    return run({"POST", false, QByteArray(), form});
}

NetReply NetRequest::sendCustom(const QByteArray &verb, const QByteArray &body)
{
    return run({verb, true, body, nullptr});
}

NetReply NetRequest::run(const Operation &op)
{
    NetReply out;
    const int boundMs = m_timeoutMs > 0 ? m_timeoutMs : kDefaultTimeoutMs;
    QElapsedTimer clock;
    clock.start();
    QNetworkRequest request = prepared();
    // A form is deleted with its first reply, so there would be nothing left to send to a second
    // URL.
    int redirectsLeft = op.form ? 0 : m_redirects;
    bool withCredentials = true;
    QIODevice *sink = m_sink;
    const qint64 cap = m_maxReplyBytes;
    // The lambda holds a reference to the local result. That holds because each reply is deleted
    // before run() returns, which also drops its connection.
    const auto attachSink = [sink, cap, &out](QNetworkReply *r) {
        if (sink)
            QObject::connect(r, &QNetworkReply::readyRead, r, [r, sink, cap, &out]() { drainInto(r, sink, cap, out); });
    };
    QNetworkReply *reply = issue(request, op);
    attachSink(reply);

    for (;;) {
        out.url = request.url();
        // A reply that has already finished emits no further finished(), and waiting for one would
        // use up the whole bound.
        if (!reply->isFinished()) {
            BoundedWait wait;
            wait.endOn(reply, &QNetworkReply::finished);
            // One clock covers all hops: with a bound of 15000 ms and a redirect that came after
            // 4000 ms, the second reply gets 11000 ms.
            wait.wait(boundMs - int(clock.elapsed()));
        }
        // Tested before anything else, because an aborted reply is finished too and would
        // otherwise pass for an answered one with a cancel error.
        if (reply->property(kTooLarge).toBool()) {
            out.outcome = NetReply::TooLarge;
            out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // The sink may have counted more than the last progress signal told. A reply refused
            // by its announced length alone has 0 received, and contentLength then carries the
            // announced figure.
            out.bodyBytes = qMax(out.bodyBytes, reply->property(kReceived).toLongLong());
            out.contentLength = reply->property(kAnnounced).toLongLong();
            break;
        }
        if (!reply->isFinished()) {
            reply->abort();
            out.outcome = NetReply::TimedOut;
            break;
        }
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Other redirect statuses, and a 302 once no redirects are left, fall through and come
        // back as Answered with their status.
        if (out.status == 302 && redirectsLeft > 0) {
            const QUrl to = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
            const RedirectRule::Step step = RedirectRule::step(reply->url(), to);
            if (step == RedirectRule::Refuse) {
                out.outcome = NetReply::RedirectRefused;
                out.refusedTarget = reply->url().resolved(to);
                break;
            }
            --redirectsLeft;
            // The request object is carried from hop to hop, so headers removed here stay out even
            // if a later redirect leads back to the first origin. A null value makes
            // setRawHeader() erase the header.
            if (step == RedirectRule::FollowWithout && withCredentials) {
                withCredentials = false;
                for (const auto &header : qAsConst(m_credentials))
                    request.setRawHeader(header.first, QByteArray());
            }
            request.setUrl(reply->url().resolved(to));
            delete reply;
            reply = issue(request, op);
            attachSink(reply);
            continue;
        }
        out.outcome = NetReply::Answered;
        out.error = reply->error();
        out.errorString = reply->errorString();
        bool known = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        out.contentLength = known ? length : -1;
        // Picks up what arrived after the last readyRead. An error page goes to the body even with
        // a sink set, so the sink holds 2xx content only.
        if (sink && successStatus(reply)) {
            drainInto(reply, sink, cap, out);
        } else {
            out.body = reply->readAll();
            out.bodyBytes = out.body.size();
        }
        break;
    }
    delete reply;
    return out;
}

QNetworkReply *NetRequest::startGet(QObject *owner)
{
    return start({"GET", false, QByteArray(), nullptr}, owner);
}

QNetworkReply *NetRequest::startPost(const QByteArray &body, QObject *owner)
{
    return start({"POST", false, body, nullptr}, owner);
}

QNetworkReply *NetRequest::startPost(QHttpMultiPart *form, QObject *owner)
{
    return start({"POST", false, QByteArray(), form}, owner);
}

QNetworkReply *NetRequest::startCustom(const QByteArray &verb, const QByteArray &body, QObject *owner)
{
    return start({verb, true, body, nullptr}, owner);
}

// Redirect count and sink are not used here: a 302 reaches the caller as it is. A reply above the
// cap shows up as an aborted one.
QNetworkReply *NetRequest::start(const Operation &op, QObject *owner)
{
    QNetworkReply *reply = issue(prepared(), op);
    if (m_timeoutMs > 0) {
        // A child of the reply, so the deadline cannot fire after the reply is deleted.
        auto *deadline = new QTimer(reply);
        deadline->setSingleShot(true);
        QObject::connect(deadline, &QTimer::timeout, reply, [reply] {
            if (reply->isRunning())
                reply->abort();
        });
        deadline->start(m_timeoutMs);
    }
    if (owner) {
        // With the reply as context, the connection goes away when the reply is deleted first, and
        // the lambda never sees a dangling pointer.
        QObject::connect(owner, &QObject::destroyed, reply, [reply, owner] {
            // The owner is half gone: none of its slots may run for the abort.
            QObject::disconnect(reply, nullptr, owner, nullptr);
            if (reply->isRunning())
                reply->abort();
            reply->deleteLater();
        });
    }
    return reply;
}

// The form has no parent yet: it is the caller's until a post takes it. A key "id" with the number
// 5 becomes a part named "id" with the text 5.
QHttpMultiPart *NetRequest::formOf(const Params &params)
{
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QString::fromLatin1("form-data; name=\"PLACEHOLDER\"").replace(QLatin1String("PLACEHOLDER"), it.key()));
        part.setBody(it.value().toByteArray());
        form->append(part);
    }
    return form;
}

QString NetRequest::forLog(const QUrl &url)
{
    return LogMask::apply(url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo));
}

bool NetRequest::addCaCertificates(const QString &pemFile)
{
    const QList<QSslCertificate> extra = QSslCertificate::fromPath(pemFile, QSsl::Pem);
    if (extra.isEmpty()) {
        qWarning().noquote() << "NetRequest::addCaCertificates no certificate in" << pemFile;
        return false;
    }
    // Starts from the configuration the request already has, so a second file adds to the first
    // instead of replacing it.
    QSslConfiguration tls = m_request.sslConfiguration();
    tls.setCaCertificates(tls.caCertificates() + extra);
    m_request.setSslConfiguration(tls);
    return true;
}
