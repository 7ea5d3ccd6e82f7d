#pragma once
#include <QString>
#include <QStringList>

class LogUploadRequest;

// Which log-upload requests the server carries out. A request names the host
// to send to and a file to send and then delete, so only the day's logs
// beside the programs go, and only to an API base of this installation.
class RequestAcceptance
{
public:
    enum Verdict {
        Accept,
        Ignore, // no file to send (empty path, missing, a folder): dropped without a word
        Refuse  // reason() says why
    };

    RequestAcceptance(const QString &programFolder, const QStringList &apiBases);
    // The program's own folder; the [V2.4] bases of the Dodud.dll beside it
    // and the default API base of lumo.ini.
    static RequestAcceptance forThisProgram();

    Verdict check(const LogUploadRequest &request, QString *reason = nullptr) const;

    // "<letters and digits>_<yyyy-MM-dd>.log"
    static bool isDailyLogName(const QString &fileName);

private:
    QString m_programFolder;
    QStringList m_apiBases;
};
