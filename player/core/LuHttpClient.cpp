#include "LuHttpClient.h"

#include "platform/os/LumoSettings.h"
#include "pc-common/net/NetRequest.h"
#include "pc-common/net/PlatformGet.h"
#include "PlayerValues.h"
#include "platform/os/ProcessEnd.h"
#include "platform/os/ProgramPath.h"
#include "pc-common/net/RunEnvironmentFile.h"
#include "classroom/core/StudentData.h"

#include <QDebug>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QUrl>

namespace player {

namespace {
QString &environmentPath()
{
    static QString path;
    return path;
}
QString &cache(int selector)
{
    static QString caches[2];
    return caches[selector == 0 ? 0 : 1];
}
} // namespace

LuHttpClient::LuHttpClient(QObject *parent)
    : QObject(parent)
{
}

LuHttpClient *LuHttpClient::getInstance()
{
    static LuHttpClient *instance = nullptr;
    if (!instance) {
        instance = new LuHttpClient;
        instance->m_baseUrl = getRunUrl(1);
        qDebug().noquote() << "===LuHttpClient::getHttpClient()===" << instance->m_baseUrl << PlayerValues::apiVersion()
                           << PlayerValues::appVersion();
    }
    return instance;
}

void LuHttpClient::setEnvironmentFilePath(const QString &path)
{
    environmentPath() = path;
}

QString LuHttpClient::environmentFilePath()
{
    // Beside the program, whatever its folder is called.
    return environmentPath().isEmpty() ? ProgramPath::beside(QStringLiteral("Dodud.dll")) : environmentPath();
}

void LuHttpClient::clearRunUrlCache()
{
    cache(0).clear();
    cache(1).clear();
}

QString LuHttpClient::getRunUrl(int selector)
{
    QString result = LumoSettings::text(QStringLiteral("Environment/defaultApiUrl"));
    if ((selector == 0 || selector == 1) && !cache(selector).isEmpty())
        return cache(selector);

    const QString path = environmentFilePath();
    qDebug().noquote() << "LuHttpClient getRunUrl" << path;
    if (!QFileInfo::exists(path)) {
        StudentData::showRunFileMissing(path);
        qDebug().noquote() << "LuHttpClient getRunUrl file not exist, file: " + path;
        ProcessEnd::endOwnProcess(1);
    }

    const RunEnvironmentFile file(path);
    if (selector == 0 || selector == 1) {
        const QString chosen = file.selectedBase(selector == 0 ? QStringLiteral("Study") : QStringLiteral("V2.4"));
        if (!chosen.isEmpty())
            result = chosen;
        cache(selector) = result;
    }
    PlayerValues::apiUrl() = file.text(QStringLiteral("DoviReraz/miniUrl"));
    PlayerValues::h5Url() = file.text(QStringLiteral("DoviReraz/miniH5"));
    qDebug().noquote() << "LuHttpClient::getRunUrl: " + result;
    return result;
}

QByteArray LuHttpClient::httpGetRequest(const QString &url, const QMap<QString, QVariant> &params)
{
    return PlatformGet::run(url, params, PlayerValues::token().toLatin1(), m_requestTimeoutMs,
                            "LuHttpClient::httpGetRequest");
}

QByteArray LuHttpClient::httpPostMultipart(const QString &url, const QMap<QString, QVariant> &params)
{
    const QUrl target(url, QUrl::TolerantMode);
    NetRequest request(target);
    request.setTimeout(m_requestTimeoutMs);
    const NetReply reply = request.post(NetRequest::formOf(params));
    if (!reply.answered()) {
        qWarning() << "LuHttpClient::httpPostMultipart time out" << NetRequest::forLog(target);
        emit onRequstTimerOut();
        return QByteArray();
    }
    if (reply.error != QNetworkReply::NoError) {
        qWarning() << "LuHttpClient::httpPostMultipart error" << reply.error << NetRequest::forLog(target);
        return QByteArray();
    }
    return reply.body;
}

} // namespace player
