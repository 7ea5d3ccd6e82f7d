// The teacher's video tile: 640 x 480 frames as the audio/video stand-in makes
// them (a plain picture with the uid drawn in), handed on by AudioVideoCenter
// to a 230 x 133 VideoRender of that uid, against QImage::scaled of the same
// frames to the same cover size alone. Reports the time per frame and the
// ratio; at 30 frames per second a frame may take at most 33 ms.
#include "AudioVideoCenter.h"
#include "VideoRender.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <vector>

namespace {

std::vector<QImage> frames(int n)
{
    std::vector<QImage> out;
    for (int i = 0; i < n; ++i) {
        QImage f(640, 480, QImage::Format_RGB32);
        f.fill(QColor::fromHsv((i * 12) % 360, 160, 200));
        QPainter p(&f);
        p.setPen(Qt::white);
        p.setFont(QFont(QStringLiteral("Sans"), 48));
        p.drawText(f.rect(), Qt::AlignCenter, QStringLiteral("17"));
        out.push_back(f);
    }
    return out;
}

void BM_FramesThroughCenterIntoTile(benchmark::State &state)
{
    AudioVideoCenter *center = AudioVideoCenter::getInstance();
    VideoRender tile;
    tile.setSize(QSizeF(230, 133));
    tile.setImageId(QStringLiteral("17"));
    const std::vector<QImage> in = frames(30);
    size_t i = 0;
    for (auto _ : state) {
        emit center->renderVideoFrameImage(17, in[i++ % in.size()], 0);
        benchmark::DoNotOptimize(tile.currentImage().constBits());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ScaledAlone(benchmark::State &state)
{
    const std::vector<QImage> in = frames(30);
    size_t i = 0;
    for (auto _ : state) {
        const QImage out = in[i++ % in.size()].scaled(QSize(230, 133), Qt::KeepAspectRatioByExpanding,
                                                     Qt::FastTransformation);
        benchmark::DoNotOptimize(out.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}

struct Times : benchmark::ConsoleReporter
{
    double tile = 0, scaled = 0;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) {
            const double ns = r.GetAdjustedRealTime();
            if (r.benchmark_name().find("BM_FramesThroughCenterIntoTile") == 0)
                tile = ns;
            else if (r.benchmark_name().find("BM_ScaledAlone") == 0)
                scaled = ns;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

BENCHMARK(BM_FramesThroughCenterIntoTile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScaledAlone)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Times times;
    benchmark::RunSpecifiedBenchmarks(&times);
    if (times.scaled > 0) {
        std::printf("RATIO frame into the tile through AudioVideoCenter | %.2f | QImage::scaled alone | "
                    "time per frame %.1f us (30 per second leave 33333 us)\n",
                    times.tile / times.scaled, times.tile);
    }
    benchmark::Shutdown();
    return 0;
}
