#include "LuMiniLessonManager.h"

#include "CommonParams.h"
#include "LuHttpClient.h"
#include "LuServiceRequest.h"
#include "RequestValues.h"

#include <QDebug>
#include <QUrl>

LuMiniLessonManager::LuMiniLessonManager(QObject *parent)
    : QObject(parent)
    , m_httpClient(LuHttpClient::getInstance())
{
}

QString LuMiniLessonManager::urlOf(const QString &pathPattern, const QString &argument) const
{
    // Ids come from the classroom server and the launch file: encoded, they
    // stay one query value whatever they hold.
    return RequestValues::miniUrl() + pathPattern.arg(QString::fromLatin1(QUrl::toPercentEncoding(argument)));
}

QJsonObject LuMiniLessonManager::request(const QString &url, QByteArray *body)
{
    const LuServiceRequest::Params params =
        CommonParams::signedMiniParams(RequestValues::apiVersion(), RequestValues::appVersion());
    const QByteArray reply = LuServiceRequest::get(m_httpClient, url, params);
    if (body)
        *body = reply;
    return LuServiceRequest::toObject(reply);
}

void LuMiniLessonManager::getEnterRoomData()
{
    const QString url = urlOf(QStringLiteral("/marketing/app/api/t/catalog/go/agora/room?executionPlanId=%1"),
                              RequestValues::liveroomId());
    const QJsonObject reply = request(url);
    qDebug() << "LuMiniLessonManager::getEnterRoomData" << url << reply;
}

QJsonArray LuMiniLessonManager::getCloudDiskInitFileInfo()
{
    qDebug() << "NetworkAccessManagerInfor::getCloudDiskInitFileInfo()" << RequestValues::miniUrl();
    const QJsonObject reply = request(urlOf(QStringLiteral("/marketing/app/api/t/cloud/disk/room?liveroomId=%1"),
                                            RequestValues::liveroomId()));
    qDebug() << "LuMiniLessonManager::getCloudDiskInitFileInfo" << reply;
    return reply.value(QStringLiteral("data")).toArray();
}

QJsonArray LuMiniLessonManager::getCloudDiskFolderInfo(const QString &folderId)
{
    const QJsonObject reply = request(urlOf(QStringLiteral("/marketing/app/api/s/cloud/disk/file?fileId=%1"), folderId));
    qDebug() << "LuMiniLessonManager::getCloudDiskFolderInfo" << reply;
    return reply.value(QStringLiteral("data")).toArray();
}

QJsonObject LuMiniLessonManager::getCloudDiskFileInfo(const QString &fileId)
{
    const QString url = urlOf(QStringLiteral("/marketing/app/api/s/cloud/disk/file/detail?fileId=%1"), fileId);
    QByteArray body;
    const QJsonObject reply = request(url, &body);
    qDebug() << "LuMiniLessonManager::getCloudDiskFileInfo" << url << body;
    return reply;
}
