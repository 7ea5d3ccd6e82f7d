#pragma once
#include "classroom/board/FollowedUpload.h"

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>

class QFile;
class QHttpMultiPart;

namespace previewer {

// The previewer's picture uploads for QML: a board picture (asynchronous, its
// answer handed to the board unjudged), a work-order picture (blocking, the
// URL returned) and a question's answer picture to the lesson plan's object
// store (blocking, "str_Null" on any failure). Built on the classroom's
// upload code: signed query, picture type from the file's suffix.
class LoadInforMation : public QObject
{
    Q_OBJECT
public:
    explicit LoadInforMation(QObject *parent = nullptr);
    ~LoadInforMation() override;

    static constexpr int kImageTimeoutMs = 15000;
    static constexpr int kQuestionTimeoutMs = 10000;
    static const QString kNull; // "str_Null"

    // Tests: other hosts (no scheme) and bounds.
    void setApiHost(const QString &host) { m_apiHost = host; }
    void setStudyHost(const QString &host) { m_studyHost = host; }
    void setTimeouts(int imageMs, int questionMs)
    {
        m_imageTimeoutMs = imageMs;
        m_questionTimeoutMs = questionMs;
    }

signals:
    void sigUploadFileIamge(bool arrys);
    void sigSendUrlHttp(QString urls);

public slots:
    void onUploadReadyRead(QNetworkReply *reply);
    void upLoadError(QNetworkReply::NetworkError erros);
    void onUploadProgress(qint64 lens, qint64 totals);
    void httpUploadReadyRead();

public:
    Q_INVOKABLE void uploadFileIamge(QString paths);
    Q_INVOKABLE QString uploadImage(QString paths);
    Q_INVOKABLE QString uploadQuestionImgOSS(QString planId, QString itemId, QString orderNumber, QString ImgName,
                                             QString filePath);

private:
    QByteArray boardQuery() const;
    // The form with one file part, or none when the file cannot be opened.
    static QHttpMultiPart *formWith(const QString &path, const QByteArray &partName, const QByteArray &fileName);

    QString m_apiHost;
    QString m_studyHost;
    FollowedUpload m_upload;
    int m_imageTimeoutMs = kImageTimeoutMs;
    int m_questionTimeoutMs = kQuestionTimeoutMs;
};

} // namespace previewer
