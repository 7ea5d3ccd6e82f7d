// The previewer's way-A frame observer turning I420 frames with padded
// strides into RGB images (each plane read with its own stride), against
// libyuv's I420ToRGB24 of the same planes. Counter: ratio (observer / libyuv).
#include "BenchSupport.h"
#include "previewer/av/AgoraPacketObserver.h"
#include "YuvRgbTable.h"

#include <benchmark/benchmark.h>
#include <libyuv.h>

#include <QByteArray>
#include <QElapsedTimer>

#include <string>
#include <vector>

namespace {

// Strides padded to the next 64 bytes and beyond, as decoders hand them out.
struct Frame
{
    // Both strides are rounded up to a multiple of 64 and then widened again, so no row is tightly
    // packed. A width of 1280 gives yStride 1280 + 64 = 1344 and cStride 640 + 32 = 672. Odd sizes
    // round the chroma planes up, so the last column and row keep their samples.
    Frame(int w, int h)
        : width(w), height(h), yStride((w + 63) / 64 * 64 + 64), cStride(((w + 1) / 2 + 63) / 64 * 64 + 32),
          y(size_t(yStride) * h), u(size_t(cStride) * ((h + 1) / 2)), v(u.size())
    {
        // The fill runs over the padding too, and the cast keeps the low eight bits, so the values
        // wrap at 256.
        for (size_t i = 0; i < y.size(); ++i)
            y[i] = uint8_t(i * 7);
        for (size_t i = 0; i < u.size(); ++i) {
            u[i] = uint8_t(i * 3);
            v[i] = uint8_t(255 - i * 5);
        }
    }
    // The result borrows the vectors' memory. It is valid only while this Frame lives and its
    // planes are not resized.
    RtcAVideoFrame view() const
    {
        RtcAVideoFrame f;
        f.width = width;
        f.height = height;
        f.yStride = yStride;
        f.uStride = cStride;
        f.vStride = cStride;
        f.yBuffer = y.data();
        f.uBuffer = u.data();
        f.vBuffer = v.data();
        return f;
    }
    // Declaration order is initialisation order: the strides must come before the planes sized
    // from them, and u before v, which copies its size.
    int width, height, yStride, cStride;
    std::vector<uint8_t> y, u, v;
};

double observerNs(const Frame &f, int rounds)
{
    const RtcAVideoFrame view = f.view();
    QByteArray buffer;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < rounds; ++i) {
        QImage image = previewer::AgoraPacketObserver::toImage(view, buffer);
        // constBits reads the pixels without detaching; bits could add a deep copy of a shared
        // image to the measured time.
        benchmark::DoNotOptimize(image.constBits());
    }
    return double(t.nsecsElapsed()) / rounds;
}

// Times the table conversion called directly on the planes, so conversion_us can be set beside
// observer_us, which also includes making the QImage.
double tableNs(const Frame &f, int rounds)
{
    QByteArray buffer;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < rounds; ++i) {
        YuvRgbTable::toRgb888(f.width, f.height, f.y.data(), f.yStride, f.u.data(), f.cStride, f.v.data(), f.cStride, buffer);
        benchmark::DoNotOptimize(buffer.constData());
    }
    return double(t.nsecsElapsed()) / rounds;
}

double libyuvNs(const Frame &f, int rounds)
{
    std::vector<uint8_t> out(size_t(f.width) * f.height * 3);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < rounds; ++i) {
        // The output rows are packed, so their stride is exactly three bytes per pixel, 3840 for a
        // width of 1280.
        libyuv::I420ToRGB24(f.y.data(), f.yStride, f.u.data(), f.cStride, f.v.data(), f.cStride, out.data(),
                            f.width * 3, f.width, f.height);
        benchmark::DoNotOptimize(out.data());
    }
    return double(t.nsecsElapsed()) / rounds;
}

void BM_ObserverI420ToRgb(benchmark::State &state)
{
    const Frame f(int(state.range(0)), int(state.range(1)));
    double observer = 0;
    for (auto _ : state)
        observer += observerNs(f, 5);
    // Each benchmark iteration adds an average over five conversions, so dividing by the
    // iterations leaves nanoseconds per frame, the same unit as the reference.
    observer /= state.iterations();
    const double reference = libyuvNs(f, 20);
    state.counters["observer_us"] = observer / 1e3;
    state.counters["libyuv_us"] = reference / 1e3;
    state.counters["conversion_us"] = tableNs(f, 20) / 1e3;
    state.counters["ratio"] = observer / reference;
}

} // namespace

BENCHMARK(BM_ObserverI420ToRgb)->Args({640, 480})->Args({1280, 720})->Unit(benchmark::kMicrosecond);
int main(int argc, char **argv)
{
    return bench_support::runWithRatios(argc, argv, [](const bench_support::RunTimes &runs) {
        for (const char *size : {"640/480", "1280/720"}) {
            std::string figure = std::string("previewer observer I420 to RGB ") + size;
            // Turns the size into its printed form, 640/480 into 640x480. The text before it has
            // no slash, so the first one found is the right one. The lookup below keeps the slash,
            // because the benchmark library joins arguments to the name that way.
            figure.replace(figure.find('/'), 1, "x");
            bench_support::printRatio(figure.c_str(), runs.counter(std::string("BM_ObserverI420ToRgb/") + size, "ratio"),
                                      "libyuv I420ToRGB24", "reported");
        }
    });
}
