#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <functional>

class QDate;
class QMessageLogContext;
class UploadLogThread;

// The program's daily log: one message handler for every thread, the file
// "<program base name>_<yyyy-MM-dd>.log" in the program folder, and its upload
// to the platform's log service (at start for a file left by an earlier run of
// the same day, and at the end of the lesson). It knows no program's record:
// the program hands in what an upload sends through setUploadSource().
class DebugLog : public QObject
{
    Q_OBJECT
public:
    // What an upload sends, read on the GUI thread just before each upload.
    struct Upload
    {
        QString apiUrl; // host[:port][/prefix] of the platform's log service
        QString apiVersion;
        QString appVersion;
        QString lessonId;
        QString userName; // joined to the lesson id as the upload rules say
        QString token;
        QString channelLogPath; // the audio/video service's log; uploaded after the daily log
    };
    using UploadSource = std::function<Upload()>;

    static DebugLog *getInstance();

    // Set by the program's start-up before openLogFile(); without it an
    // upload has no service to go to and the file stays.
    void setUploadSource(UploadSource source);

    // The handler for qInstallMessageHandler.
    static void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);
    static void installMessageHandler();
    // On by default: heartbeat texts are dropped and trail texts reach the
    // console only. A program that keeps every text turns it off.
    static void setContentFilter(bool on);

    // "%1_%2.log": the name up to its first "." and the date as yyyy-MM-dd.
    static QString logFileName(const QString &programFileName, const QDate &date);
    // The file line after the time stamp; empty for a warning (never written).
    static QString formatLine(QtMsgType type, const QMessageLogContext &context, const QString &message);

    // How a program uploads: the lesson id alone or with "_" and the user
    // name, and how often a file is tried before it is kept for a later run.
    struct UploadRules
    {
        bool userNameInLessonId = true;
        int triesPerFile = 1;
    };
    void setUploadRules(const UploadRules &rules) { m_rules = rules; }

    // Uploads a file of today's name first, then opens it for appending.
    // False when the file cannot be opened (the run goes on without file log).
    bool openLogFile(const QString &programFileName);
    // Uploads the current log, then the audio/video service's log; no file
    // is open afterwards.
    bool doUpgrade_LocalLogInfo_To_Server();
    // One upload of the next-upload path, waiting at most the upload wait.
    // True when the file went up and was removed, or there was nothing to send.
    bool doUpgrade_LocalLogInfo_To_Server_Once();

    // Opens path for appending, with no upload first; false when it cannot.
    bool openFile(const QString &path);
    // Flush and close; also the process-end flush hook.
    void closeLogFile();
    bool isLogFileOpen() const;
    QString logFilePath() const { return m_logFilePath; }

    // Default: the folder of the running program.
    void setProgramFolder(const QString &folder);
    QString programFolder() const;
    // Default 5000 ms each: how long the caller waits, how long the worker
    // waits for the service's answer.
    void setUploadTimeouts(int waitMs, int replyMs);

signals:
    // From the worker: the file was uploaded and deleted, or kept.
    void logUploaded(const QString &filePath, bool deleted);

private:
    DebugLog();
    // Run as the application object goes: waits for the uploads we stopped
    // waiting for, each at most its reply's bound and this margin.
    static void endLateUploads();
    static constexpr int kLateUploadMarginMs = 2000;
    UploadLogThread *takeIdleWorker();
    Upload upload() const;
    // The upload of one path, tried as the rules say.
    void uploadWithRetries(const QString &path);

    UploadLogThread *m_worker = nullptr;
    // Uploads the caller stopped waiting for; they may still finish.
    QList<UploadLogThread *> m_lateWorkers;
    QString m_logFilePath;
    QString m_nextUploadPath;
    QString m_programFolder;
    UploadSource m_uploadSource;
    int m_waitMs = 5000;
    int m_replyMs = 5000;
    UploadRules m_rules;
};
