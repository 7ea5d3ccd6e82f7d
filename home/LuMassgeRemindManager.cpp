/*
 * Fetches reminder pages over HTTP with the session's token and user id, and reports the results
 * through signals. Constructing an instance starts a timer whose ticks go through the same signed
 * request as the explicit page calls. That request returns its answer directly, so a result signal
 * is emitted before the calling method returns. Marking reminders as read and the environment
 * calls use the same client but leave the timer alone.
 */
#include "LuMassgeRemindManager.h"

#include "HomeSession.h"
#include "pc-common/json/JsonNumber.h"
#include "pc-common/log/mask/LogMask.h"
#include "LuHttpClient.h"
#include "pc-common/net/LuHttpClientUtils.h"

#include <QDebug>
#include <QJsonDocument>
#include <QTimer>

namespace {
LuMassgeRemindManager::Options &defaultOptions()
{
    // Built on first use and shared by reference, so setDefaults changes what later instances
    // copy; existing ones keep their own options.
    static LuMassgeRemindManager::Options options;
    return options;
}
}

void LuMassgeRemindManager::setDefaults(const Options &options)
{
    defaultOptions() = options;
}

LuMassgeRemindManager::LuMassgeRemindManager(QObject *parent)
    : LuMassgeRemindManager(defaultOptions(), parent)
{
}

LuMassgeRemindManager::LuMassgeRemindManager(const Options &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_httpClient(options.client ? options.client : LuHttpClient::getInstance())
    , m_pollTimer(new QTimer(this))
{
    // The signal belongs to the client, not to one request, so a timeout of another user of the
    // same client is passed on here too.
    connect(m_httpClient, &LuHttpClient::onTimerOut, this, &LuMassgeRemindManager::requestTimerOut);
    connect(m_pollTimer, &QTimer::timeout, this, &LuMassgeRemindManager::onSearchRmind);
    // The first poll comes one full interval after construction, not at once.
    m_pollTimer->start(m_options.pollMs);
}

LuHttpClient *LuMassgeRemindManager::client() const
{
    return m_httpClient;
}

// There are three outcomes: true with *data filled, false with *empty set when no bytes came back,
// and false with *empty clear when the answer was not a success. The last is only logged, so
// callers emit nothing for it.
bool LuMassgeRemindManager::fetch(int type, int page, const char *method, QJsonObject *data, bool *empty)
{
    const HomeSession &s = HomeSession::instance();
    QMap<QString, QVariant> params{{QStringLiteral("type"), type},
                                   {QStringLiteral("token"), s.token},
                                   {QStringLiteral("userId"), s.userId.toLongLong()},
                                   {QStringLiteral("pageIndex"), page}};
    // Signed once the map is complete, so that the signing sees every parameter.
    LuHttpClientUtils::addSign(params);
    const QByteArray answer =
        client()->httpPostMultipartLong(client()->baseUrl() + QStringLiteral("/app/student/remind"), params);
    *empty = answer.isEmpty();
    if (*empty)
        return false;
    const QJsonObject object = QJsonDocument::fromJson(answer).object();
    // Case is ignored, so "SUCCESS" passes as well. An answer that is not a JSON object parses to
    // an empty one and fails here, while a success without "data" still returns true with an empty
    // object.
    if (object.contains(QStringLiteral("result"))
        && object.value(QStringLiteral("result")).toString().toLower() == QLatin1String("success")) {
        *data = object.value(QStringLiteral("data")).toObject();
        return true;
    }
    qDebug().noquote() << "LuMassgeRemindManager::" + QLatin1String(method) << LogMask::apply(QString::fromUtf8(answer));
    return false;
}

void LuMassgeRemindManager::getRemind(int type, int page)
{
    QJsonObject data;
    bool empty = false;
    if (fetch(type, page, "getRemind", &data, &empty))
        emit remindChange(data);
    else if (empty)
        emit remindChange(QJsonObject());
}

void LuMassgeRemindManager::getNewRemind(int type, int page)
{
    QJsonObject data;
    bool empty = false;
    if (fetch(type, page, "getNewRemind", &data, &empty))
        emit remindNewChange(data);
    else if (empty)
        emit remindChange(QJsonObject());
}

void LuMassgeRemindManager::onSearchRmind()
{
    getNewRemind(1, 1);
    // Restarting makes the next interval count from the end of this fetch, however long it took.
    m_pollTimer->start(m_options.pollMs);
}

void LuMassgeRemindManager::getRemindTag(const QJsonArray &idList)
{
    QStringList ids;
    // The ids travel as one comma-separated field: 12 and 15 become "12,15", and an empty list is
    // still posted, as an empty string.
    for (const QJsonValue &v : idList)
        ids.append(QString::number(JsonNumber::variantInt64(v)));
    const HomeSession &s = HomeSession::instance();
    QMap<QString, QVariant> params{{QStringLiteral("remindIds"), ids.join(QLatin1Char(','))},
                                   {QStringLiteral("userId"), s.userId},
                                   {QStringLiteral("token"), s.token}};
    LuHttpClientUtils::addSign(params);
    const QByteArray answer =
        client()->httpPostMultipart(client()->baseUrl() + QStringLiteral("/app/student/remind/tag"), params);
    qDebug().noquote() << "LuMassgeRemindManager::getRemindTag"
                       << LogMask::apply(QString::fromUtf8(QJsonDocument::fromJson(answer).toJson(QJsonDocument::Compact)));
}

void LuMassgeRemindManager::getCurrentStage()
{
    const int type = client()->environmentType();
    const QString name = client()->environmentName();
    qDebug().noquote() << "LuMassgeRemindManager::getCurrentStage" << type << name;
    emit sigStageInfo(type, name);
}

void LuMassgeRemindManager::updateStage(int netType, const QString &stageInfo)
{
    qDebug().noquote() << "LuMassgeRemindManager::updateStage" << netType << stageInfo;
    client()->setEnvironment(netType, stageInfo);
}
