// Channel A's conversion of I420 frames to RGB888, against libyuv's
// I420ToARGB, against the plain table loop it equals, and against a copy of
// the RGB888 bytes it writes. Prints the ratios at the end.
#include "BenchSupport.h"

#include <YuvRgbTable.h>

#include <benchmark/benchmark.h>
#include <libyuv.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The planes are packed without padding, so callers pass the width as the luma stride and (width +
// 1) / 2 as the chroma stride. Chroma rounds up in both directions so an odd size keeps its last
// column and row; 1280x720 gives 921,600 luma bytes and 230,400 in each chroma plane.
struct Frame
{
    Frame(int w, int h)
        : width(w), height(h), y(size_t(w) * h), u(size_t((w + 1) / 2) * ((h + 1) / 2)), v(u.size())
    {
        // The casts wrap modulo 256, so each run gets the same varied bytes: y[37] is 259 - 256 =
        // 3, and v[52] is 255 - 260, which becomes 251.
        for (size_t i = 0; i < y.size(); ++i)
            y[i] = uint8_t(i * 7);
        for (size_t i = 0; i < u.size(); ++i) {
            u[i] = uint8_t(i * 3);
            v[i] = uint8_t(255 - i * 5);
        }
    }
    int width;
    int height;
    // u must stay declared before v, because the constructor sizes v from u.size().
    std::vector<uint8_t> y, u, v;
};

void BM_TableToRgb888(benchmark::State &state)
{
    const Frame f(int(state.range(0)), int(state.range(1)));
    // Kept outside the loop, so storage left in it by one pass can serve the next.
    QByteArray out;
    const int cw = (f.width + 1) / 2;
    for (auto _ : state) {
        YuvRgbTable::toRgb888(f.width, f.height, f.y.data(), f.width, f.u.data(), cw, f.v.data(), cw, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * f.width * f.height * 3);
}

void BM_TableLoopToRgb888(benchmark::State &state)
{
    const Frame f(int(state.range(0)), int(state.range(1)));
    QByteArray out;
    const int cw = (f.width + 1) / 2;
    for (auto _ : state) {
        YuvRgbTable::toRgb888ByTable(f.width, f.height, f.y.data(), f.width, f.u.data(), cw, f.v.data(), cw, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * f.width * f.height * 3);
}

void BM_LibyuvI420ToARGB(benchmark::State &state)
{
    const Frame f(int(state.range(0)), int(state.range(1)));
    std::vector<uint8_t> out(size_t(f.width) * f.height * 4);
    const int cw = (f.width + 1) / 2;
    for (auto _ : state) {
        libyuv::I420ToARGB(f.y.data(), f.width, f.u.data(), cw, f.v.data(), cw, out.data(), f.width * 4, f.width,
                           f.height);
        benchmark::DoNotOptimize(out.data());
    }
    // Four bytes a pixel here against three elsewhere, so the printed byte rates are not directly
    // comparable; the ratios in main use times instead.
    state.SetBytesProcessed(int64_t(state.iterations()) * f.width * f.height * 4);
}

void BM_MemcpyRgb888(benchmark::State &state)
{
    const size_t bytes = size_t(state.range(0)) * size_t(state.range(1)) * 3;
    std::vector<uint8_t> src(bytes, 1), dst(bytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::DoNotOptimize(dst.data());
        // Makes the compiler assume the copied bytes are read, so it cannot drop the repeated
        // memcpy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// Keeps the console output and remembers each run's time per iteration.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // Aggregates such as means and failed runs are left out. Repetitions under one name
            // overwrite each other, so the last one stays.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times[run.benchmark_name()] = run.GetAdjustedCPUTime();
        }
    }
    std::map<std::string, double> times;
};

} // namespace

// The arguments become part of the run's name, as in BM_TableToRgb888/640/480. main looks times up
// by that name, so sizes must change in both places.
BENCHMARK(BM_TableToRgb888)->Args({640, 480})->Args({1280, 720});
BENCHMARK(BM_TableLoopToRgb888)->Args({640, 480})->Args({1280, 720});
BENCHMARK(BM_LibyuvI420ToARGB)->Args({640, 480})->Args({1280, 720});
BENCHMARK(BM_MemcpyRgb888)->Args({640, 480})->Args({1280, 720});

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char *size : {"640/480", "1280/720"}) {
        // A run that was filtered out or failed has no entry, and operator[] then yields 0; the
        // check below skips that size instead of dividing by zero.
        const double table = reporter.times[std::string("BM_TableToRgb888/") + size];
        const double yuv = reporter.times[std::string("BM_LibyuvI420ToARGB/") + size];
        const double loop = reporter.times[std::string("BM_TableLoopToRgb888/") + size];
        const double copy = reporter.times[std::string("BM_MemcpyRgb888/") + size];
        if (table > 0 && yuv > 0 && copy > 0 && loop > 0) {
            std::printf("%s: conversion / libyuv I420ToARGB = %.2f, table loop / libyuv = %.2f, "
                        "conversion / memcpy = %.2f\n",
                        size, table / yuv, loop / yuv, table / copy);
            bench_support::printRatio((std::string("I420 to RGB ") + size).c_str(), table / yuv, "libyuv I420ToARGB",
                                      "<= 1.5");
        }
    }
    benchmark::Shutdown();
    return 0;
}
