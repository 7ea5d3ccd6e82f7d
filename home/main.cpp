// lumopelk: the home application. A student logs in, sees the lessons and
// enters them; it starts the classroom programs, the previewer, the players
// and the process server from its own folder.
#include "DebugLog.h"
#include "HomeProfile.h"
#include "HomeQmlTypes.h"
#include "HomeReporting.h"
#include "HomeSession.h"
#include "HomeSettings.h"
#include "HomeStart.h"
#include "platform/os/CrashHandler.h"
#include "LuAccountManager.h"
#include "LuHttpClient.h"
#include "platform/os/LumoSettings.h"
#include "platform/os/MessageBox.h"
#include "platform/process/ProcessServerLaunch.h"
#include "platform/os/ProgramPath.h"
#include "platform/os/SingleInstanceLock.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QIcon>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QScreen>
#include <QTextCodec>
#include <QtWebEngine>

#include <memory>

int main(int argc, char *argv[])
{
    ProgramProfile::setCurrent(HomeProfile::make());
    const ProgramProfile &profile = ProgramProfile::current();

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
    // The small-group pages' web views need the engine before the application object.
    QtWebEngine::initialize();
    QApplication app(argc, argv);
    app.setWindowIcon(QIcon(QStringLiteral(":/images/stu64.ico")));
    QElapsedTimer sinceStart;
    sinceStart.start();
    // Relative files ("QtEnter.dll", "crash.dll") are the ones beside the
    // programs; the programs started from here inherit the folder.
    QDir::setCurrent(ProgramPath::dirPath());
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));

    HomeSession &session = HomeSession::instance();
    HomeReporting::initReporters(profile.qosRole);

    ProcessServerLaunch::restart(ProcessServerLaunch::Child);

    CrashHandler::install();

    HomeReporting::setUsageValues(profile, session);

    session.programPath = ProgramPath::filePath();
    session.programFileName = ProgramPath::fileName();

    SingleInstanceLock instance(profile.lockKey);
    if (!instance.tryLock()) {
        MessageBox::show(QMessageBox::Information, HomeSettings::productDisplayName(),
                         QStringLiteral("程序已经启动, 请先关闭程序, 再打开."));
        qDebug().noquote() << QStringLiteral("%1 has already been running, please exit and run again.").arg(profile.lockKey);
        return 0;
    }

    HomeQmlTypes::registerAll();

    // Its client reads the environment file, or ends the program without it.
    LuAccountManager *account = LuAccountManager::getInstance();
    const QJsonObject version = account->getLatestVersion();

    QScreen *screen = QGuiApplication::primaryScreen();
    const int taskBar = screen ? screen->geometry().height() - screen->availableGeometry().height() : 0;
    app.setWindowIcon(QIcon(HomeStart::iconFor(taskBar, session.isPublicTest)));

    auto engine = std::make_unique<QQmlApplicationEngine>();
    QQmlContext *context = engine->rootContext();
    context->setContextProperty(QStringLiteral("isStageEnvironment"), session.isStageEnvironment);
    for (const char *name : {"URL_ForgetPassword", "URL_SignUp", "URL_LiveLesson", "URL_ClassroomReport", "URL_Plan",
                             "URL_SqReport", "URL_MyLive", "URL_DoviRerazOrderList", "URL_DoviRerazHomePage"})
        context->setContextProperty(QLatin1String(name), session.pageUrls.value(QLatin1String(name)));
    context->setContextProperty(QStringLiteral("version"), version);
    context->setContextProperty(QStringLiteral("appversion"), session.appVersion);
    context->setContextProperty(QStringLiteral("userInfo"), account->getUserLoginInfo());
    // The hidden environment page's access code is a setting, never page text.
    context->setContextProperty(QStringLiteral("stagePageAccessCode"),
                                LumoSettings::text(QStringLiteral("Home/stagePageAccessCode")));

    home::DebugLog::getInstance()->openLogFile(session.programFileName);
    home::DebugLog::installMessageHandler();
    qDebug().noquote() << QStringLiteral("============================================= Begin to run %1.").arg(session.programFileName);

    HomeStart::logFirstFrame(QStringLiteral("main: first frame of the home window"));
    engine->load(QUrl(QStringLiteral("qrc:/main.qml")));

    account->getLocation();

    HomeReporting::reportLaunch(session.appVersion, sinceStart.elapsed());

    const int result = app.exec();
    engine.reset();
    return HomeStart::afterEventLoop(result, instance, QCoreApplication::applicationFilePath());
}
