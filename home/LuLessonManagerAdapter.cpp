#include "LuLessonManagerAdapter.h"

#include "CommonParams.h"
#include "DeviceDescriptors.h"
#include "HomeLauncher.h"
#include "HomeSession.h"
#include "HttpDnsCodec.h"
#include "LuHttpClient.h"
#include "LuHttpClientUtils.h"
#include "LuQosManagerForStuM.h"
#include "LumoSettings.h"
#include "NetRequest.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QPointer>
#include <QRandomGenerator>
#include <QSettings>
#include <QTimer>
#include <QUrl>

namespace {

bool s_isStudentUser = false;
bool s_enterRefused = false;

QString setting(const char *key)
{
    return LumoSettings::text(QStringLiteral("Home/") + QLatin1String(key));
}

// An interface other than loopback that is up and running.
bool anyLineUp()
{
    for (const DeviceDescriptors::Interface &i : DeviceDescriptors::systemInterfaces())
        if (i.valid && i.up && i.running && !i.loopback)
            return true;
    return false;
}

QJsonObject objectOf(const QByteArray &answer)
{
    return QJsonDocument::fromJson(answer).object();
}

QString integerText(const QJsonValue &value)
{
    return QString::number(value.toInt());
}

// Signed over the raw values, sent percent-encoded: no value can change the query.
QString signedQueryLatin1(const QMap<QString, QVariant> &params)
{
    return QString::fromLatin1(LuHttpClientUtils::encodedSignedQuery(params, LuHttpClientUtils::Latin1));
}

} // namespace

LuLessonManagerAdapter::LuLessonManagerAdapter(QObject *parent)
    : LuLessonManagerAdapter(Options(), parent)
{
}

LuLessonManagerAdapter::LuLessonManagerAdapter(const Options &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
{
    m_enterClassTimer = new QTimer(this);
    m_enterClassTimer->setSingleShot(true);
    m_enterClassTimer->setInterval(m_options.enterClassTimeoutMs);
    connect(m_enterClassTimer, &QTimer::timeout, this, &LuLessonManagerAdapter::enterClassTimerOut);
    m_cloudServerIpTimer = new QTimer(this);
    m_cloudServerIpTimer->setSingleShot(true);
    m_cloudServerIpTimer->setInterval(m_options.serverLookupTimeoutMs);
    connect(client(), &LuHttpClient::onTimerOut, this, &LuLessonManagerAdapter::requestTimerOut);
}

bool LuLessonManagerAdapter::isStudentUser()
{
    return s_isStudentUser;
}

bool LuLessonManagerAdapter::enterRefused()
{
    return s_enterRefused;
}

void LuLessonManagerAdapter::setEnterRefused(bool refused)
{
    s_enterRefused = refused;
}

LuHttpClient *LuLessonManagerAdapter::client() const
{
    return m_options.client ? m_options.client : LuHttpClient::getInstance();
}

LuQosManagerForStuM *LuLessonManagerAdapter::reporter() const
{
    return m_options.reporter ? m_options.reporter : LuQosManagerForStuM::getInstance();
}

HomeLauncher *LuLessonManagerAdapter::launcher() const
{
    return m_options.launcher ? m_options.launcher : HomeLauncher::getInstance();
}

QString LuLessonManagerAdapter::enterFile() const
{
    return m_options.enterFile.isEmpty() ? QStringLiteral("QtEnter.dll") : m_options.enterFile;
}

QString LuLessonManagerAdapter::settingFile() const
{
    return m_options.settingFile.isEmpty() ? HomeLauncher::launchFolder() + QStringLiteral("stuconfig.ini")
                                           : m_options.settingFile;
}

LuLessonManagerAdapter::Params LuLessonManagerAdapter::sessionParams(const QString &apiVersion) const
{
    const HomeSession &s = HomeSession::instance();
    Params params;
    CommonParams::addVersions(params, apiVersion, s.appVersion);
    CommonParams::addTokenAndTime(params, s.token);
    return params;
}

QString LuLessonManagerAdapter::url(const QString &path) const
{
    return client()->baseUrl() + path;
}

void LuLessonManagerAdapter::setUserType(bool isStuUser)
{
    s_isStudentUser = isStuUser;
}

void LuLessonManagerAdapter::scheduleEvent(const QString &name, const QString &actionType, const QByteArray &answer,
                                           bool finished)
{
    const HomeSession &s = HomeSession::instance();
    QJsonObject event{{QStringLiteral("userId"), s.userId},
                      {QStringLiteral("userName"), s.loginName},
                      {QStringLiteral("appVersion"), s.appVersion},
                      {QStringLiteral("actionType"), actionType}};
    if (finished) {
        const bool ok = objectOf(answer).value(QStringLiteral("success")).toBool();
        event.insert(QStringLiteral("result"), ok ? QStringLiteral("1") : QStringLiteral("0"));
        event.insert(QStringLiteral("errMsg"), ok ? QString() : QStringLiteral("get lessonlist data fail "));
    }
    reporter()->addBePushedMsg(name, event);
}

void LuLessonManagerAdapter::getStudentLessonInfo(const QString &dateTime)
{
    const QString action = QStringLiteral("lessonSchedule");
    scheduleEvent(QStringLiteral("loadScheduleData"), action, QByteArray(), false);
    Params params = sessionParams(QStringLiteral("3.0"));
    params.insert(QStringLiteral("queryDate"), dateTime);
    LuHttpClientUtils::addSign(params);
    const QByteArray answer = client()->httpPostMultipart(url(QStringLiteral("/lesson/getStuLessonSchedule")), params);
    emit studentLessonInfoChanged(objectOf(answer));
    emit lodingFinished();
    scheduleEvent(QStringLiteral("loadScheduleDataFinished"), action, answer, true);
}

void LuLessonManagerAdapter::getStudentLessonListInfo(const QJsonObject &data)
{
    const QString action = QStringLiteral("lessonList");
    scheduleEvent(QStringLiteral("loadScheduleData"), action, QByteArray(), false);
    Params params = sessionParams(QStringLiteral("3.0"));
    params.insert(QStringLiteral("userId"), HomeSession::instance().userId);
    params.insert(QStringLiteral("keywords"), data.value(QStringLiteral("keywords")).toString());
    params.insert(QStringLiteral("pageIndex"), data.value(QStringLiteral("pageIndex")).toInt());
    params.insert(QStringLiteral("pageSize"), data.value(QStringLiteral("pageSize")).toInt());
    params.insert(QStringLiteral("querySubject"), data.value(QStringLiteral("querySubject")).toString());
    params.insert(QStringLiteral("queryStartDate"),
                  data.value(QStringLiteral("queryStartDate")).toString().replace(QLatin1Char('/'), QLatin1Char('-')));
    params.insert(QStringLiteral("queryEndDate"),
                  data.value(QStringLiteral("queryEndDate")).toString().replace(QLatin1Char('/'), QLatin1Char('-')));
    params.insert(QStringLiteral("queryStatus"), data.value(QStringLiteral("queryStatus")).toVariant().toString());
    params.insert(QStringLiteral("queryPeriod"), data.value(QStringLiteral("queryPeriod")).toVariant().toString());
    LuHttpClientUtils::addSign(params);
    const QByteArray answer = client()->httpPostMultipartLong(url(QStringLiteral("/lesson/getStuLesson")), params);
    emit studentLesonListInfoChanged(objectOf(answer).value(QStringLiteral("data")).toObject());
    emit lodingFinished();
    scheduleEvent(QStringLiteral("loadScheduleDataFinished"), action, answer, true);
}

int LuLessonManagerAdapter::getLessonComment(const QString &lessonId)
{
    Params params = sessionParams(HomeSession::instance().apiVersion);
    params.insert(QStringLiteral("lessonId"), lessonId);
    LuHttpClientUtils::addSign(params);
    const QByteArray answer = client()->httpPostMultipart(url(QStringLiteral("/lesson/getLessonComment")), params);
    if (answer.isEmpty())
        return 0;
    const QJsonObject data = objectOf(answer).value(QStringLiteral("data")).toObject();
    const int applicationType = data.value(QStringLiteral("applicationType")).toInt();
    const int type = data.value(QStringLiteral("lessonType")).toInt();
    const int reportFlag = data.value(QStringLiteral("reportFlag")).toInt();
    const int result = applicationType == 1 && (type == 0 || type == 1) ? 1 : 0;
    qDebug() << "===LuLessonManagerAdapter::getReportFlag====11" << applicationType << type << reportFlag;
    qDebug() << "===LuLessonManagerAdapter::getReportFlag====22" << lessonId << result << data;
    return result;
}

QJsonObject LuLessonManagerAdapter::lessonEvent() const
{
    const HomeSession &s = HomeSession::instance();
    return {{QStringLiteral("lessonType"), lessonType},
            {QStringLiteral("lessonId"), m_lessonId},
            {QStringLiteral("userId"), s.userId},
            {QStringLiteral("userName"), s.loginName},
            {QStringLiteral("lessonPlanStartTime"), lessonPlanStartTime},
            {QStringLiteral("lessonPlanEndTime"), lessonPlanEndTime},
            {QStringLiteral("appVersion"), s.appVersion}};
}

void LuLessonManagerAdapter::recordFinished(int result, const QString &apiName, const QString &errMsg)
{
    QJsonObject event = lessonEvent();
    event.insert(QStringLiteral("result"), result);
    if (!apiName.isEmpty())
        event.insert(QStringLiteral("api_name"), apiName);
    event.insert(QStringLiteral("errMsg"), errMsg);
    qDebug().noquote() << "LuLessonManagerAdapter::recordFinished" << apiName << result << errMsg;
    reporter()->addBePushedMsg(QStringLiteral("enterClassroomFinished"), event);
}

void LuLessonManagerAdapter::getEnterClass(const QString &lessonId, int interNetGrade)
{
    m_lessonId = lessonId;
    reporter()->addBePushedMsg(QStringLiteral("enterClassroom"), lessonEvent());

    const bool online = m_options.isOnline ? m_options.isOnline() : anyLineUp();
    if (interNetGrade == 0 && !online) {
        recordFinished(0, QStringLiteral("enterClass"), QStringLiteral("客户端没有连接网络"));
        emit requestTimerOut();
        return;
    }

    const HomeSession &s = HomeSession::instance();
    Params params = sessionParams(s.apiVersion);
    params.insert(QStringLiteral("lessonId"), lessonId);
    params.insert(QStringLiteral("userId"), s.userId);
    params.insert(QStringLiteral("sysInfo"), QStringLiteral("WIN"));
    params.insert(QStringLiteral("deviceInfo"), QStringLiteral("1"));
    params.insert(QStringLiteral("appSource"), QStringLiteral("LUMO"));
    params.insert(QStringLiteral("umengAppKey"), setting("analyticsAppKey"));

    NetRequest request(QUrl(url(QStringLiteral("/lesson/enterClass?")) + signedQueryLatin1(params)));
    request.request().setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    // The answer is waited for by the timer below, not by the request.
    request.setTimeout(0);
    QNetworkReply *reply = request.startPost(QByteArray(), this);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { getEnterClassresult(reply); });
    qDebug().noquote() << "LuLessonManagerAdapter::getEnterClass" << lessonId << interNetGrade;
    m_enterClassTimer->start();
}

void LuLessonManagerAdapter::enterClassTimerOut()
{
    m_enterClassTimer->stop();
    emit requestTimerOut();
    qDebug() << "LuLessonManagerAdapter::getEnterClassTimerOut";
}

void LuLessonManagerAdapter::getEnterClassresult(QNetworkReply *reply)
{
    reply->deleteLater();
    const bool timedOut = !m_enterClassTimer->isActive();
    m_enterClassTimer->stop();
    if (timedOut)
        qDebug() << "LuLessonManagerAdapter::getEnterClassresult after the time-out";

    const QString api = QStringLiteral("enterClass");
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200) {
        emit lessonlistRenewSignal();
        recordFinished(0, api, QStringLiteral("接口服务器系统异常，接口返回") + QString::number(status));
        return;
    }
    const QByteArray body = reply->readAll();
    if (body.isEmpty()) {
        emit lessonlistRenewSignal();
        recordFinished(0, api, timedOut ? QStringLiteral("enterClass接口访问超时")
                                        : QStringLiteral("enterClass接口返回数据异常，接口返回数据为空"));
        return;
    }

    s_enterRefused = false;
    const QJsonObject answer = objectOf(body);
    const bool success = answer.contains(QStringLiteral("result")) && answer.contains(QStringLiteral("message"))
                         && answer.value(QStringLiteral("result")).toString().toLower() == QLatin1String("success")
                         && answer.value(QStringLiteral("message")).toString().toUpper() == QLatin1String("SUCCESS");
    if (success) {
        m_enterClassAnswer = answer;
        const QJsonValue startFlag = answer.value(QStringLiteral("data")).toObject().value(QStringLiteral("startFlag"));
        if (!s_isStudentUser && !(startFlag.isDouble() && startFlag.toDouble() == 1)) {
            const QString tip = QStringLiteral("还未开始上课，暂时无法旁听");
            emit lessonlistRenewSignal();
            emit showEnterRoomStatusTips(tip);
            recordFinished(0, api, tip);
            return;
        }
        getCloudServerIp();
        return;
    }

    s_enterRefused = true;
    const QString message = answer.value(QStringLiteral("message")).toString();
    emit sigMessageBoxInfo(message);
    qDebug().noquote() << "LuLessonManagerAdapter::getEnterClassresult failed."
                       << QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact));
    if (message.isEmpty() || message.contains(QStringLiteral("云教室尚未开放")))
        recordFinished(1, api, QString());
    else
        recordFinished(0, api, QStringLiteral("接口返回错误码，接口返回错误码为") + message);
}

void LuLessonManagerAdapter::getCloudServerIpTimeOut()
{
    m_cloudServerIpTimer->stop();
    recordFinished(0, QStringLiteral("getCloudServerIp"), QStringLiteral("getCloudServerIp接口访问超时"));
}

void LuLessonManagerAdapter::getCloudServerIp()
{
    const QString api = QStringLiteral("getCloudServerIp");
    Params params = sessionParams(HomeSession::instance().apiVersion);
    params.insert(QStringLiteral("appVersion"), QStringLiteral("2.4"));
    LuHttpClientUtils::addSign(params);

    m_cloudServerIpTimer->start();
    const QByteArray answer = client()->httpPostMultipartLong(url(QStringLiteral("/server/getCloudServerIp")), params);
    const bool timedOut = !m_cloudServerIpTimer->isActive();
    m_cloudServerIpTimer->stop();

    if (answer.isEmpty()) {
        QSettings cache(enterFile(), QSettings::IniFormat);
        const QString ip = cache.value(QStringLiteral("EnterIp/currentIpStu")).toString();
        const QString port = cache.value(QStringLiteral("EnterIp/currentPortStu")).toString();
        if (!ip.isEmpty() && !port.isEmpty()) {
            m_serverPort = port;
            m_serverIp = ip;
            qDebug().noquote() << "LuLessonManagerAdapter::getCloudServerIp the last server" << ip << port;
            enterClassroom();
            return;
        }
        emit lessonlistRenewSignal();
        recordFinished(0, api, timedOut ? QStringLiteral("getCloudServerIp接口访问超时")
                                        : QStringLiteral("getCloudServerIp接口数据获取失败: 数据为空"));
        return;
    }

    const QJsonObject object = objectOf(answer);
    // A "data" that is no object names no server either.
    if (!object.value(QStringLiteral("data")).isObject()) {
        recordFinished(0, api, QStringLiteral("getCloudServerIp接口数据获取失败:  ") + QString::fromUtf8(answer));
        return;
    }
    const QJsonObject data = object.value(QStringLiteral("data")).toObject();
    m_serverPort = integerText(data.value(QStringLiteral("port")));
    m_serverIp = data.value(QStringLiteral("ip")).toString();
    m_serverUdpPort = integerText(data.value(QStringLiteral("udpPort")));
    const int type = data.value(QStringLiteral("type")).toInt();
    const QString unresolved = QStringLiteral("dns解析失败并且无本地缓存IP，解析失败原因为");

    if (type == 2) {
        if (m_serverIp.isEmpty()) {
            recordFinished(0, api, unresolved + QString::fromUtf8(answer));
            return;
        }
        QSettings selected(settingFile(), QSettings::IniFormat);
        selected.setValue(QStringLiteral("SelectItem/ipitem"), m_serverIp);
        selected.sync();
        enterClassroom();
        return;
    }
    if (type == 1) {
        const QByteArray key = setting("httpDnsDesKey").toLatin1();
        const QString query = QStringLiteral("dn=%1&id=191&ttl=1").arg(HttpDnsCodec::encodeHost(m_serverIp, key));
        // Bounded like every GET of the client; a silent service is an empty answer.
        const QByteArray dns = client()->httpGetPlain(QStringLiteral("http://") + setting("httpDnsServiceAddress")
                                                      + QStringLiteral("/d?") + query);
        const QString text = HttpDnsCodec::decodeAnswer(dns, key);
        m_serverIp = text.section(QLatin1Char(','), 0, 0).section(QLatin1Char(';'), 0, 0);
        if (m_serverIp.isEmpty()) {
            recordFinished(0, api, unresolved + text);
            return;
        }
        enterClassroom();
        return;
    }
    m_serverIp = setting("fallbackClassroomServer");
    m_serverPort = QStringLiteral("5122");
    m_serverUdpPort = QStringLiteral("5120");
    enterClassroom();
}

void LuLessonManagerAdapter::enterClassroom()
{
    {
        QSettings cache(enterFile(), QSettings::IniFormat);
        cache.setValue(QStringLiteral("EnterIp/currentIpStu"), m_serverIp);
        cache.setValue(QStringLiteral("EnterIp/currentPortStu"), m_serverPort);
        cache.sync();
    }

    const HomeSession &s = HomeSession::instance();
    const QStringList location = s.location.split(QLatin1Char(','));
    const bool located = location.size() == 2;
    QString id = s.userId;
    if (!s_isStudentUser) {
        const int draw = m_options.sitInDraw ? m_options.sitInDraw() : int(QRandomGenerator::global()->bounded(100));
        id += QStringLiteral("%1").arg(draw % 100, 2, 10, QLatin1Char('0'));
    }
    const QJsonObject second{{QStringLiteral("MD5Pwd"), s.passwordDigest},
                             {QStringLiteral("address"), m_serverIp},
                             {QStringLiteral("apiVersion"), s.apiVersion},
                             {QStringLiteral("appVersion"), s.appVersion},
                             {QStringLiteral("deviceInfo"), s.deviceDescription},
                             {QStringLiteral("id"), id},
                             {QStringLiteral("lat"), located ? location.at(1) : QStringLiteral("0")},
                             {QStringLiteral("lessonType"), lessonType},
                             {QStringLiteral("lng"), located ? location.at(0) : QStringLiteral("0")},
                             {QStringLiteral("logTime"), s.loginTime},
                             {QStringLiteral("mobileNo"), s.mobileNo},
                             {QStringLiteral("plat"), QStringLiteral("S")},
                             {QStringLiteral("port"), m_serverPort},
                             {QStringLiteral("token"), s.token},
                             {QStringLiteral("udpPort"), m_serverUdpPort},
                             {QStringLiteral("userName"), s.loginName}};

    const QString fileName = s_isStudentUser ? QStringLiteral("stutemp.ini") : QStringLiteral("stutempattend.ini");
    if (!launcher()->writeLaunchFile(fileName, HomeLauncher::launchDocument(m_enterClassAnswer, second)))
        recordFinished(0, QString(), QStringLiteral("进入教室失败，配置文件不存在"));

    if (!s_enterRefused) {
        const QString program = s_isStudentUser ? QStringLiteral("duopupil") : QStringLiteral("sitinroom");
        QPointer<LuLessonManagerAdapter> self(this);
        launcher()->start(program, this, [self] {
            if (self)
                emit self->lessonlistRenewSignal();
        });
        emit hideEnterClassRoomItem();
    }
    emit downloadFinished();
}
