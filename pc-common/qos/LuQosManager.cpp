/*
 * Turns events into usage records and decides what happens to a crash record after each push. An
 * event goes from addBePushedMsg() through the mapping table straight to the pingback sender,
 * while crash records travel separately through the base class's pump and come back to answered().
 * initQosManager() has to run before registerClassroomInfo(), because it reads the lesson id that
 * the live info carries. The consecutive state kept here is the count of 404 replies, which ends
 * the pump when it reaches its limit.
 */
#include "LuQosManager.h"

#include "pc-common/pingback/DeviceDescriptors.h"
#include "LuQosEventMapping.h"
#include "platform/os/LumoSettings.h"
#include "pc-common/pingback/PingbackManager.h"

#include <QDebug>
#include <QNetworkReply>

namespace {

// Works on a copy and fills only empty hosts, so explicit ones win over the settings. It must run
// before the base constructor, which builds the first push address from formalHost.
LuQosManager::Config withHosts(LuQosManager::Config c)
{
    if (c.formalHost.isEmpty())
        c.formalHost = LumoSettings::text(QStringLiteral("Reporting/qosFormalHost"));
    if (c.testHost.isEmpty())
        c.testHost = LumoSettings::text(QStringLiteral("Reporting/qosTestHost"));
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

// The base class keeps only its own Settings part of the configuration, so the sender pointer has
// to be stored here separately.
LuQosManager::LuQosManager(const Config &config, QObject *parent)
    : QosRecordSender(withHosts(config), QStringLiteral("LuQosManager"), parent)
    , m_sender(config.sender)
{
}

LuQosManager::~LuQosManager() = default;

// Resolved on each use, so constructing a reporter without a sender does not itself ask for the
// process-wide one.
lumopingback::PingbackManager *LuQosManager::sender() const
{
    return m_sender ? m_sender : lumopingback::PingbackManager::getInstance();
}

void LuQosManager::initQosManager(const QString &initData, const QString &userType)
{
    bool lessonRead = false;
    const bool split = startRecords(initData, userType, &lessonRead);
    // The id may be a JSON number; it must reach the records whole.
    if (lessonRead)
        m_lessonId = lumopingback::PingbackManager::idText(lessonData().value(QLatin1String("lessonId")));
    // Has to follow startRecords(), which fills the user type, device texts and connection data
    // that the basic data is built from.
    m_basicData = getBasicJsonData();
    // A text without both halves skips the registration. A lesson half that is not JSON does not:
    // split is still true, and the lesson id keeps its former value.
    if (split)
        registerLiveEvents();
}

void LuQosManager::addBePushedMsg(const QString &msgHeaderType, const QJsonObject &msgData)
{
    getPushMsg(msgHeaderType, msgData);
}

// An unknown event is not dropped; it is sent under its own name with type 1 and no extras.
void LuQosManager::getPushMsg(const QString &msgHeaderType, const QJsonObject &msgData)
{
    const LuQosEventMapping::Mapped mapped = LuQosEventMapping::map(msgHeaderType, msgData);
    qDebug() << "LuQosManager::getPushMsg msgObj" << mapped.extras;
    sender()->sendPingback(msgHeaderType, mapped.typeCode, mapped.extras);
}

// Builds a fresh snapshot on each call, asking for a session id each time. Values with no source
// are inserted as empty strings so that their keys stay present, and appVersion is empty until a
// connection half has been read.
QMap<QString, QString> LuQosManager::getBasicJsonData()
{
    QMap<QString, QString> basic;
    basic.insert(QStringLiteral("sessionId"), DeviceDescriptors::createSessionId());
    basic.insert(QStringLiteral("uuid"), getMacString());
    basic.insert(QStringLiteral("company"), QStringLiteral("LUMO"));
    basic.insert(QStringLiteral("business"), QString());
    basic.insert(QStringLiteral("sdkVersion"), QStringLiteral("V100"));
    basic.insert(QStringLiteral("userType"), userType());
    basic.insert(QStringLiteral("Type"), QStringLiteral("CLICK"));
    basic.insert(QStringLiteral("NetType"), getNetType());
    basic.insert(QStringLiteral("operatorType"), QString());
    basic.insert(QStringLiteral("os"), QStringLiteral("BACKEND"));
    basic.insert(QStringLiteral("requestCnt"), QStringLiteral("1"));
    basic.insert(QStringLiteral("appVersion"), connectionData().value(QLatin1String("appVersion")).toString());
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

// Sets the lesson data on the sender and sends no event itself. Before a lesson has been read, the
// lessonId in it is empty.
void LuQosManager::registerClassroomInfo(const QString &serverip)
{
    QJsonObject info;
    info.insert(QStringLiteral("lessonId"), m_lessonId);
    info.insert(QStringLiteral("lessonType"), QStringLiteral("ORDER"));
    info.insert(QStringLiteral("serverip"), serverip);
    sender()->setLiveInfo(info);
    qDebug() << "==LuQosManager::registerClassroomInfo==" << info;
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

void LuQosManager::answered(QNetworkReply *reply)
{
    // The attribute is missing when no HTTP answer arrived, for instance after a timeout, and then
    // reads as 0. Such failures therefore take the retry path below, not the 404 path.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();

    if (reply->error() == QNetworkReply::NoError) {
        if (resultOf(reply) == QLatin1String("success")) {
            m_failureCount = 0;
            m_recordInFlight.clear();
        } else {
            // Delivered but not accepted: the record goes to the back of the queue, so others
            // waiting are tried before it comes round again.
            m_pendingRecords.append(m_recordInFlight);
        }
        // The pump stopped when this record was taken, so without a restart here nothing further
        // would be pushed.
        pumpLater();
        return;
    }

    if (status != 404) {
        qDebug() << "LuQosManager::onPushMsgToServerReply error" << reply->error() << status;
        m_pendingRecords.append(m_recordInFlight);
        pumpLater();
        return;
    }

    // The endpoint does not exist: give up on this record, and on pushing
    // altogether once the endpoint has said so often enough.
    ++m_failureCount;
    qDebug() << "LuQosManager::onPushMsgToServerReply error" << reply->error() << status;
    m_recordInFlight.clear();
    // With a limit of 20, the 19th 404 still restarts the pump and the 20th leaves it stopped,
    // with any waiting records kept in the list. Only an accepted record sets the count back to 0;
    // other errors leave it as it is.
    if (m_failureCount < kMaxNotFoundReplies)
        pumpLater();
}
