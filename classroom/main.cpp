// groupdesk: the small-group classroom, student side. Started by the home
// application after it has written the launch file.
#include "classroom/av/AudioVideoManager.h"
#include "classroom/av/ChannelAccessors.h"
#include "classroom/board/ClassroomWindowStart.h"
#include "ClassroomTypes.h"
#include "platform/os/CrashHandler.h"
#include "pc-common/log/DebugLog.h"
#include "classroom/board/GetOffsetImage.h"
#include "classroom/groupdesk/GroupdeskProfile.h"
#include "classroom/groupdesk/GroupdeskRecords.h"
#include "classroom/core/LaunchFile.h"
#include "classroom/services/LuMiniLessonManager.h"
#include "pc-common/qos/LuQosApiMannager.h"
#include "classroom/board/MiniStuWhiteBoardCtrl.h"
#include "pc-common/qos/LuQosManager.h"
#include "pc-common/pingback/PingbackManager.h"
#include "platform/os/ProgramPath.h"
#include "classroom/core/RequestValues.h"
#include "classroom/core/ResetIpSettingFile.h"
#include "classroom/core/ScreenLayout.h"
#include "platform/os/SingleInstanceLock.h"
#include "classroom/core/SocketHandler.h"
#include "classroom/core/SocketHandlerServices.h"
#include "classroom/core/StudentData.h"
#include "classroom/core/StudentSession.h"
#include "classroom/board/TrailBoard.h"
#include "classroom/board/WhiteBoard.h"

#include <QApplication>
#include <QDebug>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QTextCodec>
#include <QtWebEngine>

#include <memory>

namespace {
// The message engine sits below the services it calls; the program joins them.
void wireEngineServices()
{
    // Static because the cloudDiskFileInfo callback below uses it after this function has
    // returned. The qos callbacks carry a copy of their pointer instead.
    static LuMiniLessonManager miniLesson;
    LuQosApiMannager *qos = LuQosApiMannager::getInstance();
    SocketHandlerServices services;
    services.responderIsSuccess = [qos](const QString &userId, bool selected, const QString &ip) {
        qos->responderIsSuccess(userId, selected, ip);
    };
    services.registerClassroomInfo = [qos](const QString &ip) { qos->registerClassroomInfo(ip); };
    services.enterClassroomSuccess = [qos](const QString &start, const QString &end, const QString &result,
                                           const QString &errMsg, const QString &ip) {
        qos->enterClassroomSuccess(start, end, result, errMsg, ip);
    };
    services.socketDisconnect = [qos](const QString &errMsg, const QString &ip) { qos->socketDisconnect(errMsg, ip); };
    services.cloudDiskFileInfo = [](const QString &fileId) { return miniLesson.getCloudDiskFileInfo(fileId); };
    SocketHandler *engine = SocketHandler::getInstance();
    engine->setServices(services);
    // The values its messages and sender checks carry come from here, not from the record.
    engine->setSession(StudentSession::read());
}

// The board items QML makes work on the student engine and its one board controller.
void wireBoardItems()
{
    TrailBoard::setEngineAccessor([] { return SocketHandler::getInstance(); });
    // The controller is built on the first request, not here, and a static pointer keeps it for
    // later requests; nothing here deletes it.
    WhiteBoard::setControllerAccessor([]() -> WhiteBoardCtrlBase * {
        static MiniStuWhiteBoardCtrl *controller = new MiniStuWhiteBoardCtrl(SocketHandler::getInstance());
        return controller;
    });
}
}

// Returns 0 when the lock is taken or the launch file does not call for a start, 1 when getRunUrl
// fails, and otherwise the result of the window's run.
int main(int argc, char *argv[])
{
    // Comes first because current() is read from the next line on, and the reference taken there
    // serves the whole function.
    ProgramProfile::setCurrent(GroupdeskProfile::make());
    const ProgramProfile &profile = ProgramProfile::current();

    // H5 courseware pages need the web engine set up before the application object.
    QtWebEngine::initialize();
    QApplication app(argc, argv);
    CrashHandler::install();

    StudentData *data = StudentData::gestance();
    // Runs a second time inside handOut, once the record holds the screen sizes.
    GroupdeskRecords::handOutEarly();
    data->m_appPath = ProgramPath::filePath();
    data->m_appName = ProgramPath::fileName();

    // Held until main returns. The key is duopupil, so a running one-to-one student classroom
    // makes tryLock fail just as a second groupdesk does.
    SingleInstanceLock instance(profile.lockKey);
    if (!instance.tryLock()) {
        qDebug().noquote() << QStringLiteral("%1 has already been running, please exit and run again.")
                                  .arg(profile.lockKey)
                           << __FILE__ << __LINE__;
        return 0;
    }

    // From here on QString's local 8-bit conversions use UTF-8 whatever the system's code page, so
    // this stands ahead of reading the launch file.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));

    const LaunchFile launch = LaunchFile::read();
    if (!launch.startsUp())
        return 0;
    const QString launchText = launch.text();

    if (!data->getRunUrl()) {
        StudentData::showRunFileMissing(StudentData::runFilePath());
        return 1;
    }

    ResetIpSettingFile resetIp;
    resetIp.resetIpList(launchText);

    data->setDocumentParsing(launchText);

    // A copy with the key renamed for the quality-of-service manager: liveroomId followed by 12
    // becomes lessonId followed by 12. The replacement is purely textual, so it would also change
    // the word inside a value.
    QString qosText = launchText;
    qosText.replace(QStringLiteral("liveroomId"), QStringLiteral("lessonId"));
    LuQosManager::getInstance()->initQosManager(qosText, profile.qosRole);

    // Opened before the message handler is installed, so that messages caught by the handler find
    // the log open.
    StudentData::gestance()->openDailyLog(profile.logBase());
    DebugLog::installMessageHandler();
    qDebug() << QStringLiteral("============================================= Begin to run %1.").arg(data->m_appName);
    // The window still opens, so that the student sees it and can leave it.
    LaunchFile::logProblem(launch.ok() ? data->launchProblem() : launch.problem());

    lumopingback::PingbackManager *pingback = lumopingback::PingbackManager::getInstance();
    pingback->setAppInfo(profile.usageCompany, profile.usageBusiness, RequestValues::appVersion());
    // The usage records get the profile's platformUserType, TEA, and not its room type, STU.
    pingback->setUserInfo(RequestValues::currentUserId(), profile.platformUserType);

    int reservedHeight = 0;
    // Also fills reservedHeight, which picks the window icon further down.
    const ScreenLayout layout = ClassroomWindowStart::screenLayout(&reservedHeight);

    // QML can use a C++ type only after it is registered, so this comes before the window's QML is
    // loaded.
    registerClassroomTypes();

    // Stored before handOut, which passes these four sizes on to the page images once; set later,
    // they would not reach them.
    data->midHeight = layout.midHeight;
    data->midWidth = layout.midWidth;
    data->fullWidth = layout.fullWidth;
    data->fullHeight = layout.fullHeight;
    GroupdeskRecords::handOut();

    app.setWindowIcon(QIcon(ScreenLayout::iconFor(reservedHeight)));

    // Owned here until std::move in the last statement hands it to run; nothing in main may use it
    // after that.
    auto engine = std::make_unique<QQmlApplicationEngine>();
    // Exists before any QML item asks for it.
    ChannelAccessors::wireAll();
    AudioVideoManager::getInstance();
    // Both sets of callbacks must be in place before the window's QML is loaded, as the board
    // items get their engine and controller through them.
    wireEngineServices();
    wireBoardItems();

    ClassroomWindowStart::share(*engine, layout, GetOffsetImage::getInstance());

    // Start-up time is measured up to the first frame.
    return ClassroomWindowStart::run(app, std::move(engine), "main: first frame of the classroom window", "the classroom");
}
