// sitinroom: the one-to-one sit-in classroom. The home application starts it
// without arguments after writing the launch file for an observer.
#include "classroom/av/AudioVideoManager.h"
#include "classroom/av/ChannelAccessors.h"
#include "classroom/board/ClassroomWindowStart.h"
#include "platform/os/CrashHandler.h"
#include "pc-common/log/DebugLog.h"
#include "classroom/board/GetOffsetImage.h"
#include "classroom/core/LaunchFile.h"
#include "classroom/board/LoadInforMation.h"
#include "onetoone-sitin/core/OneToOneDailyLog.h"
#include "onetoone-sitin/qos/LuQosManager.h"
#include "platform/process/ProcessServerLaunch.h"
#include "platform/os/ProgramPath.h"
#include "onetoone-sitin/core/ResetIpSettingFile.h"
#include "classroom/core/ScreenLayout.h"
#include "platform/os/SingleInstanceLock.h"
#include "onetoone-sitin/core/SitinProfile.h"
#include "SitinQmlTypes.h"
#include "onetoone-sitin/core/StudentData.h"
#include "onetoone-sitin/board/TrailBoard.h"
#include "onetoone-sitin/link/SocketHandler.h"
#include "onetoone-sitin/plan/LuCloudClassManagerAdapter.h"
#include "onetoone-sitin/plan/SitinRecords.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QTextCodec>

#include <memory>

using onetoone_sitin::StudentData;

int main(int argc, char *argv[])
{
    ProgramProfile::setCurrent(onetoone_sitin::SitinProfile::make());
    const ProgramProfile &profile = ProgramProfile::current();

    QApplication app(argc, argv);
    app.setWindowIcon(QIcon(QStringLiteral(":/images/stu64.ico")));
    CrashHandler::install();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    // Files read by relative name (Dodud.dll, crash.dll) are those beside the program.
    QDir::setCurrent(ProgramPath::dirPath());
    // Until the reporter has the lesson, a crash leaves the event's own fields.
    onetoone_sitin::LuQosManager::armEarlyCrashRecord();

    // The record's first use reads the line chosen last run, before the
    // address-list reset removes the settings file.
    StudentData *data = StudentData::gestance();
    data->m_programPath = ProgramPath::filePath();
    data->m_programName = ProgramPath::fileName();

    SingleInstanceLock instance(profile.lockKey);
    if (!instance.tryLock()) {
        qDebug().noquote() << QStringLiteral("%1 has already been running, please exit and run again.")
                                  .arg(profile.lockKey)
                           << __FILE__ << __LINE__;
        return 0;
    }

    const LaunchFile launch = LaunchFile::read();
    if (!launch.startsUp())
        return 0;
    const QString launchText = launch.text();

    if (!data->getRunUrl()) {
        StudentData::showRunFileMissing(StudentData::runFilePath());
        return 1;
    }

    onetoone_sitin::ResetIpSettingFile resetIp;
    resetIp.resetIpList(launchText);

    data->setDocumentParsing(launchText);
    onetoone_sitin::SitinRecords::handOut();
    // A picture upload succeeds by the platform's answer alone.
    LoadInforMation::setAnswerDecides(true);

    onetoone_sitin::LuQosManager::getInstance()->initQosManager(launchText, QStringLiteral("audit"));

    ProcessServerLaunch::restart(ProcessServerLaunch::Detached);

    // Its uploads go to the record's platform base; the secrets are masked from here on.
    onetoone_sitin::OneToOneDailyLog::open();
    DebugLog::installMessageHandler();
    qDebug().noquote() << QStringLiteral("============================================= Begin to run %1.").arg(data->m_programName);
    // The window still opens, so that the observer sees it and can leave it.
    LaunchFile::logProblem(launch.problem());

    int reservedHeight = 0;
    const ScreenLayout layout = ClassroomWindowStart::screenLayout(&reservedHeight);

    data->midHeight = layout.midHeight;
    data->midWidth = layout.midWidth;
    data->fullWidth = layout.fullWidth;
    data->fullHeight = layout.fullHeight;

    // Page images: the lesson's folder, the layout, and each download reported.
    GetOffsetImage *pageImages = GetOffsetImage::getInstance();
    pageImages->setVariant(onetoone_sitin::TrailBoard::pageImageRules([](const QJsonObject &record) {
        onetoone_sitin::LuQosManager::getInstance()->addBePushedMsg(QStringLiteral("courseware"), record);
    }));
    pageImages->setLessonId(data->m_lessonId);
    GetOffsetImage::Layout pageLayout;
    pageLayout.midWidth = data->midWidth;
    pageLayout.midHeight = data->midHeight;
    pageLayout.fullWidth = data->fullWidth;
    pageLayout.fullHeight = data->fullHeight;
    pageImages->setLayout(pageLayout);
    // The board QML makes owns the lesson's engine, which reports to the reporter.
    // The engine owns the lesson-plan service it reaches the plans through,
    // made before its link: the service's first load waits for the platform,
    // and no frame may arrive before the board listens.
    onetoone_sitin::TrailBoard::setEngineFactory([](QObject *parent) {
        onetoone_sitin::SessionTiming timing;
        timing.changeChannel = [](bool changed) { onetoone_sitin::LuQosManager::getInstance()->setChangeChannelValue(changed); };
        return new onetoone_sitin::SocketHandler(
            parent, nullptr, timing,
            [](const QString &event, const QJsonObject &fields) {
                onetoone_sitin::LuQosManager::getInstance()->addBePushedMsg(event, fields);
            },
            [](onetoone_sitin::SocketHandler *engine) { onetoone_sitin::LuCloudClassManagerAdapter::attachTo(engine); });
    });

    // The four channels the facade switches between.
    ChannelAccessors::wireAll();

    SitinQmlTypes::registerAll();
    app.setWindowIcon(QIcon(ScreenLayout::iconFor(reservedHeight)));

    auto engine = std::make_unique<QQmlApplicationEngine>();
    ClassroomWindowStart::share(*engine, layout, pageImages);

    // Start-up time is measured up to the first frame; the board and the
    // lesson's link come after it.
    return ClassroomWindowStart::run(app, std::move(engine), "main: first frame of the classroom window", "the classroom",
                                     "main: sitinroom window shown");
}
