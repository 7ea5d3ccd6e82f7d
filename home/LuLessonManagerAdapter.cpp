/*
 * Fetches lesson data for the home screen and starts the classroom, preview and replay programs.
 * Entering a class is a chain: getEnterClass() posts without blocking, getEnterClassresult()
 * judges the answer, getCloudServerIp() finds a server, and enterClassroom() writes the launch
 * file and starts the program. For a replay, getRepeatPlayer() asks for the recordings and
 * downLoadFile() fills a cache folder before it starts the player. Later steps read the lesson,
 * answer and server from members, so a new attempt overwrites the previous one. The user type and
 * the refusal flag are shared by all instances.
 */
#include "LuLessonManagerAdapter.h"

#include "pc-common/net/CommonParams.h"
#include "pc-common/pingback/DeviceDescriptors.h"
#include "platform/os/DocumentsFolder.h"
#include "HomeLauncher.h"
#include "HomeSession.h"
#include "HttpDnsLookup.h"
#include "pc-common/json/JsonNumber.h"
#include "LuHttpClient.h"
#include "pc-common/net/LuHttpClientUtils.h"
#include "pc-common/scramble/LineCodec.h"
#include "onetoone-sitin/qos/LuQosManagerForStuM.h"
#include "platform/os/LumoSettings.h"
#include "pc-common/net/NetRequest.h"
#include "PreviewLaunchFile.h"
#include "platform/os/WholeFile.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QPointer>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSettings>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

namespace {

// Decides which program and launch file enterClassroom() uses, whether the id gets extra digits,
// and whether startFlag is checked.
bool s_isStudentUser = false;
// Raised when the service refuses an enterClass request and cleared as soon as a later request
// brings a non-empty answer. While it is set, enterClassroom() still writes the launch file but
// starts no program.
bool s_enterRefused = false;

QString setting(const char *key)
{
    return LumoSettings::text(QStringLiteral("Home/") + QLatin1String(key));
}

// An interface other than loopback that is up and running.
bool anyLineUp()
{
    // Loopback is left out because it is up even on a machine without a network. One usable
    // interface is enough, which does not prove that the service can be reached.
    for (const DeviceDescriptors::Interface &i : DeviceDescriptors::systemInterfaces())
        if (i.valid && i.up && i.running && !i.loopback)
            return true;
    return false;
}

QJsonObject objectOf(const QByteArray &answer)
{
    // Broken JSON or a top-level array gives an empty object, so callers read missing keys as
    // defaults and need no parse check of their own.
    return QJsonDocument::fromJson(answer).object();
}

QString integerText(const QJsonValue &value)
{
    // A missing or non-numeric value becomes "0", not an empty text.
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
    // No slot is connected to this timer here. It works as a stopwatch: it turns inactive when it
    // fires during the blocking request, and getCloudServerIp() looks at that afterwards.
    m_cloudServerIpTimer = new QTimer(this);
    m_cloudServerIpTimer->setSingleShot(true);
    m_cloudServerIpTimer->setInterval(m_options.serverLookupTimeoutMs);
    // Without an injected client this creates the shared one, which reads the environment file at
    // once. Each time-out of a blocking POST on that client then surfaces as requestTimerOut(),
    // whoever sent the request.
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
    // The default is a relative name, so it is resolved against the working directory.
    return m_options.enterFile.isEmpty() ? QStringLiteral("QtEnter.dll") : m_options.enterFile;
}

QString LuLessonManagerAdapter::settingFile() const
{
    return m_options.settingFile.isEmpty() ? HomeLauncher::launchFolder() + QStringLiteral("stuconfig.ini")
                                           : m_options.settingFile;
}

// The common start of the service requests built here. Callers add their own values first and sign
// last, because the signature has to cover every parameter that is sent.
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
        // An empty or unreadable answer has no "success" and therefore counts as a failure,
        // reported with result "0".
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
    // Blocks in a nested event loop: other slots, including those of this object, can run before
    // it returns.
    const QByteArray answer = client()->httpPostMultipart(url(QStringLiteral("/lesson/getStuLessonSchedule")), params);
    // A failed request still emits an empty object here and lodingFinished() after it, so the
    // screen can leave its loading state.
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
    // The service gets dashes: 2024/05/01 goes out as 2024-05-01.
    params.insert(QStringLiteral("queryStartDate"),
                  data.value(QStringLiteral("queryStartDate")).toString().replace(QLatin1Char('/'), QLatin1Char('-')));
    params.insert(QStringLiteral("queryEndDate"),
                  data.value(QStringLiteral("queryEndDate")).toString().replace(QLatin1Char('/'), QLatin1Char('-')));
    // Going through a variant accepts both the number 1 and the text "1". QJsonValue::toString()
    // alone would turn the number into an empty text.
    params.insert(QStringLiteral("queryStatus"), data.value(QStringLiteral("queryStatus")).toVariant().toString());
    params.insert(QStringLiteral("queryPeriod"), data.value(QStringLiteral("queryPeriod")).toVariant().toString());
    LuHttpClientUtils::addSign(params);
    const QByteArray answer = client()->httpPostMultipartLong(url(QStringLiteral("/lesson/getStuLesson")), params);
    // Passes on only the inner "data" object, while getStudentLessonInfo() passes the whole
    // answer.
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
    // The result is 1 for applicationType 1 with lessonType 0 or 1. A missing lessonType reads as
    // 0, so applicationType 1 alone gives 1 as well, while applicationType 1 with lessonType 2
    // gives 0.
    const int result = applicationType == 1 && (type == 0 || type == 1) ? 1 : 0;
    qDebug() << "===LuLessonManagerAdapter::getReportFlag====11" << applicationType << type << reportFlag;
    qDebug() << "===LuLessonManagerAdapter::getReportFlag====22" << lessonId << result << data;
    return result;
}

QJsonObject LuLessonManagerAdapter::lessonEvent() const
{
    // lessonType and the two plan times are taken as they stand, so they must belong to the lesson
    // before getEnterClass() sends its first event.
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
    // An empty name leaves the key out altogether. enterClassroom() uses this for a launch file
    // that could not be written, where no service call is to blame.
    if (!apiName.isEmpty())
        event.insert(QStringLiteral("api_name"), apiName);
    event.insert(QStringLiteral("errMsg"), errMsg);
    qDebug().noquote() << "LuLessonManagerAdapter::recordFinished" << apiName << result << errMsg;
    reporter()->addBePushedMsg(QStringLiteral("enterClassroomFinished"), event);
}

void LuLessonManagerAdapter::getEnterClass(const QString &lessonId, int interNetGrade)
{
    // Stored before the first event, because lessonEvent() reads it for this event and for each
    // later report of the attempt.
    m_lessonId = lessonId;
    reporter()->addBePushedMsg(QStringLiteral("enterClassroom"), lessonEvent());

    const bool online = m_options.isOnline ? m_options.isOnline() : anyLineUp();
    // Both conditions are needed to give up here: with a grade other than 0 the request goes out
    // even when no interface is up.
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

    // The signed parameters travel in the query, which is why the POST body below is empty.
    NetRequest request(QUrl(url(QStringLiteral("/lesson/enterClass?")) + signedQueryLatin1(params)));
    request.request().setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    // The answer is waited for by the timer below, not by the request.
    request.setTimeout(0);
    QNetworkReply *reply = request.startPost(QByteArray(), this);
    // With this object as context the connection ends with it, so the lambda cannot run on a
    // deleted adapter.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { getEnterClassresult(reply); });
    qDebug().noquote() << "LuLessonManagerAdapter::getEnterClass" << lessonId << interNetGrade;
    // Running out only tells the screen; it does not abort the request. An answer that comes later
    // is still handled, and getEnterClassresult() recognises it by the timer no longer being
    // active.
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
    // Has to be read before stop(), which makes the timer inactive in either case.
    const bool timedOut = !m_enterClassTimer->isActive();
    m_enterClassTimer->stop();
    if (timedOut)
        qDebug() << "LuLessonManagerAdapter::getEnterClassresult after the time-out";

    const QString api = QStringLiteral("enterClass");
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Without any HTTP answer the attribute is missing and reads as 0, so a broken connection ends
    // here too and is recorded with status 0.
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

    // Clears the refusal of an earlier attempt; otherwise enterClassroom() would start nothing
    // after this success.
    s_enterRefused = false;
    const QJsonObject answer = objectOf(body);
    // Both fields must be present and spell "success" in any mix of cases. A field that is not a
    // string reads as empty and fails the test.
    const bool success = answer.contains(QStringLiteral("result")) && answer.contains(QStringLiteral("message"))
                         && answer.value(QStringLiteral("result")).toString().toLower() == QLatin1String("success")
                         && answer.value(QStringLiteral("message")).toString().toUpper() == QLatin1String("SUCCESS");
    if (success) {
        // Kept whole, because enterClassroom() later puts it into the launch document.
        m_enterClassAnswer = answer;
        const QJsonValue startFlag = answer.value(QStringLiteral("data")).toObject().value(QStringLiteral("startFlag"));
        // A sit-in user may enter only when startFlag is the number 1: a missing flag, 0 or the
        // text "1" turns the user away with a tip. Students skip this check.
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
    // An empty message, or one saying that the classroom is not open yet, is recorded with result
    // 1 although nobody enters. Other messages are recorded with result 0 and their text.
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
    // Replaces any value that sessionParams() put under this key, and must come before addSign()
    // so that the signature covers the replacement.
    params.insert(QStringLiteral("appVersion"), QStringLiteral("2.4"));
    LuHttpClientUtils::addSign(params);

    m_cloudServerIpTimer->start();
    const QByteArray answer = client()->httpPostMultipartLong(url(QStringLiteral("/server/getCloudServerIp")), params);
    // Tells whether serverLookupTimeoutMs ran out while the request blocked. As in
    // getEnterClassresult(), stop() would destroy this information.
    const bool timedOut = !m_cloudServerIpTimer->isActive();
    m_cloudServerIpTimer->stop();

    // With no answer at all, the server that enterClassroom() saved last time is tried. The size
    // is checked before QSettings loads the file.
    if (answer.isEmpty() && WholeFile::withinCap(enterFile(), WholeFile::kSettingsCap, "LuLessonManagerAdapter::getCloudServerIp")) {
        QSettings cache(enterFile(), QSettings::IniFormat);
        const QString ip = cache.value(QStringLiteral("EnterIp/currentIpStu")).toString();
        const QString port = cache.value(QStringLiteral("EnterIp/currentPortStu")).toString();
        // An address without a port, or the reverse, is of no use, so both must be stored.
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
        // The raw answer goes into the report, since it may hold the only hint of what the service
        // objected to.
        recordFinished(0, api, QStringLiteral("getCloudServerIp接口数据获取失败:  ") + QString::fromUtf8(answer));
        return;
    }
    const QJsonObject data = object.value(QStringLiteral("data")).toObject();
    m_serverPort = integerText(data.value(QStringLiteral("port")));
    m_serverIp = data.value(QStringLiteral("ip")).toString();
    m_serverUdpPort = integerText(data.value(QStringLiteral("udpPort")));
    // Chooses how "ip" is used: 2 takes it as it is and also stores it in the setting file, 1
    // resolves it through HttpDnsLookup. Anything else, including a missing type, which reads as
    // 0, drops it for the configured fallback server with ports 5122 and 5120.
    const int type = data.value(QStringLiteral("type")).toInt();
    const QString unresolved = QStringLiteral("dns解析失败并且无本地缓存IP，解析失败原因为");

    if (type == 2) {
        if (m_serverIp.isEmpty()) {
            recordFinished(0, api, unresolved + QString::fromUtf8(answer));
            return;
        }
        // One larger than settings can be holds nothing usable: it is written anew.
        if (!WholeFile::withinCap(settingFile(), WholeFile::kSettingsCap, "LuLessonManagerAdapter::getCloudServerIp"))
            QFile::remove(settingFile());
        QSettings selected(settingFile(), QSettings::IniFormat);
        selected.setValue(QStringLiteral("SelectItem/ipitem"), m_serverIp);
        // Writes the choice before enterClassroom() starts another program; the settings object
        // itself lives until after that call.
        selected.sync();
        enterClassroom();
        return;
    }
    if (type == 1) {
        const HttpDnsLookup::Result dns = HttpDnsLookup::resolve(client(), m_serverIp);
        m_serverIp = dns.address;
        // No address means that the lookup failed. Its text is recorded as the reason, and no
        // classroom is started.
        if (m_serverIp.isEmpty()) {
            recordFinished(0, api, unresolved + dns.text);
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
        if (!WholeFile::withinCap(enterFile(), WholeFile::kSettingsCap, "LuLessonManagerAdapter::enterClassroom"))
            QFile::remove(enterFile());
        // Remembers the server for the branch of getCloudServerIp() that gets an empty answer. The
        // block closes the file before any program is started.
        QSettings cache(enterFile(), QSettings::IniFormat);
        cache.setValue(QStringLiteral("EnterIp/currentIpStu"), m_serverIp);
        cache.setValue(QStringLiteral("EnterIp/currentPortStu"), m_serverPort);
        cache.sync();
    }

    const HomeSession &s = HomeSession::instance();
    // The text is longitude, comma, latitude: "116.4,39.9" gives lng 116.4 and lat 39.9. With any
    // other number of parts both are sent as "0".
    const QStringList location = s.location.split(QLatin1Char(','));
    const bool located = location.size() == 2;
    QString id = s.userId;
    if (!s_isStudentUser) {
        // Two digits are appended so that the sit-in id differs from the plain user id. A draw of
        // 7 turns 1234 into 123407, and the remainder makes an injected draw of 107 give the same.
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
        // The callback is kept by the launcher and may run after this object is gone, so it holds
        // a guarded pointer instead of this.
        QPointer<LuLessonManagerAdapter> self(this);
        launcher()->start(program, this, [self] {
            if (self)
                emit self->lessonlistRenewSignal();
        });
        emit hideEnterClassRoomItem();
    }
    // Emitted whether or not a program was started.
    emit downloadFinished();
}

void LuLessonManagerAdapter::getLookCourse(const QJsonObject &lessonInfo)
{
    const HomeSession &s = HomeSession::instance();
    PreviewLaunchFile::Values values;
    values.passwordDigest = s.passwordDigest;
    values.apiVersion = s.apiVersion;
    values.appVersion = s.appVersion;
    values.deviceDescription = s.deviceDescription;
    values.userId = s.userId;
    values.token = s.token;
    // Ids are read as 64-bit numbers, because QJsonValue::toInt() gives 0 for a value beyond the
    // int range.
    values.lessonId = JsonNumber::variantInt64(lessonInfo.value(QStringLiteral("lessonId")));
    values.lessonStatus = QString::number(lessonInfo.value(QStringLiteral("lessonStatus")).toInt());
    values.loginName = s.loginName;
    launcher()->writeLaunchFile(QLatin1String(PreviewLaunchFile::kFileName), PreviewLaunchFile::text(values));
    launcher()->start(QStringLiteral("glancer"), this, {}, QStringList(), false);
}

QString LuLessonManagerAdapter::replayFolder(const QString &startTime, const QString &lessonId)
{
    // Outside input names a folder: only letters and digits reach the path.
    QString month;
    // The copy is needed because remove() changes the string in place. "2024-05-17 10:00" becomes
    // "20240517 10:00", and its first six characters give 202405, so lesson 881 lands in
    // 202405/881. An empty start time gives 000000/881.
    for (const QChar c : QString(startTime).remove(QLatin1Char('-')).left(6))
        if (c.isLetterOrNumber() && c.unicode() < 128)
            month += c;
    if (month.isEmpty())
        month = QStringLiteral("000000");
    return month + QLatin1Char('/') + lessonId;
}

QString LuLessonManagerAdapter::cachePath(const QString &folder) const
{
    // Ends with a slash, so callers append file names directly.
    return DocumentsFolder::path() + QStringLiteral("/Lumo/") + folder + QLatin1Char('/');
}

void LuLessonManagerAdapter::getRepeatPlayer(const QJsonObject &lessonInfo)
{
    qDebug() << "LuLessonManagerAdapter::getRepeatPlayer" << lessonInfo;
    // This and the lesson info are kept for getRecorderresult() and downLoadFile(), which run
    // after this method has returned.
    m_replayLessonId = QString::number(JsonNumber::variantInt64(lessonInfo.value(QStringLiteral("lessonId"))));
    m_replayLessonInfo = lessonInfo;
    const HomeSession &s = HomeSession::instance();
    Params params = sessionParams(s.apiVersion);
    params.insert(QStringLiteral("lessonId"), m_replayLessonId);
    params.insert(QStringLiteral("userId"), s.userId);
    params.insert(QStringLiteral("type"), s.userType);

    NetRequest request(QUrl(url(QStringLiteral("/lesson/getStuTrailVideoList?")) + signedQueryLatin1(params)));
    request.request().setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    // The total bound is switched off; the transfer bound of 15000 ms on the next line limits the
    // wait instead.
    request.setTimeout(0);
    request.setTransferTimeout(LuHttpClient::kRequestTimeoutMs);
    QNetworkReply *reply = request.startPost(QByteArray(), this);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { getRecorderresult(reply); });
}

void LuLessonManagerAdapter::getRecorderresult(QNetworkReply *reply)
{
    reply->deleteLater();
    // An empty or unreadable body becomes an empty object. Its missing "data" array then makes
    // downLoadFile() emit sigRepeatPlayer().
    const QJsonObject answer = objectOf(reply->readAll());
    const QString start = m_replayLessonInfo.value(QStringLiteral("startTime")).toString();
    downLoadFile(replayFolder(start, m_replayLessonId), answer);
}

void LuLessonManagerAdapter::downLoadFile(const QString &folder, const QJsonObject &answer)
{
    const QJsonArray parts = answer.value(QStringLiteral("data")).toArray();
    qDebug() << "LuLessonManagerAdapter::downLoadFile::data" << answer;
    if (parts.isEmpty()) {
        emit sigRepeatPlayer();
        return;
    }
    // The trail is taken from the last part alone, while the loop further down looks for a voice
    // file in every part.
    const QJsonObject last = parts.last().toObject();
    const QString trailId = QString::number(JsonNumber::variantInt64(last.value(QStringLiteral("id"))));
    const QString number = QString::number(JsonNumber::variantInt64(last.value(QStringLiteral("number"))));
    const QStringList trail = downloadTrail(trailId, number, folder);
    // downloadTrail() returns the folder with its closing slash and the file name, so joining the
    // two gives the full path.
    const QString replay = trail.at(0) + trail.at(1);
    // QFileInfo gives 0 for a missing file as well, so a failed download and an empty file take
    // the same branch.
    const qint64 size = QFileInfo(replay).size();
    qDebug() << "LuLessonManagerAdapter::downLoadFile size" << size;
    if (size == 0) {
        // An empty replay file would be taken from the cache next time.
        QFile::remove(replay);
        emit sigRepeatPlayer();
        return;
    }
    // Less than 1024 bytes is taken for a broken trail. The files of the folder, voices included,
    // must go first, because downloadTrail() would otherwise find the old name and fetch nothing.
    // A file of 900 bytes is fetched again, one of 1024 is kept.
    if (size < 1024) {
        QDir cache(trail.at(0));
        for (const QString &name : cache.entryList(QDir::Files))
            cache.remove(name);
        downloadTrail(trailId, number, folder);
    }

    const int count = parts.size();
    // For a single part the range is widened to 0..2, so that the 1 emitted before its voice
    // download shows as half way. Three parts give 0..3.
    emit setDownValue(0, count == 1 ? 2 : count);
    for (int i = 0; i < count; ++i) {
        const QJsonObject part = parts.at(i).toObject();
        if (part.value(QStringLiteral("hasVoice")).toInt() != 1)
            continue;
        if (count == 1)
            emit downloadChanged(1);
        // A voice that cannot be fetched is only logged there, so the replay still starts without
        // it.
        downloadVoice(QString::number(JsonNumber::variantInt64(part.value(QStringLiteral("id")))),
                      QString::number(JsonNumber::variantInt64(part.value(QStringLiteral("number")))), folder);
        emit downloadChanged(count == 1 ? i + 1 : i);
    }
    emit downloadFinished();

    const HomeSession &s = HomeSession::instance();
    const QString lessonId = QString::number(JsonNumber::variantInt64(m_replayLessonInfo.value(QStringLiteral("lessonId"))));
    // Gives a text such as "【编号881】 subject/name teacher". It is passed below as the hex of its
    // UTF-8 bytes, like the folder, so spaces and Chinese characters cannot split or garble an
    // argument.
    const QString title = QStringLiteral("【编号") + lessonId + QStringLiteral("】 ")
                          + m_replayLessonInfo.value(QStringLiteral("subject")).toString() + QLatin1Char('/')
                          + m_replayLessonInfo.value(QStringLiteral("name")).toString() + QLatin1Char(' ')
                          + m_replayLessonInfo.value(QStringLiteral("teacherName")).toString();
    // The outside player takes the token as its seventh argument.
    const QStringList arguments{lessonId,
                                QString(),
                                QString::fromLatin1(title.toUtf8().toHex()),
                                QString::fromLatin1(trail.at(0).toUtf8().toHex()),
                                trail.at(1),
                                s.userType,
                                s.token,
                                s.apiVersion,
                                s.appVersion,
                                s.loginName};
    launcher()->start(QStringLiteral("player"), this, {}, arguments, false);
}

QStringList LuLessonManagerAdapter::downloadTrail(const QString &trailId, const QString &number, const QString &folder)
{
    const QString path = cachePath(folder);
    const QString name = number + QStringLiteral(".encrypt");
    // The name alone counts, not the content, which is why downLoadFile() removes empty and very
    // small files itself.
    if (QFile::exists(path + name)) {
        m_trailFreshlyDownloaded = false;
        return {path, name};
    }
    m_trailFreshlyDownloaded = true;
    const HomeSession &s = HomeSession::instance();
    Params params = sessionParams(s.apiVersion);
    params.insert(QStringLiteral("userId"), s.userId);
    params.insert(QStringLiteral("trailId"), trailId);
    params.insert(QStringLiteral("type"), s.userType);
    // Must come before the download: QSaveFile creates the file but not its folders.
    QDir().mkpath(path);
    const QString text = path + number + QStringLiteral(".txt");
    // A failed trail leaves no text, so no replay file: the caller ends in sigRepeatPlayer.
    const bool fetched = fetchToFile(url(QStringLiteral("/lesson/getStuTrail?"))
                                         + QString::fromLatin1(LuHttpClientUtils::encodedSignedQuery(params)),
                                     true, text);
    qDebug() << "LuLessonManagerAdapter::getStuTraila::data" << fetched << QFileInfo(text).size();
    convertTrailFile(text, path + name);
    // The plain text is just a step on the way; the converted file is what stays in the cache.
    QFile::remove(text);
    return {path, name};
}

void LuLessonManagerAdapter::downloadVoice(const QString &videoId, const QString &number, const QString &folder)
{
    const QString path = cachePath(folder);
    QDir().mkpath(path);
    const QString audio = path + number + QStringLiteral(".mp3");
    if (QFile::exists(audio))
        return;
    const HomeSession &s = HomeSession::instance();
    Params params = sessionParams(s.apiVersion);
    params.insert(QStringLiteral("userId"), s.userId);
    params.insert(QStringLiteral("videoId"), videoId);
    params.insert(QStringLiteral("type"), s.userType);
    // The false leaves out the X-AUTH-TOKEN header, which the trail request does send. The session
    // values still go into the signed query.
    if (!fetchToFile(url(QStringLiteral("/lesson/getStuVideo?"))
                         + QString::fromLatin1(LuHttpClientUtils::encodedSignedQuery(params)),
                     false, audio))
        qDebug() << "LuLessonManagerAdapter::downloadVoice nothing for" << number;
}

bool LuLessonManagerAdapter::fetchToFile(const QString &address, bool withToken, const QString &path) const
{
    // Streamed to a temporary file that takes the name only once the reply is
    // whole: recordings are larger than any JSON answer, and a broken file
    // in the cache would be taken again next time.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    NetRequest request{QUrl(address)};
    request.request().setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    if (withToken)
        request.setCredentialHeader("X-AUTH-TOKEN", HomeSession::instance().token.toLatin1());
    request.setFollowRedirects(1);
    // Half an hour, 1800000 ms, for the whole download. The transfer bound on the next line is
    // there for a line that has gone silent.
    request.setTimeout(30 * 60 * 1000);
    request.setTransferTimeout(m_options.downloadStallMs);
    // Two GiB, 2147483648 bytes. The qint64 is needed because the shift would overflow a 32-bit
    // int.
    request.setMaxReplyBytes(qint64(2) << 30);
    // The body goes straight into the file, so the file must outlive the request; the blocking
    // get() below sees to that.
    request.setBodySink(&file);
    const NetReply reply = request.get();
    // Besides a 2xx status and a sink that took everything, the byte count must match the
    // announced length: 990 of 1000 bytes is a failure. A negative length means that none was
    // announced, so there is nothing to compare.
    const bool whole = reply.ok() && reply.status >= 200 && reply.status < 300 && !reply.sinkFailed
                       && (reply.contentLength < 0 || reply.bodyBytes == reply.contentLength);
    if (!whole) {
        // Drops the temporary file; a file that already has the final name stays as it was.
        file.cancelWriting();
        qDebug().noquote() << "LuLessonManagerAdapter::fetchToFile failed" << NetRequest::forLog(reply.url)
                           << reply.outcome << reply.status;
        return false;
    }
    // The final name appears here. The result is false when a write failed earlier or the rename
    // fails, so callers learn of a full disk as well.
    return file.commit();
}

bool LuLessonManagerAdapter::convertTrailFile(const QString &textPath, const QString &replayPath)
{
    QFile text(textPath);
    // The text is opened before the replay file, so a missing text leaves no empty replay behind.
    if (!text.open(QIODevice::ReadOnly))
        return false;
    QFile replay(replayPath);
    if (!replay.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QDataStream out(&replay);
    // The version fixes how strings are laid out, so whatever reads the file must set the same
    // one. Each QString is written as a 4-byte length in bytes followed by its UTF-16 data.
    out.setVersion(QDataStream::Qt_5_8);
    QTextStream in(&text);
    in.setCodec("UTF-8");
    QString line;
    // Works line by line, so a long recording is never held in memory as a whole. The line end is
    // stripped, and each line becomes one string in the replay file, in the same order.
    while (in.readLineInto(&line)) {
        // An empty line is a string of byte count 0, never a null one.
        const QString encoded = encodeLine(line);
        out << (encoded.isNull() ? QString::fromLatin1("") : encoded);
    }
    replay.close();
    return out.status() == QDataStream::Ok;
}
