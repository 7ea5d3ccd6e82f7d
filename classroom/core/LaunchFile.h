#pragma once
#include <QString>

// The launch file that the home application writes into the temp folder
// before it starts the classroom; its name is the program's (its profile).
class LaunchFile
{
public:
    enum Status { Read, NoFolder, NoFile, OpenFailed, Empty, TooLarge };

    // Documents folder + "/Lumo/temp/" (not created here).
    static QString tempFolder();
    // The running program's launch file name.
    static QString fileName();

    // Reads folder + fileName as UTF-8. A failure is logged with its own
    // text ("Dir: %1 does not existed", "File: %1 does not existed",
    // "Open file: %1 failed.", "backData.length() < 1"), also kept in message().
    // quiet: the caller logs the failure in its own words. A file above
    // WholeFile::kLaunchCap is not read (TooLarge, logged by WholeFile).
    static LaunchFile read(const QString &folder = tempFolder(), const QString &fileName = LaunchFile::fileName(),
                           bool quiet = false);

    Status status() const { return m_status; }
    bool ok() const { return m_status == Read; }
    // Start-up goes on: with the text, or without it when the file was too
    // large, so that the window opens and the log says why it is empty.
    bool startsUp() const { return m_status == Read || m_status == TooLarge; }
    // Why the launch cannot be used, empty when it can: the file's size, or
    // what its text lacks (LaunchText::problemOf).
    QString problem() const;
    // Start-up's log line for a problem, once the daily log is open (nothing
    // when it is empty): the window then opens without the lesson.
    static void logProblem(const QString &problem);
    QString text() const { return m_text; }
    QString message() const { return m_message; }
    QString filePath() const { return m_filePath; }

private:
    Status m_status = NoFolder;
    QString m_text;
    QString m_message;
    QString m_filePath;
};
