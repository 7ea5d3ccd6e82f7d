/*
 * Turns a folder and a file name into a LaunchFile value whose status, text and message tell how
 * far the read came. The checks run from the outside in, folder, file, size, opening, content, and
 * the first that fails sets the status. read() judges only whether there is text; problem() then
 * parses that text for what a lesson needs.
 */
#include "LaunchFile.h"

#include "classroom/core/LaunchText.h"
#include "pc-common/profile/ProgramProfile.h"
#include "platform/os/DocumentsFolder.h"
#include "platform/os/WholeFile.h"

#include <QDebug>
#include <QDir>
#include <QFile>

QString LaunchFile::tempFolder()
{
    return DocumentsFolder::subFolder(QStringLiteral("Lumo/temp"), false) + QLatin1Char('/');
}

QString LaunchFile::fileName()
{
    return ProgramProfile::current().launchFileName;
}

LaunchFile LaunchFile::read(const QString &folder, const QString &fileName, bool quiet)
{
    LaunchFile result;
    QString dir = folder;
    // "C:/a" and "C:/a/" lead to the same path.
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    result.m_filePath = dir + fileName;

    if (!QDir(dir).exists()) {
        result.m_status = NoFolder;
        result.m_message = QStringLiteral("Dir: %1 does not existed").arg(dir);
    } else if (!QFile::exists(result.m_filePath)) {
        result.m_status = NoFile;
        result.m_message = QStringLiteral("File: %1 does not existed").arg(result.m_filePath);
    } else {
        const WholeFile file = WholeFile::read(result.m_filePath, WholeFile::kLaunchCap, "LaunchFile::read");
        if (file.status() == WholeFile::TooLarge) {
            // WholeFile has logged it.
            result.m_status = TooLarge;
            result.m_message = QStringLiteral("File: %1 holds %2 bytes, more than the %3 of a launch file")
                                   .arg(result.m_filePath)
                                   .arg(file.size())
                                   .arg(file.cap());
            // Leaves ahead of the shared log line below, which would report the size a second
            // time.
            return result;
        }
        if (!file.ok()) {
            result.m_status = OpenFailed;
            result.m_message = QStringLiteral("Open file: %1 failed.").arg(result.m_filePath);
        } else {
            result.m_text = QString::fromUtf8(file.bytes());
            if (result.m_text.isEmpty()) {
                result.m_status = Empty;
                result.m_message = QStringLiteral("backData.length() < 1");
            } else {
                result.m_status = Read;
            }
        }
    }
    if (!result.ok() && !quiet)
        qDebug().noquote() << "LaunchFile::read" << result.m_message;
    return result;
}

QString LaunchFile::problem() const
{
    // m_text is empty here, so parsing it would blame a missing "###" instead of the size.
    if (m_status == TooLarge)
        return m_message;
    // After any other failed read the text is empty as well and the answer is the missing "###";
    // message() holds the real cause.
    return LaunchText::problemOf(m_text);
}

void LaunchFile::logProblem(const QString &problem)
{
    if (!problem.isEmpty())
        qCritical().noquote() << "main the launch file cannot be used:" << problem;
}
