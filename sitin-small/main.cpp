// sitinmini: the small-group classroom for sit-in observers. Started by the
// home application after it has written the sit-in launch file.
#include "classroom/av/AudioVideoManager.h"
#include "classroom/av/ChannelAccessors.h"
#include "classroom/board/ClassroomWindowStart.h"
#include "platform/os/CrashHandler.h"
#include "pc-common/log/DebugLog.h"
#include "classroom/av/ExternalCallChanncel.h"
#include "classroom/board/GetOffsetImage.h"
#include "classroom/groupdesk/GroupdeskRecords.h"
#include "classroom/core/LaunchFile.h"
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

    int reservedHeight = 0;
    const ScreenLayout layout = ClassroomWindowStart::screenLayout(&reservedHeight);

    registerSitinMiniTypes();

    data->midHeight = layout.midHeight;
    data->midWidth = layout.midWidth;
    data->fullWidth = layout.fullWidth;
    data->fullHeight = layout.fullHeight;
    // The shared board, channel and page classes read the lesson through it.
    GroupdeskRecords::handOut();
    ExternalCallChanncel::setOptions(SitinMiniProfile::channel());

    app.setWindowIcon(QIcon(ScreenLayout::iconFor(reservedHeight)));

    auto engine = std::make_unique<QQmlApplicationEngine>();
    // The four channels the teacher may name; each exists before any QML item asks for it.
    ChannelAccessors::wireAll();
    AudioVideoManager::getInstance();

    ClassroomWindowStart::share(*engine, layout, GetOffsetImage::getInstance());

    // Start-up is measured to the first frame (the start-up bench).
    return ClassroomWindowStart::run(app, std::move(engine), "main: first frame of the classroom window",
                                     "the sit-in classroom", "main: the sit-in classroom window is up");
}
