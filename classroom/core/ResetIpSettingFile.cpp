#include "ResetIpSettingFile.h"

#include "DocumentsFolder.h"
#include "LuHttpClient.h"
#include "NetRequest.h"
#include "RequestValues.h"
#include "SettingFile.h"
#include "TemporaryParameter.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QUrl>

ResetIpSettingFile::ResetIpSettingFile(QObject *parent)
    : QObject(parent)
    , m_httpClient(LuHttpClient::getInstance())
{
}

QJsonObject ResetIpSettingFile::connectionOf(const QString &launchText)
{
    const QStringList pieces = launchText.split(QStringLiteral("###"));
    if (pieces.size() != 2)
        return QJsonObject();
    return QJsonDocument::fromJson(pieces.at(1).toUtf8()).object();
}

void ResetIpSettingFile::removeSettingsFile()
{
    // The preferred address is already in the record; the home application
    // writes the file again before the next launch.
    QSettings *settings = SettingFile::getInstance()->settings();
    if (settings)
        settings->sync();
    const QString folder = DocumentsFolder::subFolder(QStringLiteral("Lumo/temp"));
    if (!folder.isEmpty())
        QFile::remove(folder + QStringLiteral("/stuconfig.ini"));
    if (settings)
        settings->sync();
}

void ResetIpSettingFile::resetIpList(const QString &launchText)
{
    removeSettingsFile();
    fetchList(connectionOf(launchText));
}

void ResetIpSettingFile::fetchList(const QJsonObject &connection)
{
    const QByteArray token = connection.value(QStringLiteral("token")).toString().toLocal8Bit();

    NetRequest request(QUrl(RequestValues::miniUrl() + QStringLiteral("/marketing/app/api/s/agora/ip/list?")));
    request.request().setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    if (!token.isEmpty())
        request.setCredentialHeader("X-AUTH-TOKEN", token);
    request.setTimeout(m_waitMs);
    const NetReply reply = request.get();

    // Only a complete answer counts: a body cut off by the wait or an error
    // page must not replace the list.
    QJsonArray list;
    if (reply.ok() && ipListOf(reply.body, &list))
        TemporaryParameter::gestance()->m_longLinkIpList = list;
}

bool ResetIpSettingFile::ipListOf(const QByteArray &body, QJsonArray *list)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (doc.isEmpty() || doc.isNull())
        return false;
    *list = doc.object().value(QStringLiteral("data")).toObject().value(QStringLiteral("ipList")).toArray();
    return true;
}
