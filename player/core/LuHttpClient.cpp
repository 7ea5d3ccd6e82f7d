/*
 * Supplies the player's parts of the shared ProgramHttpClient: its log texts, the handler for a
 * missing environment file, and the token GET. Reading the environment file also fills the
 * mini-class bases in PlayerValues, which other player code then reads.
 */
#include "LuHttpClient.h"

#include "pc-common/net/PlatformGet.h"
#include "pc-common/net/RunEnvironmentFile.h"
#include "PlayerValues.h"
#include "classroom/core/StudentData.h"

#include <QDebug>

namespace player {

LuHttpClient::LuHttpClient(QObject *parent)
    : ProgramHttpClient(parent)
{
}

RunBaseCache::Program LuHttpClient::runBaseProgram()
{
    return {QStringLiteral("LuHttpClient getRunUrl"), QStringLiteral("LuHttpClient getRunUrl file not exist, file: "),
            QStringLiteral("LuHttpClient::getRunUrl: "), &StudentData::showRunFileMissing,
            [](const RunEnvironmentFile &file) {
                // The accessors return references, so these assignments replace the process-wide
                // values each time the callback runs.
                PlayerValues::apiUrl() = file.text(QStringLiteral("DoviReraz/miniUrl"));
                PlayerValues::h5Url() = file.text(QStringLiteral("DoviReraz/miniH5"));
            }};
}

void LuHttpClient::made()
{
    qDebug().noquote() << "===LuHttpClient::getHttpClient()===" << baseUrl() << PlayerValues::apiVersion()
                       << PlayerValues::appVersion();
}

QByteArray LuHttpClient::httpGetRequest(const QString &url, const QMap<QString, QVariant> &params)
{
    // The token is read for each request, so a later change needs no new client.
    return PlatformGet::run(url, params, PlayerValues::token().toLatin1(), requestTimeout(),
                            "LuHttpClient::httpGetRequest");
}

} // namespace player
