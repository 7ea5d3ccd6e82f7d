/*
 * Sends the home program's blocking GET and form POST requests through NetRequest and finds the
 * service addresses in the environment file. The public request methods are thin: they pick
 * headers, redirects and time bound, and get() or postMultipart() does the work. Addresses are
 * read on first use and cached per selector, and each read also publishes environment values into
 * the HomeSession singleton. The constructor already reads the API address, so creating a client
 * can end the process. setEnvironment() rewrites the file but leaves the cache alone, so new
 * values take effect in the restarted program.
 */
#include "LuHttpClient.h"

#include "HomeSession.h"
#include "HomeSettings.h"
#include "pc-common/net/LuHttpClientUtils.h"
#include "platform/os/LumoSettings.h"
#include "platform/os/MessageBox.h"
#include "pc-common/net/NetRequest.h"
#include "platform/os/ProcessEnd.h"
#include "platform/os/ProgramPath.h"
#include "pc-common/net/RunEnvironment.h"
#include "pc-common/net/RunEnvironmentFile.h"
#include "platform/process/SuiteProcess.h"
#include "platform/os/WholeFile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {
// Page keys of the environment file and the names QML reads them by.
const QMap<QString, QString> &publishedPageNames()
{
    // A page key that RunEnvironment::read() delivers needs an entry here: value() gives an empty
    // name for an unlisted key, and the page could not be found under its own name.
    static const QMap<QString, QString> names{
        {QStringLiteral("stu_ForgetPassword"), QStringLiteral("URL_ForgetPassword")},
        {QStringLiteral("stu_SignUp"), QStringLiteral("URL_SignUp")},
        {QStringLiteral("stu_LiveLesson"), QStringLiteral("URL_LiveLesson")},
        {QStringLiteral("stu_MyLive"), QStringLiteral("URL_MyLive")},
        {QStringLiteral("stu_SqReport"), QStringLiteral("URL_SqReport")},
        {QStringLiteral("stu_Plan"), QStringLiteral("URL_Plan")},
        {QStringLiteral("stu_ClassroomReport"), QStringLiteral("URL_ClassroomReport")},
        {QStringLiteral("stu_doviRerazOrderList"), QStringLiteral("URL_DoviRerazOrderList")},
        {QStringLiteral("stu_doviRerazMiniHome"), QStringLiteral("URL_DoviRerazHomePage")}};
    return names;
}
} // namespace

LuHttpClient *LuHttpClient::getInstance()
{
    // Created on the first call and never deleted, so the pointer stays valid until the process
    // ends.
    static LuHttpClient *instance = new LuHttpClient(environmentFilePathBesideProgram());
    return instance;
}

QString LuHttpClient::environmentFilePathBesideProgram()
{
    return ProgramPath::beside(QStringLiteral("Dodud.dll"));
}

LuHttpClient::LuHttpClient(const QString &environmentFile, QObject *parent)
    : QObject(parent)
    , m_environmentFile(environmentFile)
    , m_folder(QFileInfo(environmentFile).absolutePath())
{
    m_baseUrl = QStringLiteral("http://") + getRunUrl(RunEnvironment::Api);
}

void LuHttpClient::setTimeouts(int requestTimeoutMs, int longPostTimeoutMs)
{
    m_requestTimeoutMs = requestTimeoutMs;
    m_longPostTimeoutMs = longPostTimeoutMs;
}

QString LuHttpClient::getRunUrl(int urlType)
{
    // The test is for the key, not for a non-empty value: an address that came out empty counts as
    // read too, and the file is not opened again.
    const auto cached = m_runUrls.constFind(urlType);
    if (cached != m_runUrls.constEnd())
        return *cached;
    readEnvironment(urlType);
    return m_runUrls.value(urlType);
}

void LuHttpClient::readEnvironment(int urlType)
{
    qDebug().noquote() << "LuHttpClient::getRunUrl" << m_environmentFile;
    if (!QFile::exists(m_environmentFile)) {
        MessageBox::show(QMessageBox::Critical, HomeSettings::productDisplayName(),
                         QStringLiteral("文件: %1, 不存在, 程序将退出.").arg(m_environmentFile));
        qDebug().noquote() << "LuHttpClient::getRunUrl file not exist, file: " + m_environmentFile;
        ProcessEnd::endOwnProcess(1);
    }
    // Any selector other than Api is read as Study but stored under its own number: getRunUrl(5)
    // reads the file once and keeps the study address under 5.
    const bool api = urlType == RunEnvironment::Api;
    const QString builtIn = LumoSettings::text(api ? QStringLiteral("Environment/defaultApiUrl")
                                                   : QStringLiteral("Environment/defaultStudyUrl"));
    const RunEnvironment env = RunEnvironment::read(RunEnvironmentFile(m_environmentFile),
                                                    api ? RunEnvironment::Api : RunEnvironment::Study, builtIn);
    m_environmentType = env.type;
    m_environmentName = env.name;
    m_runUrls.insert(urlType, env.address);

    HomeSession &session = HomeSession::instance();
    // This flag only rises: when one of the API and study reads has found a stage, the other
    // cannot clear it. The plain assignments after it keep the values of the latest read.
    session.isStageEnvironment = session.isStageEnvironment || env.isStage;
    session.isPublicTest = env.isPublicTestBuild();
    session.miniUrl = env.miniUrl;
    session.miniH5 = env.miniH5;
    for (auto it = env.pages.cbegin(); it != env.pages.cend(); ++it)
        session.pageUrls.insert(publishedPageNames().value(it.key()), it.value());
    qDebug().noquote() << "LuHttpClient::getRunUrl: " << env.name << env.address;
}

QByteArray LuHttpClient::get(const QString &url, const QByteArray &contentType, bool withToken, int redirects,
                             const QByteArray &commonParams, bool useCommonParams)
{
    // Braces are needed: with parentheses the line would declare a function instead of a request.
    NetRequest request{QUrl(url)};
    if (!contentType.isEmpty())
        request.request().setRawHeader("Content-Type", contentType);
    if (withToken)
        request.setCredentialHeader("X-AUTH-TOKEN", HomeSession::instance().token.toLatin1());
    // The flag decides, not the content, so the header is sent even when commonParams is empty.
    if (useCommonParams)
        request.request().setRawHeader("Common-Params", commonParams);
    request.setFollowRedirects(redirects);
    request.setTimeout(m_requestTimeoutMs);
    const NetReply reply = request.get();
    if (reply.outcome == NetReply::TimedOut)
        qDebug().noquote() << "LuHttpClient::get timed out" << NetRequest::forLog(reply.url);
    // A failed request and an empty answer look the same to the caller.
    return reply.ok() ? reply.body : QByteArray();
}

QByteArray LuHttpClient::httpGetFollowRedirect(const QString &url)
{
    return get(url, "application/x-www-form-urlencoded", false, 1);
}

QByteArray LuHttpClient::httpGetPlain(const QString &url)
{
    return get(url, QByteArray(), false, 0);
}

QByteArray LuHttpClient::httpGetRequest(const QString &url, const QMap<QString, QVariant> &params)
{
    return get(url, "application/json;charset=UTF-8", true, 1, LuHttpClientUtils::joinParams(params).toUtf8(), true);
}

QByteArray LuHttpClient::httpGetWithToken(const QString &url)
{
    return get(url, "application/x-www-form-urlencoded", true, 1);
}

QByteArray LuHttpClient::postMultipart(const QString &url, const QMap<QString, QVariant> &params, int timeoutMs)
{
    NetRequest request{QUrl(url)};
    request.setTimeout(timeoutMs);
    const NetReply reply = request.post(NetRequest::formOf(params));
    if (reply.outcome == NetReply::TimedOut) {
        qDebug().noquote() << "LuHttpClient::httpPostMultipart timed out" << NetRequest::forLog(reply.url);
        // Emitted before the return, so directly connected slots run before the caller sees the
        // empty body. The GET helpers only log a time-out.
        emit onTimerOut();
        return QByteArray();
    }
    return reply.ok() ? reply.body : QByteArray();
}

QByteArray LuHttpClient::httpPostMultipart(const QString &url, const QMap<QString, QVariant> &params)
{
    return postMultipart(url, params, m_requestTimeoutMs);
}

QByteArray LuHttpClient::httpPostMultipartLong(const QString &url, const QMap<QString, QVariant> &params)
{
    return postMultipart(url, params, m_longPostTimeoutMs);
}

// A type other than 0 or 1 changes no value, yet the programs are still ended and the restart
// still happens.
void LuHttpClient::setEnvironment(int type, const QString &stageName)
{
    {
        // One larger than settings can be holds nothing usable: it is written anew.
        if (!WholeFile::withinCap(m_environmentFile, WholeFile::kSettingsCap, "LuHttpClient::setEnvironment"))
            QFile::remove(m_environmentFile);
        // The enclosing block destroys this object, and so finishes with the file, before other
        // programs are ended and the restart is requested.
        QSettings file(m_environmentFile, QSettings::IniFormat);
        file.setIniCodec("UTF-8");
        const bool publicTest = file.value(QStringLiteral("EnvironmentType/isPublic_Test")).toInt() != 0;
        const QString apiHost = HomeSettings::productionHost(HomeSettings::ApiHost);
        const QString studyHost = HomeSettings::productionHost(HomeSettings::StudyHost);
        const QString miniHost = HomeSettings::productionHost(HomeSettings::MiniHost);
        const QString webHost = HomeSettings::productionHost(HomeSettings::WebHost);
        if (type == 0) {
            const QString stage = stageName + QLatin1Char('-');
            file.setValue(QStringLiteral("EnvironmentType/type"), 0);
            file.setValue(QStringLiteral("V2.4/stage"), stage + apiHost + QStringLiteral("/v2.4"));
            file.setValue(QStringLiteral("Study/stage"), stage + studyHost);
            file.setValue(QStringLiteral("DoviReraz/miniUrl"), QStringLiteral("http://") + stage + miniHost + QStringLiteral("/v1.0.0"));
            file.setValue(QStringLiteral("DoviReraz/miniH5"), QStringLiteral("http://") + stage + webHost + QStringLiteral("/classAssignment"));
        } else if (type == 1) {
            // With isPublic_Test set, an API host "h" becomes test-h/v2.4 and the study host gets
            // the same prefix. The flag itself is only read, so it survives the switch.
            const QString test = publicTest ? QStringLiteral("test-") : QString();
            file.setValue(QStringLiteral("EnvironmentType/type"), 1);
            file.setValue(QStringLiteral("V2.4/formal"), test + apiHost + QStringLiteral("/v2.4"));
            file.setValue(QStringLiteral("Study/formal"), test + studyHost);
            file.setValue(QStringLiteral("DoviReraz/miniUrl"), QStringLiteral("http://") + miniHost + QStringLiteral("/v1.0.0"));
            file.setValue(QStringLiteral("DoviReraz/miniH5"), QStringLiteral("http://") + webHost + QStringLiteral("/classAssignment"));
        }
        // Writes now, so that the status logged next tells how the write went.
        file.sync();
        qDebug() << "LuHttpClient::setEnvironment" << type << stageName << file.status();
    }
    // Only this installation's programs, never every process of a name.
    for (const char *program : {"duopupil", "glancer", "player", "sitinroom"})
        SuiteProcess::end(QLatin1String(program), m_folder);
    MessageBox::show(QMessageBox::Information, HomeSettings::productDisplayName(),
                     QStringLiteral("配置成功, 程序将自动重启."));
    // This only makes the main event loop return. The code that ran the loop has to recognise the
    // value and start the program again.
    QCoreApplication::exit(RESTART_EXIT_CODE);
}
