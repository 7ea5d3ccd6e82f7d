/*
 * Exchanges classroom messages with the class server by HTTP posts, one queued message per round.
 * sendMessage only queues; httpDealDataContral, called repeatedly, takes one entry, sends it
 * through getServerData and emits the messages found in the answer. The server number from an
 * answer is kept and goes into the next form, and the failure count and connected flag carry over
 * between exchanges to decide which signals are emitted.
 */
#include "HttpProtocol.h"

#include "platform/os/LumoSettings.h"
#include "pc-common/net/NetRequest.h"
#include "StudentData.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QUrl>

HttpProtocol::HttpProtocol(StudentData *record, QObject *parent)
    : QObject(parent)
    , m_record(record)
    , m_serverAddress(record->serverAddress)
{
    // A setting that is not a positive number leaves the member's default in place. The record
    // must not be null, and its address was copied above, so a later change needs
    // setServerAddress.
    bool ok = false;
    const int port = LumoSettings::text(QStringLiteral("TeacherHttpMessage/port")).toInt(&ok);
    if (ok && port > 0)
        m_port = port;
    const int wait = LumoSettings::text(QStringLiteral("TeacherHttpMessage/timeoutMs")).toInt(&ok);
    if (ok && wait > 0)
        m_timeoutMs = wait;
}

// Text with a # that also contains 0# passes unchanged and uses up no number, as the heartbeat
// does. Otherwise the counter rises: if it reaches 3, hello becomes 3#hello and 7#hello also
// becomes 3#hello.
QString HttpProtocol::numbered(const QString &message)
{
    const QStringList parts = message.split(QLatin1Char('#'));
    if (parts.size() > 1 && message.contains(QLatin1String("0#")))
        return message;
    ++m_sequence;
    if (parts.size() == 1)
        return QString::number(m_sequence) + QLatin1Char('#') + message;
    QString text = message;
    return text.replace(parts.first() + QLatin1Char('#'), QString::number(m_sequence) + QLatin1Char('#'));
}

// The four-value arg call fills the markers in a single pass, so percent signs in the encoded
// message are not taken for markers. The sign is computed over the bytes before it is appended.
QByteArray HttpProtocol::formBody(const QString &numberedMessage) const
{
    // Percent-encoded with nothing exempted; the keys in order.
    const QString text = QStringLiteral("lessonId=%1&message=%2&number=%3&userId=%4")
                             .arg(m_record->liveroomId,
                                  QString::fromLatin1(numberedMessage.toUtf8().toPercentEncoding(QByteArray(), QByteArray(), '%')),
                                  QString::number(m_serverNumber), m_record->teacher.userId);
    const QByteArray bytes = text.toLatin1();
    return bytes + "&sign=" + QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper();
}

QByteArray HttpProtocol::getServerData(const QString &message)
{
    const QString text = numbered(message);
    NetRequest request{QUrl(QStringLiteral("http://%1:%2/httpMsg").arg(m_serverAddress).arg(m_port))};
    request.request().setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    // Its own bound for each exchange.
    request.setTimeout(m_timeoutMs);
    const NetReply reply = request.post(formBody(text));

    if (reply.outcome == NetReply::TimedOut) {
        ++m_failures;
        m_connected = false;
        qWarning() << "HttpProtocol::getServerData time out" << m_failures;
        // The first time-out in a row gives an empty answer; from the second on, with no HTTP
        // status received, the marker is returned. Other failures leave the count alone.
        return (reply.status == 0 && m_failures > 1) ? QByteArray(kTimeoutMarker) : QByteArray();
    }
    if (!reply.ok() || reply.status != 200) {
        qWarning() << "HttpProtocol::getServerData failed" << reply.status << reply.errorString;
        return QByteArray();
    }
    if (!m_connected) {
        m_connected = true;
        emit hasNetConnects(true);
    }
    if (m_failures == 1)
        emit readMessage(QStringLiteral(R"(8#{gzng:9454955692}#{"bjufsp":"eodiox","xxvnhsl":"reLogin"})"));
    m_failures = 0;
    return reply.body;
}

void HttpProtocol::heartBeat()
{
    getServerData(QLatin1String(kHeartBeat));
}

void HttpProtocol::sendMessage(const QString &message)
{
    m_queue.append(message);
}

// Nine idle rounds return without traffic and the tenth sends a heartbeat. An empty answer parses
// to an empty object, so it changes no server number and emits no message.
void HttpProtocol::httpDealDataContral()
{
    QString message;
    if (!m_queue.isEmpty()) {
        message = m_queue.takeFirst();
        m_idleRounds = 0;
    } else if (++m_idleRounds >= 10) {
        message = QLatin1String(kHeartBeat);
        m_idleRounds = 0;
    } else {
        return;
    }
    const QByteArray answer = getServerData(message);
    if (answer == kTimeoutMarker) {
        emit timeOut(QStringLiteral("autoChangeIpFail"));
        return;
    }
    const QJsonObject o = QJsonDocument::fromJson(answer).object();
    if (o.contains(QStringLiteral("serverNum")))
        m_serverNumber = o.value(QStringLiteral("serverNum")).toInt();
    for (const QJsonValue &v : o.value(QStringLiteral("data")).toArray())
        emit readMessage(v.toString());
}
