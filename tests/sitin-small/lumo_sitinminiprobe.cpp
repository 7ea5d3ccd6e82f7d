// Starts the way sitinmini's main does up to its log (crash capture, the
// program's profile and upload rules, the daily log in the given folder) and
// then crashes: the tests read the crash text from its log.
//   lumo_sitinminiprobe <folder>
#include "CrashHandler.h"
#include "pc-common/log/DebugLog.h"
#include "ProgramPath.h"
#include "SitinMiniProfile.h"
#include "classroom/core/StudentData.h"

#include <QCoreApplication>
#include <QDebug>

// Left out of the undefined-behaviour check, which would stop the write before
// the processor traps: the probe wants the signal.
extern "C" __attribute__((noinline, visibility("default"), no_sanitize("undefined"))) void lumoSitinMiniCrashNow()
{
    volatile int *volatile p = nullptr;
    *p = 1;
}

int main(int argc, char **argv)
{
    ProgramProfile::setCurrent(SitinMiniProfile::make());
    QCoreApplication app(argc, argv);
    CrashHandler::install();
    if (argc < 2)
        return 2;
    DebugLog *log = DebugLog::getInstance();
    log->setProgramFolder(QString::fromLocal8Bit(argv[1]));
    log->setUploadRules(SitinMiniProfile::logUpload());
    if (!StudentData::gestance()->openDailyLog(ProgramProfile::current().logBase()))
        return 3;
    DebugLog::installMessageHandler();
    qDebug() << QStringLiteral("============================================= Begin to run %1.").arg(ProgramPath::fileName());
    lumoSitinMiniCrashNow();
    return 0;
}
