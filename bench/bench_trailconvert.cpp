// Turning a 10,000-line trail text into the replay file (decode the UTF-8
// lines, encode each, write the data stream) against reading and writing the
// same bytes unchanged. Counters: ms of each and ratio (convert / copy).
#include "BenchSupport.h"
#include "LuLessonManagerAdapter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

constexpr int kLines = 10000;

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString path(const char *name)
{
    return folder().path() + QLatin1Char('/') + QLatin1String(name);
}

// Trail lines as the platform sends them: compact JSON, CRLF, some Chinese text.
void writeTrail()
{
    QFile text(path("3.txt"));
    text.open(QIODevice::WriteOnly);
    for (int i = 0; i < kLines; ++i) {
        QByteArray line = R"({"cmd":"trail","sn":)" + QByteArray::number(i) + R"(,"content":{"pts":[)";
        for (int p = 0; p < 20; ++p)
            line += QByteArray::number(100000 + p * 3000 + i % 1000) + (p < 19 ? "," : "");
        line += i % 100 == 0 ? R"(],"text":"第)" + QByteArray::number(i) + R"(页"}})" : QByteArray("]}}");
        text.write(line + "\r\n");
    }
}

double msOf(const std::function<void()> &run)
{
    QElapsedTimer t;
    t.start();
    run();
    return t.nsecsElapsed() / 1e6;
}

void BM_ConvertAgainstCopy(benchmark::State &state)
{
    double convert = 0, copy = 0;
    for (auto _ : state) {
        convert += msOf([] { LuLessonManagerAdapter::convertTrailFile(path("3.txt"), path("3.encrypt")); });
        copy += msOf([] {
            QFile in(path("3.txt"));
            QFile out(path("3.copy"));
            in.open(QIODevice::ReadOnly);
            out.open(QIODevice::WriteOnly | QIODevice::Truncate);
            out.write(in.readAll());
        });
    }
    state.counters["convert_ms"] = convert / state.iterations();
    state.counters["copy_ms"] = copy / state.iterations();
    state.counters["ratio"] = convert / copy;
}

} // namespace

BENCHMARK(BM_ConvertAgainstCopy)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    writeTrail();
    return bench_support::runWithRatios(argc, argv, [](const bench_support::RunTimes &runs) {
        bench_support::printRatio("home replay file from a 10,000-line trail", runs.counter("BM_ConvertAgainstCopy", "ratio"),
                                  "reading and writing the same bytes", "reported");
    });
}
