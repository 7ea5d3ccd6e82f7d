/*
 * Runs a queue that sends one record at a time, driven by a single-shot timer. A tick takes the
 * first record and posts it, the reply clears the in-flight mark, and the subclass's answered()
 * then decides whether to requeue the record and whether to restart the timer. Because the timer
 * never repeats by itself, the loop ends as soon as a path fails to restart it. startRecords()
 * refreshes the address and device texts and queues the buffered record before it reads the
 * session text.
 */
#include "QosRecordSender.h"

#include "pc-common/net/RunEnvironmentFile.h"
#include "pc-common/pingback/DeviceDescriptors.h"
#include "platform/os/LumoSettings.h"
#include "QosLink.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QTimer>

namespace {

// Fills only what the caller left open. A timeRequestTimeoutMs of 0 counts as given and is kept;
// only negative values take the setting.
QosRecordSender::Settings withDefaults(QosRecordSender::Settings s)
{
    if (s.bufferFile.isEmpty())
        s.bufferFile = QStringLiteral("crash.dll");
    if (s.apiAddress.isEmpty())
        s.apiAddress = LumoSettings::text(QStringLiteral("Environment/defaultApiUrl"));
    if (s.timeRequestTimeoutMs < 0)
        s.timeRequestTimeoutMs = LumoSettings::value(QStringLiteral("Reporting/serverTimeWaitMs"), 15000).toInt();
    if (!s.clockMs)
        s.clockMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    return s;
}

} // namespace

QosRecordSender::QosRecordSender(const Settings &settings, const QString &owner, QObject *parent)
    : QObject(parent)
    , m_settings(withDefaults(settings))
    , m_owner(owner)
{
    // A provisional address on the formal host, used until getPushUrl() chooses one from the
    // environment file.
    m_pushUrl = QStringLiteral("https://") + m_settings.formalHost + QStringLiteral("/client");
    m_apiAddress = m_settings.apiAddress;
    m_pumpTimer = new QTimer(this);
    m_pumpTimer->setSingleShot(true);
    m_pumpTimer->setInterval(m_settings.pumpIntervalMs);
    connect(m_pumpTimer, &QTimer::timeout, this, &QosRecordSender::checkPushMsgToServe);
    m_pumpTimer->start();
    requestTimeDifference();
}

qint64 QosRecordSender::nowMs() const
{
    return m_settings.clockMs();
}

// While a request is out the timer is stopped, so the in-flight mark is needed to report the loop
// as still running.
bool QosRecordSender::isPumping() const
{
    return m_pumpTimer->isActive() || m_inFlight;
}

void QosRecordSender::pumpLater()
{
    m_pumpTimer->start();
}

bool QosRecordSender::startRecords(const QString &initData, const QString &userType, bool *lessonRead)
{
    getPushUrl();
    getDeviceInfo();
    readLocalBuffer();
    m_userType = userType;

    if (lessonRead)
        *lessonRead = false;
    const QStringList parts = initData.split(QStringLiteral("###"));
    // The address, device texts, buffered record and user type have already been updated at this
    // point, even though the result is false.
    if (parts.size() < 2)
        return false;
    QJsonParseError error;
    const QJsonDocument lesson = QJsonDocument::fromJson(parts.at(0).toUtf8(), &error);
    if (error.error == QJsonParseError::NoError) {
        m_lessonData = lesson.object().value(QLatin1String("data")).toObject();
        if (lessonRead)
            *lessonRead = true;
    }
    // A half that does not parse leaves the earlier connection data in place and still returns
    // true. Any parts after the second are ignored.
    const QJsonDocument connection = QJsonDocument::fromJson(parts.at(1).toUtf8(), &error);
    if (error.error == QJsonParseError::NoError)
        m_connectionData = connection.object();
    return true;
}

void QosRecordSender::getPushUrl()
{
    const RunEnvironmentFile environment(m_settings.environmentFile);
    m_apiAddress = environment.text(QStringLiteral("V2.4/formal"));
    m_pushUrl = environment.endpoint(m_settings.formalHost, m_settings.testHost, QStringLiteral("/client"));
    qDebug().noquote() << m_owner + QStringLiteral("::getPushUrl pushUrl") << m_pushUrl;
}

void QosRecordSender::getDeviceInfo()
{
    m_deviceInfo = DeviceDescriptors::deviceInfo();
    m_osVersion = DeviceDescriptors::osVersion();
}

// Reading removes the file, so calling this again on a later start does not queue the same record
// twice.
void QosRecordSender::readLocalBuffer()
{
    const QString text = QosLink::takeBufferRecord(m_settings.bufferFile, m_owner);
    if (!text.isEmpty())
        m_pendingRecords.append(text);
}

// On failure the difference keeps its former value, which is 0 if no request has succeeded yet.
void QosRecordSender::requestTimeDifference()
{
    QosLink::requestServerTime(m_apiAddress, m_connectionData.value(QLatin1String("token")).toString(),
                               m_settings.timeRequestTimeoutMs, m_settings.clockMs, &m_timeDifference);
}

void QosRecordSender::checkPushMsgToServe()
{
    // With nothing to send, the timer is set again, so a record added later goes out within about
    // one interval, 200 ms by default.
    if (m_pendingRecords.isEmpty()) {
        m_pumpTimer->start();
        return;
    }
    // This slot can also be called directly while the timer is still running; stopping it prevents
    // a second tick during the request.
    m_pumpTimer->stop();
    // The record leaves the queue but is kept here, so that answered() can put it back after a
    // failure.
    m_recordInFlight = m_pendingRecords.takeFirst();
    m_inFlight = true;
    postRecord(m_recordInFlight.toUtf8());
}

void QosRecordSender::postRecord(const QByteArray &body)
{
    QNetworkReply *reply = QosLink::postRecord(m_pushUrl, body, m_settings.pushTimeoutMs, this);
    // Passing this as context drops the connection when the sender is destroyed, so the lambda
    // cannot run on a dead object.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onPushMsgToServerReply(reply); });
}

void QosRecordSender::onPushMsgToServerReply(QNetworkReply *reply)
{
    // Deferred deletion, because this runs inside the reply's own finished signal.
    reply->deleteLater();
    // postRecord() is public and does not set the mark, so a reply to a direct post may arrive
    // with no queued record in flight. It is ignored.
    if (!m_inFlight)
        return;
    m_inFlight = false;
    answered(reply);
}

// readAll() consumes the body, so this gives a meaningful result only once per reply. A body that
// is not a JSON object, or has no result text, yields an empty string.
QString QosRecordSender::resultOf(QNetworkReply *reply) const
{
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    const QString result = answer.value(QLatin1String("result")).toString();
    qDebug().noquote() << m_owner + QStringLiteral("::onPushMsgToServerReply(") << result << answer;
    return result;
}
