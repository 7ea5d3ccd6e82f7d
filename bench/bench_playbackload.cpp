// Loading a record file of 50,000 lines (text lines, and the scrambled data
// stream form) against reading its lines alone. Counters: ms of each, and
// ratio (load / read) per form.
#include "BenchSupport.h"
#include "PlaybackLesson.h"
#include "ScrambleFrame.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <functional>

namespace {

// Writes one generated lesson to a temporary folder in two forms, then times a full PlaybackLesson
// load of each form against only reading its lines. Both benchmarks go through loadAgainstRead,
// which leaves its results in counters that main fetches by benchmark name. The files must exist
// before the benchmarks run, so main calls writeFiles first.
constexpr int kLines = 50000;

// One folder for the whole run, created on the first call and removed with its files when the
// static is destroyed at exit.
QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A lesson of two segments: mostly strokes, some pointer and page records.
QStringList lessonLines()
{
    QStringList lines;
    qint64 ts = 1000;
    for (int i = 0; i < kLines; ++i) {
        QJsonObject o{{"sn", i}, {"v", 1}, {"lid", "9001"}, {"uid", "2002"}, {"ts", ts}};
        // Tested before the page case because 0 and 25000 are also multiples of 50 and would
        // otherwise become page records, leaving the lesson without its two starts.
        if (i == 0 || i == kLines / 2) {
            o.insert("cmd", "start");
            o.insert("content", QJsonObject{{"num", i == 0 ? 1 : 2}});
        } else if (i % 50 == 0) {
            o.insert("cmd", "page");
            o.insert("content", QJsonObject{{"type", 1}, {"pageNo", i / 50 % 7}});
        } else {
            QJsonArray pts;
            for (int p = 0; p < 20; ++p)
                pts.append(100000 + p * 3000 + i % 1000);
            o.insert("cmd", "trail");
            o.insert("content", QJsonObject{{"pts", pts}, {"color", "ff0000"}, {"width", 2000}, {"type", 1}});
        }
        lines.append(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
        ts += 140;
    }
    return lines;
}

void writeFiles()
{
    const QStringList lines = lessonLines();
    QFile text(folder().path() + QStringLiteral("/2.txt"));
    text.open(QIODevice::WriteOnly);
    text.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    QFile stream(folder().path() + QStringLiteral("/2.dat"));
    stream.open(QIODevice::WriteOnly);
    // The data stream marks off the items itself, so no newline goes between them as in the text
    // file. Both files are closed, and so flushed, when the function returns.
    QDataStream out(&stream);
    for (const QString &line : lines)
        out << encodeLine(line);
}

double msOf(const std::function<void()> &run)
{
    QElapsedTimer t;
    t.start();
    run();
    return t.nsecsElapsed() / 1e6;
}

// The protocol picks the reader for the yardstick as well as the load: 1 reads the data stream
// form, other values read text. It has to fit the file's form.
void loadAgainstRead(benchmark::State &state, const QString &file, int protocol)
{
    const QString path = folder().path() + QLatin1Char('/') + file;
    double load = 0, read = 0;
    for (auto _ : state) {
        load += msOf([&] {
            // A new lesson each round, so no load starts with records from the one before.
            PlaybackLesson lesson;
            lesson.load(folder().path(), file, protocol);
            benchmark::DoNotOptimize(lesson.totalTime);
        });
        read += msOf([&] {
            const QStringList lines = protocol == 1 ? PlaybackLesson::readEncryptedLines(path)
                                                    : PlaybackLesson::readTextLines(path);
            benchmark::DoNotOptimize(lines.size());
        });
    }
    state.counters["load_ms"] = load / state.iterations();
    state.counters["read_ms"] = read / state.iterations();
    // The totals can be divided directly, as both cover the same number of rounds: 300 ms against
    // 200 ms over two rounds is 150 against 100 per round, ratio 1.5 either way.
    state.counters["ratio"] = load / read;
}

void BM_LoadTextLines(benchmark::State &state)
{
    loadAgainstRead(state, QStringLiteral("2.txt"), 2);
}

void BM_LoadDataStream(benchmark::State &state)
{
    loadAgainstRead(state, QStringLiteral("2.dat"), 1);
}

} // namespace

BENCHMARK(BM_LoadTextLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDataStream)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    writeFiles();
    benchmark::Initialize(&argc, argv);
    bench_support::RunTimes runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    using bench_support::printRatio;
    printRatio("record file load, 50,000 lines, text form", runs.counter("BM_LoadTextLines", "ratio"),
               "reading its lines alone", "<= 2");
    printRatio("record file load, 50,000 lines, data stream form", runs.counter("BM_LoadDataStream", "ratio"),
               "reading its lines alone", "<= 2");
    benchmark::Shutdown();
    return 0;
}
