#pragma once
#include <QObject>
#include <QString>

class LuHttpClient;

namespace home {

// The home application's daily log: the suite's log core (one handler, the
// daily file beside the program) without its content filter, and an upload
// of its own that runs on the GUI thread, named after the last lesson or the
// login, and that QML can ask for at any time.
class DebugLog : public QObject
{
    Q_OBJECT
public:
    static constexpr int kUploadWaitMs = 10000;

    static DebugLog *getInstance();
    static void installMessageHandler();

    // Uploads a file of today's name left by an earlier run (a second try
    // when the first fails), then opens it for appending.
    bool openLogFile(const QString &programFileName);
    // Uploads currentLogPath (twice when the first try fails); the log file
    // stays closed afterwards. Always true.
    bool uploadCurrentLog();
    // One upload; true when the platform took the file (then deleted) or when
    // there was nothing to send.
    bool doUpgrade_LocalLogInfo_To_Server_Once(const QString &path);
    // The upload's "lessonId": "<lesson id>_<login>" from the last one-to-one
    // launch file, else "<login>_<yyyy_MM_dd_hhmmss>".
    QString doGetLessonID() const;

    // Tests: where the upload goes (default: the process-wide client), the
    // folder of the log (default: the program's), the bound of one try.
    void setClient(LuHttpClient *client);
    void setProgramFolder(const QString &folder);
    void setUploadWait(int ms);

private:
    DebugLog();
    QString baseUrl() const;

    LuHttpClient *m_client = nullptr;
    QString m_programFolder;
    int m_uploadWaitMs = kUploadWaitMs;
};

} // namespace home
