/*
 * Judges a log-upload request against the program folder and the API bases collected at
 * construction. The checks run in a fixed order and the first one that fails settles the verdict.
 */
#include "RequestAcceptance.h"

#include "LogUploadRequest.h"
#include "platform/os/LumoSettings.h"
#include "platform/os/ProgramPath.h"
#include "pc-common/net/RunEnvironmentFile.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

RequestAcceptance::RequestAcceptance(const QString &programFolder, const QStringList &apiBases)
    : m_programFolder(programFolder)
{
    for (const QString &b : apiBases) {
        // A base that is not configured would otherwise match a request with an empty API base.
        if (!b.isEmpty())
            m_apiBases.append(b);
    }
}

RequestAcceptance RequestAcceptance::forThisProgram()
{
    const RunEnvironmentFile env;
    return RequestAcceptance(ProgramPath::dirPath(),
                             {env.text(QStringLiteral("V2.4/formal")), env.text(QStringLiteral("V2.4/stage")),
                              LumoSettings::text(QStringLiteral("Environment/defaultApiUrl"))});
}

bool RequestAcceptance::isDailyLogName(const QString &fileName)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9]+_(\\d{4}-\\d{2}-\\d{2})\\.log$"));
    const QRegularExpressionMatch m = re.match(fileName);
    // The pattern only counts digits, so the date is checked as well: 2024-02-30 fits the pattern
    // but is no valid day.
    return m.hasMatch() && QDate::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd")).isValid();
}

RequestAcceptance::Verdict RequestAcceptance::check(const LogUploadRequest &request, QString *reason) const
{
    auto refuse = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return Refuse;
    };
    const QString &path = request.logFile;
    const QFileInfo file(path);
    // These tests follow links, so a link to nothing or to a folder is ignored before the link
    // test is reached.
    if (path.isEmpty() || !file.exists() || file.isDir())
        return Ignore;
    if (file.isSymLink())
        return refuse(QStringLiteral("the log file is a link"));
    if (!file.isFile())
        return refuse(QStringLiteral("the log file is not a regular file"));
    // Both folders are resolved, so one reached through a link still compares equal. An
    // unresolvable folder gives an empty path, which must not pass as a match.
    const QString parent = QFileInfo(file.absolutePath()).canonicalFilePath();
    if (!QDir::isAbsolutePath(path) || parent.isEmpty() || parent != QFileInfo(m_programFolder).canonicalFilePath())
        return refuse(QStringLiteral("the log file is not in the program folder"));
    if (!isDailyLogName(file.fileName()))
        return refuse(QStringLiteral("the file is not a daily log"));
    // Compared as exact text: a trailing slash or other case is enough for a refusal.
    if (!m_apiBases.contains(request.apiBase))
        return refuse(QStringLiteral("the host is not an API base of this installation"));
    return Accept;
}
