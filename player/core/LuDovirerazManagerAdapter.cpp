/*
 * Asks the mini-class service for the details of one cloud-disk file and returns its JSON object.
 * The base address comes from PlayerValues and the GET goes through the player's client, which
 * adds the token.
 */
#include "LuDovirerazManagerAdapter.h"

#include "pc-common/net/CommonParams.h"
#include "LuHttpClient.h"
#include "pc-common/net/LuHttpClientUtils.h"
#include "PlayerValues.h"

#include <QDebug>
#include <QJsonDocument>
#include <QUrl>

LuDovirerazManagerAdapter::LuDovirerazManagerAdapter(player::LuHttpClient *client, QObject *parent)
    : QObject(parent)
    , m_client(client ? client : player::LuHttpClient::getInstance())
{
}

QJsonObject LuDovirerazManagerAdapter::getCloudDiskFileInfo(const QString &fileId)
{
    QMap<QString, QVariant> params;
    CommonParams::addVersions(params, PlayerValues::apiVersion(), PlayerValues::appVersion());
    params.insert(QStringLiteral("timestamp"), CommonParams::timestamp());
    // Signing comes after the versions and timestamp are in the map. The file id travels only in
    // the URL, so it is not among the parameters handed to addSign.
    LuHttpClientUtils::addSign(params);

    QJsonObject answer;
    const QString base = PlayerValues::apiUrl();
    if (!base.isEmpty()) {
        // The id is one query value whatever it holds.
        const QString url = base + QStringLiteral("/marketing/app/api/t/cloud/disk/file/detail?fileId=")
                            + QString::fromLatin1(QUrl::toPercentEncoding(fileId));
        // Bytes that are not JSON, or whose top level is an array, give an empty object here.
        answer = QJsonDocument::fromJson(m_client->httpGetRequest(url, params)).object();
    }
    qDebug().noquote() << "LuDovirerazManagerAdapter::getCloudDiskFileInfo"
                       << QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact));
    return answer;
}
