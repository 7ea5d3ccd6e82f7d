#pragma once
#include "classroom/board/LoadInforMation.h"

#include <QJsonObject>
#include <QString>

#include <functional>

// The teacher's LoadInforMation (QML type LoadInforMation 1.0): the student
// classroom's board-image upload, plus its own media download (one at a
// time, 60000 ms, each download reported as "LUMcourseware") and the two
// blocking uploads of board and question images.
class TeacherLoadInforMation : public LoadInforMation
{
    Q_OBJECT
public:
    static constexpr int kTeacherMediaTimeoutMs = 60000;

    explicit TeacherLoadInforMation(QObject *parent = nullptr);

    // Where each finished download is reported (default: LuQosManager as "LUMcourseware").
    void setRecordSink(const std::function<void(const QJsonObject &)> &sink) { m_recordSink = sink; }
    void setUploadTimeouts(int imageMs, int questionMs);

    // Local path, or empty: busy with another download, timed out or failed.
    Q_INVOKABLE QString downLoadMedia(QString mediaUrl);
    // The uploaded image's address ("data"."url"), empty on any failure.
    Q_INVOKABLE QString uploadImage(QString paths);
    // The stored image's address, "str_Null" when refused, empty when the file cannot be opened.
    Q_INVOKABLE QString uploadQuestionImgOSS(QString planId, QString itemId, QString orderNumber, QString ImgName,
                                             QString filePath);

signals:
    void sigLoadingMp3();
    void sigDowloadFail();

private:
    QByteArray postImage(const QString &url, const QString &path, const QByteArray &disposition, int timeoutMs,
                         bool *opened);

    bool m_busy = false;
    int m_imageTimeoutMs = 15000;
    int m_questionTimeoutMs = 10000;
    std::function<void(const QJsonObject &)> m_recordSink;
};
