// The previewer's line codec and TCP line splitting against Qt's Base64 of
// the same bytes: encodeLine + decodeLine of 10,000 texts of 1 KiB, and a
// 10 MiB stream of lines fed in 1 KiB pieces; and a complete history reply
// of N trail lines through the message layer onto one page against parsing
// the same texts alone (the ratio must stay flat as N grows). Counters: ms
// of each and ratio.
#include "BenchSupport.h"
#include "previewer/link/LuTCPSocket.h"
#include "previewer/link/SocketHandler.h"
#include "LineCodec.h"
#include "LumoSettings.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace {

// Measures three parts of the previewer's link: the line codec, the splitting of a byte stream
// into lines, and the handling of a complete history reply. Each benchmark times its own work and
// a yardstick on the same data in the same loop, and stores both averages and their ratio as
// counters. The texts and the stream are built on first use and then shared. main reads the
// counters back by benchmark name, and for the history also compares the ratios of its two sizes.
constexpr int kTexts = 10000;
constexpr int kTextBytes = 1024;
constexpr int kStreamBytes = 10 << 20;
constexpr int kPiece = 1024;

// Fills the list on the first call and returns the same list afterwards. The texts are plain
// ASCII, so characters and UTF-8 bytes count the same.
QStringList &texts()
{
    static QStringList list;
    if (list.isEmpty()) {
        for (int i = 0; i < kTexts; ++i) {
            QString t = QStringLiteral("%1#{\"domain\":\"draw\",\"command\":\"trail\",\"content\":{\"trail\":[").arg(i);
            while (t.size() < kTextBytes - 4)
                t += QStringLiteral("{\"x\":0.%1},").arg(i % 997, 6, 10, QLatin1Char('0'));
            // Cuts to 1020 characters, possibly in the middle of an element, and the closing "]}}"
            // brings the text to 1023. The result need not be valid JSON, since these texts are
            // only encoded and decoded here, never parsed.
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
        // Stops after the line that reaches 10 MiB, so the stream ends on a complete line and may
        // be slightly longer than kStreamBytes. The index wraps to the first text if the list runs
        // out.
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
        // Converts to UTF-8 and back around the Base64 step, so that both sides start from a
        // QString and end with one.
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
            // Kept across the pieces of one pass, because a line can begin in one piece and end in
            // a later one. Each pass starts with it empty.
            QByteArray buffer;
            int lines = 0;
            // The last piece may be shorter than kPiece; mid() stops at the end of the bytes.
            for (int at = 0; at < bytes.size(); at += kPiece)
                lines += previewer::LuTCPSocket::takeLines(buffer, bytes.mid(at, kPiece)).size();
            benchmark::DoNotOptimize(lines);
        });
        // The yardstick converts the whole stream in one call, not piece by piece.
        base64 += msOf([&bytes] { benchmark::DoNotOptimize(QByteArray::fromBase64(bytes.toBase64())); });
    }
    state.counters["split_ms"] = split / state.iterations();
    state.counters["base64_ms"] = base64 / state.iterations();
    state.counters["ratio"] = split / base64;
}

// Builds the reply text and also appends each bare body to bodies, so the yardstick can parse
// exactly what the reply carries. The bodies sit in the commands array as strings, not as nested
// objects, so parsing the reply alone leaves them unparsed.
QString historyReply(int lines, QStringList *bodies)
{
    QJsonArray commands;
    for (int i = 0; i < lines; ++i) {
        const QString body = QStringLiteral("{\"domain\":\"draw\",\"command\":\"trail\",\"content\":{\"trail\":"
                                            "[{\"x\":\"0.%1\",\"y\":\"0.5\"},{\"x\":\"0.6\",\"y\":\"0.7\"}],"
                                            "\"width\":\"0.003906\",\"color\":\"ff0000\",\"type\":\"pencil\"}}")
                                 .arg(i % 1000, 6, 10, QLatin1Char('0'));
        bodies->append(body);
        // arg() fills in the line number before the body is appended, so it applies to the prefix
        // only. Numbers start at 1.
        commands.append(QStringLiteral("%1#{10:1522720677947}#").arg(i + 1) + body);
    }
    const QJsonObject o{{"domain", "server"}, {"command", "synchronize"},
                        {"content", QJsonObject{{"state", "complete"}, {"commands", commands}}}};
    return QStringLiteral("16#{10002487:1522720677947}#") + QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

void BM_HistoryAgainstParsing(benchmark::State &state)
{
    QStringList bodies;
    const QString reply = historyReply(int(state.range(0)), &bodies);
    double history = 0, parsing = 0;
    int drawn = 0;
    for (auto _ : state) {
        // A new handler each round, because the page check below expects the lines of one reply
        // only. Creating and connecting it stays outside the timing.
        previewer::SocketHandler handler;
        QObject::connect(&handler, &previewer::SocketHandler::sigDrawPage, [&drawn](const MessageModel &) { ++drawn; });
        history += msOf([&] { handler.readMessage(reply); });
        parsing += msOf([&] {
            // Skips the reply's leading part up to and including the first "}#", leaving the JSON
            // document. The loop after it parses the bodies, which this first parse yields only as
            // strings.
            benchmark::DoNotOptimize(QJsonDocument::fromJson(reply.mid(reply.indexOf(QLatin1String("}#")) + 2).toUtf8()));
            for (const QString &b : bodies)
                benchmark::DoNotOptimize(QJsonDocument::fromJson(b.toUtf8()));
        });
        if (handler.shownPage().msgCount() != int(state.range(0)))
            state.SkipWithError("the history did not land on one page");
    }
    // Both counts cover all rounds of this call, so a missing or an extra draw shows up as a
    // difference in the totals.
    if (drawn != int(state.iterations()))
        state.SkipWithError("the page was not drawn exactly once per reply");
    state.counters["history_ms"] = history / state.iterations();
    state.counters["parse_ms"] = parsing / state.iterations();
    state.counters["ratio"] = history / parsing;
}

} // namespace

// The arguments become part of the names, and main looks up "/1000" and "/10000", so the two
// places must change together.
BENCHMARK(BM_HistoryAgainstParsing)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineCodecAgainstBase64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineSplittingAgainstBase64)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Needs the application object above, since applicationDirPath() depends on it, and comes
    // before the benchmarks so that the path is set when they run.
    LumoSettings::setFilePath(QCoreApplication::applicationDirPath() + QStringLiteral("/lumo.ini"));
    return bench_support::runWithRatios(argc, argv, [](const bench_support::RunTimes &runs) {
        using bench_support::printRatio;
        printRatio("previewer line codec, 10,000 texts of 1 KiB", runs.counter("BM_LineCodecAgainstBase64", "ratio"),
                   "Qt's Base64 of the same bytes", "reported");
        printRatio("previewer line splitting, 10 MiB in 1 KiB pieces", runs.counter("BM_LineSplittingAgainstBase64", "ratio"),
                   "Qt's Base64 of the same bytes", "reported");
        const double small = runs.counter("BM_HistoryAgainstParsing/1000", "ratio");
        const double large = runs.counter("BM_HistoryAgainstParsing/10000", "ratio");
        printRatio("previewer history reply of 10,000 lines onto one page", large, "parsing the same texts", "reported");
        // A quarter more is growth; less is a shared machine's noise.
        printRatio("previewer history reply, its ratio at 10,000 lines over 1,000", bench_support::ratioOf(large, small),
                   "the same ratio at 1,000 lines", "<= 1.25 (must not grow with the history)");
    });
}
