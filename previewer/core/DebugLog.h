#pragma once
#include <QObject>
#include <QString>

namespace previewer {

class LuHttpClient;

// The previewer's daily log: the home application's form of the suite's log
// (every text kept, standard output too, the upload on the GUI thread) with
// the previewer's upload name and two tries of 10000 ms per file.
class DebugLog : public QObject
{
    Q_OBJECT
public:
    static constexpr int kUploadWaitMs = 10000;

    static DebugLog *getInstance();
    static void installMessageHandler();

    // "<program>_<yyyy-MM-dd>.log" beside the program: a file of today's name
    // left by an earlier run goes up first, then it is opened for appending.
    bool openLogFile(const QString &programFileName);
    // The stored log path, twice when the first try fails. Always true.
    bool doUpgrade_LocalLogInfo_To_Server();
    bool doUpgrade_LocalLogInfo_To_Server_Once(const QString &path);
    // "<lesson id>_<userName>": the record's lesson id, else the process-wide
    // one (each only when longer than one character), else userName + "_" + time.
    QString doGetLessonID() const;

    // Tests: the client (default: the process-wide one), the folder of the
    // log (default: the program's), the bound of one try.
    void setClient(LuHttpClient *client) { m_client = client; }
    void setProgramFolder(const QString &folder) { m_programFolder = folder; }
    void setUploadWait(int ms) { m_uploadWaitMs = ms; }

private:
    DebugLog();

    LuHttpClient *m_client = nullptr;
    QString m_programFolder;
    int m_uploadWaitMs = kUploadWaitMs;
};

} // namespace previewer
