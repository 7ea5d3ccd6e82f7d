#pragma once
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QFile;
class QTimer;

// Uploads one file to the platform's log service as the multipart part
// "multipartFile", streamed from disk, and deletes it once the platform has
// taken it. Made for one upload; it releases itself when that has finished
// (or could not start).
class QBreakpadHttpUploader : public QObject
{
    Q_OBJECT
public:
    explicit QBreakpadHttpUploader(const QUrl &url, QObject *parent = nullptr);
    ~QBreakpadHttpUploader() override;

    // An upload that moves no bytes for this long is aborted and its file
    // kept (lumo.ini ProcessServer/uploadStallMs).
    void setStallTimeout(int ms) { m_stallMs = ms; }

    // Taken means a clean reply whose "result", in any case, is "success":
    // a 200 answer saying "fail" keeps the file.
    static bool isTaken(const QByteArray &answer);

public slots:
    void uploadLog(const QString &abs_file_path);

signals:
    void finished(const QString &answer);

protected:
    void upload(const QString &path);

private slots:
    void onUploadProgress(qint64 sent, qint64 total);
    void onError(QNetworkReply::NetworkError err);
    void onUploadFinished();

private:
    QNetworkRequest m_request;
    QPointer<QNetworkReply> m_reply;
    QPointer<QFile> m_file;
    QTimer *m_stall = nullptr;
    int m_stallMs = 15000;
};
