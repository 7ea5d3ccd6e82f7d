// A small program that logs through DebugLog and then ends the way it is told:
// the tests read its console and its log file.
//   lumo_logprobe <folder> lines|fatal|segv|overflow
#include "CrashHandler.h"
#include "pc-common/log/DebugLog.h"
#include "GroupdeskRecords.h"
#include "ProcessEnd.h"
#include "ProgramPath.h"
#include "classroom/core/StudentData.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLoggingCategory>

extern "C" {
// Exported (the probe links with -rdynamic) so that the crash report names it.
// Left out of the undefined-behaviour check, which would stop the write before
// the processor traps: the probe wants the signal.
__attribute__((noinline, visibility("default"), no_sanitize("undefined"))) void lumoProbeCrashNow()
{
    volatile int *volatile p = nullptr;
    *p = 1;
}

__attribute__((noinline, visibility("default"))) int lumoProbeRecurse(int depth)
{
    volatile char pad[512];
    pad[0] = static_cast<char>(depth);
    if (depth < 0) // never true; keeps the recursion from being seen as endless
        return 0;
    return lumoProbeRecurse(depth + 1) + pad[0];
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    CrashHandler::install();
    if (argc < 3)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QByteArray mode = argv[2];

    GroupdeskRecords::handOutEarly();
    StudentData *record = StudentData::gestance();
    record->m_token = QStringLiteral("tok-Zq81-secret");
    record->m_md5Pwd = QStringLiteral("5f4dcc3b5aa765d61d8327deb882cf99");

    DebugLog *log = DebugLog::getInstance();
    log->setProgramFolder(folder);
    if (!StudentData::gestance()->openDailyLog(ProgramPath::fileName()))
        return 3;
    DebugLog::installMessageHandler();

    if (mode == "lines") {
        qDebug("plain debug");
        QMessageLogger("board.cpp", 42, "void Board::draw()").debug() << "with context %1 stays";
        QMessageLogger("net.cpp", 7, "void Net::send()").critical("a critical");
        QMessageLogger("net.cpp", 8, "void Net::recv()").info("an info");
        qWarning("a warning");
        qDebug("   ");
        qDebug("send heartBeat now");
        qDebug("trail of the pen");
        qDebug() << "enterRoom {\"tk\":\"tok-Zq81-secret\",\"appVersion\":\"1\"}";
        qDebug() << "raw token" << record->m_token;
        qDebug() << "login MD5Pwd=5f4dcc3b5aa765d61d8327deb882cf99&user=7";
        qDebug("last line");
        ProcessEnd::endOwnProcess(0);
    }
    qDebug("before the end");
    if (mode == "fatal")
        qFatal("fatal stop");
    if (mode == "segv")
        lumoProbeCrashNow();
    if (mode == "overflow")
        lumoProbeRecurse(0);
    return 4;
}
