/*
 * Times the bit buffer, the string formatting and parsing helpers and the random generator, each
 * in a benchmark of its own that shares no state with the others. Results go through
 * DoNotOptimize, so the compiler cannot drop the work being timed.
 */
#include "Framework/Util/Buffer.h"
#include "Framework/Util/MersenneTwister.h"
#include "Framework/Util/StringUtil.h"

#include <benchmark/benchmark.h>

namespace {

// A demo-style stream: single flags and small fields between whole bytes.
void BM_BufferBitWrites(benchmark::State& state) {
    for (auto _ : state) {
        // A new buffer for each pass, so its construction, growth and release are part of the
        // time.
        Kit::Buffer buffer;
        for (int i = 0; i < 1000; ++i) {
            buffer.WriteBits(i & 1, 1);
            buffer.WriteBits(i, 5);
            buffer.WriteByte(static_cast<uint8_t>(i));
        }
        benchmark::DoNotOptimize(buffer.GetData());
    }
    // Items are single writes: 1000 rounds of three calls, 3000 a pass.
    state.SetItemsProcessed(state.iterations() * 3000);
}
BENCHMARK(BM_BufferBitWrites);

void BM_BufferBitReads(benchmark::State& state) {
    // Filled once before the timed loop, so only reading is measured.
    Kit::Buffer buffer;
    for (int i = 0; i < 1000; ++i) {
        buffer.WriteBits(i & 1, 1);
        buffer.WriteInt32(i);
    }
    for (auto _ : state) {
        // Without the rewind, the second pass would start where the first stopped.
        buffer.SeekToStart();
        int sum = 0;
        for (int i = 0; i < 1000; ++i)
            sum += buffer.ReadBits(1, false) + buffer.ReadInt32();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_BufferBitReads);

void BM_FormatStringShort(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Kit::FormatString("%s: %d/%d", "IMAGE_BUTTON", 12, 34));
}
BENCHMARK(BM_FormatStringShort);

void BM_FormatStringLong(benchmark::State& state) {
    std::string text(static_cast<size_t>(state.range(0)), 'x');
    for (auto _ : state)
        benchmark::DoNotOptimize(Kit::FormatString("<%s>", text.c_str()));
}
// The result is two characters longer than the argument: 402 and 20002.
BENCHMARK(BM_FormatStringLong)->Arg(400)->Arg(20000);

void BM_FormatStringW(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Kit::FormatStringW(L"%ls(%d,%d)", L"mirel_command", 3, 4));
}
BENCHMARK(BM_FormatStringW);

void BM_TryStringToInt(benchmark::State& state) {
    const std::string texts[] = {"12345", "-77", "0x1F2E", "bad1"};
    // One iteration parses all four texts, so the time shown is for four calls.
    for (auto _ : state) {
        int value = 0;
        for (const auto& text : texts)
            benchmark::DoNotOptimize(Kit::TryStringToInt(text, value));
    }
}
BENCHMARK(BM_TryStringToInt);

void BM_MersenneTwister(benchmark::State& state) {
    // Seeded outside the loop; each iteration takes the next number of one running sequence.
    Kit::MersenneTwister mt(5489);
    for (auto _ : state)
        benchmark::DoNotOptimize(mt.Next());
}
BENCHMARK(BM_MersenneTwister);

} // namespace
