#pragma once
#include <QString>

#include <functional>

class RunEnvironmentFile;

// The two platform bases of the run environment file, 0 "Study" and 1
// "V2.4" (host and path, no scheme), each read from the file once a run;
// the settings' Environment/defaultApiUrl where the file selects none. A
// missing file runs the program's action and ends the process with exit
// status 1. The program hands in its log texts and what else it takes from
// the file.
class RunBaseCache
{
public:
    struct Program
    {
        QString readingLog; // before the file's path
        QString missingLog; // before the path of a file that is not there
        QString resultLog;  // before the base handed back
        std::function<void(const QString &path)> showMissing;
        // Given the file at every read, whatever the selector; without it the
        // file is opened for selectors 0 and 1 only.
        std::function<void(const RunEnvironmentFile &file)> everyRead;
    };

    explicit RunBaseCache(Program program);

    QString get(int selector);
    // Another file (tests); empty: "Dodud.dll" beside the program.
    void setFilePath(const QString &path) { m_path = path; }
    QString filePath() const;
    void clear();

private:
    Program m_program;
    QString m_path;
    QString m_cache[2];
};
