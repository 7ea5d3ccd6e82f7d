/*
 * Finds the platform's base URL in an environment file and sends the GET and multipart POST
 * requests. getRunUrl() also fills process-wide state while it reads: page URLs, the test and
 * stage flags, and the mini addresses in RequestValues. Until it has run, pageUrl() answers empty
 * and the two flags false. setRecordValues() has to come before the first getInstance(), which
 * copies the token and the versions a single time.
 */
#include "LuHttpClient.h"

#include "platform/os/LumoSettings.h"
#include "platform/os/MessageBox.h"
#include "pc-common/net/NetRequest.h"
#include "pc-common/net/PlatformGet.h"
#include "pc-common/net/PlatformHttpClient.h"
#include "platform/os/ProcessEnd.h"
#include "platform/os/ProgramPath.h"
#include "RequestValues.h"
#include "pc-common/net/RunEnvironmentReader.h"

#include <QDebug>
#include <QFile>
#include <QHttpMultiPart>
#include <QStringList>


LuHttpClient::LuHttpClient(QObject *parent)
    : QObject(parent)
{
}

namespace {
// A function-local static is built on first use, so the accessor can be set even during static
// initialisation.
std::function<LuHttpClient::RecordValues()> &recordValues()
{
    static std::function<LuHttpClient::RecordValues()> values;
    return values;
}

// What getRunUrl() has learned from the file, shared by all clients; cache is indexed by urlType.
struct Environment
{
    QString file;
    QString cache[2];
    QMap<QString, QString> pages;
    bool publicTest = false;
    bool stage = false;
};

Environment &environment()
{
    static Environment e;
    return e;
}
}

void LuHttpClient::setRecordValues(const std::function<RecordValues()> &values)
{
    recordValues() = values;
}

LuHttpClient *LuHttpClient::getInstance()
{
    static LuHttpClient *instance = nullptr;
    if (!instance) {
        instance = new LuHttpClient;
        // Runs only when the instance is made: a token that changes in the record later does not
        // reach RequestValues from here.
        if (recordValues()) {
            const RecordValues v = recordValues()();
            RequestValues::token() = v.token;
            RequestValues::apiVersion() = v.apiVersion;
            RequestValues::appVersion() = v.appVersion;
        }
    }
    return instance;
}

void LuHttpClient::setEnvironmentFile(const QString &path)
{
    Environment &e = environment();
    // Drops the URLs, pages and flags read from the former file, so the next getRunUrl() reads the
    // new one.
    e = Environment();
    e.file = path;
}

QString LuHttpClient::pageUrl(const QString &key)
{
    return environment().pages.value(key);
}

bool LuHttpClient::isPublicTest()
{
    return environment().publicTest;
}

bool LuHttpClient::isStageEnvironment()
{
    return environment().stage;
}

QString LuHttpClient::getRunUrl(int urlType)
{
    Environment &e = environment();
    // Only types 0 and 1 have a slot in the cache. Testing this first keeps the index in range,
    // and other types read the file on each call.
    const bool cached = urlType == 0 || urlType == 1;
    if (cached && !e.cache[urlType].isEmpty())
        return e.cache[urlType];

    const QString path = e.file.isEmpty() ? ProgramPath::beside(QStringLiteral("Dodud.dll")) : e.file;
    qDebug().noquote() << "LuHttpClient::getRunUrl" << path;
    const RunEnvironmentReader::Reading r =
        RunEnvironmentReader::read(path, urlType, LumoSettings::text(QStringLiteral("Environment/defaultApiUrl")));
    if (!r.fileFound) {
        MessageBox::show(QMessageBox::Critical, LumoSettings::text(QStringLiteral("Environment/displayName")),
                         QStringLiteral("文件: %1, 不存在, 程序将退出.").arg(path));
        qCritical().noquote() << "LuHttpClient::getRunUrl file not exist, file: " + path;
        ProcessEnd::endOwnProcess(1);
    }
    // A reading only ever raises these two flags; setEnvironmentFile() clears them.
    if (r.publicTest == 1)
        e.publicTest = true;
    if (r.type == 0)
        e.stage = true;
    RequestValues::miniUrl() = r.miniUrl;
    RequestValues::miniH5() = r.miniH5;
    m_environmentType = r.type;
    m_environmentName = r.name;
    qDebug().noquote() << "LuHttpClient::getRunUrl: " << r.name;
    for (const auto &page : r.pages)
        e.pages.insert(page.first, page.second);
    // An empty base does not count as cached, so the next call reads the file again.
    if (cached && e.cache[urlType].isEmpty())
        e.cache[urlType] = r.base;
    // A base that is already set wins over the one just read.
    if (urlType == 1 && m_baseUrl.isEmpty())
        m_baseUrl = r.base;
    qDebug().noquote() << "LuHttpClient::getRunUrl: " << r.base;
    return r.base;
}

// The backstop can only shorten a POST: 15000 and 10000 give a wait of 10000, while 0 or less
// leaves the request timeout in force. GET requests ignore it.
void LuHttpClient::setTimeouts(int requestTimeoutMs, int postBackstopMs)
{
    m_requestTimeoutMs = requestTimeoutMs;
    m_postBackstopMs = postBackstopMs;
}

QByteArray LuHttpClient::httpGetRequest(const QString &url, const QMap<QString, QVariant> &params)
{
    return PlatformGet::run(url, params, RequestValues::token().toLatin1(), m_requestTimeoutMs,
                            "LuHttpClient::httpGetRequest");
}

QByteArray LuHttpClient::httpPostMultipart(const QString &url, const QMap<QString, QVariant> &params)
{
    QHttpMultiPart *form = NetRequest::formOf(params);
    qDebug() << "QNetworkReply * reply = networ" << form;
    // The backstop ends the wait too when it comes first.
    const NetReply reply = PlatformHttpClient::postForm(
        url, form, qMin(m_requestTimeoutMs, m_postBackstopMs > 0 ? m_postBackstopMs : m_requestTimeoutMs));
    // An unanswered request sets 0, so the status of an earlier POST does not linger.
    m_lastStatusCode = reply.answered() ? reply.status : 0;
    if (!reply.answered()) {
        emit onRequstTimerOut();
        emit onTimerOut();
    }
    // Empty bytes can mean no answer, an answer that is not ok, or an empty body; m_lastStatusCode
    // is 0 after the first.
    return reply.ok() ? reply.body : QByteArray();
}
