// grouplead: the small-group classroom, teacher side. Started by the teacher
// host, which writes the launch file first.
#include "teacher/core/AudioVideoCenter.h"
#include "platform/os/CrashHandler.h"
#include "pc-common/log/DebugLog.h"
#include "classroom/board/ClassroomWindowStart.h"
#include "classroom/board/GetOffsetImage.h"
#include "classroom/core/LaunchFile.h"
#include "classroom/core/LuHttpClient.h"
#include "pc-common/qos/LuQosManager.h"
#include "pc-common/pingback/PingbackManager.h"
#include "platform/os/ProgramPath.h"
#include "classroom/core/ResetIpSettingFile.h"
#include "classroom/core/ScreenLayout.h"
#include "platform/os/SingleInstanceLock.h"
#include "teacher/core/StudentData.h"
#include "teacher/core/TeacherProfile.h"
#include "teacher/core/TeacherQmlTypes.h"
#include "teacher/core/TeacherRecords.h"
#include "teacher/core/TeacherReporting.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QIcon>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QTextCodec>
#include <QtWebEngine>

#include <memory>

int main(int argc, char *argv[])
{
    ProgramProfile::setCurrent(TeacherProfile::make());
    const ProgramProfile &profile = ProgramProfile::current();

    // H5 courseware pages need the web engine set up before the application object.
    QtWebEngine::initialize();
    QApplication app(argc, argv);
    CrashHandler::install();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    const QString programPath = ProgramPath::filePath();
    const QString programName = ProgramPath::fileName();

    // Until the log is open these lines go to the console; each ends with
    // the number the teacher host's support scripts look for.
    SingleInstanceLock instance(profile.lockKey);
    if (!instance.tryLock()) {
        qDebug().noquote() << "classroom has already been running, please exit and run again." << 50;
        return 0;
    }
    const QString folder = LaunchFile::tempFolder();
    if (!QDir(folder).exists()) {
        qDebug().noquote() << "!isDir.exists" << folder << 75;
        return 0;
    }
    const LaunchFile launch = LaunchFile::read(folder, profile.launchFileName, true);
    switch (launch.status()) {
    case LaunchFile::NoFolder:
        qDebug().noquote() << "!isDir.exists" << folder << 75;
        return 0;
    case LaunchFile::NoFile:
        qDebug().noquote() << "!QFile.exists" << launch.filePath() << 81;
        return 0;
    case LaunchFile::OpenFailed:
        qDebug().noquote() << "!file.open" << 89;
        return 0;
    case LaunchFile::Empty:
        qDebug().noquote() << "backData.length() < 1" << 99;
        return 0;
    case LaunchFile::Read:
    case LaunchFile::TooLarge:
        break;
    }
    const QString launchText = launch.text();

    // The record reads the preferred address before the server list step
    // removes the settings file.
    StudentData *record = StudentData::getInstance();
    record->programPath = programPath;
    record->programName = programName;
    TeacherRecords::handOut(record);

    // The first use reads the run environment; without it the program ends.
    LuHttpClient::getInstance()->getRunUrl(1);
    ResetIpSettingFile resetIp(QLatin1String(ResetIpSettingFile::kTeacherListPath), QStringLiteral("优选ip列表"));
    resetIp.resetIpList(launchText);

    record->setDocumentParsing(launchText);
    TeacherReporting::startQuality(launchText, LuQosManager::getInstance());

    TeacherRecords::openDailyLog(record, profile.logBase());
    DebugLog::installMessageHandler();
    qDebug() << QStringLiteral("============================================= Begin to run %1.").arg(programName);
    // The window still opens, so that the teacher sees it and can leave it.
    LaunchFile::logProblem(launch.problem());

    TeacherReporting::startUsage(*record, lumopingback::PingbackManager::getInstance());

    int reservedHeight = 0;
    const ScreenLayout layout = ClassroomWindowStart::screenLayout(&reservedHeight, true);
    record->midHeight = layout.midHeight;
    record->midWidth = layout.midWidth;
    record->fullWidth = layout.fullWidth;
    record->fullHeight = layout.fullHeight;
    GetOffsetImage *pageImages = GetOffsetImage::getInstance();
    GetOffsetImage::Variant pageVariant;
    pageVariant.reportDownloads = true;
    pageVariant.unclampedWindow = true;
    pageVariant.downloadRecord = [](const QJsonObject &values) {
        LuQosManager::getInstance()->addBePushedMsg(QStringLiteral("LUMcourseware"), values);
    };
    pageImages->setVariant(pageVariant);
    pageImages->setLessonId(record->lessonId);
    pageImages->setLayout({record->midWidth, record->midHeight, record->fullWidth, record->fullHeight});

    app.setWindowIcon(QIcon(ScreenLayout::iconFor(reservedHeight)));

    TeacherQmlTypes::registerAll();
    auto engine = std::make_unique<QQmlApplicationEngine>();
    // Before any QML: it registers the video tile.
    AudioVideoCenter::getInstance();
    engine->addImportPath(ProgramPath::dirPath());
    ClassroomWindowStart::share(*engine, layout, pageImages);

    return ClassroomWindowStart::run(app, std::move(engine), "main: first frame of the teacher window", "the classroom",
                                     "main: the teacher window is up");
}
