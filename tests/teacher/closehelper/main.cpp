// Stands in for grouplead at its end: "close <port> <folder>" opens the
// teacher's log in <folder>, then ends the way the window's close does
// (log closed and uploaded to 127.0.0.1:<port>, channel left, own process
// ended); "wait" just runs until it is killed.
#include "pc-common/log/DebugLog.h"
#include "teacher/core/ExternalCallChanncel.h"

#include <QFile>
#include <QGuiApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("wait"))
        return app.exec();
    if (args.value(1) != QLatin1String("close") || args.size() < 4)
        return 2;
    const QString port = args.at(2);
    const QString folder = args.at(3);
    DebugLog *log = DebugLog::getInstance();
    log->setUploadSource([port, folder] {
        DebugLog::Upload u;
        u.apiUrl = QStringLiteral("127.0.0.1:") + port;
        u.lessonId = QStringLiteral("9001");
        u.token = QStringLiteral("tok-1");
        u.channelLogPath = folder + QStringLiteral("/grouplead_before.log");
        return u;
    });
    log->setProgramFolder(folder);
    if (!log->openLogFile(QStringLiteral("grouplead")))
        return 3;
    QFile current(log->logFilePath());
    if (current.open(QIODevice::Append))
        current.write("a line\n");
    current.close();
    QTimer::singleShot(0, [] {
        ExternalCallChanncel facade;
        facade.closeAlllWidget();
    });
    app.exec();
    // closeAlllWidget ends the process; coming back here is a fault.
    return 4;
}
