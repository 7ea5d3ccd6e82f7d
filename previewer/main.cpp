// glancer: the courseware previewer. Started by the home application, without
// arguments, after it has written the launch file courware.ini.
#include "platform/os/CrashHandler.h"
#include "previewer/core/DebugLog.h"
#include "pc-common/log/DebugLog.h"
#include "previewer/core/GlancerProfile.h"
#include "classroom/core/LaunchFile.h"
#include "pc-common/log/mask/LogMask.h"
#include "pc-common/startup/MainWindowStart.h"
#include "previewer/core/LuHttpClient.h"
#include "previewer/core/PreviewerLayout.h"
#include "previewer/core/PreviewerValues.h"
#include "platform/os/ProgramPath.h"
#include "previewer/core/ResetIpSettingFile.h"
#include "platform/os/SingleInstanceLock.h"
#include "previewer/board/PreviewerPageImages.h"
#include "classroom/core/LessonValues.h"
#include "previewer/board/PreviewerHomeworkWrittingBoard.h"
#include "previewer/board/PreviewerLoadInforMation.h"
#include "previewer/board/PreviewerNetworkAccessManagerInfor.h"
#include "previewer/board/TrailBoard.h"
#include "previewer/line/PreviewerLineContext.h"
#include "previewer/link/SocketHandler.h"
#include "onetoone-sitin/line/HandlPingInfor.h"
#include "onetoone-sitin/line/PingThread.h"
#include "previewer/core/StudentData.h"
#include "classroom/board/EllipsePanel.h"
#include "classroom/av/VideoRender.h"
#include "previewer/av/ExternalCallChanncel.h"
#include "previewer/av/OperationChannel.h"
#include "classroom/board/MxResLoader.h"
#include "classroom/board/PolygonPanel.h"
#include "classroom/board/ScreenshotSaveImage.h"
#include "previewer/services/CurriculumData.h"
#include "previewer/services/LuCloudClassManagerAdapter.h"
#include "previewer/services/LuHomeWorkManagerAdapter.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QtQml>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include <memory>

int main(int argc, char *argv[])
{
    ProgramProfile::setCurrent(GlancerProfile::make());
    const ProgramProfile &profile = ProgramProfile::current();
    QApplication app(argc, argv);
    app.setWindowIcon(QIcon(QStringLiteral(":/images/stu64.ico")));
    CrashHandler::install();
    // Files the suite's programs share by relative name live beside them.
    QDir::setCurrent(ProgramPath::dirPath());

    previewer::StudentData *record = previewer::StudentData::getInstance();
    record->m_programPath = ProgramPath::filePath();
    record->m_programName = ProgramPath::fileName();

    SingleInstanceLock instance(profile.lockKey);
    if (!instance.tryLock()) {
        qDebug().noquote() << QStringLiteral("%1 has already been running, please exit and run again.").arg(profile.lockKey);
        return 0;
    }

    const LaunchFile launch = LaunchFile::read(LaunchFile::tempFolder(), profile.launchFileName, true);
    if (!launch.startsUp()) {
        qDebug().noquote() << launch.message();
        return 0;
    }
    const QString launchText = launch.text();

    // Its client resolves the platform bases: without the environment file
    // the run ends here.
    auto resetIp = std::make_unique<previewer::ResetIpSettingFile>();
    resetIp->resetIpList(launchText);

    record->setDocumentParsing(launchText);

    // Secrets known by value are masked wherever a log line quotes them.
    for (const QString &secret : {record->m_token, record->m_md5Pwd, record->m_qqSign})
        LogMask::addSecretValue(secret);
    previewer::DebugLog *log = previewer::DebugLog::getInstance();
    log->openLogFile(record->m_programName);
    previewer::DebugLog::installMessageHandler();
    qDebug().noquote() << QStringLiteral("============================================= Begin to run %1.").arg(record->m_programName);
    // The window still opens, so that the user sees it and can leave it.
    LaunchFile::logProblem(launch.problem());

    const bool lessonIsFinished = record->m_lessonStatus == QLatin1String("1");
    qInfo().noquote() << QStringLiteral("main: lessonIsFinished %1").arg(lessonIsFinished ? "true" : "false");

    // The recording's version line chooses the board's aspect (16:10 for old
    // recordings). It is fetched on a thread (and connection) of its own
    // while the engine and the QML types are set up.
    previewer::LuHttpClient::getRunUrl(0);
    previewer::LuHttpClient::getRunUrl(1);
    std::unique_ptr<QThread> versionFetch(QThread::create([lessonId = record->m_lessonId] {
        previewer::LuCloudClassManagerAdapter().getLessonWriteTrail(lessonId);
    }));
    versionFetch->start();

    auto engine = std::make_unique<QQmlApplicationEngine>();
    QQmlContext *context = engine->rootContext();
    context->setContextProperty(QStringLiteral("disibleOss"), QStringLiteral("true"));
    context->setContextProperty(QStringLiteral("lessonIsFinished"), lessonIsFinished);

    // The lesson values the shared classroom classes put into their requests,
    // read anew from the previewer's record for each request.
    LessonValues::setAccessor([] {
        const previewer::StudentData *record = previewer::StudentData::getInstance();
        LessonValues values;
        values.apiUrl = previewer::LuHttpClient::getRunUrl(1);
        values.studyUrl = previewer::LuHttpClient::getRunUrl(0);
        values.lessonId = record->m_lessonId;
        values.teacherId = record->m_teacher.userId;
        values.ownUserId = record->m_selfInfo.userId;
        values.apiVersion = record->m_apiVersion;
        values.appVersion = record->m_appVersion;
        values.token = record->m_token;
        return values;
    });
    // Each board owns its message layer, idle until a server line is switched.
    previewer::TrailBoard::setLayerFactory(
        [](previewer::TrailBoard *board) -> QObject * { return new previewer::SocketHandler(board); });
    // The previewer's QML types, in this order; the lesson-plan and homework
    // adapters register theirs at their places.
    qmlRegisterType<previewer::TrailBoard>("TrailBoard", 1, 0, "TrailBoard");
    qmlRegisterType<previewer::NetworkAccessManagerInfor>("NetworkAccessManagerInfor", 1, 0, "NetworkAccessManagerInfor");
    qmlRegisterType<MxResLoader>("MxResLoader", 1, 0, "MxResLoader");
    qmlRegisterType<PolygonPanel>("PolygonPanel", 1, 0, "PolygonPanel");
    qmlRegisterType<EllipsePanel>("EllipsePanel", 1, 0, "EllipsePanel");
    qmlRegisterType<previewer::LoadInforMation>("LoadInforMation", 1, 0, "LoadInforMation");
    qmlRegisterType<ScreenshotSaveImage>("ScreenshotSaveImage", 1, 0, "ScreenshotSaveImage");
    qmlRegisterType<previewer::CurriculumData>("CurriculumData", 1, 0, "CurriculumData");
    qmlRegisterType<previewer::ExternalCallChanncel>("ExternalCallChanncel", 1, 0, "ExternalCallChanncel");
    VideoRender::Options videoOptions;
    videoOptions.frameSource = [] { return static_cast<QObject *>(previewer::OperationChannel::getInstance()); };
    VideoRender::setOptions(videoOptions);
    qmlRegisterType<VideoRender>("VideoRender", 1, 0, "VideoRender");
    onetoone_sitin::HandlPingInfor::setDefaults(previewer::PreviewerLineContext::instance(),
                                                previewer::PreviewerLineContext::lineOptions());
    qmlRegisterType<onetoone_sitin::HandlPingInfor>("HandlPingInfor", 1, 0, "HandlPingInfor");
    qmlRegisterType<previewer::LuHomeWorkManagerAdapter>("LuHomeWorkManagerAdapter", 1, 0, "LuHomeWorkManagerAdapter");
    qmlRegisterType<previewer::LuHomeworkWrittingBoard>("LuHomeworkWrittingBoard", 1, 0, "LuHomeworkWrittingBoard");
    qmlRegisterType<previewer::LuCloudClassManagerAdapter>("LuCloudClassManagerAdapter", 1, 0, "LuCloudClassManagerAdapter");
    versionFetch->wait();
    versionFetch.reset();

    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect full = screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
    const QRect avail = screen ? screen->availableGeometry() : full;
    const PreviewerLayout layout = PreviewerLayout::compute(full.width(), full.height(), PreviewerValues::oldVersion());

    record->midHeight = layout.boardMidHeight;
    record->midWidth = layout.boardMidWidth;
    record->fullWidth = layout.boardFullWidth;
    record->fullHeight = layout.boardFullHeight;
    qInfo().noquote() << QStringLiteral("main: currentIsOldVersion %1, fullHeight %2, midHeight %3")
                             .arg(QLatin1String(PreviewerValues::oldVersion() ? "true" : "false")).arg(layout.value(QStringLiteral("fullHeight")).toDouble()).arg(layout.value(QStringLiteral("midHeight")).toDouble());

    const QString icon = ScreenLayout::iconFor(full.height() - avail.height());
    app.setWindowIcon(QIcon(icon));
    qDebug().noquote() << "main: window icon" << icon;
    for (const auto &property : layout.properties())
        context->setContextProperty(property.first, property.second);
    context->setContextProperty(QStringLiteral("currentIsOldVersion"), PreviewerValues::oldVersion());
    // The audio/video channel, before the window's first tile; the page
    // pictures take the board's sizes.
    previewer::OperationChannel::getInstance();
    GetOffsetImage *pageImages = PreviewerPageImages::instance();
    context->setContextProperty(QStringLiteral("getOffSetImage"), pageImages);
    engine->addImageProvider(QStringLiteral("offsetImage"), pageImages->createImageProvider());

    // The start-up bench waits for the first frame. The window is on screen
    // before the recorded lesson is fetched and replayed into it; a first
    // frame shown while the loading still ran has it asked once loaded.
    QQmlApplicationEngine *windowEngine = engine.get();
    auto framed = std::make_shared<bool>(false);
    const auto showLesson = [windowEngine] {
        if (!windowEngine->rootObjects().isEmpty())
            QMetaObject::invokeMethod(windowEngine->rootObjects().first(), "showRecordedLesson", Qt::QueuedConnection);
    };
    if (!MainWindowStart::load(*engine, "main: first frame of the previewer window", "the previewer",
                               [] { ::DebugLog::getInstance()->closeLogFile(); },
                               [framed, showLesson] {
                                   *framed = true;
                                   showLesson();
                               }))
        return MainWindowStart::kNoWindowExit;
    if (*framed)
        showLesson();
    if (auto *window = qobject_cast<QWindow *>(engine->rootObjects().first()))
        qInfo().noquote() << QStringLiteral("main: previewer window %1 x %2 at %3,%4 on %5 x %6")
                                 .arg(window->width()).arg(window->height()).arg(window->x()).arg(window->y())
                                 .arg(full.width()).arg(full.height());

    const int result = app.exec();
    engine.reset();
    resetIp.reset();
    return result;
}
