// duopupil: the one-to-one classroom, student side. Started by the home
// application after it has written the launch file.
#include "classroom/av/AudioVideoManager.h"
#include "classroom/av/ChannelAccessors.h"
#include "classroom/board/ClassroomWindowStart.h"
#include "CurriculumData.h"
#include "ExternalCallChanncel.h"
#include "SocketHandler.h"
#include "TrailBoard.h"
#include "pc-common/log/DebugLog.h"
#include "DuopupilProfile.h"
#include "DuopupilQmlTypes.h"
#include "DuopupilRecords.h"
#include "classroom/board/GetOffsetImage.h"
#include "classroom/core/LaunchFile.h"
#include "LuCloudClassManagerAdapter.h"
#include "onetoone-sitin/core/OneToOneDailyLog.h"
#include "onetoone-sitin/qos/LuQosManager.h"
#include "pc-common/crashreport/Lumobreakpad.h"
#include "platform/os/ProgramPath.h"
#include "onetoone-sitin/core/ResetIpSettingFile.h"
#include "classroom/core/ScreenLayout.h"
#include "platform/os/SingleInstanceLock.h"
#include "StudentCrashRecord.h"
#include "StudentData.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QIcon>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QtQml>

#include <memory>

using Record = onetoone_student::StudentData;

int main(int argc, char *argv[])
{
    ProgramProfile::setCurrent(DuopupilProfile::make());
    const ProgramProfile &profile = ProgramProfile::current();
    QApplication app(argc, argv);
    // Files the suite's programs share by relative name live beside them.
    QDir::setCurrent(ProgramPath::dirPath());

    Record *record = Record::gestance();
    record->m_programPath = ProgramPath::filePath();
    record->m_programName = ProgramPath::fileName();

    SingleInstanceLock instance(profile.lockKey);
    if (!instance.tryLock()) {
        qDebug().noquote() << QStringLiteral("%1 has already been running, please exit and run again.").arg(profile.lockKey)
                           << __FILE__ << __LINE__;
        return 0;
    }

    const LaunchFile launch = LaunchFile::read();
    if (!launch.startsUp()) {
        qDebug().noquote() << launch.message() << __FILE__ << __LINE__;
        return 0;
    }
    const QString launchText = launch.text();

    if (!record->getRunUrl()) {
        Record::showRunFileMissing(Record::runFilePath());
        return 1;
    }

    onetoone_sitin::ResetIpSettingFile resetIp;
    resetIp.resetIpList(launchText);

    record->setDocumentParsing(launchText);

    // The student's crashes go to the crash-dump server, not into crash.dll.
    onetoone_sitin::LuQosManager::setInstanceArmsCrashRecord(false);
    onetoone_sitin::LuQosManager *qos = onetoone_sitin::LuQosManager::getInstance();
    qos->initQosManager(launchText, QStringLiteral("stu"));
    const QJsonObject baseData = qos->getpublicBaseData();
    StudentCrashRecord::LaunchValues crashValues;
    crashValues.lessonTypeValue = record->m_lessonType;
    crashValues.lessonId = record->m_lessonId;
    crashValues.token = record->m_token;
    crashValues.apiVersion = record->m_apiVersion;
    const StudentCrashRecord::Record crashRecord = StudentCrashRecord::build(baseData, crashValues);
    lumo_pelk_breakpad::Lumobreakpad::getInstance()->install(crashRecord);

    // The channel signature is a secret of the student's record too.
    onetoone_sitin::OneToOneDailyLog::open({record->m_qqSign});
    DebugLog::installMessageHandler();
    qDebug().noquote() << QStringLiteral("============================================= Begin to run %1.").arg(record->m_programName);
    // The window still opens, so that the student sees it and can leave it.
    LaunchFile::logProblem(launch.problem());

    int reservedHeight = 0;
    const ScreenLayout layout = ClassroomWindowStart::screenLayout(&reservedHeight);

    DuopupilQmlTypes::registerAll();
    record->midHeight = layout.midHeight;
    record->midWidth = layout.midWidth;
    record->fullWidth = layout.fullWidth;
    record->fullHeight = layout.fullHeight;
    DuopupilRecords::handOut();

    const QString icon = ScreenLayout::iconFor(reservedHeight, record->m_apiUrl);
    app.setWindowIcon(QIcon(icon));
    qDebug().noquote() << "main: window icon" << icon;

    const auto report = [](const QString &event, const QJsonObject &fields) {
        onetoone_sitin::LuQosManager::getInstance()->addBePushedMsg(event, fields);
    };
    // Every lesson-plan adapter (the handler's and the menu's) reports its failed list.
    onetoone_student::LuCloudClassManagerAdapter::setReporter(report);
    // The board QML makes owns the lesson's message handler: its events go to
    // the quality reporter, whose server-time difference the delay probe takes.
    onetoone_student::TrailBoard::setHandlerFactory([report](QObject *parent) {
        onetoone_student::SocketHandler::Timing timing;
        timing.serverTimeDifference = [] { return onetoone_sitin::LuQosManager::getInstance()->getTimeDifference(); };
        timing.changeChannel = [](bool changed) { onetoone_sitin::LuQosManager::getInstance()->setChangeChannelValue(changed); };
        return new onetoone_student::SocketHandler(parent, nullptr, timing, report);
    });

    auto engine = std::make_unique<QQmlApplicationEngine>();
    // Exists before any QML item asks for it, with the four channels it switches between.
    AudioVideoManager::getInstance();
    ChannelAccessors::wireAll();

    ClassroomWindowStart::share(*engine, layout, GetOffsetImage::getInstance());

    return ClassroomWindowStart::run(app, std::move(engine), "main: first frame of the classroom window", "the classroom");
}
