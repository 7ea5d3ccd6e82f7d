/*
 * Posts one log file from a worker thread and removes it when the JSON answer's result is
 * "success". The owner hands in path, address, values and timeout before start(); run() works from
 * those members and leaves its outcome in m_succeeded and uploadDone. keepFile() may arrive from
 * another thread while the upload is under way, so m_keep, guarded by m_keepMutex, decides whether
 * a late success may still delete the file.
 */
#include "UploadLogThread.h"

#include "pc-common/net/CommonParams.h"
#include "pc-common/net/LuHttpClientUtils.h"
#include "pc-common/net/NetRequest.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QUrl>
#include <QVariant>

namespace {
QMap<QString, QVariant> paramsOf(const UploadLogThread::Values &values, const QString &timestamp)
{
    CommonParams::Params params;
    CommonParams::addVersions(params, values.apiVersion, values.appVersion);
    params.insert(QStringLiteral("lessonId"), values.lessonId);
    params.insert(QStringLiteral("timestamp"), timestamp);
    params.insert(QStringLiteral("token"), values.token);
    return params;
}
}

UploadLogThread::UploadLogThread(QObject *parent)
    : QThread(parent)
{
}

void UploadLogThread::setUpload(const QString &filePath, const QString &apiUrl, const Values &values)
{
    // These members are read by run() without a lock, so they must not change while the thread is
    // running; the mutex covers m_keep alone.
    m_filePath = filePath;
    m_apiUrl = apiUrl;
    m_values = values;
    QMutexLocker lock(&m_keepMutex);
    m_keep = false;
}

void UploadLogThread::keepFile()
{
    QMutexLocker lock(&m_keepMutex);
    m_keep = true;
}

bool UploadLogThread::removeUnlessKept(const QString &path)
{
    // Under the same lock as keepFile(): the file is either gone before it is
    // reopened, or it stays.
    QMutexLocker lock(&m_keepMutex);
    // m_keep is tested first, so a kept file is never touched. False also when the removal itself
    // fails.
    return !m_keep && QFile::remove(path);
}

QString UploadLogThread::uploadUrl(const QString &apiUrl, const Values &values, const QString &timestamp)
{
    // Percent-encoded so that a user name with "&" or "#" cannot change the query.
    return QStringLiteral("http://") + apiUrl + QStringLiteral("/log/logUpload?")
           + QString::fromLatin1(LuHttpClientUtils::encodedSignedQuery(paramsOf(values, timestamp)));
}

void UploadLogThread::run()
{
    // Reset because DebugLog reuses a worker that finished in time. It is a plain bool, which
    // DebugLog reads after wait() has returned.
    m_succeeded = false;
    const QString path = m_filePath;
    const QString decoded = QUrl::fromPercentEncoding(path.toUtf8());
    const QFileInfo info(path);
    QFile file(decoded);
    if (!info.exists() || !file.open(QIODevice::ReadOnly) || file.size() == 0) {
        qDebug() << "DebugLog::doUpgrade_LocalLogInfo_To_Server_Once return: " << path << info.exists() << info.size();
        // Nothing to send counts as success, which ends DebugLog's retry loop, while the signal
        // still reports that no file was deleted.
        m_succeeded = true;
        emit uploadDone(path, false);
        return;
    }

    const QString timestamp = CommonParams::timestamp();
    const QUrl url(uploadUrl(m_apiUrl, m_values, timestamp));
    // Without the query: it carries the token and the signature.
    qDebug().noquote() << QStringLiteral("=======doUpgrade_LocalLogInfo_To_Server=========== httpsd: ")
                              + url.toString(QUrl::RemoveQuery);

    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(QStringLiteral("multipartFile"), decoded));
    // The form reads the file while posting, so it stays open until post() has returned.
    part.setBodyDevice(&file);
    form->append(part);

    // This thread's own manager; the reply and the form are gone when post() returns.
    NetRequest request(url);
    request.setTimeout(m_replyTimeoutMs);
    const NetReply reply = request.post(form);

    // An error page may carry any text: only a clean answer counts.
    const bool answered = reply.ok();
    const QJsonObject dataObject = QJsonDocument::fromJson(reply.body).object();
    qDebug() << "DebugLog::doUpgrade_LocalLogInfo_To_Server_Once dataObject: " << dataObject;
    // Must come before removeUnlessKept(): Windows refuses to delete an open file.
    file.close();

    bool deleted = false;
    // Going through QVariant also turns a number or bool into text, and the case is ignored, so
    // "SUCCESS" passes. If keepFile() came first, both flags end up false although the service
    // took the file.
    if (answered && dataObject.value(QStringLiteral("result")).toVariant().toString().toLower() == QLatin1String("success"))
        m_succeeded = deleted = removeUnlessKept(decoded);
    else
        qDebug() << "DebugLog::doUpgrade_LocalLogInfo_To_Server_Once dataObject: " << dataObject;
    // Emitted on the worker thread, so a receiver living in another thread gets it through its
    // event loop under the default connection type.
    emit uploadDone(path, deleted);
}
