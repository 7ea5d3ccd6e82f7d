// The sit-in classroom's crash path on its own, for the crash tests:
//   sitin_crashprobe <folder> null|abort|recursion|locked|early
// Starts as sitinroom does (crash handler, the folder as working directory,
// the early crash record, the reporter with a launch text, the daily log),
// then crashes as told. "early" crashes before the reporter and the log;
// "locked" crashes while another thread is stuck inside the log handler.
#include "CrashHandler.h"
#include "pc-common/log/DebugLog.h"
#include "onetoone-sitin/qos/LuQosManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

extern "C" {
// Exported (the probe links with -rdynamic) so that the record can name them.
// Left out of the undefined-behaviour check, which would stop the write before
// the processor traps: the probe wants the signal.
__attribute__((noinline, visibility("default"), no_sanitize("undefined"))) void lumoSitinCrashNow()
{
    volatile int *volatile p = nullptr;
    *p = 1;
}

__attribute__((noinline, visibility("default"))) int lumoSitinRecurse(int depth)
{
    volatile char pad[512];
    pad[0] = static_cast<char>(depth);
    if (depth < 0) // never true; keeps the recursion from being seen as endless
        return 0;
    return lumoSitinRecurse(depth + 1) + pad[0];
}
}

namespace {
std::atomic<long long> g_logged{0};

// Logs until standard output, a pipe nobody reads, is full: the thread then
// waits inside the handler's write with the handler's lock held.
void holdLogLock()
{
    int fds[2];
    if (::pipe(fds) != 0)
        std::exit(4);
    ::dup2(fds[1], STDOUT_FILENO);
    QThread *writer = QThread::create([] {
        const QString line(1000, QLatin1Char('x'));
        for (;;) {
            qDebug().noquote() << line;
            g_logged += 1001;
        }
    });
    writer->start();
    long long last = -1;
    for (;;) {
        QThread::msleep(100);
        const long long now = g_logged.load();
        if (now > 16384 && now == last)
            return;
        last = now;
    }
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    CrashHandler::install();
    if (argc < 3)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QByteArray mode = argv[2];
    QDir::setCurrent(folder);
    onetoone_sitin::LuQosManager::armEarlyCrashRecord();
    if (mode == "early")
        lumoSitinCrashNow();

    QosRecordReporter::Config config = onetoone_sitin::LuQosManager::defaultConfig();
    config.apiAddress = QStringLiteral("127.0.0.1:9/v2.4");
    config.timeRequestTimeoutMs = 1000;
    auto *qos = new onetoone_sitin::LuQosManager(config, true);
    qos->initQosManager(QStringLiteral(R"({"data":{"lessonId":1234,"lessonType":2}}###{"appVersion":"2.4.001","id":"5001","userName":"Ann"})"),
                        QStringLiteral("audit"));

    DebugLog *log = DebugLog::getInstance();
    log->setProgramFolder(folder);
    if (!log->openLogFile(QStringLiteral("sitin_crashprobe")))
        return 3;
    DebugLog::installMessageHandler();
    qDebug() << "sitin_crashprobe ready";
    std::fprintf(stderr, "crashing now\n");

    if (mode == "null") {
        lumoSitinCrashNow();
    } else if (mode == "abort") {
        std::abort();
    } else if (mode == "recursion") {
        lumoSitinRecurse(0);
    } else if (mode == "locked") {
        holdLogLock();
        std::fprintf(stderr, "crashing now\n");
        lumoSitinCrashNow();
    }
    return 0;
}
