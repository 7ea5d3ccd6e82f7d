// sitinmini: the small-group classroom for sit-in observers. Started by the
// home application after it has written the sit-in launch file.
#include "classroom/av/AudioVideoManager.h"
#include "platform/os/CrashHandler.h"
#include "pc-common/log/DebugLog.h"
#include "pc-common/startup/MainWindowStart.h"
#include "classroom/av/ExternalCallChanncel.h"
#include "classroom/board/GetOffsetImage.h"
#include "classroom/groupdesk/GroupdeskRecords.h"
#include "classroom/core/LaunchFile.h"
#include "classroom/av/Processing_A_Channel.h"
#include "classroom/av/Processing_B2_Channel.h"
#include "classroom/av/Processing_B_Channel.h"
#include "classroom/av/Processing_C_Channel.h"
#include "platform/os/ProgramPath.h"
#include "classroom/core/ScreenLayout.h"
#include "platform/os/SingleInstanceLock.h"
#include "SitinMiniProfile.h"
#include "SitinMiniTypes.h"
#include "classroom/core/StudentData.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QScreen>
#include <QTextCodec>

#include <memory>

int main(int argc, char *argv[])
{
    ProgramProfile::setCurrent(SitinMiniProfile::make());
    const ProgramProfile &profile = ProgramProfile::current();

    QApplication app(argc, argv);
    CrashHandler::install();
    // Files the suite's programs leave for each other by relative name meet here.
    QDir::setCurrent(ProgramPath::dirPath());

    const QString appPath = ProgramPath::filePath();
    const QString appName = ProgramPath::fileName();

    SingleInstanceLock instance(profile.lockKey);
    if (!instance.tryLock()) {
        qDebug().noquote() << QStringLiteral("%1 has already been running, please exit and run again.")
                                  .arg(profile.lockKey)
                           << __FILE__ << __LINE__;
        return 0;
    }

    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));

    const LaunchFile launch = LaunchFile::read();
    if (!launch.startsUp()) {
        qDebug().noquote() << launch.message() << __FILE__ << __LINE__;
        return 0;
    }

    // Created only now: its settings file would make the launch folder.
    StudentData *data = StudentData::gestance();
    StudentData::handOutToSharedClasses();
    data->m_appPath = appPath;
    data->m_appName = appName;
    if (!data->getRunUrl()) {
        StudentData::showRunFileMissing(StudentData::runFilePath());
        return 1;
    }

    data->setReaderOptions(SitinMiniProfile::launchReader());
    data->setDocumentParsing(launch.text());

    DebugLog *log = DebugLog::getInstance();
    log->setUploadRules(SitinMiniProfile::logUpload());
    log->setUploadTimeouts(SitinMiniProfile::kUploadWaitMs, SitinMiniProfile::kUploadWaitMs);
    data->openDailyLog(profile.logBase());
    DebugLog::installMessageHandler();
    qDebug() << QStringLiteral("============================================= Begin to run %1.").arg(data->m_appName);
    // The window still opens, so that the observer sees it and can leave it.
    LaunchFile::logProblem(launch.ok() ? data->launchProblem() : launch.problem());

    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect full = screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
    const QRect avail = screen ? screen->availableGeometry() : full;
    const ScreenLayout layout = ScreenLayout::compute(full.width(), full.height());

    registerSitinMiniTypes();

    data->midHeight = layout.midHeight;
    data->midWidth = layout.midWidth;
    data->fullWidth = layout.fullWidth;
    data->fullHeight = layout.fullHeight;
    // The shared board, channel and page classes read the lesson through it.
    GroupdeskRecords::handOut();
    ExternalCallChanncel::setOptions(SitinMiniProfile::channel());

    app.setWindowIcon(QIcon(ScreenLayout::iconFor(full.height() - avail.height())));

    auto engine = std::make_unique<QQmlApplicationEngine>();
    // The four channels the teacher may name; each exists before any QML item asks for it.
    AudioVideoManager::setChannelAccessor(1, [] { return static_cast<AudioVideoBase *>(Processing_A_Channel::getInstance()); });
    AudioVideoManager::setChannelAccessor(2, [] { return static_cast<AudioVideoBase *>(Processing_B_Channel::getInstance()); });
    AudioVideoManager::setChannelAccessor(3, [] { return static_cast<AudioVideoBase *>(Processing_B2_Channel::getInstance()); });
    AudioVideoManager::setChannelAccessor(4, [] { return static_cast<AudioVideoBase *>(Processing_C_Channel::getInstance()); });
    AudioVideoManager::getInstance();

    QQmlContext *context = engine->rootContext();
    for (const auto &property : layout.properties())
        context->setContextProperty(property.first, property.second);
    GetOffsetImage *pageImages = GetOffsetImage::getInstance();
    context->setContextProperty(QStringLiteral("getOffSetImage"), pageImages);
    engine->addImageProvider(QStringLiteral("offsetImage"), pageImages->createImageProvider());

    // Start-up is measured to the first frame (the start-up bench).
    if (!MainWindowStart::load(*engine, "main: first frame of the classroom window", "the sit-in classroom",
                               [] { DebugLog::getInstance()->closeLogFile(); }))
        return MainWindowStart::kNoWindowExit;
    qInfo() << "main: the sit-in classroom window is up";

    const int result = app.exec();
    engine.reset();
    return result;
}
