/*
 * Derives names and neighbouring paths from the running program's location. The path and folder
 * come from QCoreApplication, and fileNameOf() and besideOf() are pure string work on "/"
 * separators.
 */
#include "ProgramPath.h"

#include <QCoreApplication>

QString ProgramPath::filePath()
{
    return QCoreApplication::applicationFilePath();
}

QString ProgramPath::fileNameOf(const QString &path)
{
    QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    // The case is ignored, so "Viewer.EXE" becomes "Viewer".
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

QString ProgramPath::besideOf(const QString &programPath, const QString &file)
{
    const int slash = programPath.lastIndexOf(QLatin1Char('/'));
    // A bare program name has no folder part, so the file is looked for in the current folder as
    // "./file".
    const QString dir = slash < 0 ? QStringLiteral(".") : programPath.left(slash);
    return dir + QLatin1Char('/') + file;
}

QString ProgramPath::fileName()
{
    return fileNameOf(filePath());
}

QString ProgramPath::baseName()
{
    const QString name = fileName();
    // Cuts at the first dot, not the last: "viewer.2.exe" has the file name "viewer.2" and the
    // base name "viewer".
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString ProgramPath::dirPath()
{
    return QCoreApplication::applicationDirPath();
}

QString ProgramPath::beside(const QString &file)
{
    return dirPath() + QLatin1Char('/') + file;
}

QString ProgramPath::siblingProgram(const QString &name)
{
    QString n = name;
    while (n.startsWith(QLatin1Char('/')))
        n.remove(0, 1);
    // Only the last path segment survives, so "tools/viewer.exe" gives "viewer" in the program's
    // own folder.
    return beside(fileNameOf(n));
}
