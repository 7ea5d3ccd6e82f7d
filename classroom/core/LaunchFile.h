#pragma once
#include <QString>

// The launch file that the home application writes into the temp folder
// before it starts the classroom; its name is the program's (its profile).
class LaunchFile
{
public:
    enum Status { Read, NoFolder, NoFile, OpenFailed, Empty };

    // Documents folder + "/Lumo/temp/" (not created here).
    static QString tempFolder();
    // The running program's launch file name.
    static QString fileName();

    // Reads folder + fileName as UTF-8. A failure is logged with its own
    // text ("Dir: %1 does not existed", "File: %1 does not existed",
    // "Open file: %1 failed.", "backData.length() < 1"), also kept in message().
    // quiet: the caller logs the failure in its own words.
    static LaunchFile read(const QString &folder = tempFolder(), const QString &fileName = LaunchFile::fileName(),
                           bool quiet = false);

    Status status() const { return m_status; }
    bool ok() const { return m_status == Read; }
    QString text() const { return m_text; }
    QString message() const { return m_message; }
    QString filePath() const { return m_filePath; }

private:
    Status m_status = NoFolder;
    QString m_text;
    QString m_message;
    QString m_filePath;
};
