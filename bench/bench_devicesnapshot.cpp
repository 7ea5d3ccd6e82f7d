// One 640x480 preview snapshot of the device test: the per-pixel conversion
// and the JPEG it writes for every frame, against libyuv's I420ToRGB24 with
// the same JPEG. Counters: ms and frames per second of each, and the ratio
// (per-pixel / libyuv).
#include "BenchSupport.h"
#include "I420Snapshot.h"

#include <benchmark/benchmark.h>
#include <libyuv.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QImage>

#include <functional>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct Frame
{
    QByteArray y, u, v;
};

Frame testFrame()
{
    Frame f;
    f.y.resize(kWidth * kHeight);
    f.u.resize(kWidth / 2 * kHeight / 2);
    f.v.resize(kWidth / 2 * kHeight / 2);
    for (int r = 0; r < kHeight; ++r)
        for (int c = 0; c < kWidth; ++c)
            f.y[r * kWidth + c] = char((r * 3 + c * 5) & 0xff);
    for (int i = 0; i < f.u.size(); ++i) {
        f.u[i] = char((i * 7) & 0xff);
        f.v[i] = char(255 - ((i * 11) & 0xff));
    }
    return f;
}

QByteArray jpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

double msOf(const std::function<void()> &run)
{
    QElapsedTimer t;
    t.start();
    run();
    return t.nsecsElapsed() / 1e6;
}

void BM_SnapshotAgainstLibyuv(benchmark::State &state)
{
    const Frame f = testFrame();
    double perPixel = 0, yuv = 0;
    for (auto _ : state) {
        perPixel += msOf([&] {
            const QImage image = devicetest::I420Snapshot::toImage(kWidth, kHeight, kWidth, f.y, kWidth / 2, f.u, kWidth / 2, f.v);
            benchmark::DoNotOptimize(jpeg(image));
        });
        yuv += msOf([&] {
            QImage image(kWidth, kHeight, QImage::Format_RGB888);
            // libyuv's RGB24 is B, G, R in memory; QImage's RGB888 is R, G, B, so U and V swap places.
            libyuv::I420ToRGB24(reinterpret_cast<const uint8_t *>(f.y.constData()), kWidth,
                                reinterpret_cast<const uint8_t *>(f.v.constData()), kWidth / 2,
                                reinterpret_cast<const uint8_t *>(f.u.constData()), kWidth / 2, image.bits(),
                                image.bytesPerLine(), kWidth, kHeight);
            benchmark::DoNotOptimize(jpeg(image));
        });
    }
    const double n = double(state.iterations());
    state.counters["perpixel_ms"] = perPixel / n;
    state.counters["libyuv_ms"] = yuv / n;
    state.counters["perpixel_fps"] = 1000.0 * n / perPixel;
    state.counters["libyuv_fps"] = 1000.0 * n / yuv;
    state.counters["ratio"] = perPixel / yuv;
}

} // namespace

BENCHMARK(BM_SnapshotAgainstLibyuv)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench_support::runWithRatios(argc, argv, [](const bench_support::RunTimes &runs) {
        using bench_support::printRatio;
        printRatio("device-test snapshot 640x480, per-pixel conversion and JPEG",
                   runs.counter("BM_SnapshotAgainstLibyuv", "ratio"), "libyuv I420ToRGB24 and the same JPEG", "reported");
        printRatio("device-test snapshots per second, per-pixel conversion and JPEG",
                   runs.counter("BM_SnapshotAgainstLibyuv", "perpixel_fps"), "absolute", "reported");
    });
}
