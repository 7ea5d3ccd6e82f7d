/*
 * Sends the account requests of the home application and turns their answers into signals, return
 * values and fields of HomeSession. A successful login fills the session first; later requests
 * take token, versions and user id from there through withSession, then get their signature, then
 * go out through the one LuHttpClient. Answers are parsed by objectOf, so a failed request and an
 * unreadable answer both look like an object without keys. The remembered login is kept apart from
 * this in a small text file, whose line order the reading and the writing method share.
 */
#include "LuAccountManager.h"

#include "pc-common/net/CommonParams.h"
#include "pc-common/pingback/DeviceDescriptors.h"
#include "HomeSession.h"
#include "pc-common/log/mask/LogMask.h"
#include "pc-common/json/JsonNumber.h"
#include "LuHttpClient.h"
#include "pc-common/net/LuHttpClientUtils.h"
#include "platform/os/LumoSettings.h"
#include "platform/os/PrivateFile.h"
#include "platform/os/ProgramPath.h"
#include "platform/secret/UserSecret.h"
#include "platform/os/WholeFile.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonDocument>
#include <QStringList>

namespace {
using Params = QMap<QString, QVariant>;

// Content that is not a JSON object, such as an empty answer or an array, gives an empty object.
// Callers therefore need no separate parse check: each value they look up is missing and falls
// back to its default.
QJsonObject objectOf(const QByteArray &answer)
{
    return QJsonDocument::fromJson(answer).object();
}

// A number cut to a whole one as decimal text, none for one beyond 64 bits.
QString textOf(const QJsonValue &value)
{
    // Ids may arrive as number or string; a string passes unchanged, and a missing or null value
    // gives empty text.
    return value.isDouble() ? JsonNumber::truncatedText(value) : value.toVariant().toString();
}

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

bool resultIsSuccess(const QJsonObject &answer)
{
    // A missing or non-string "result" reads as empty text and so counts as no success; upper and
    // lower case are treated alike.
    return answer.value(QStringLiteral("result")).toString().toLower() == QLatin1String("success");
}

// Lower-case signature, as login, login check and contact person want it.
void addLowerSign(Params &params)
{
    // The signature covers the parameters present at this moment, so it has to be added last; one
    // inserted afterwards would be sent unsigned.
    params.insert(QStringLiteral("sign"), LuHttpClientUtils::getMd5(LuHttpClientUtils::joinParams(params)));
}

// Works on its own copy of the caller's entries and adds versions, token and time to it. Call it
// before signing, because the signature has to cover these entries too.
Params withSession(Params params)
{
    const HomeSession &s = HomeSession::instance();
    CommonParams::addVersions(params, s.apiVersion, s.appVersion);
    CommonParams::addTokenAndTime(params, s.token);
    return params;
}
} // namespace

LuAccountManager *LuAccountManager::getInstance()
{
    // Created on first use and never deleted, so it stays valid for objects destroyed late in the
    // program's end.
    static LuAccountManager *instance = new LuAccountManager(LuHttpClient::getInstance());
    return instance;
}

LuAccountManager::LuAccountManager(LuHttpClient *client, QObject *parent)
    : QObject(parent)
    , m_client(client)
{
    // Gives versionRecord() its three keys before the first version check has run, with "no
    // update" as the answer until then.
    m_versionRecord = {{QStringLiteral("version"), HomeSession::instance().appVersion},
                       {QStringLiteral("update"), false},
                       {QStringLiteral("status"), 0}};
}

QString LuAccountManager::base() const
{
    return m_client->baseUrl();
}

void LuAccountManager::setLoginFilePath(const QString &path)
{
    m_loginFilePath = path;
}

QString LuAccountManager::loginFilePath() const
{
    return m_loginFilePath.isEmpty() ? ProgramPath::beside(QStringLiteral("Reza.dll")) : m_loginFilePath;
}

void LuAccountManager::setLocationServiceUrl(const QString &url)
{
    m_locationServiceUrl = url;
}

// Edits a copy, so the caller's answer keeps its token. The nested "data" object is a copy as well
// and has to be inserted again after the change. A password digest becomes "***" rather than
// vanishing, so the log still tells whether the answer carried one. LogMask then goes over the
// finished text.
QString LuAccountManager::maskedAnswer(const QJsonObject &answer)
{
    QJsonObject shown = answer;
    shown.remove(QStringLiteral("token"));
    QJsonObject data = shown.value(QStringLiteral("data")).toObject();
    if (data.contains(QStringLiteral("password"))) {
        data.insert(QStringLiteral("password"), QStringLiteral("***"));
        shown.insert(QStringLiteral("data"), data);
    }
    return LogMask::apply(compact(shown));
}

// Shared by login and findLogin, so that the periodic check sends the same kind of request as the
// login itself. The password leaves only as its MD5 digest, and the signature is added after the
// last parameter.
QJsonObject LuAccountManager::loginAnswer(const QString &username, const QString &password)
{
    Params params{{QStringLiteral("mobileNo"), username},
                  {QStringLiteral("password"), LuHttpClientUtils::getMd5(password)},
                  {QStringLiteral("appVersion"), HomeSession::instance().appVersion},
                  {QStringLiteral("sysInfo"), QStringLiteral("WIN")},
                  {QStringLiteral("deviceInfo"), QStringLiteral("1")},
                  {QStringLiteral("umengAppKey"), QStringLiteral("1")},
                  {QStringLiteral("appSource"), QStringLiteral("LUMO")},
                  {QStringLiteral("type"), QStringLiteral("stu")},
                  {QStringLiteral("timestamp"), CommonParams::timestamp()}};
    addLowerSign(params);
    return objectOf(m_client->httpPostMultipart(base() + QStringLiteral("/user/login"), params));
}

// Runs the request and emits its outcome before returning, so connected slots in the same thread
// run inside this call. On success the session is complete before the first signal goes out,
// because the slots may read it. On failure the session's token and user fields keep their former
// values.
void LuAccountManager::login(const QString &username, const QString &password)
{
    const QJsonObject answer = loginAnswer(username, password);
    qDebug().noquote() << "LuAccountManager::login: " << maskedAnswer(answer) << answer.contains(QStringLiteral("result"));
    HomeSession &s = HomeSession::instance();
    if (resultIsSuccess(answer)) {
        const QJsonObject data = answer.value(QStringLiteral("data")).toObject();
        s.token = answer.value(QStringLiteral("token")).toString();
        // Registered before any signal is emitted, since the slots and the getLinkMan call that
        // follow may write log lines.
        LogMask::addSecretValue(s.token);
        s.userName = data.value(QStringLiteral("userName")).toString();
        s.nickName = data.value(QStringLiteral("nickName")).toString();
        s.headPicture = data.value(QStringLiteral("headPicture")).toString();
        s.passwordDigest = data.value(QStringLiteral("password")).toString();
        LogMask::addSecretValue(s.passwordDigest);
        s.userId = textOf(data.value(QStringLiteral("userId")));
        s.mobileNo = textOf(data.value(QStringLiteral("mobileNo")));
        s.loginName = username;
        s.loginTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        emit teacherInfoChanged({{QStringLiteral("realName"), s.userName},
                                 {QStringLiteral("headPicture"), s.headPicture},
                                 {QStringLiteral("nickName"), s.nickName},
                                 {QStringLiteral("appVersion"), s.appVersion},
                                 {QStringLiteral("userId"), s.userId},
                                 {QStringLiteral("token"), s.token},
                                 {QStringLiteral("mobileNo"), s.mobileNo}});
        emit loginSucceed(QStringLiteral("登录成功"));
        // Needs the token stored above, as withSession puts it into the request.
        getLinkMan();
    } else {
        // A refusal by the server normally brings its own message; an answer without one, as after
        // a failed request, gets the general network text instead.
        const QString message = answer.contains(QStringLiteral("message"))
                                    ? answer.value(QStringLiteral("message")).toString()
                                    : QStringLiteral("登录失败: 网络异常");
        emit loginFailed(message);
        qDebug().noquote() << "LuAccountManager::login failed" << maskedAnswer(answer);
    }
    // Reached after success and failure alike, so this is the password tried last, not necessarily
    // one that was accepted.
    s.typedPassword = password;
}

// Tells a refusal from a lost connection: the signal needs a "result" that is present and not
// "success". An empty answer has no "result" and is passed over, so a short network fault does not
// log the user out. The session is left as it is, even when the login succeeds.
void LuAccountManager::findLogin(const QString &username, const QString &password)
{
    const QJsonObject answer = loginAnswer(username, password);
    if (answer.contains(QStringLiteral("result")) && !resultIsSuccess(answer)) {
        qDebug().noquote() << "LuAccountManager::findLogin::Fail" << maskedAnswer(answer);
        emit sigTokenFail();
    }
}

// Rebuilds the record on each call, starting from the program's own version. When the request
// fails, the record says "no update", the same as for a program that is up to date, and the data
// of an earlier successful check stays in m_latestVersion.
QJsonObject LuAccountManager::getLatestVersion()
{
    const HomeSession &s = HomeSession::instance();
    qDebug().noquote() << "LuAccountManager::getLatestVersion" << (s.isPublicTest ? "公测版本" : "非公测版本");
    m_versionRecord = {{QStringLiteral("version"), s.appVersion}};
    const Params params{{QStringLiteral("appName"), s.isPublicTest ? QStringLiteral("stu_pc_beta") : QStringLiteral("stu_pc")},
                        {QStringLiteral("versionName"), s.appVersion},
                        {QStringLiteral("versionCode"), s.versionCode},
                        {QStringLiteral("apiVersion"), s.apiVersion}};
    const QJsonObject answer = objectOf(m_client->httpPostMultipart(base() + QStringLiteral("/version/getLatestVersion"), params));
    // Both fields have to agree: "message" must be SUCCESS and "result" must be success, each in
    // any letter case.
    const bool success = answer.value(QStringLiteral("message")).toString().toUpper() == QLatin1String("SUCCESS")
                         && resultIsSuccess(answer);
    if (success) {
        m_latestVersion = answer.value(QStringLiteral("data")).toObject();
        // Only a strictly higher code is an update: with an own code of 105, an offered 106 sets
        // "update" to true, while 105 or 104 falls through to the "no update" lines at the end.
        // "isForce" becomes the record's "status".
        if (JsonNumber::variantInt64(m_latestVersion.value(QStringLiteral("versionCode"))) > s.versionCode.toLongLong()) {
            m_versionRecord.insert(QStringLiteral("update"), true);
            m_versionRecord.insert(QStringLiteral("status"), JsonNumber::variantInt(m_latestVersion.value(QStringLiteral("isForce"))));
            return m_versionRecord;
        }
    } else {
        qDebug().noquote() << "LuAccountManager::getLatestVersion answer" << compact(answer);
    }
    m_versionRecord.insert(QStringLiteral("update"), false);
    m_versionRecord.insert(QStringLiteral("status"), 0);
    return m_versionRecord;
}

// Empty until a version check has succeeded; the address comes from the data stored by the last
// successful one.
QString LuAccountManager::getUpdateUrl() const
{
    return m_latestVersion.value(QStringLiteral("updateUrl")).toString();
}

// The signal is emitted in either case; after a failed request it carries an empty object, which
// receivers have to expect.
void LuAccountManager::getLinkMan()
{
    Params params = withSession({});
    addLowerSign(params);
    emit linkManInfo(objectOf(m_client->httpPostMultipart(base() + QStringLiteral("/contract/getLinkMan"), params)));
}

QJsonObject LuAccountManager::getLeaveLastCount()
{
    Params params = withSession({{QStringLiteral("userId"), HomeSession::instance().userId},
                                 {QStringLiteral("leaveVersion"), QStringLiteral("1.0")}});
    LuHttpClientUtils::addSign(params);
    const QByteArray answer = m_client->httpPostMultipartLong(base() + QStringLiteral("/app/leave/leaveLastCount"), params);
    // Searches the raw bytes, so the match depends on exact lower case and on there being no space
    // after the colon. The answer is parsed only after a match; otherwise it is logged and an
    // empty object returned.
    if (answer.contains(QByteArrayLiteral("result\":\"success")))
        return objectOf(answer).value(QStringLiteral("data")).toObject();
    qDebug().noquote() << "LuAccountManager::getLeaveLastCount" << LogMask::apply(QString::fromUtf8(answer));
    return QJsonObject();
}

int LuAccountManager::insertLeave(const QString &lessonId, const QString &reason)
{
    Params params = withSession({{QStringLiteral("studentFid"), HomeSession::instance().userId},
                                 {QStringLiteral("lessonFid"), lessonId},
                                 {QStringLiteral("applyFrom"), QStringLiteral("PC")},
                                 {QStringLiteral("applyReason"), reason}});
    LuHttpClientUtils::addSign(params);
    const QByteArray answer = m_client->httpPostMultipartLong(base() + QStringLiteral("/app/leave/insertLeave"), params);
    // Success is recognised by the server's message text alone. A refusal and a failed request
    // both give 0, so the caller cannot tell them apart.
    return QString::fromUtf8(answer).contains(QStringLiteral("新增请假成功")) ? 1 : 0;
}

// Returns a status from one of two places: that of the newest leave request if the answer lists
// some, otherwise the one directly in "data". An empty answer takes the second way.
int LuAccountManager::getValuationResult()
{
    Params params = withSession({{QStringLiteral("userId"), HomeSession::instance().userId},
                                 {QStringLiteral("status"), QStringLiteral("2")}});
    LuHttpClientUtils::addSign(params);
    const QByteArray answer = m_client->httpPostMultipartLong(base() + QStringLiteral("/pli/findevaluation"), params);
    qDebug().noquote() << "allresult " << LogMask::apply(QString::fromUtf8(answer));
    const QJsonObject data = objectOf(answer).value(QStringLiteral("data")).toObject();
    const QJsonArray leaves = data.value(QStringLiteral("leaveList")).toArray();
    if (leaves.isEmpty())
        return JsonNumber::variantInt(data.value(QStringLiteral("status")));

    static const QString pattern = QStringLiteral("yyyy-MM-dd HH:mm:ss.z");
    // The first entry is the starting choice even if its date cannot be read, so there is
    // something to return when no date is valid.
    QJsonObject chosen = leaves.first().toObject();
    QDateTime chosenAt = QDateTime::fromString(chosen.value(QStringLiteral("createdOn")).toString(), pattern);
    for (int i = 1; i < leaves.size(); ++i) {
        const QJsonObject entry = leaves.at(i).toObject();
        const QDateTime at = QDateTime::fromString(entry.value(QStringLiteral("createdOn")).toString(), pattern);
        // An entry with an unreadable date never replaces the choice, and a readable date beats an
        // unreadable one. With dates of 1 May, unreadable and 2 May, the second is skipped and the
        // third wins. For equal dates the earlier entry in the list stays.
        if (at.isValid() && (!chosenAt.isValid() || at > chosenAt)) {
            chosen = entry;
            chosenAt = at;
        }
    }
    // Kept for LuAccountManagerAdapter::getUserId. With an empty list this line is not reached,
    // and the id from a former call remains.
    HomeSession::instance().leaveRecordId = textOf(chosen.value(QStringLiteral("id")));
    return JsonNumber::variantInt(chosen.value(QStringLiteral("status")));
}

// Both passwords are sent as MD5 digests. Success is announced by signal; a failure is only
// logged, so the interface hears nothing of it.
void LuAccountManager::updatePassword(const QString &oldPwd, const QString &newPwd)
{
    Params params = withSession({{QStringLiteral("oldPassword"), LuHttpClientUtils::getMd5(oldPwd)},
                                 {QStringLiteral("newPassword"), LuHttpClientUtils::getMd5(newPwd)}});
    LuHttpClientUtils::addSign(params);
    const QJsonObject answer =
        objectOf(m_client->httpPostMultipartLong(base() + QStringLiteral("/person/setting/changePassword"), params));
    if (resultIsSuccess(answer))
        emit updatePasswordChanged();
    else
        qDebug().noquote() << "LuAccountManager::updatePassword" << compact(answer);
}

// Leaves its result in HomeSession and reports nothing. Each early return keeps the former
// location and device description.
void LuAccountManager::getLocation()
{
    const QString key = LumoSettings::text(QStringLiteral("Home/locationKey"));
    const QString secret = LumoSettings::text(QStringLiteral("Home/locationSecret"));
    const QString service = m_locationServiceUrl.isEmpty() ? LumoSettings::text(QStringLiteral("Home/locationServiceUrl"))
                                                           : m_locationServiceUrl;
    // The secret enters only the digest, never the address itself; the key appears in both.
    const QString url = service + QStringLiteral("/v3/ip?key=") + key + QStringLiteral("&sig=")
                        + LuHttpClientUtils::getMd5(QStringLiteral("key=") + key + secret);
    const QByteArray answer = m_client->httpGetPlain(url);
    qDebug().noquote() << "LuAccountManager::getLocation::data" << QString::fromUtf8(answer);

    const QString rectangle = objectOf(answer).value(QStringLiteral("rectangle")).toString();
    const QStringList corners = rectangle.split(QLatin1Char(';'));
    if (rectangle.isEmpty() || corners.size() != 2)
        return;
    const QStringList first = corners.at(0).split(QLatin1Char(','));
    const QStringList second = corners.at(1).split(QLatin1Char(','));
    if (first.size() != 2 || second.size() != 2)
        return;
    bool ok[4];
    const double lng1 = first.at(0).toDouble(&ok[0]);
    const double lat1 = first.at(1).toDouble(&ok[1]);
    const double lng2 = second.at(0).toDouble(&ok[2]);
    const double lat2 = second.at(1).toDouble(&ok[3]);
    if (!(ok[0] && ok[1] && ok[2] && ok[3]))
        return;
    // Takes the middle of the rectangle: "116.0,39.0;117.0,40.0" gives 117 - 0.5 = 116.5 and 40 -
    // 0.5 = 39.5, stored as "116.5000,39.5000".
    const double lng = lng2 - (lng2 - lng1) * 0.5;
    const double lat = lat2 - (lat2 - lat1) * 0.5;
    HomeSession &s = HomeSession::instance();
    s.location = QString::number(lng, 'f', 4) + QLatin1Char(',') + QString::number(lat, 'f', 4);
    s.deviceDescription = DeviceDescriptors::deviceInfo();
}

// Returns the lines by position, as saveUserInfo wrote them: name, password, remember flag,
// automatic login, role and the two reminder flags. A missing or unreadable file gives an empty
// array, and a short file a short one, so callers have to check the size.
QJsonArray LuAccountManager::getUserLoginInfo()
{
    const QString path = loginFilePath();
    qDebug().noquote() << "getUserLoginInfo::" << path;
    const WholeFile file = WholeFile::read(path, WholeFile::kSmallCap, "LuAccountManager::getUserLoginInfo");
    if (file.status() == WholeFile::Missing) {
        qDebug() << "LuAccountManager::getUserLoginInfo";
        return QJsonArray();
    }
    if (!file.ok())
        return QJsonArray();
    // The whole content, a stray NUL byte included.
    const QByteArray &content = file.bytes();
    QStringList lines = QString::fromUtf8(content.constData(), content.size()).split(QLatin1Char('\n'));
    // The file ends with a line break, so splitting seven lines yields an eighth, empty piece; it
    // is dropped to keep the array at seven.
    if (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    QJsonArray out;
    for (int i = 0; i < lines.size(); ++i) {
        // Splitting at "\n" leaves the "\r" of each line end behind, and trimming removes it
        // before the value is used.
        const QString line = lines.at(i).trimmed();
        // Only the second line is stored protected; the others are plain text.
        out.append(i == 1 ? UserSecret::unprotect(line) : line);
    }
    // A password left by an older file although it was not to be remembered.
    if (out.size() > 2 && out.at(2).toString() != QLatin1String("1"))
        out.replace(1, QString());
    return out;
}

// Replaces the whole file, so every value has to be passed each time. Order and number of lines
// are the file's format and must change together with getUserLoginInfo.
void LuAccountManager::saveUserInfo(const QString &userName, const QString &password, int rememberPassword,
                                    int autoLogin, int role, int parentReminderShown, int leaveReminderShown)
{
    // Without "remember password" the password is not kept at all.
    const QString stored = password.isEmpty() || rememberPassword != 1 ? QString() : UserSecret::protect(password);
    // A password that is not kept still takes up its line, left empty, so that the flags after it
    // stay at their positions.
    const QStringList lines{userName.trimmed(), stored, QString::number(rememberPassword), QString::number(autoLogin),
                            QString::number(role), QString::number(parentReminderShown),
                            QString::number(leaveReminderShown)};
    if (!PrivateFile::write(loginFilePath(), (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8()))
        qDebug() << "LuAccountManager::saveUserInfo cannot write" << loginFilePath();
}
