/*
 * Fetches cloud-disk listings and file details with signed GET requests and hands the decoded JSON
 * back to the caller. A call builds its address with urlOf, then request signs, sends and parses
 * it; the listing calls finally unwrap the "data" array. The path patterns and the page-count
 * switch sit in one Options value shared by all instances, so a program sets them before it makes
 * calls. A reply that is not JSON reaches the caller as an empty object or array, not as an error.
 */
#include "LuMiniLessonManager.h"

#include "pc-common/net/CommonParams.h"
#include "classroom/core/LuHttpClient.h"
#include "LuServiceRequest.h"
#include "classroom/core/RequestValues.h"

#include <QDebug>
#include <QJsonDocument>
#include <QUrl>

namespace {
LuMiniLessonManager::Options &options()
{
    // Built on first use, so setOptions may run at any point of start-up. Without a setOptions
    // call the defaults of Options apply.
    static LuMiniLessonManager::Options o;
    return o;
}
} // namespace

void LuMiniLessonManager::setOptions(const Options &o)
{
    options() = o;
}

LuMiniLessonManager::Options LuMiniLessonManager::teacherOptions()
{
    Options o;
    o.folderPath = QStringLiteral("/marketing/app/api/t/cloud/disk/file?fileId=%1");
    o.detailPath = QStringLiteral("/marketing/app/api/t/cloud/disk/file/detail?fileId=%1");
    o.countH5Pages = true;
    return o;
}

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
    // The common parameters are built anew for each request, so none is sent with those of an
    // earlier call.
    const LuServiceRequest::Params params =
        CommonParams::signedMiniParams(RequestValues::apiVersion(), RequestValues::appVersion());
    const QByteArray reply = LuServiceRequest::get(m_httpClient, url, params);
    // The raw bytes are handed over before parsing, so a caller can still log a body that turns
    // out not to be JSON.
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
    const QJsonObject reply = request(urlOf(options().folderPath, folderId));
    qDebug() << "LuMiniLessonManager::getCloudDiskFolderInfo" << reply;
    // A missing "data", or one that is not an array, becomes an empty array, so a failed call
    // looks the same as an empty folder.
    return reply.value(QStringLiteral("data")).toArray();
}

QJsonObject LuMiniLessonManager::getCloudDiskFileInfo(const QString &fileId)
{
    const QString url = urlOf(options().detailPath, fileId);
    QByteArray body;
    const QJsonObject reply = request(url, &body);
    // Without page counting the method ends here and sigCoursewareTotalPage is not emitted.
    if (!options().countH5Pages) {
        qDebug() << "LuMiniLessonManager::getCloudDiskFileInfo" << url << body;
        return reply;
    }
    qDebug() << "LuMiniLessonManager::getCloudDiskFileInfo" << body.size() << url;
    if (reply.isEmpty())
        qDebug() << "==getCloudDiskFileInfo::Error:Json===";
    // jsonData is a serialised object inside the reply; only its first lesson item counts.
    const QString jsonData = reply.value(QStringLiteral("data")).toObject().value(QStringLiteral("jsonData")).toString();
    // Each missing level yields an empty value instead of failing: no jsonData means an empty
    // document, then no lessonItems, then 0 pages.
    const QJsonArray items =
        QJsonDocument::fromJson(jsonData.toUtf8()).object().value(QStringLiteral("lessonItems")).toArray();
    // With two lesson items whose h5Json arrays hold 12 and 5 entries, pages is 12. The isEmpty
    // test must come first, because at(0) needs an element.
    const int pages = items.isEmpty() ? 0 : items.at(0).toObject().value(QStringLiteral("h5Json")).toArray().size();
    // Emitted for an empty reply too, so listeners then receive 0 instead of keeping the count of
    // the previous file.
    emit sigCoursewareTotalPage(pages);
    qDebug() << "==h5::Size==" << pages << items.size();
    return reply;
}
