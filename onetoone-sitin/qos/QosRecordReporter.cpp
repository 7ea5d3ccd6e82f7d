#include "QosRecordReporter.h"

#include "pc-common/pingback/DeviceDescriptors.h"
#include "platform/os/LumoSettings.h"
#include "pc-common/qos/QosLink.h"
#include "pc-common/net/RunEnvironmentFile.h"
#include "pc-common/json/JsonNumber.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTime>
#include <QTimer>

namespace {

QosRecordReporter::Config withDefaults(QosRecordReporter::Config c)
{
    if (c.owner.isEmpty())
        c.owner = QStringLiteral("QosRecordReporter");
    if (c.bufferFile.isEmpty())
        c.bufferFile = QStringLiteral("crash.dll");
    if (c.apiAddress.isEmpty())
        c.apiAddress = LumoSettings::text(QStringLiteral("Environment/defaultApiUrl"));
    if (c.timeRequestTimeoutMs < 0)
        c.timeRequestTimeoutMs = LumoSettings::value(QStringLiteral("Reporting/serverTimeWaitMs"), 15000).toInt();
    if (!c.clockMs)
        c.clockMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    return c;
}

QString textOf(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

// A number or a numeric text, as a signed 64-bit decimal; "0" otherwise.
QString idTextOf(const QJsonValue &value)
{
    if (value.isDouble()) {
        const QString text = JsonNumber::truncatedText(value);
        return text.isEmpty() ? QStringLiteral("0") : text;
    }
    bool ok = false;
    const qint64 id = value.toString().toLongLong(&ok);
    return ok ? QString::number(id) : QStringLiteral("0");
}

} // namespace

QosRecordReporter::QosRecordReporter(const Config &config, QObject *parent)
    : QObject(parent)
    , m_config(withDefaults(config))
{
    m_pushUrl = QStringLiteral("https://") + m_config.formalHost + QStringLiteral("/client");
    m_apiAddress = m_config.apiAddress;
    m_pumpTimer = new QTimer(this);
    m_pumpTimer->setSingleShot(true);
    m_pumpTimer->setInterval(m_config.pumpIntervalMs);
    connect(m_pumpTimer, &QTimer::timeout, this, &QosRecordReporter::checkPushMsgToServe);
    m_pumpTimer->start();
    requestTimeDifference();
}

qint64 QosRecordReporter::nowMs() const
{
    return m_config.clockMs();
}

bool QosRecordReporter::isPumping() const
{
    return m_pumpTimer->isActive() || m_inFlight;
}

void QosRecordReporter::initQosManager(const QString &initData, const QString &userType)
{
    getPushUrl();
    m_deviceInfo = DeviceDescriptors::deviceInfo();
    m_osVersion = DeviceDescriptors::osVersion();
    readLocalBuffer();
    m_userType = userType;

    const QStringList parts = initData.split(QStringLiteral("###"));
    if (parts.size() >= 2) {
        QJsonParseError error;
        const QJsonDocument lesson = QJsonDocument::fromJson(parts.at(0).toUtf8(), &error);
        if (error.error == QJsonParseError::NoError)
            m_lessonData = lesson.object().value(QLatin1String("data")).toObject();
        const QJsonDocument connection = QJsonDocument::fromJson(parts.at(1).toUtf8(), &error);
        if (error.error == QJsonParseError::NoError)
            m_connectionData = connection.object();
    }
    m_commonFields = getBasicJsonData();
}

void QosRecordReporter::getPushUrl()
{
    const RunEnvironmentFile environment(m_config.environmentFile);
    m_apiAddress = environment.text(QStringLiteral("V2.4/formal"));
    m_pushUrl = environment.endpoint(m_config.formalHost, m_config.testHost, QStringLiteral("/client"));
    qDebug().noquote() << m_config.owner + QStringLiteral("::getPushUrl pushUrl") << m_pushUrl;
}

void QosRecordReporter::readLocalBuffer()
{
    const QString text = QosLink::takeBufferRecord(m_config.bufferFile, m_config.owner);
    if (!text.isEmpty())
        m_pendingRecords.append(text);
}

QJsonObject QosRecordReporter::getBasicJsonData() const
{
    const QJsonValue lessonType = m_lessonData.value(QLatin1String("lessonType"));
    const QString mac = DeviceDescriptors::macString();
    qDebug().noquote() << m_config.owner + QStringLiteral("::getMacString()") << mac;

    QJsonObject basic;
    basic.insert(QStringLiteral("appType"), QStringLiteral("lumo"));
    basic.insert(QStringLiteral("appDeviceType"), QStringLiteral("PC"));
    basic.insert(QStringLiteral("appVersion"), textOf(m_connectionData, QStringLiteral("appVersion")));
    basic.insert(QStringLiteral("lessonType"), lessonType.isUndefined() ? QString() : QosEventRecords::integerText(lessonType));
    basic.insert(QStringLiteral("deviceType"), QStringLiteral("PC"));
    basic.insert(QStringLiteral("deviceInfo"), m_deviceInfo);
    basic.insert(QStringLiteral("deviceIdentity"), mac);
    basic.insert(QStringLiteral("osVersion"), m_osVersion);
    basic.insert(QStringLiteral("lessonId"), idTextOf(m_lessonData.value(QLatin1String("lessonId"))));
    basic.insert(QStringLiteral("userType"), m_userType);
    basic.insert(QStringLiteral("userName"), textOf(m_connectionData, QStringLiteral("userName")));
    basic.insert(QStringLiteral("userId"), textOf(m_connectionData, QStringLiteral("id")));
    basic.insert(QStringLiteral("networkType"), DeviceDescriptors::netType());
    basic.insert(QStringLiteral("operatorType"), QString());
    return basic;
}

QString QosRecordReporter::getPushMsg(const QString &msgHeaderType, const QJsonObject &msgData) const
{
    QJsonObject data = m_commonFields;
    QJsonObject record;
    const QString sent = QosEventRecords::apply(msgHeaderType, {msgData, m_lessonData, m_connectionData},
                                                m_config.variant, data);
    if (!sent.isEmpty())
        record.insert(QStringLiteral("msgType"), sent);
    data.insert(QStringLiteral("actionTime"), double(nowMs() + m_timeDifference));
    record.insert(QStringLiteral("data"), data);
    qDebug().noquote() << m_config.owner + QStringLiteral("::getPushMsg msgObj") << record;
    return QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact));
}

void QosRecordReporter::addBePushedMsg(const QString &msgHeaderType, const QJsonObject &msgData)
{
    const QString record = getPushMsg(msgHeaderType, msgData);
    QJsonParseError error;
    QJsonDocument::fromJson(record.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return;
    enqueue(record);
}

void QosRecordReporter::enqueue(const QString &record)
{
    if (!m_pendingRecords.contains(record))
        m_pendingRecords.append(record);
}

void QosRecordReporter::checkPushMsgToServe()
{
    if (m_pendingRecords.isEmpty()) {
        m_pumpTimer->start();
        return;
    }
    m_pumpTimer->stop();
    m_recordInFlight = m_pendingRecords.takeFirst();
    m_inFlight = true;
    QNetworkReply *reply = QosLink::postRecord(m_pushUrl, m_recordInFlight.toUtf8(), m_config.pushTimeoutMs, this);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onPushMsgToServerReply(reply); });
}

void QosRecordReporter::onPushMsgToServerReply(QNetworkReply *reply)
{
    reply->deleteLater();
    if (!m_inFlight)
        return;
    m_inFlight = false;

    if (reply->error() == QNetworkReply::NoError) {
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        const QString result = textOf(answer, QStringLiteral("result"));
        qDebug().noquote() << m_config.owner + QStringLiteral("::onPushMsgToServerReply(") << result << answer;
        // A record the endpoint did not take is not sent again.
        if (result == QLatin1String("success"))
            m_notFoundCount = 0;
        m_recordInFlight.clear();
        m_pumpTimer->start();
        return;
    }

    enqueue(m_recordInFlight);
    m_recordInFlight.clear();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    qDebug().noquote() << m_config.owner + QStringLiteral("::onPushMsgToServerReply error") << reply->error() << status;
    // An endpoint that keeps saying it does not exist ends the pushing for this run.
    if (status == 404 && ++m_notFoundCount >= kMaxNotFoundReplies)
        return;
    m_pumpTimer->start();
}

void QosRecordReporter::writeMsgToLocalBuffer(const QString &msgHeaderType, const QJsonObject &msgData)
{
    const QByteArray record = getPushMsg(msgHeaderType, msgData).toUtf8();
    QFile file(m_config.bufferFile);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate))
        return;
    file.write(record);
    file.flush();
    file.close();
}

QString QosRecordReporter::makeJoinMicActionId()
{
    // Seeded by the second of the day: ids made within one second agree.
    QRandomGenerator generator(quint32(QTime::currentTime().msecsSinceStartOfDay() / 1000));
    QString id;
    for (int i = 0; i < 6; ++i)
        id += QString::number(generator.generate() % 10);
    m_joinMicActionId = id;
    return id;
}

QString QosRecordReporter::getH5NeedBasicData() const
{
    const auto common = [this](const char *key) { return textOf(m_commonFields, QLatin1String(key)); };
    return QStringLiteral("&appType=lumo&appDeviceType=PC&deviceInfo=") + common("deviceInfo")
           + QStringLiteral("&deviceIdentity=") + common("deviceIdentity") + QStringLiteral("&osVersion=")
           + common("osVersion") + QStringLiteral("&appVersion=")
           + textOf(m_connectionData, QStringLiteral("appVersion")) + QStringLiteral("&operatorType=")
           + QStringLiteral("&netType=") + common("networkType");
}

void QosRecordReporter::requestTimeDifference()
{
    QosLink::requestServerTime(m_apiAddress, textOf(m_connectionData, QStringLiteral("token")),
                               m_config.timeRequestTimeoutMs, m_config.clockMs, &m_timeDifference);
}
