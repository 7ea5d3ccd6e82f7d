#include "ResetIpSettingFile.h"

#include "DocumentsFolder.h"
#include "LuHttpClient.h"
#include "RequestValues.h"
#include "TemporaryParameter.h"

#include <QDebug>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

ResetIpSettingFile::ResetIpSettingFile(QObject *parent)
    : QObject(parent)
    , m_httpClient(LuHttpClient::getInstance())
{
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

    const QUrl url(RequestValues::miniUrl() + QStringLiteral("/marketing/app/api/s/agora/ip/list?"));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    if (!token.isEmpty())
        request.setRawHeader("X-AUTH-TOKEN", token);

    delete m_manager;
    m_manager = new QNetworkAccessManager(this);
    QEventLoop loop;
    QTimer wait;
    wait.setSingleShot(true);
    connect(&wait, &QTimer::timeout, &loop, &QEventLoop::quit);
    QNetworkReply *reply = m_manager->get(request);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    wait.start(m_waitMs);
    if (!reply->isFinished())
        loop.exec();

    // Only a complete answer counts: a body cut off by the wait or an error
    // page must not replace the list.
    if (!reply->isFinished() || reply->error() != QNetworkReply::NoError) {
        reply->abort();
        return;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
    if (doc.isEmpty() || doc.isNull())
        return;
    TemporaryParameter::gestance()->m_longLinkIpList =
        doc.object().value(QStringLiteral("data")).toObject().value(QStringLiteral("ipList")).toArray();
}
