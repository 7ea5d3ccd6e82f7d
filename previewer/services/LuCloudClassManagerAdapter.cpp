#include "LuCloudClassManagerAdapter.h"

#include "classroom/core/LaunchFile.h"
#include "pc-common/net/NetReply.h"
#include "pc-common/net/NetRequest.h"
#include "previewer/core/PreviewerValues.h"
#include "classroom/core/RequestValues.h"
#include "previewer/core/LuHttpClient.h"
#include "platform/os/WholeFile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QNetworkRequest>
#include <QUrl>

namespace previewer {

const char *const LuCloudClassManagerAdapter::kTrailHead
    = "16#{10002487:1522720677947}#{\"domain\":\"server\",\"command\":\"synchronize\",\"content\":{\"state\":\"complete\",\"commands\":[";

namespace {
CloudClassAdapterCore::Variant previewerVariant()
{
    CloudClassAdapterCore::Variant v;
    v.lessonId = [] { return PreviewerValues::lessonId(); };
    v.userType = [] { return QStringLiteral("TEA"); };
    return v;
}

// A trail is never this big; beyond it the download is refused.
constexpr qint64 kTrailMaxBytes = 256LL * 1024 * 1024;
// A download that keeps trickling still ends.
constexpr int kTrailTotalBoundMs = 10 * 60 * 1000;
} // namespace

LuCloudClassManagerAdapter::LuCloudClassManagerAdapter(QObject *parent)
    : CloudClassAdapterCore(
          previewerVariant(),
          [](const QString &url, const Params &params) {
              return LuHttpClient::getInstance()->httpPostMultipart(url, params);
          },
          LuHttpClient::getInstance(), parent)
{
    setBases(LuHttpClient::getRunUrl(0), LuHttpClient::getRunUrl(1));
}

bool LuCloudClassManagerAdapter::takeLocalLessonList()
{
    if (PreviewerValues::miniClassFlag() != 2)
        return false;
    const QString folder = m_smallGroupFolder.isEmpty() ? LaunchFile::tempFolder() : m_smallGroupFolder;
    if (!QDir(folder).exists()) {
        QDir().mkpath(folder);
        return true;
    }
    const QString path = QDir(folder).filePath(QStringLiteral("miniCourware.ini"));
    const WholeFile file = WholeFile::read(path, WholeFile::kLaunchCap, "LuCloudClassManagerAdapter::getLessonList");
    QJsonArray data;
    if (file.ok()) {
        const QJsonDocument document = QJsonDocument::fromJson(file.bytes());
        data = document.object().value(QLatin1String("data")).toArray();
    } else {
        qDebug().noquote() << "LuCloudClassManagerAdapter::getLessonList cannot read" << path;
    }
    for (int i = 0; i < data.size(); ++i) {
        const QJsonArray images = data.at(i).toObject().value(QLatin1String("images")).toArray();
        if (!images.isEmpty())
            planImageStore().insert(i, images);
    }
    emit sigMiniHandoutInfo(data);
    return true;
}

QByteArray LuCloudClassManagerAdapter::wrapTrail(const QByteArray &trail, int *version)
{
    const QString text = QString::fromUtf8(trail);
    const QVector<QStringRef> parts = text.splitRef(QLatin1Char('\n'));
    // One JSON writer for every element: a backslash, a tab or a quote in a
    // line can no longer break the whole history.
    QJsonArray elements;
    for (int i = 0; i < parts.size(); ++i) {
        QStringRef part = parts.at(i);
        if (part.contains(QLatin1String("domain"))) {
            if (part.endsWith(QLatin1Char('\r')))
                part.chop(1);
            elements.append(QString::number(i) + QLatin1Char('#') + part.toString());
        } else if (version) {
            if (part.contains(QLatin1String("version:2.3.2")))
                *version = 1;
            else if (part.contains(QLatin1String("version:3.10.19")))
                *version = -1;
        }
    }
    if (elements.isEmpty())
        return QByteArray();
    const QByteArray list = QJsonDocument(elements).toJson(QJsonDocument::Compact);
    return list.mid(1, list.size() - 2);
}

QByteArray LuCloudClassManagerAdapter::getLessonWriteTrail(const QString &lessonId)
{
    Params params;
    params.insert(QStringLiteral("lessonId"), lessonId);
    params.insert(QStringLiteral("userType"), userType());
    params.insert(QStringLiteral("appVersion"), RequestValues::appVersion());
    params.insert(QStringLiteral("apiVersion"), RequestValues::apiVersion());
    const QJsonObject reply = request(apiBase(), QStringLiteral("/lesson/getTrailUrl"), params);
    if (reply.value(QLatin1String("result")).toString().toLower() != QLatin1String("success")) {
        qDebug().noquote() << "LuCloudClassManagerAdapter::getLessonWriteTrail"
                           << QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
        return QByteArray();
    }
    const QByteArray trail = downloadTrailFile(reply.value(QLatin1String("data")).toString());
    int version = 0;
    const QByteArray elements = wrapTrail(trail, &version);
    if (version > 0)
        PreviewerValues::oldVersion() = true;
    else if (version < 0)
        PreviewerValues::oldVersion() = false;
    qDebug() << "LuCloudClassManagerAdapter::getLessonWriteTrail" << trail.size() << "bytes, old version"
             << PreviewerValues::oldVersion();
    return QByteArray(kTrailHead) + elements + "]}}";
}

QByteArray LuCloudClassManagerAdapter::downloadTrailFile(const QString &url)
{
    const QUrl target(url, QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        qDebug().noquote() << "LuCloudClassManagerAdapter::downloadTrailFile not a web address" << NetRequest::forLog(target);
        return QByteArray();
    }
    NetRequest get(target);
    get.request().setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    get.setTransferTimeout(m_trailStallMs);
    get.setTimeout(kTrailTotalBoundMs);
    get.setMaxReplyBytes(kTrailMaxBytes);
    const NetReply reply = get.get();
    if (!reply.answered() || reply.error == QNetworkReply::TimeoutError
        || reply.error == QNetworkReply::OperationCanceledError) {
        // A cut-off trail would end in half a message.
        qDebug().noquote() << "LuCloudClassManagerAdapter::downloadTrailFile stalled or cut off" << NetRequest::forLog(target);
        return QByteArray();
    }
    return reply.body;
}

} // namespace previewer
