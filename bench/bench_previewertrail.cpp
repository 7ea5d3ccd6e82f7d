// The previewer's recorded trail wrapped into one history reply: 50,000
// message lines (with a version line) through wrapTrail, each line a JSON
// string, against splitting the same text at line feeds and joining the
// lines with commas. Counters: ms of each and ratio (wrap / split and join).
#include "BenchSupport.h"
#include "previewer/services/LuCloudClassManagerAdapter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

namespace {

constexpr int kLines = 50000;

const QByteArray &trail()
{
    static const QByteArray text = [] {
        QByteArray t = "version:3.10.19\n";
        for (int i = 0; i < kLines; ++i) {
            t += QStringLiteral("{2002:%1}#{\"domain\":\"draw\",\"command\":\"trail\",\"content\":{\"color\":\"ff0000\","
                                "\"width\":\"0.003906\",\"trail\":[{\"x\":\"0.%2\",\"y\":\"0.2\"},{\"x\":\"0.3\",\"y\":\"0.%2\"}]}}\n")
                     .arg(1522720600000LL + i)
                     .arg(i % 997, 6, 10, QLatin1Char('0'))
                     .toUtf8();
        }
        return t;
    }();
    return text;
}

void BM_TrailWrapAgainstSplitJoin(benchmark::State &state)
{
    const QByteArray &text = trail();
    double wrap = 0, join = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        int version = 0;
        const QByteArray wrapped = previewer::LuCloudClassManagerAdapter::wrapTrail(text, &version);
        benchmark::DoNotOptimize(wrapped.size());
        wrap += t.nsecsElapsed() / 1e6;

        t.restart();
        const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
        const QByteArray joined = lines.join(QLatin1Char(',')).toUtf8();
        benchmark::DoNotOptimize(joined.size());
        join += t.nsecsElapsed() / 1e6;
    }
    state.counters["wrap_ms"] = wrap / state.iterations();
    state.counters["splitjoin_ms"] = join / state.iterations();
    state.counters["ratio"] = wrap / join;
}

} // namespace

BENCHMARK(BM_TrailWrapAgainstSplitJoin)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench_support::runWithRatios(argc, argv, [](const bench_support::RunTimes &runs) {
        bench_support::printRatio("previewer history reply from a 50,000-line trail",
                                  runs.counter("BM_TrailWrapAgainstSplitJoin", "ratio"),
                                  "splitting and joining the same text", "<= 1.5");
    });
}
