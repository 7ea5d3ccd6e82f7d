#pragma once
// What the tests of a program started by the home application share: the
// platform stub on a full-HD screen, the home's settings as lumopelk reads
// them, its session, the started program ended whatever the outcome, and the
// X screen the started program inherits.
#include "GroupdeskRun.h"
#include "HomeSession.h"
#include "LumoSettings.h"
#include "SuiteProcess.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace home_launch {

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Nothing downloaded or cached by an earlier run; the stub up with its usual replies.
inline bool startPlatform(GroupdeskRun &screen)
{
    QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Lumo")).removeRecursively();
    screen.layout.width = 1920;
    screen.layout.height = 1080;
    if (!screen.platform.start())
        return false;
    screen.platform.setDefaultReplies();
    return true;
}

// The home's own settings file, copied into folder and read from there.
inline bool useHomeSettings(const QTemporaryDir &folder)
{
    const QString ini = folder.filePath(QStringLiteral("lumo.ini"));
    if (!QFile::copy(QStringLiteral(LUMO_BIN_DIR "/lumo.ini"), ini))
        return false;
    LumoSettings::setFilePath(ini);
    return true;
}

inline void signIn(const QString &token, const QString &userId, const QString &userType)
{
    HomeSession &session = HomeSession::instance();
    session.token = token;
    session.userId = userId;
    session.userType = userType;
    session.apiVersion = QStringLiteral("2.4");
    session.appVersion = QStringLiteral("5.04.01.131");
}

// The started program is not this process's child: it ends with the test.
struct EndProgram
{
    QString program;
    QString folder;
    ~EndProgram() { SuiteProcess::end(program, folder); }
};

// The X screen, for this process and for whatever it starts.
inline bool useOwnScreen(GroupdeskRun &screen)
{
    if (!screen.startDisplay())
        return false;
    qputenv("DISPLAY", screen.displayName().toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("QT_QUICK_BACKEND");
    return true;
}

} // namespace home_launch
