// Packing and unpacking long-link packets against a plain memcpy of the same
// bytes. The largest size is the biggest packet the format allows (1 MiB).
#include "BenchSupport.h"
#include "LinkBuffer.h"
#include "LongLinkPacker.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Times packing and unpacking a long-link packet, with one plain copy as the yardstick; each
// benchmark runs for every entry of kSizes, which arrives as state.range(0). Inputs are built
// before the timed loops, so the loops hold only the work being compared. Throughput counts header
// plus body bytes in all three. main then looks up the times by benchmark name and size, and
// divides each packet time by the copy's time for the same size.
size_t bodySize(const benchmark::State &state)
{
    return static_cast<size_t>(state.range(0));
}

// Body lengths, in the same order as sizeNames in main. The last one leaves room for the header,
// so header plus body comes to exactly kMaxPacketLength.
const int64_t kSizes[] = {100, 10 * 1024, int64_t(LongLinkPacker::kMaxPacketLength - LongLinkPacker::kHeaderLength)};

void sizes(benchmark::internal::Benchmark *b)
{
    for (int64_t size : kSizes)
        b->Arg(size);
}

void BM_Pack(benchmark::State &state)
{
    const std::vector<char> payload(bodySize(state), 'p');
    const LinkBuffer body = LinkBuffer::view(payload.data(), payload.size());
    LongLinkPacker *packer = LongLinkPacker::instance();
    for (auto _ : state) {
        // A new output buffer each round, so its setup and release count in the time, like the
        // new[] in BM_Memcpy.
        LinkBuffer out;
        packer->pack(1001, 7, body, LinkBuffer(), out, nullptr);
        benchmark::DoNotOptimize(out.ptr());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(payload.size() + LongLinkPacker::kHeaderLength));
}

void BM_Unpack(benchmark::State &state)
{
    const std::vector<char> payload(bodySize(state), 'u');
    LinkBuffer packet;
    LongLinkPacker *packer = LongLinkPacker::instance();
    // Packed once, outside the loop: each round unpacks the same bytes.
    packer->pack(1001, 0, LinkBuffer::view(payload.data(), payload.size()), LinkBuffer(), packet, nullptr);
    const LinkBuffer in = LinkBuffer::view(packet.ptr(), packet.length());
    for (auto _ : state) {
        uint32_t cmd = 0;
        uint32_t seq = 0;
        size_t length = 0;
        LinkBuffer body;
        LinkBuffer extension;
        const int rc = packer->longlink_unpack(in, cmd, seq, length, body, extension, nullptr);
        if (rc != 0)
            state.SkipWithError("unpack failed");
        benchmark::DoNotOptimize(body.ptr());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(packet.length()));
}

// The reference line: one allocation and one copy of a packet's bytes.
void BM_Memcpy(benchmark::State &state)
{
    const std::vector<char> source(bodySize(state) + LongLinkPacker::kHeaderLength, 'm');
    for (auto _ : state) {
        std::unique_ptr<char[]> copy(new char[source.size()]);
        std::memcpy(copy.get(), source.data(), source.size());
        benchmark::DoNotOptimize(copy.get());
        // Makes the compiler treat the copied bytes as read, so it cannot drop the memcpy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}

} // namespace

BENCHMARK(BM_Memcpy)->Apply(sizes);
BENCHMARK(BM_Pack)->Apply(sizes);
BENCHMARK(BM_Unpack)->Apply(sizes);

int main(int argc, char **argv)
{
    return bench_support::runWithRatios(argc, argv, [](const bench_support::RunTimes &runs) {
        const char *sizeNames[] = {"100 B body", "10 KiB body", "the largest packet (1 MiB)"};
        const std::pair<const char *, const char *> steps[] = {{"BM_Pack", "packing"}, {"BM_Unpack", "unpacking"}};
        for (int i = 0; i < 3; ++i) {
            // Must match the suffix the benchmark library adds for an argument: the middle size
            // gives "/10240", so the names looked up are "BM_Pack/10240" and "BM_Memcpy/10240".
            const std::string arg = "/" + std::to_string(kSizes[i]);
            for (const auto &step : steps) {
                const std::string figure = std::string("long-link ") + step.second + ", " + sizeNames[i];
                const double ratio = bench_support::ratioOf(runs.time(step.first + arg), runs.time("BM_Memcpy" + arg));
                bench_support::printRatio(figure.c_str(), ratio, "memcpy of the same bytes", "reported");
            }
        }
    });
}
