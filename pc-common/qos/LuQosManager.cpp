#include "LuQosManager.h"

#include "pc-common/pingback/DeviceDescriptors.h"
#include "LuQosEventMapping.h"
#include "platform/os/LumoSettings.h"
#include "pc-common/pingback/PingbackManager.h"
#include "QosLink.h"
#include "pc-common/net/RunEnvironmentFile.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QTimer>

namespace {

LuQosManager::Config withDefaults(LuQosManager::Config c)
{
    if (c.bufferFile.isEmpty())
        c.bufferFile = QStringLiteral("crash.dll");
    if (c.formalHost.isEmpty())
        c.formalHost = LumoSettings::text(QStringLiteral("Reporting/qosFormalHost"));
    if (c.testHost.isEmpty())
        c.testHost = LumoSettings::text(QStringLiteral("Reporting/qosTestHost"));
    if (c.apiAddress.isEmpty())
        c.apiAddress = LumoSettings::text(QStringLiteral("Environment/defaultApiUrl"));
    if (c.timeRequestTimeoutMs < 0)
        c.timeRequestTimeoutMs = LumoSettings::value(QStringLiteral("Reporting/serverTimeWaitMs"), 15000).toInt();
    if (!c.clockMs)
        c.clockMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    return c;
}

} // namespace

LuQosManager *LuQosManager::getInstance()
{
    // Never destroyed: a push may still be under way while the process ends.
    static LuQosManager *instance = new LuQosManager;
    return instance;
}

LuQosManager::LuQosManager(QObject *parent)
    : LuQosManager(Config(), parent)
{
}

LuQosManager::LuQosManager(const Config &config, QObject *parent)
    : QObject(parent)
    , m_config(withDefaults(config))
{
    m_pushUrl = QStringLiteral("https://") + m_config.formalHost + QStringLiteral("/client");
    m_apiAddress = m_config.apiAddress;
    m_pumpTimer = new QTimer(this);
    m_pumpTimer->setSingleShot(true);
    m_pumpTimer->setInterval(m_config.pumpIntervalMs);
    connect(m_pumpTimer, &QTimer::timeout, this, &LuQosManager::checkPushMsgToServe);
    m_pumpTimer->start();
    requestTimeDifference();
}

LuQosManager::~LuQosManager() = default;

lumopingback::PingbackManager *LuQosManager::sender() const
{
    return m_config.sender ? m_config.sender : lumopingback::PingbackManager::getInstance();
}

qint64 LuQosManager::nowMs() const
{
    return m_config.clockMs();
}

void LuQosManager::initQosManager(const QString &initData, const QString &userType)
{
    getPushUrl();
    getDeviceInfo();
    readLocalBuffer();
    m_userType = userType;

    const QStringList parts = initData.split(QStringLiteral("###"));
    if (parts.size() >= 2) {
        QJsonParseError error;
        const QJsonDocument lesson = QJsonDocument::fromJson(parts.at(0).toUtf8(), &error);
        if (error.error == QJsonParseError::NoError) {
            m_lessonData = lesson.object().value(QLatin1String("data")).toObject();
            // The id may be a JSON number; it must reach the records whole.
            m_lessonId = lumopingback::PingbackManager::idText(m_lessonData.value(QLatin1String("lessonId")));
        }
        const QJsonDocument connection = QJsonDocument::fromJson(parts.at(1).toUtf8(), &error);
        if (error.error == QJsonParseError::NoError)
            m_connectionData = connection.object();
        m_basicData = getBasicJsonData();
        registerLiveEvents();
    } else {
        m_basicData = getBasicJsonData();
    }
}

void LuQosManager::addBePushedMsg(const QString &msgHeaderType, const QJsonObject &msgData)
{
    getPushMsg(msgHeaderType, msgData);
}

void LuQosManager::getPushMsg(const QString &msgHeaderType, const QJsonObject &msgData)
{
    const LuQosEventMapping::Mapped mapped = LuQosEventMapping::map(msgHeaderType, msgData);
    qDebug() << "LuQosManager::getPushMsg msgObj" << mapped.extras;
    sender()->sendPingback(msgHeaderType, mapped.typeCode, mapped.extras);
}

QMap<QString, QString> LuQosManager::getBasicJsonData()
{
    QMap<QString, QString> basic;
    basic.insert(QStringLiteral("sessionId"), DeviceDescriptors::createSessionId());
    basic.insert(QStringLiteral("uuid"), getMacString());
    basic.insert(QStringLiteral("company"), QStringLiteral("LUMO"));
    basic.insert(QStringLiteral("business"), QString());
    basic.insert(QStringLiteral("sdkVersion"), QStringLiteral("V100"));
    basic.insert(QStringLiteral("userType"), m_userType);
    basic.insert(QStringLiteral("Type"), QStringLiteral("CLICK"));
    basic.insert(QStringLiteral("NetType"), getNetType());
    basic.insert(QStringLiteral("operatorType"), QString());
    basic.insert(QStringLiteral("os"), QStringLiteral("BACKEND"));
    basic.insert(QStringLiteral("requestCnt"), QStringLiteral("1"));
    basic.insert(QStringLiteral("appVersion"), m_connectionData.value(QLatin1String("appVersion")).toString());
    basic.insert(QStringLiteral("appType"), QStringLiteral("lumo"));
    basic.insert(QStringLiteral("deviceInfo"), m_deviceInfo);
    basic.insert(QStringLiteral("osVersion"), m_osVersion);
    basic.insert(QStringLiteral("AppAction"), QStringLiteral("OPEN"));
    qDebug() << "LuQosManager::getBasicJsonData ===getBasicJsonData===" << basic;
    return basic;
}

void LuQosManager::registerLiveEvents()
{
    sender()->setLiveEventIds(LuQosEventMapping::liveEventIds());
}

void LuQosManager::registerClassroomInfo(const QString &serverip)
{
    QJsonObject info;
    info.insert(QStringLiteral("lessonId"), m_lessonId);
    info.insert(QStringLiteral("lessonType"), QStringLiteral("ORDER"));
    info.insert(QStringLiteral("serverip"), serverip);
    sender()->setLiveInfo(info);
    qDebug() << "==LuQosManager::registerClassroomInfo==" << info;
}

void LuQosManager::readLocalBuffer()
{
    const QString text = QosLink::takeBufferRecord(m_config.bufferFile, QStringLiteral("LuQosManager"));
    if (!text.isEmpty())
        m_pendingRecords.append(text);
}

void LuQosManager::getPushUrl()
{
    const RunEnvironmentFile environment(m_config.environmentFile);
    m_apiAddress = environment.text(QStringLiteral("V2.4/formal"));
    m_pushUrl = environment.endpoint(m_config.formalHost, m_config.testHost, QStringLiteral("/client"));
    qDebug() << "LuQosManager::getPushUrl pushUrl" << m_pushUrl;
}

void LuQosManager::getDeviceInfo()
{
    m_deviceInfo = DeviceDescriptors::deviceInfo();
    m_osVersion = DeviceDescriptors::osVersion();
}

QString LuQosManager::getNetType() const
{
    return DeviceDescriptors::netType();
}

QString LuQosManager::getMacString() const
{
    const QString mac = DeviceDescriptors::macString();
    qDebug() << "LuQosManager::getMacString()" << mac;
    return mac;
}

void LuQosManager::checkPushMsgToServe()
{
    if (m_pendingRecords.isEmpty()) {
        m_pumpTimer->start();
        return;
    }
    m_pumpTimer->stop();
    m_recordInFlight = m_pendingRecords.takeFirst();
    m_inFlight = true;
    postRecord(m_recordInFlight.toUtf8());
}

void LuQosManager::postRecord(const QByteArray &body)
{
    QNetworkReply *reply = QosLink::postRecord(m_pushUrl, body, m_config.pushTimeoutMs, this);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onPushMsgToServerReply(reply); });
}

void LuQosManager::onPushMsgToServerReply(QNetworkReply *reply)
{
    reply->deleteLater();
    if (!m_inFlight)
        return;
    m_inFlight = false;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();

    if (reply->error() == QNetworkReply::NoError) {
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        const QString result = answer.value(QLatin1String("result")).toString();
        qDebug() << "LuQosManager::onPushMsgToServerReply(" << result << answer;
        if (result == QLatin1String("success")) {
            m_failureCount = 0;
            m_recordInFlight.clear();
        } else {
            m_pendingRecords.append(m_recordInFlight);
        }
        m_pumpTimer->start();
        return;
    }

    if (status != 404) {
        qDebug() << "LuQosManager::onPushMsgToServerReply error" << reply->error() << status;
        m_pendingRecords.append(m_recordInFlight);
        m_pumpTimer->start();
        return;
    }

    // The endpoint does not exist: give up on this record, and on pushing
    // altogether once the endpoint has said so often enough.
    ++m_failureCount;
    qDebug() << "LuQosManager::onPushMsgToServerReply error" << reply->error() << status;
    m_recordInFlight.clear();
    if (m_failureCount < kMaxNotFoundReplies)
        m_pumpTimer->start();
}

void LuQosManager::requestTimeDifference()
{
    QosLink::requestServerTime(m_apiAddress, m_connectionData.value(QLatin1String("token")).toString(),
                               m_config.timeRequestTimeoutMs, m_config.clockMs, &m_timeDifference);
}
