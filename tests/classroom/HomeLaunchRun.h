#pragma once
// What the tests of a program started by the home application share: the
// platform stub on a full-HD screen, the home's settings as lumopelk reads
// them, its session, the started program ended whatever the outcome, and the
// X screen the started program inherits.
#include "GroupdeskRun.h"
#include "HomeSession.h"
#include "LumoSettings.h"
#include "SuiteProcess.h"

#include <QBuffer>
#include <QDate>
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

// A page picture of one colour, as the platform serves courseware pages.
inline QByteArray png(const QColor &colour)
{
    QImage image(1600, 900, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Silent MPEG audio frames, for a recording's segments.
inline QByteArray silence(int frames)
{
    QByteArray frame("\xff\xfb\x90\x64", 4);
    frame.append(QByteArray(413, '\0'));
    return frame.repeated(frames);
}

// The home's first page: this week's timetable, without lessons.
inline void serveEmptyWeek(HttpStub &stub)
{
    const QDate monday = QDate::currentDate().addDays(1 - QDate::currentDate().dayOfWeek());
    QStringList week;
    for (int i = 0; i < 7; ++i)
        week << QLatin1Char('"') + monday.addDays(i).toString(Qt::ISODate) + QLatin1Char('"');
    stub.setJson(QStringLiteral("/v2.4/lesson/getStuLessonSchedule"),
                 QStringLiteral("{\"result\":\"success\",\"message\":\"SUCCESS\",\"data\":{\"dateOfWeek\":[%1],"
                                "\"timeRule\":{\"morning\":\"06:00-12:00\",\"afternoon\":\"12:00-18:00\","
                                "\"night\":\"18:00-22:00\"},\"lessonSchedules\":[]}}")
                     .arg(week.join(QLatin1Char(',')))
                     .toUtf8());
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
