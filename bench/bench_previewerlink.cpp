// The previewer's line codec and TCP line splitting against Qt's Base64 of
// the same bytes: encodeLine + decodeLine of 10,000 texts of 1 KiB, and a
// 10 MiB stream of lines fed in 1 KiB pieces. Counters: ms of each and ratio.
#include "../previewer/link/LuTCPSocket.h"
#include "LineCodec.h"
#include "LumoSettings.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

namespace {

constexpr int kTexts = 10000;
constexpr int kTextBytes = 1024;
constexpr int kStreamBytes = 10 << 20;
constexpr int kPiece = 1024;

QStringList &texts()
{
    static QStringList list;
    if (list.isEmpty()) {
        for (int i = 0; i < kTexts; ++i) {
            QString t = QStringLiteral("%1#{\"domain\":\"draw\",\"command\":\"trail\",\"content\":{\"trail\":[").arg(i);
            while (t.size() < kTextBytes - 4)
                t += QStringLiteral("{\"x\":0.%1},").arg(i % 997, 6, 10, QLatin1Char('0'));
            t.truncate(kTextBytes - 4);
            list.append(t + QStringLiteral("]}}"));
        }
    }
    return list;
}

QByteArray &stream()
{
    static QByteArray bytes;
    if (bytes.isEmpty()) {
        int i = 0;
        while (bytes.size() < kStreamBytes)
            bytes += encodeLine(texts().at(i++ % kTexts)).toLatin1() + '\n';
    }
    return bytes;
}

double msOf(const std::function<void()> &run)
{
    QElapsedTimer t;
    t.start();
    run();
    return t.nsecsElapsed() / 1e6;
}

void BM_LineCodecAgainstBase64(benchmark::State &state)
{
    double codec = 0, base64 = 0;
    for (auto _ : state) {
        codec += msOf([] {
            for (const QString &t : texts())
                benchmark::DoNotOptimize(decodeLine(encodeLine(t)));
        });
        base64 += msOf([] {
            for (const QString &t : texts())
                benchmark::DoNotOptimize(QString::fromUtf8(QByteArray::fromBase64(t.toUtf8().toBase64())));
        });
    }
    state.counters["codec_ms"] = codec / state.iterations();
    state.counters["base64_ms"] = base64 / state.iterations();
    state.counters["ratio"] = codec / base64;
}

void BM_LineSplittingAgainstBase64(benchmark::State &state)
{
    double split = 0, base64 = 0;
    const QByteArray &bytes = stream();
    for (auto _ : state) {
        split += msOf([&bytes] {
            QByteArray buffer;
            int lines = 0;
            for (int at = 0; at < bytes.size(); at += kPiece)
                lines += previewer::LuTCPSocket::takeLines(buffer, bytes.mid(at, kPiece)).size();
            benchmark::DoNotOptimize(lines);
        });
        base64 += msOf([&bytes] { benchmark::DoNotOptimize(QByteArray::fromBase64(bytes.toBase64())); });
    }
    state.counters["split_ms"] = split / state.iterations();
    state.counters["base64_ms"] = base64 / state.iterations();
    state.counters["ratio"] = split / base64;
}

} // namespace

BENCHMARK(BM_LineCodecAgainstBase64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineSplittingAgainstBase64)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    LumoSettings::setFilePath(QCoreApplication::applicationDirPath() + QStringLiteral("/lumo.ini"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
