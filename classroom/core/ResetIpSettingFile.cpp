#include "ResetIpSettingFile.h"

#include "DocumentsFolder.h"
#include "LuHttpClient.h"
#include "NetRequest.h"
#include "RequestValues.h"
#include "TemporaryParameter.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

ResetIpSettingFile::ResetIpSettingFile(QObject *parent)
    : QObject(parent)
    , m_httpClient(LuHttpClient::getInstance())
{
}

ResetIpSettingFile::ResetIpSettingFile(const QString &listPath, const QString &logLabel, QObject *parent)
    : ResetIpSettingFile(parent)
{
    m_listPath = listPath;
    m_logLabel = logLabel;
}

void ResetIpSettingFile::resetIpList(const QString &launchText)
{
    // The preferred address is already in StudentData; the home application
    // writes the file again before the next launch.
    const QString folder = DocumentsFolder::subFolder(QStringLiteral("Lumo/temp"));
    if (!folder.isEmpty())
        QFile::remove(folder + QStringLiteral("/stuconfig.ini"));

    const QStringList pieces = launchText.split(QStringLiteral("###"));
    QJsonObject connection;
    if (pieces.size() == 2)
        connection = QJsonDocument::fromJson(pieces.at(1).toUtf8()).object();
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
    TemporaryParameter *state = TemporaryParameter::gestance();
    const QJsonDocument doc = reply.ok() ? QJsonDocument::fromJson(reply.body) : QJsonDocument();
    if (!doc.isEmpty() && !doc.isNull())
        state->m_longLinkIpList =
            doc.object().value(QStringLiteral("data")).toObject().value(QStringLiteral("ipList")).toArray();
    if (!m_logLabel.isEmpty())
        qDebug().noquote() << m_logLabel
                           << QString::fromUtf8(QJsonDocument(state->m_longLinkIpList).toJson(QJsonDocument::Compact));
}
