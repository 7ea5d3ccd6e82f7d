#pragma once
#include <QObject>
#include <QString>
#include <QtGlobal>

class QDate;
class QMessageLogContext;

namespace player {

class LuHttpClient;

// The player's daily log: the suite's log core without its content filter:
// every non-empty message to standard output and to
// "<program>_<yyyy-MM-dd>.log" beside the program, none dropped for its
// content; secrets masked. Nothing is uploaded from here.
class DebugLog : public QObject
{
    Q_OBJECT
public:
    static DebugLog *getInstance();

    static void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);
    static void installMessageHandler();
    static QString logFileName(const QString &programFileName, const QDate &date);

    // Opens the file for appending; false when it cannot be opened (the run
    // goes on with standard output only).
    bool openLogFile(const QString &programFileName);
    void closeLogFile();
    QString logFilePath() const { return m_logFilePath; }

    // The player keeps its log on this machine.
    bool doUpgrade_LocalLogInfo_To_Server() { return true; }
    void trace(const QString &) {}

    // The client the log belongs with; made on first use.
    LuHttpClient *httpClient();

    // Default: the folder of the running program.
    void setProgramFolder(const QString &folder) { m_programFolder = folder; }

private:
    DebugLog();

    LuHttpClient *m_client = nullptr;
    QString m_logFilePath;
    QString m_programFolder;
};

} // namespace player
