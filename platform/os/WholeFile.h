#pragma once
#include <QByteArray>
#include <QString>

// A file the programs read whole (a launch file, a remembered login, a lesson
// record, settings), up to a cap that fits what it holds. A larger file is
// not read: it would take the program's memory and time for nothing it could
// use. It counts as unusable, and its reader, size and cap are logged (once
// per file and size: settings are read again at each use).
class WholeFile
{
public:
    enum Status { Read, Missing, OpenFailed, TooLarge };

    // Caps by content.
    // Settings in INI form: a few dozen lines.
    static constexpr qint64 kSettingsCap = 1024 * 1024;
    // A few lines: a remembered login, a marker file.
    static constexpr qint64 kSmallCap = 64 * 1024;
    // A launch file or another document one program hands the next (the
    // lesson answer with its roster, a courseware list, a record buffer).
    static constexpr qint64 kLaunchCap = 8 * 1024 * 1024;
    // A recorded lesson's board record, as large as a lesson's history download.
    static constexpr qint64 kLessonRecordCap = 256 * 1024 * 1024;

    // reader names the class and method for the log line ("LaunchFile::read").
    static WholeFile read(const QString &path, qint64 cap, const char *reader);
    // For a file another reader takes whole (QSettings, a line reader): true
    // when it is missing or within the cap; false, logged, when larger.
    static bool withinCap(const QString &path, qint64 cap, const char *reader);

    Status status() const { return m_status; }
    bool ok() const { return m_status == Read; }
    const QByteArray &bytes() const { return m_bytes; }
    // The file's size as found (at least cap + 1 when too large).
    qint64 size() const { return m_size; }
    qint64 cap() const { return m_cap; }

private:
    static void logTooLarge(const QString &path, qint64 size, qint64 cap, const char *reader);

    Status m_status = Missing;
    QByteArray m_bytes;
    qint64 m_size = 0;
    qint64 m_cap = 0;
};
