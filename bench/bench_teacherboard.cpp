// The teacher's whiteboard host and page images: getPageTrails of one page of
// n strokes (each turned into the board form) against QJsonDocument parsing
// and serialising the same texts alone; and a window of a 1536 x 8000 page cut
// by GetOffsetImage against a bare QImage::copy of the same rectangle.
#include "BenchSupport.h"
#include "FakeSocketCtrl.h"
#include "GetOffsetImage.h"
#include "MiniWhiteBoardCtrl.h"
#include "SettingFile.h"
#include "teacher/core/SocketHandler.h"
#include "teacher/core/StudentData.h"
#include "classroom/core/TemporaryParameter.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

namespace {

QStringList strokes(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i) {
        // The points go in as one flat list, x and y in turn, so 16 points make 32 numbers. For i
        // = 98 it begins 100001, 200000, 101001, 200500.
        QJsonArray points;
        for (int p = 0; p < 16; ++p) {
            points.append(100000 + p * 1000 + i % 97);
            points.append(200000 + p * 500);
        }
        const QJsonObject content{{"dockId", "000000"}, {"pageId", "0"}, {"color", "ff0000"},
                                  {"width", 2000},      {"type", 1},      {"pts", points}};
        const QJsonObject o{{"cmd", "trail"}, {"content", content}, {"lid", "9001"},
                            {"sn", i + 1},    {"uid", "20002"},     {"v", 1}};
        out.append(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    }
    return out;
}

// The reference does a full round trip per text, UTF-8 conversion included, because the measured
// call also has to deliver text in another form and not just read it.
void BM_ParseAndSerialise(benchmark::State &state)
{
    const QStringList texts = strokes(int(state.range(0)));
    for (auto _ : state)
        for (const QString &t : texts)
            benchmark::DoNotOptimize(QJsonDocument::fromJson(t.toUtf8()).toJson(QJsonDocument::Compact));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_GetPageTrails(benchmark::State &state)
{
    QTemporaryDir dir;
    SettingFile settings(dir.filePath(QStringLiteral("stuconfig.ini")));
    // Each object here is handed the address of an earlier one: the record takes the settings, the
    // engine takes the record and the parameters. Locals are destroyed in reverse, so the engine
    // goes first; keep this order of declaration.
    StudentData record(&settings);
    record.currentUserId = QStringLiteral("10001");
    record.liveroomId = QStringLiteral("9001");
    record.midHeight = 540;
    TemporaryParameter parameters;
    SocketHandler engine(&record, &parameters, QString());
    engine.bindSocketPlugin(new FakeSocketCtrl, QStringLiteral("in-process"));
    for (const QString &t : strokes(int(state.range(0))))
        engine.readMessage(t);
    // The page was filled once, before the clock started. The loop reads that same page again and
    // again, so the cost of readMessage is not part of the result.
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.whiteBoard()->getPageTrails());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

QImage page()
{
    // A QImage made from a size starts with undefined pixels, hence the fill. At 4 bytes a pixel
    // the page takes 1536 x 8000 x 4 = 49,152,000 bytes.
    QImage image(1536, 8000, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

void BM_BareCopy(benchmark::State &state)
{
    const QImage image = page();
    // Rows 2700 to 3239 lie inside the 8000 rows, so copy has no outside area to fill. It moves
    // 1536 x 540 x 4 = 3,317,760 bytes.
    for (auto _ : state)
        benchmark::DoNotOptimize(image.copy(0, 2700, 1536, 540));
}

void BM_OffsetWindow(benchmark::State &state)
{
    GetOffsetImage::Variant variant;
    variant.unclampedWindow = true;
    GetOffsetImage images(variant);
    images.setLayout({1536, 540, 1920, 1080});
    images.setImage(page());
    for (auto _ : state) {
        // An offset of 5.0 at a window height of 540 puts the top at row 2700, the rectangle
        // BM_BareCopy cuts. Change the offset, the layout or that rectangle together, or the two
        // times stop being comparable.
        images.getOffSetImage(5.0);
        benchmark::DoNotOptimize(images.currentSlice());
    }
}

} // namespace

BENCHMARK(BM_ParseAndSerialise)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetPageTrails)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OffsetWindow)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QGuiApplication is constructed, so the variable has to be
    // set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Drops Qt's log output, so that console writes do not count towards the engine's time.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    benchmark::Initialize(&argc, argv);
    bench_support::RunTimes runs;
    benchmark::RunSpecifiedBenchmarks(&runs);
    for (const int n : {1000, 10000}) {
        const std::string size = "/" + std::to_string(n);
        const double reference = runs.time("BM_ParseAndSerialise" + size);
        const double pages = runs.time("BM_GetPageTrails" + size);
        const std::string figure = "grouplead: getPageTrails of " + std::to_string(n) + " strokes";
        // The two runs are divided at the same n; -1 stands in when either time is not positive,
        // which also avoids dividing by zero.
        bench_support::printRatio(figure.c_str(), reference > 0 && pages > 0 ? pages / reference : -1,
                                  "parsing and serialising the same texts", "<= 2, flat");
    }
    benchmark::Shutdown();
    return 0;
}
