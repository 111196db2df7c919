// Archive read throughput (read with pread and unscrambled in place) against a plain
// memcpy of the same bytes, the scrambler's forms one by one, and decoding of
// 1024×768 PNG and JPEG images. The ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "Common/Ratios.h"
#include "Fixtures/FileFixtures.h"
#include "Framework/Files/ImageLib.h"
#include "Framework/Files/PakBuilder.h"
#include "Framework/Files/PakInterface.h"
#include "Framework/Files/PakScrambler.h"

using namespace Kit;

namespace {

// Sets archive reading, memcpy and the forms of the scrambler against each other over one shared
// set of bytes. LargeArchive generates the entries, packs them, mounts the result and keeps the
// plain bytes too. Archive() builds it on first use, and its callers fetch it before their timed
// loops, so the set-up is not measured. The image benchmarks use none of this: they decode sample
// files held in memory through a handle opened anew in each pass.
constexpr int kEntries = 64;
constexpr size_t kEntrySize = 256 * 1024;

// A 16 MB archive of 64 entries, added once to its own layer instance.
struct LargeArchive {
    // Declared before pak, so it is destroyed after it: the folder outlasts the interface that
    // reads the archive written there.
    Fixtures::TempFolder folder;
    PakInterface pak;
    std::vector<std::string> names;
    std::vector<std::vector<uint8_t>> plain;

    LargeArchive() {
        PakBuilder builder;
        for (int i = 0; i < kEntries; ++i) {
            std::vector<uint8_t> data(kEntrySize);
            // The bytes follow from the position and the entry number, cut to eight bits: byte 10
            // of entry 2 is 10 * 31 + 2 = 312, stored as 56. Neighbouring entries therefore differ
            // at each position.
            for (size_t j = 0; j < data.size(); ++j)
                data[j] = uint8_t(j * 31 + size_t(i));
            names.push_back("Data\\Bench\\entry" + std::to_string(i) + ".bin");
            builder.AddEntry(names.back(), data);
            // Moved only after AddEntry has had the bytes, since data must not be read after this.
            plain.push_back(std::move(data));
        }
        pak.AddPakFile(folder.Write("bench.pak", builder.Build()));
    }
};

LargeArchive& Archive() {
    static LargeArchive archive;
    return archive;
}

void BM_ReadEveryArchiveEntry(benchmark::State& state) {
    LargeArchive& archive = Archive();
    std::vector<uint8_t> buffer(kEntrySize);
    for (auto _ : state) {
        for (const std::string& name : archive.names) {
            PakHandle* handle = archive.pak.FOpen(name.c_str(), "rb");
            archive.pak.FRead(buffer.data(), 1, buffer.size(), handle);
            archive.pak.FClose(handle);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    // One pass covers 64 * 262,144 = 16,777,216 bytes. The 64-bit casts matter, as 128 passes
    // already exceed a 32-bit int.
    state.SetBytesProcessed(int64_t(state.iterations()) * kEntries * int64_t(kEntrySize));
}
BENCHMARK(BM_ReadEveryArchiveEntry);

void BM_MemcpySameBytes(benchmark::State& state) {
    LargeArchive& archive = Archive();
    std::vector<uint8_t> buffer(kEntrySize);
    for (auto _ : state) {
        for (const auto& data : archive.plain)
            std::memcpy(buffer.data(), data.data(), data.size());
        // Nothing reads the copied bytes, so these two calls keep the compiler from dropping the
        // copies as dead work.
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kEntries * int64_t(kEntrySize));
}
BENCHMARK(BM_MemcpySameBytes);

// Unscrambling the same bytes with one form of the block loop, entry by entry.
void BM_Unscramble(benchmark::State& state, PakScrambleForm form) {
    // The forms below are registered on each machine, so this test has to come before the first
    // call that would run one.
    if (!PakScrambleFormAvailable(form)) {
        state.SkipWithError("not available on this machine");
        return;
    }
    LargeArchive& archive = Archive();
    std::vector<uint8_t> buffer(kEntrySize);
    for (auto _ : state) {
        for (const auto& data : archive.plain) {
            // A fresh key state for each entry, so that none continues from where the previous one
            // ended.
            PakKeyState key;
            PakScrambleWith(form, data.data(), buffer.data(), data.size(), key);
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kEntries * int64_t(kEntrySize));
}
// The second argument becomes part of the registered name, here BM_Unscramble/Scalar, which the
// ratios at the end refer to.
BENCHMARK_CAPTURE(BM_Unscramble, Scalar, PakScrambleForm::Scalar);
BENCHMARK_CAPTURE(BM_Unscramble, Sse2, PakScrambleForm::Sse2);
BENCHMARK_CAPTURE(BM_Unscramble, Avx2, PakScrambleForm::Avx2);
BENCHMARK_CAPTURE(BM_Unscramble, Avx512, PakScrambleForm::Avx512);

const Fixtures::Bytes& SampleImage(bool png) {
    // Both files are encoded from these pixels on the first call, whichever is asked for, so
    // pixels has to stay ahead of them.
    static const std::vector<uint32_t> pixels = Fixtures::Pattern(1024, 768, true);
    static const Fixtures::Bytes pngBytes = Fixtures::MakePNG(1024, 768, pixels, Fixtures::PngKind::RGBA8);
    static const Fixtures::Bytes jpegBytes = Fixtures::MakeJPEG(1024, 768, pixels, false);
    return png ? pngBytes : jpegBytes;
}

void Decode(benchmark::State& state, bool png) {
    const Fixtures::Bytes& bytes = SampleImage(png);
    for (auto _ : state) {
        PakHandle* file = GetSharedPakInterface().OpenMemory(bytes.data(), bytes.size());
        std::unique_ptr<ImageLib::Image> image(png ? ImageLib::ReadPNG(file) : ImageLib::ReadJPEG(file));
        // Closed before the result is tested, so a failed decode releases its handle too.
        ClosePakOrDiskFile(file);
        if (!image)
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(image.get());
    }
    // The items are pixels, 786,432 for each image decoded.
    state.SetItemsProcessed(int64_t(state.iterations()) * 1024 * 768);
}

void BM_DecodePNG1024x768(benchmark::State& state) {
    Decode(state, true);
}
void BM_DecodeJPEG1024x768(benchmark::State& state) {
    Decode(state, false);
}
BENCHMARK(BM_DecodePNG1024x768)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJPEG1024x768)->Unit(benchmark::kMillisecond);

} // namespace

// These strings repeat the registered benchmark names, so renaming a function or a capture means
// changing them here as well.
KIT_BENCH_RATIO("archive read / memcpy", "BM_ReadEveryArchiveEntry", "BM_MemcpySameBytes");
KIT_BENCH_RATIO("unscramble, one block at a time / memcpy", "BM_Unscramble/Scalar", "BM_MemcpySameBytes");
KIT_BENCH_RATIO("unscramble, SSE2 / memcpy", "BM_Unscramble/Sse2", "BM_MemcpySameBytes");
KIT_BENCH_RATIO("unscramble, AVX2 / memcpy", "BM_Unscramble/Avx2", "BM_MemcpySameBytes");
KIT_BENCH_RATIO("unscramble, AVX-512 / memcpy", "BM_Unscramble/Avx512", "BM_MemcpySameBytes");
