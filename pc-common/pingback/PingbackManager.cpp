/*
 * Builds a protobuf LogEntry from stored values and one event, and posts its bytes over HTTP. The
 * constructor fixes the push address, the session id and the device texts once, while the setters
 * supply application, user and lesson values that each record takes as they stand when it is
 * built. sendPingback() runs buildRecord() and then postData(), whose reply ends in
 * replyFinished(). A failed post raises sinalFail(), but the record is not kept for another
 * attempt.
 */
#include "PingbackManager.h"

#include "DeviceDescriptors.h"
#include "platform/os/LumoSettings.h"
#include "pc-common/json/JsonNumber.h"
#include "pc-common/net/NetRequest.h"
#include "pc-common/net/RunEnvironmentFile.h"
#include "vantor_message.pb.h"

#include <QDebug>
#include <QJsonValue>
#include <QNetworkReply>
#include <QTextCodec>

#include <climits>

namespace lumopingback {

namespace {

// The comparison is exact and case-sensitive. On false *out is left unwritten, so the caller must
// not read it.
bool companyOf(const QString &text, LogEntry::Company *out)
{
    if (text == QLatin1String("LUMO"))
        *out = LogEntry::LUMO;
    else if (text == QLatin1String("TAVIN"))
        *out = LogEntry::TAVIN;
    else
        return false;
    return true;
}

bool userTypeOf(const QString &text, LogEntry::UserType *out)
{
    // The schema's value names are the wire texts of the user types; its
    // default value is no user type.
    LogEntry::UserType type = LogEntry::USERTYPE_DEFAULT;
    // Parsing also accepts the default value's own name, hence the second test.
    if (!LogEntry::UserType_Parse(text.toStdString(), &type) || type == LogEntry::USERTYPE_DEFAULT)
        return false;
    *out = type;
    return true;
}

// Codes 4, 5 and 6 all become APP, so the record's type no longer tells them apart. An unknown
// code returns false and the caller leaves the type unset.
bool logTypeOf(int code, LogEntry::LogType *out)
{
    switch (code) {
    case 1: *out = LogEntry::CLICK; return true;
    case 2: *out = LogEntry::PV; return true;
    case 3: *out = LogEntry::HEARTBEAT; return true;
    case 4:
    case 5:
    case 6: *out = LogEntry::APP; return true;
    case 7: *out = LogEntry::REFRESH; return true;
    case 8: *out = LogEntry::SEARCH; return true;
    default: return false;
    }
}

// An unlisted text becomes the default value instead of leaving the field out.
// DeviceDescriptors::netType() itself yields only "wifi" or "cable".
LogEntry::NetType netTypeOf(const QString &text)
{
    static const QMap<QString, LogEntry::NetType> types{
        {QStringLiteral("G2"), LogEntry::G2},     {QStringLiteral("G3"), LogEntry::G3},
        {QStringLiteral("G4"), LogEntry::G4},     {QStringLiteral("G5"), LogEntry::G5},
        {QStringLiteral("wifi"), LogEntry::WIFI}, {QStringLiteral("cable"), LogEntry::CABLE}};
    return types.value(text, LogEntry::NETTYPE_DEFAULT);
}

LogEntry::LessonType lessonTypeOf(const QString &text)
{
    static const QMap<QString, LogEntry::LessonType> types{
        {QStringLiteral("AUDITION"), LogEntry::AUDITION}, {QStringLiteral("ORDER"), LogEntry::ORDER},
        {QStringLiteral("AUDITION_U"), LogEntry::AUDITION_U}, {QStringLiteral("AUDITION_N"), LogEntry::AUDITION_N}};
    return types.value(text, LogEntry::LESSONTYPE_DEFAULT);
}

std::string utf8(const QString &text)
{
    // The byte array needs a name so that its data outlives the copy. Passing the size keeps any
    // zero characters inside the text.
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// Fills the gaps in a copy of the caller's Config. The clock has to be set here because
// buildRecord() calls it unchecked, and calling an empty std::function throws.
PingbackManager::Config withDefaults(PingbackManager::Config c)
{
    if (c.formalHost.isEmpty())
        c.formalHost = LumoSettings::text(QStringLiteral("Reporting/usageFormalHost"));
    if (c.testHost.isEmpty())
        c.testHost = LumoSettings::text(QStringLiteral("Reporting/usageTestHost"));
    if (!c.clock)
        c.clock = [] { return QDateTime::currentDateTime(); };
    return c;
}

} // namespace

PingbackManager *PingbackManager::getInstance()
{
    // Never destroyed: replies may still arrive while the process ends.
    static PingbackManager *instance = new PingbackManager;
    return instance;
}

PingbackManager::PingbackManager(QObject *parent)
    : PingbackManager(Config(), parent)
{
}

PingbackManager::PingbackManager(const Config &config, QObject *parent)
    : QObject(parent)
    , m_config(withDefaults(config))
{
    // GetPushUrl() reads m_config, which the initialiser list has already completed. These values
    // are snapshots: a later change of network or environment file does not alter the stored ones.
    m_pushUrl = GetPushUrl();
    m_sessionId = createSessionId();
    m_uuid = DeviceDescriptors::macString();
    m_osVersion = getOsVersion();
    m_netType = getNetType();
    m_deviceInfo = getDeviceInfo();
    connect(this, &PingbackManager::sinalFail, this, &PingbackManager::onAgainPostData);
}

PingbackManager::~PingbackManager() = default;

// Nothing is checked here. A company other than "LUMO" or "TAVIN" is stored as given, and
// buildRecord() then leaves the company field unset.
void PingbackManager::setAppInfo(const QString &company, const QString &business, const QString &appVersion)
{
    m_company = company;
    m_business = business;
    m_appVersion = appVersion;
}

// The user type is likewise tested only when a record is built; the user id is written even if it
// is empty.
void PingbackManager::setUserInfo(const QString &userId, const QString &userType)
{
    m_userId = userId;
    m_userType = userType;
}

// Replaces the whole list. Only events named in it get a lesson part in their records.
void PingbackManager::setLiveEventIds(const QStringList &ids)
{
    m_liveEventIds = ids;
}

// Replaces the earlier object as a whole. buildRecord() reads the keys "lessonId", "lessonType"
// and "serverip" from it.
void PingbackManager::setLiveInfo(const QJsonObject &data)
{
    m_liveData = data;
}

// Numbers go through a 64-bit integer because formatting a double directly can round it: 12345678
// would come out as "1.23457e+07". Values that are neither string nor number give an empty text.
QString PingbackManager::idText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    // Beyond 64 bits no id: the variant's cast of it is undefined.
    qint64 v = 0;
    if (value.isDouble() && (JsonNumber::toInt64(value, &v) || JsonNumber::roundedOf(value.toDouble(), &v)))
        return QString::number(v);
    return QString();
}

QByteArray PingbackManager::buildRecord(const QString &eventId, int type, const QMap<QString, QString> &extras, bool *ok) const
{
    LogEntry entry;
    LogEntry::BaseInfo *base = entry.mutable_baseinfo();
    // Year to milliseconds make 17 digits (4 + 2 + 2 + 2 + 2 + 2 + 3), which fit a signed 64-bit
    // integer but not a 32-bit one.
    const QString time = m_config.clock().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
    base->set_time(time.toLongLong());
    base->set_sessionid(utf8(m_sessionId));
    base->set_uuid(utf8(m_uuid));
    LogEntry::Company company;
    // The local variable has no value until companyOf() returns true, so it may be used only
    // inside this branch.
    if (companyOf(m_company, &company))
        base->set_company(company);
    base->set_sdkversion(LogEntry::V100);
    base->set_userid(utf8(m_userId));
    LogEntry::UserType userType;
    if (userTypeOf(m_userType, &userType))
        base->set_usertype(userType);
    LogEntry::LogType logType;
    if (logTypeOf(type, &logType))
        base->set_type(logType);
    if (!eventId.isEmpty())
        base->set_eventid(utf8(eventId));
    base->set_nettype(netTypeOf(m_netType));
    base->set_operatortype(LogEntry::OPERATOR_UNKNOW);
    base->set_requestcnt(1);
    base->set_os(LogEntry::PC);
    base->set_business(utf8(m_business));
    base->set_appversion(utf8(m_appVersion));
    base->set_apptype("lumo");
    base->set_deviceinfo(utf8(m_deviceInfo));
    base->set_osversion(utf8(m_osVersion));

    // mutable_liveinfo() creates the lesson part at once, so a listed event carries one even when
    // no lesson data has been set; its fields then stay unset.
    if (!eventId.isEmpty() && m_liveEventIds.contains(eventId)) {
        LogEntry::LiveInfo *live = entry.mutable_liveinfo();
        if (!m_liveData.isEmpty()) {
            if (m_liveData.contains(QLatin1String("lessonId")))
                live->set_lessonid(utf8(idText(m_liveData.value(QLatin1String("lessonId")))));
            // A missing key leaves the field unset, whereas a key with an unlisted text sets the
            // default lesson type.
            if (m_liveData.contains(QLatin1String("lessonType")))
                live->set_lessontype(lessonTypeOf(m_liveData.value(QLatin1String("lessonType")).toString()));
            if (m_liveData.contains(QLatin1String("serverip")))
                live->set_serverip(utf8(m_liveData.value(QLatin1String("serverip")).toString()));
        }
    }

    // QMap iterates in ascending key order, so the extras are written sorted by key, each key
    // once.
    for (auto it = extras.constBegin(); it != extras.constEnd(); ++it) {
        LogEntry::ExtraInfo *extra = entry.add_extrainfo();
        extra->set_key(utf8(it.key()));
        extra->set_value(utf8(it.value()));
    }

    const size_t size = entry.ByteSizeLong();
    qDebug() << "PingbackManager::buildRecord" << QStringLiteral("len %1").arg(qulonglong(size));
    QByteArray buffer;
    bool serialised = false;
    // The size is a size_t, but the buffer and SerializeToArray() take an int. The limit is tested
    // before the cast, which could otherwise yield a wrong or negative length.
    if (size <= size_t(INT_MAX)) {
        buffer.resize(int(size));
        serialised = entry.SerializeToArray(buffer.data(), buffer.size());
    }
    if (!serialised) {
        qWarning() << "PingbackManager::buildRecord SerializeToArray fail";
        buffer.clear();
    }
    // Written on success and on failure. A caller that passes no pointer sees a failure only as an
    // empty array.
    if (ok)
        *ok = serialised;
    return buffer;
}

// True means that the record was handed to the network, not that the service accepted it; the
// result arrives later in replyFinished().
bool PingbackManager::sendPingback(const QString &eventId, int type, const QMap<QString, QString> &extras)
{
    bool ok = false;
    const QByteArray body = buildRecord(eventId, type, extras, &ok);
    // A half-written buffer would reach the service as a wrong record.
    if (!ok)
        return false;
    postData(m_pushUrl, body);
    return true;
}

void PingbackManager::postData(const QString &url, const QByteArray &body)
{
    qDebug() << "PingbackManager::postData UrlRequestPost" << body;
    NetRequest request{QUrl(url)};
    request.request().setRawHeader("Content-Type", "application/octet-stream");
    request.setTimeout(0);
    request.setTransferTimeout(m_config.requestTimeoutMs);
    QNetworkReply *reply = request.startPost(body, this);
    // With this object as context, the connection goes away if the manager is destroyed before the
    // reply finishes.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { replyFinished(reply); });
}

void PingbackManager::replyFinished(QNetworkReply *reply)
{
    // Qt reports HTTP error statuses here too, so an answer such as 404 or 500 takes the failure
    // branch. The text of a good answer is only logged.
    if (reply->error() != QNetworkReply::NoError) {
        emit sinalFail();
    } else {
        const QByteArray body = reply->readAll();
        QTextCodec *codec = QTextCodec::codecForName("utf8");
        const QString text = codec ? codec->toUnicode(body) : QString();
        qDebug() << "PingbackManager::replyFinished QNetworkReply::NoError" << text;
    }
    // This runs inside the reply's own signal, so its deletion has to wait for the event loop.
    reply->deleteLater();
}

void PingbackManager::onAgainPostData()
{
    // A failed record is not sent again.
}

// Reads the environment file on each call and leaves m_pushUrl as it is. Type 1 selects the formal
// host; every other type, and a missing file, selects the test host.
QString PingbackManager::GetPushUrl() const
{
    const RunEnvironmentFile environment(m_config.environmentFile);
    const QString url = environment.endpoint(m_config.formalHost, m_config.testHost, QStringLiteral("/buryPoint/pc"));
    qDebug() << "PingbackManager::GetPushUrl" << url;
    return url;
}

// Each call makes a new id; sessionId() returns the one used in the records.
QString PingbackManager::createSessionId() const
{
    return DeviceDescriptors::createSessionId();
}

// Looks at the interfaces again, while netType() returns the text stored at construction.
QString PingbackManager::getNetType() const
{
    return DeviceDescriptors::netType();
}

QString PingbackManager::getDeviceInfo() const
{
    return DeviceDescriptors::deviceInfo();
}

QString PingbackManager::getOsVersion() const
{
    return DeviceDescriptors::osVersion();
}

} // namespace lumopingback
