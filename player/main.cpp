// rewinder: the small-group lesson player. Started by the home application
// with nine arguments once a lesson's record file and audio segments are
// downloaded into one folder.
#include "platform/os/CrashHandler.h"
#include "player/core/DebugLog.h"
#include "player/core/PlayerCommandLine.h"
#include "player/core/PlayerLayout.h"
#include "player/core/PlayerProfile.h"
#include "player/board/PlayerTypes.h"
#include "pc-common/startup/MainWindowStart.h"
#include "platform/os/ProgramPath.h"
#include "platform/os/SingleInstanceLock.h"
#include "classroom/core/StudentData.h"

#include <QApplication>
#include <QDebug>
#include <QQmlApplicationEngine>
#include <QScreen>
#include <QTextCodec>
#include <QtWebEngine>

int main(int argc, char *argv[])
{
    if (argc != PlayerCommandLine::kEntries) {
        qDebug() << "===argc::values != 10";
        return 0;
    }
    ProgramProfile::setCurrent(PlayerProfile::make());
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(i == 0 ? QString::fromLocal8Bit(argv[i]) : QString::fromUtf8(argv[i]));

    // H5 courseware pages need the web engine set up before the application object.
    QtWebEngine::initialize();
    QApplication app(argc, argv);
    CrashHandler::install();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));

    StudentData *data = StudentData::gestance();
    data->m_appPath = ProgramPath::filePath();
    data->m_appName = ProgramPath::fileName();

    SingleInstanceLock instance(ProgramProfile::current().lockKey);
    if (!instance.tryLock()) {
        qDebug().noquote() << "player has already been running, please exit and run again." << __FILE__ << __LINE__;
        return 0;
    }

    QQmlApplicationEngine engine;
    PlayerTypes::registerAll();

    const QStringList boardList = PlayerCommandLine::boardList(arguments);
    PlayerCommandLine::apply(arguments);
    data->m_lessonId = arguments.at(1);

    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect geometry = screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
    const PlayerLayout layout = PlayerLayout::compute(geometry.width(), geometry.height());
    data->midHeight = layout.midHeight;
    data->midWidth = layout.midWidth;
    data->fullWidth = layout.fullWidths;
    data->fullHeight = layout.fullHeights;

    player::DebugLog *log = player::DebugLog::getInstance();
    log->openLogFile(data->m_appName);
    player::DebugLog::installMessageHandler();
    qDebug().noquote() << QStringLiteral("============================================= Begin to run %1.").arg(data->m_appName);
    // Resolves the environment beside the program; ends the run when it is missing.
    log->httpClient();

    PlayerTypes::publish(&engine, layout, boardList);

    if (!MainWindowStart::load(engine, QByteArray(), "the player", [log] { log->closeLogFile(); }))
        return MainWindowStart::kNoWindowExit;
    return app.exec();
}
