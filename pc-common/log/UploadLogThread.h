#pragma once
#include <QMutex>
#include <QThread>

// Uploads one log file to the platform's log service on its own thread and
// deletes it when the service answers "success".
class UploadLogThread : public QThread
{
    Q_OBJECT
public:
    // Request values, copied on the GUI thread before the start: the lesson
    // record is not safe to read from here.
    struct Values
    {
        QString apiVersion;
        QString appVersion;
        QString lessonId; // the lesson id, with "_" + user name where the program's rules say
        QString token;
    };

    explicit UploadLogThread(QObject *parent = nullptr);

    // Set before each start.
    void setUpload(const QString &filePath, const QString &apiUrl, const Values &values);
    void setReplyTimeout(int ms) { m_replyTimeoutMs = ms; }
    QString filePath() const { return m_filePath; }
    // After the run: the file went up and was removed, or there was nothing to send.
    bool succeeded() const { return m_succeeded; }

    // The file is in use again (reopened for logging): a success that arrives
    // from now on must not delete it.
    void keepFile();

    // The upload URL: apiVersion, appVersion, lessonId, timestamp and token,
    // signed, with the values encoded.
    static QString uploadUrl(const QString &apiUrl, const Values &values, const QString &timestamp);

signals:
    void uploadDone(const QString &filePath, bool deleted);

protected:
    void run() override;

private:
    bool removeUnlessKept(const QString &path);

    QString m_filePath;
    QString m_apiUrl;
    Values m_values;
    int m_replyTimeoutMs = 5000;
    QMutex m_keepMutex;
    bool m_keep = false;
    bool m_succeeded = false;
};
