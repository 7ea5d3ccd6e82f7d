#pragma once
#include <QString>

// Where the running program lives, and the files and programs beside it.
class ProgramPath
{
public:
    static QString filePath();
    // Text after the last "/", without any ".exe".
    static QString fileName();
    // fileName() up to its first dot: the stem of log files.
    static QString baseName();
    static QString dirPath();
    // dirPath() + "/" + file; never built by replacing the name inside the path.
    static QString beside(const QString &file);
    // A suite program started from the same folder; a trailing ".exe" is dropped.
    static QString siblingProgram(const QString &name);

    // Pure helpers, so that odd folder names can be tested without moving the binary.
    static QString fileNameOf(const QString &path);
    static QString besideOf(const QString &programPath, const QString &file);
};
