/*
 * Refreshes the backup addresses of the long link: resetIpList() removes the settings file, takes
 * the token from the launch text, requests the list from the mini platform and stores it in the
 * current room record, where LuTCPSocket::backupAddresses() reads it. If the request fails, the
 * record keeps the list it had.
 */
#include "ResetIpSettingFile.h"

#include "platform/os/DocumentsFolder.h"
#include "LuHttpClient.h"
#include "pc-common/net/NetRequest.h"
#include "RequestValues.h"
#include "RoomState.h"
#include "SettingFile.h"
#include "TemporaryParameter.h"

#include <QDebug>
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

ResetIpSettingFile::ResetIpSettingFile(OwnClient, QObject *parent)
    : QObject(parent)
{
}

ResetIpSettingFile::ResetIpSettingFile(const QString &listPath, const QString &logLabel, QObject *parent)
    : ResetIpSettingFile(parent)
{
    // A delegating constructor cannot initialise members in its initialiser list, hence the
    // assignments.
    m_listPath = listPath;
    m_logLabel = logLabel;
}

// Example: x###{"token":"t"} splits into two pieces and gives the object with token t. A text with
// no separator, with more than one, or whose second piece is not a JSON object gives an empty
// object, and the request then carries no token header.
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
    // Writes pending changes out first, so that none are left to write once the file is removed;
    // the second sync() makes the object reread its storage.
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

    const QString url = RequestValues::miniUrl() + m_listPath;
    if (!m_logLabel.isEmpty())
        qDebug().noquote() << "url::" << url;
    NetRequest request{QUrl(url)};
    request.request().setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    if (!token.isEmpty())
        request.setCredentialHeader("X-AUTH-TOKEN", token);
    request.setTimeout(m_waitMs);
    const NetReply reply = request.get();

    // Only a complete answer counts: a body cut off by the wait or an error
    // page must not replace the list.
    TemporaryParameter *state = RoomState::current();
    QJsonArray list;
    if (reply.ok() && ipListOf(reply.body, &list))
        state->m_longLinkIpList = list;
    if (!m_logLabel.isEmpty())
        qDebug().noquote() << m_logLabel
                           << QString::fromUtf8(QJsonDocument(state->m_longLinkIpList).toJson(QJsonDocument::Compact));
}

// False for a body that does not parse as JSON. A parsed answer without data.ipList returns true
// with an empty list.
bool ResetIpSettingFile::ipListOf(const QByteArray &body, QJsonArray *list)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (doc.isEmpty() || doc.isNull())
        return false;
    *list = doc.object().value(QStringLiteral("data")).toObject().value(QStringLiteral("ipList")).toArray();
    return true;
}
