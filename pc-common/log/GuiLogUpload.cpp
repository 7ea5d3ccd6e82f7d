/*
 * Sends one log file to the log service as a signed multipart POST and blocks the calling thread
 * until the reply or the timeout. The shared DebugLog file is closed first, then the query is
 * signed, the form posted and the JSON answer read. The local file is removed only on a "success"
 * result; otherwise it stays for another try.
 */
#include "GuiLogUpload.h"

#include "pc-common/net/CommonParams.h"
#include "DebugLog.h"
#include "pc-common/net/LuHttpClientUtils.h"
#include "pc-common/net/NetRequest.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

bool GuiLogUpload::uploadOnce(const QString &path, const Values &values, int waitMs)
{
    DebugLog::getInstance()->closeLogFile();

    const QString decoded = QUrl::fromPercentEncoding(path.toUtf8());
    const QFileInfo info(decoded);
    QFile file(decoded);
    // A file that cannot be opened ends the try with true as well, just like a missing or empty
    // one.
    if (!info.exists() || !file.open(QIODevice::ReadOnly) || file.size() == 0) {
        qDebug() << "DebugLog::doUpgrade_LocalLogInfo_To_Server_Once return: " << decoded << info.exists() << info.size();
        return true;
    }

    CommonParams::Params params;
    CommonParams::addVersions(params, values.apiVersion, values.appVersion);
    // Calling an empty std::function throws, so an unset source gives an empty id.
    params.insert(QStringLiteral("lessonId"), values.lessonId ? values.lessonId() : QString());
    CommonParams::addTokenAndTime(params, values.token);
    // Percent-encoded, so that a user name cannot change the query; signed over the raw values.
    const QUrl url(values.baseUrl + QStringLiteral("/log/logUpload?")
                   + QString::fromLatin1(LuHttpClientUtils::encodedSignedQuery(params)));

    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(QStringLiteral("multipartFile"), decoded));
    // The part reads from this local file during the post, so it must stay open until post()
    // returns.
    part.setBodyDevice(&file);
    form->append(part);

    QUrl shown = url;
    QUrlQuery query(shown);
    query.removeAllQueryItems(QStringLiteral("token"));
    shown.setQuery(query);
    qDebug().noquote() << "DebugLog::doUpgrade_LocalLogInfo_To_Server_Once:  " << shown.toString();

    NetRequest request(url);
    request.setTimeout(waitMs);
    const NetReply reply = request.post(form);
    // Closed before the removal below: Windows does not delete a file that is still open.
    file.close();

    const QJsonObject dataObject = QJsonDocument::fromJson(reply.body).object();
    // A body that is not a JSON object gives an empty result here, so the file is kept.
    if (reply.answered()
        && dataObject.value(QStringLiteral("result")).toString().toLower() == QLatin1String("success")) {
        QFile::remove(decoded);
        return true;
    }
    qDebug().noquote() << "DebugLog::doUpgrade_LocalLogInfo_To_Server_Once dataObject: "
                       << QString::fromUtf8(QJsonDocument(dataObject).toJson(QJsonDocument::Compact));
    return false;
}
