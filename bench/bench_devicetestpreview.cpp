// The device-test plug-in's preview path for one 640x480 camera picture:
// the camera surface's conversion, the second red-blue exchange, the JPEG
// written and the previous one deleted, against writing the same JPEG
// alone. Counters: ms and frames per second of each, and the ratio
// (preview path / JPEG alone).
#include "BenchSupport.h"
#include "CameraCapture.h"
#include "LuDeviceTestManager.h"
#include "RtcSimulation.h"
#include "VideoFrameCapture.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QVideoFrame>

#include <functional>

namespace {

double msOf(const std::function<void()> &run)
{
    QElapsedTimer t;
    t.start();
    run();
    return t.nsecsElapsed() / 1e6;
}

QImage cameraPicture()
{
    QImage image(640, 480, QImage::Format_RGB32);
    for (int r = 0; r < image.height(); ++r)
        for (int c = 0; c < image.width(); ++c)
            image.setPixel(c, r, qRgb((c * 3) & 0xff, (r * 5) & 0xff, ((c + r) * 7) & 0xff));
    return image;
}

void BM_PreviewPathAgainstJpegAlone(benchmark::State &state)
{
    // Only the pictures presented here: the test picture's timer stays far off.
    RtcSimulation::instance()->setFrameIntervalMs(100000000);
    LuDeviceTestManager manager;
    manager.setCameraTest(true);
    QAbstractVideoSurface *surface = manager.preview()->surface();
    const QVideoFrame frame(cameraPicture());
    QString last;
    QObject::connect(&manager, &IDeviceTestCtrl::renderVideoImage, [&last](const QString &f) { last = f; });
    const QImage converted = cameraPicture().convertToFormat(QImage::Format_RGB888);
    QTemporaryDir dir;
    const QString alone = dir.filePath(QStringLiteral("alone.jpg"));

    double path = 0, jpeg = 0;
    for (auto _ : state) {
        path += msOf([&] { surface->present(frame); });
        jpeg += msOf([&] {
            QFile::remove(alone);
            benchmark::DoNotOptimize(converted.save(alone));
        });
    }
    if (last.isEmpty())
        state.SkipWithError("no snapshot written");
    manager.stopAllTests();
    const double n = double(state.iterations());
    state.counters["preview_ms"] = path / n;
    state.counters["jpeg_ms"] = jpeg / n;
    state.counters["preview_fps"] = 1000.0 * n / path;
    state.counters["jpeg_fps"] = 1000.0 * n / jpeg;
    state.counters["ratio"] = path / jpeg;
}

} // namespace

BENCHMARK(BM_PreviewPathAgainstJpegAlone)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    return bench_support::runWithRatios(argc, argv, [](const bench_support::RunTimes &runs) {
        using bench_support::printRatio;
        printRatio("device-test plug-in preview of a 640x480 picture", runs.counter("BM_PreviewPathAgainstJpegAlone", "ratio"),
                   "writing the same JPEG alone", "reported");
        printRatio("device-test plug-in previews per second", runs.counter("BM_PreviewPathAgainstJpegAlone", "preview_fps"),
                   "absolute", "reported");
    });
}
