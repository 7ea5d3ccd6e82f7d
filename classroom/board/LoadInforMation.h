#pragma once
#include "FollowedUpload.h"

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>

class QFile;

// Uploads a picture of the board to the lesson-image service and reports
// progress and answer to QML; also keeps a local cache of lesson media.
class LoadInforMation : public QObject
{
    Q_OBJECT
public:
    explicit LoadInforMation(QObject *parent = nullptr);
    ~LoadInforMation() override;

    // Longest wait of downLoadMedia; media files are larger than API replies.
    static constexpr int kMediaTimeoutMs = 120000;
    void setMediaTimeout(int ms) { m_mediaTimeoutMs = ms; }
    int mediaTimeout() const { return m_mediaTimeoutMs; }
    // On: this instance's image uploads count as done only by the server's
    // answer, not when their last byte left (default: answerDecides()).
    void setUploadSuccessOnAnswer(bool on) { m_successOnAnswer = on; }

    // Documents + "/LUMO/Media", created with its parents.
    static QString mediaFolder();
    // Whether a finished upload's progress already reports success (the
    // default) or only the platform's answer decides (the sit-in classroom).
    static void setAnswerDecides(bool on);
    static bool answerDecides();

    // "image/<suffix of the file name>", "image/jpeg" for jpg and where there
    // is no usable suffix.
    static QString contentTypeOf(const QString &path);
    // The form's filename value: the file name only, quotes and line breaks
    // percent-encoded as browsers send them.
    static QByteArray formFileName(const QString &path);

signals:
    void sigUploadFileIamge(bool arrys);
    void sigSendUrlHttp(QString urls);
    void sigLoadingMedia();

public slots:
    void onUploadReadyRead(QNetworkReply *reply);
    void upLoadError(QNetworkReply::NetworkError erros);
    void onUploadProgress(qlonglong lens, qlonglong totals);
    void httpUploadReadyRead();

public:
    Q_INVOKABLE void uploadFileIamge(QString paths);
    // Local path of the medium, downloading it first when it is not cached;
    // empty when it cannot be had (nothing broken is left in the cache).
    Q_INVOKABLE QString downLoadMedia(QString mp3Url);

private:
    FollowedUpload m_upload;
    QPointer<QFile> m_uploadFile;
    int m_mediaTimeoutMs = kMediaTimeoutMs;
    bool m_successOnAnswer = false;
};
