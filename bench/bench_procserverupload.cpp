// Upload of a 64 MiB log through the process server against the same
// multipart posted straight from the file with QNetworkAccessManager, both
// to the platform stand-in on 127.0.0.1. Reports both times, their ratio and
// the server's peak resident memory, which stays far below the file's size
// because the file is streamed from disk.
#include "BenchSupport.h"
#include "HttpStub.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <sys/stat.h>

namespace {

// 67,108,864 bytes, a whole number of the 1,024-byte lines that writeLog writes, so the finished
// file can match this size exactly.
constexpr qint64 kFileBytes = 64ll * 1024 * 1024;
const QString kUpload = QStringLiteral("/v2.4/log/logUpload");

using bench_support::spin;

// VmHWM: the most the process ever had resident.
double peakMb(qint64 pid)
{
    return bench_support::statusMb(pid, "VmHWM");
}

// Opening for writing truncates an older log, then 65,536 lines are written. The final size check
// turns a short write, such as on a full disk, into false.
bool writeLog(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray line(1023, 'x');
    line += '\n';
    for (qint64 n = 0; n < kFileBytes; n += line.size())
        f.write(line);
    return f.size() == kFileBytes;
}

void BM_LogUploadThroughProcessServer(benchmark::State &state)
{
    const QString bin = QCoreApplication::applicationDirPath();
    QTemporaryDir dir;
    const QString app = dir.filePath(QStringLiteral("app"));
    const QString run = dir.filePath(QStringLiteral("run"));
    QDir().mkpath(app);
    QDir().mkpath(run);
    ::chmod(QFile::encodeName(run).constData(), 0700);
    // Both variables must be set before any child starts, since QProcess passes on this process's
    // environment. The server and the sender then share one private runtime folder.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(run));
    qputenv("HOME", QFile::encodeName(dir.path()));

    HttpStub stub;
    if (!stub.start()) {
        state.SkipWithError("stub");
        return;
    }
    stub.setJson(kUpload, "{\"result\":\"success\"}");
    // The server runs from a temporary folder, so its settings and the log can be placed beside it
    // without touching the build folder.
    QFile::copy(bin + QStringLiteral("/lumoPrcSvr"), app + QStringLiteral("/lumoPrcSvr"));
    QFile::copy(bin + QStringLiteral("/lumo.ini"), app + QStringLiteral("/lumo.ini"));
    // Holds no scheme; the direct post adds it. The port is known only after the stub has started.
    // The version part plus /log/logUpload makes up kUpload.
    const QString base = QStringLiteral("127.0.0.1:%1/v2.4").arg(stub.port());
    {
        // The inner scope matters: QSettings writes its file at the latest when destroyed, so the
        // settings are on disk before the server is launched.
        QSettings env(app + QStringLiteral("/Dodud.dll"), QSettings::IniFormat);
        env.setValue(QStringLiteral("EnvironmentType/type"), 1);
        env.setValue(QStringLiteral("V2.4/formal"), base);
    }
    QProcess server;
    // Errors go straight to the console, while standard output stays readable for the wait on the
    // listening line.
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(app + QStringLiteral("/lumoPrcSvr"), QStringList());
    if (!server.waitForStarted(5000) || !spin([&] { return server.readAllStandardOutput().contains("server listen on:"); }, 10000)) {
        state.SkipWithError("lumoPrcSvr did not start");
        return;
    }
    // Taken before the first upload, as the baseline for the later peak.
    const double idleMb = peakMb(server.processId());
    const QString log = app + QStringLiteral("/bench_%1.log").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // Six fields, each closed by a semicolon, including the last.
    const QString text = QStringList{base, log, QStringLiteral("bench-token"), QStringLiteral("1_bench"), QStringLiteral("1"), QStringLiteral("2")}.join(QLatin1Char(';')) + QLatin1Char(';');

    double serverMs = 0, directMs = 0;
    int runs = 0;
    QNetworkAccessManager manager;
    for (auto _ : state) {
        // The log is written anew for each upload, because the server's upload ends with the file
        // gone. Writing it stays outside the timed span.
        if (!writeLog(log)) {
            state.SkipWithError("cannot write the log");
            return;
        }
        // Drops earlier requests, so that index 0 below is this upload's.
        stub.clearRequests();
        QElapsedTimer t;
        t.start();
        QProcess send;
        send.start(bin + QStringLiteral("/lumo_ipcsend"), {text});
        send.waitForFinished(10000);
        // The sender's exit says nothing about the upload itself, so the log's disappearance is
        // taken as its end. The time therefore includes starting the sender and deleting the file.
        if (!spin([&] { return !QFile::exists(log); }, 120000)) {
            state.SkipWithError("the log was not uploaded");
            return;
        }
        const double viaServer = t.elapsed();
        // value(0) yields an empty default when no request or part arrived, so a missing upload
        // gives size 0 and fails here instead of reading out of range.
        if (stub.requests(kUpload).value(0).parts.value(0).body.size() != kFileBytes) {
            state.SkipWithError("the stub did not get the whole file");
            return;
        }

        if (!writeLog(log)) {
            state.SkipWithError("cannot write the log");
            return;
        }
        stub.clearRequests();
        t.restart();
        auto *file = new QFile(log);
        file->open(QIODevice::ReadOnly);
        auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"multipartFile\"; filename=\"%1\"").arg(log));
        // The part reads from the device while sending, so the file must stay open and alive until
        // the reply has finished.
        part.setBodyDevice(file);
        file->setParent(form);
        form->append(part);
        QNetworkReply *reply = manager.post(QNetworkRequest(QUrl(QStringLiteral("http://") + base + QStringLiteral("/log/logUpload"))), form);
        // Completes the ownership chain: the reply owns the form and the form owns the file, so
        // deleting the reply frees all three.
        form->setParent(reply);
        spin([&] { return reply->isFinished(); }, 120000);
        const double direct = t.elapsed();
        reply->deleteLater();
        QFile::remove(log);

        // Manual time is in seconds and covers both uploads: 300 ms and 200 ms are reported as
        // 0.5.
        state.SetIterationTime((viaServer + direct) / 1000.0);
        serverMs += viaServer;
        directMs += direct;
        ++runs;
    }
    // Must be read before the kill, while the process still has a status entry. The high-water
    // mark never falls, so one reading covers all the uploads.
    const double peak = peakMb(server.processId());
    server.kill();
    server.waitForFinished(5000);
    // Without a completed run the averages below would divide by zero.
    if (!runs)
        return;
    state.counters["file_mb"] = double(kFileBytes) / (1024 * 1024);
    state.counters["server_ms"] = serverMs / runs;
    state.counters["direct_ms"] = directMs / runs;
    state.counters["time_ratio"] = serverMs / directMs;
    state.counters["server_idle_peak_mb"] = idleMb;
    state.counters["server_peak_mb"] = peak;
}

} // namespace

// The count is fixed because every iteration sends the 64 MiB file twice.
BENCHMARK(BM_LogUploadThroughProcessServer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench_support::runWithRatios(argc, argv, [](const bench_support::RunTimes &runs) {
        using bench_support::printRatio;
        const char *run = "BM_LogUploadThroughProcessServer";
        printRatio("64 MiB log uploaded through the process server", runs.counter(run, "time_ratio"),
                   "the same multipart posted directly", "reported");
        // Peak over file size: a peak of 16 against 64 gives 0.25, within the bound.
        printRatio("process server's peak memory in that upload",
                   bench_support::ratioOf(runs.counter(run, "server_peak_mb"), runs.counter(run, "file_mb")), "the file's size",
                   "< 0.5 (well below the file's size)");
    });
}
