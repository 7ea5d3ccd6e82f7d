#include "LuHttpClient.h"

#include "platform/os/LumoSettings.h"
#include "platform/os/MessageBox.h"
#include "pc-common/net/NetRequest.h"
#include "platform/os/ProcessEnd.h"
#include "platform/os/ProgramPath.h"
#include "pc-common/net/RunEnvironmentFile.h"

#include <QDebug>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QUrl>

namespace previewer {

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
    const bool known = selector == 0 || selector == 1;
    if (known && !cache(selector).isEmpty())
        return cache(selector);

    const QString path = environmentFilePath();
    qDebug().noquote() << "LuHttpClient::getRunUrl" << path;
    if (!QFileInfo::exists(path)) {
        MessageBox::show(QMessageBox::Critical, LumoSettings::text(QStringLiteral("Environment/displayName")),
                         QStringLiteral("文件: %1, 不存在, 程序将退出.").arg(path));
        qDebug().noquote() << "LuHttpClient::getRunUrl file not exist, file: " + path;
        ProcessEnd::endOwnProcess(1);
    }

    if (known) {
        const RunEnvironmentFile file(path);
        const QString chosen = file.selectedBase(selector == 0 ? QStringLiteral("Study") : QStringLiteral("V2.4"));
        if (!chosen.isEmpty())
            result = chosen;
        cache(selector) = result;
    }
    qDebug().noquote() << "=====LuHttpClient::getRunUrl====" << result;
    return result;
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

} // namespace previewer
