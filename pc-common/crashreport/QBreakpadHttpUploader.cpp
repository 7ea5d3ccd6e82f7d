/*
 * Posts one file as a multipart form and removes it after an accepting answer. upload() opens the
 * file, gives it to the form and starts the request; progress in either direction restarts a
 * single-shot timer, whose expiry aborts the reply. The finished handler then decides what happens
 * to the file, emits the answer and schedules the object's deletion, so an uploader has to be made
 * with new and used once.
 */
#include "QBreakpadHttpUploader.h"

#include "platform/os/LumoSettings.h"
#include "pc-common/net/NetRequest.h"
#include "SignedUploadUrl.h"

#include <QDebug>
#include <QFile>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QTimer>

QBreakpadHttpUploader::QBreakpadHttpUploader(const QUrl &url, QObject *parent)
    : QObject(parent)
    , m_request(url)
    , m_stallMs(LumoSettings::value(QStringLiteral("ProcessServer/uploadStallMs"), 15000).toInt())
{
}

QBreakpadHttpUploader::~QBreakpadHttpUploader()
{
    // The normal end clears m_reply first, so a reply still held here means the uploader was
    // destroyed in mid-upload.
    if (m_reply) {
        qWarning().noquote() << "m_reply is not NULL";
        m_reply->deleteLater();
    }
    // The file belongs to the form, which goes with the reply.
    m_file = nullptr;
}

// Text that is not a JSON object parses to an empty one and counts as not taken.
// {"result":"SUCCESS"} is taken; {"result":true} becomes "true" and is not.
bool QBreakpadHttpUploader::isTaken(const QByteArray &answer)
{
    const QJsonObject o = QJsonDocument::fromJson(answer).object();
    return o.value(QStringLiteral("result")).toVariant().toString().toLower() == QLatin1String("success");
}

void QBreakpadHttpUploader::uploadLog(const QString &abs_file_path)
{
    upload(abs_file_path);
}

void QBreakpadHttpUploader::upload(const QString &path)
{
    auto *file = new QFile(path);
    // When the file cannot be opened the object goes away without emitting finished.
    if (!file->open(QIODevice::ReadOnly)) {
        delete file;
        deleteLater();
        return;
    }
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(QStringLiteral("multipartFile"), path));
    // Streamed from disk: the file is never read into memory as a whole.
    part.setBodyDevice(file);
    // QHttpPart does not own its body device. Parenting the file to the form keeps it alive while
    // the body is being sent.
    file->setParent(form);
    form->append(part);
    m_file = file;

    m_stall = new QTimer(this);
    m_stall->setSingleShot(true);
    connect(m_stall, &QTimer::timeout, this, [this] {
        qWarning().noquote() << QStringLiteral("QBreakpadHttpUploader no progress for %1 ms: aborted").arg(m_stallMs);
        if (m_reply)
            m_reply->abort();
    });

    NetRequest request(m_request.url());
    request.request() = m_request;
    // The stall bound above ends a stuck upload; a long one that moves is fine.
    request.setTimeout(0);
    m_reply = request.startPost(form, this);
    connect(m_reply, &QNetworkReply::uploadProgress, this, &QBreakpadHttpUploader::onUploadProgress);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this] { m_stall->start(m_stallMs); });
    connect(m_reply, &QNetworkReply::errorOccurred, this, &QBreakpadHttpUploader::onError);
    connect(m_reply, &QNetworkReply::finished, this, &QBreakpadHttpUploader::onUploadFinished);

    // Started before any progress is reported, so a connection that never gets going is bounded
    // too. With 15000 ms, an upload may last an hour as long as no gap between progress signals
    // reaches 15 seconds.
    m_stall->start(m_stallMs);
}

void QBreakpadHttpUploader::onUploadProgress(qint64 sent, qint64 total)
{
    m_stall->start(m_stallMs);
    qDebug().noquote() << QString::asprintf("upload progress: %lld/%lld", sent, total);
}

void QBreakpadHttpUploader::onError(QNetworkReply::NetworkError err)
{
    qDebug().noquote() << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(err);
}

void QBreakpadHttpUploader::onUploadFinished()
{
    if (!m_reply)
        return;
    m_stall->stop();
    const QByteArray body = m_reply->readAll();
    const QString answer = QString::fromUtf8(body);
    qDebug().noquote() << "Upload finished";
    qDebug().noquote() << QStringLiteral("Answer: ") + answer;
    // The network error is checked before the answer, so an aborted or failed upload keeps its
    // file whatever the body says.
    if (m_reply->error() != QNetworkReply::NoError) {
        qWarning().noquote() << QString::asprintf("Upload error: %d - %s", int(m_reply->error()), qPrintable(m_reply->errorString()));
    } else if (isTaken(body)) {
        qDebug().noquote() << QStringLiteral("Upload to ") + SignedUploadUrl::masked(m_request.url()) + QStringLiteral(" success!");
        // The path is read while the file object still exists, and the file is closed before it is
        // removed.
        const QString path = m_file ? m_file->fileName() : QString();
        if (m_file)
            m_file->close();
        QFile::remove(path);
    }
    // Emitted after failures as well; the argument is just the answer's text.
    emit finished(answer);
    m_reply->close();
    // The form and the file go with the reply.
    m_reply->deleteLater();
    m_reply = nullptr;
    m_file = nullptr;
    // Deferred because this slot runs inside a signal of the reply.
    deleteLater();
}
