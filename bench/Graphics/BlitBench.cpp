// Full-screen (1024 x 768) software drawing in pixels per second: alpha blit,
// additive blit, coloured blit and rectangle fill, each with the AVX2 and the SSE2
// kernels and beside the same operation through pixman; the ratios are printed at
// the end.
#include "Common/Ratios.h"
#include "Framework/Graphics/BlendKernels.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#ifdef KIT_HAVE_PIXMAN
#include <pixman.h>
#endif

using namespace Kit;

namespace {

// Source, destination and pixman buffers all use this one size, so a time per iteration can be
// compared between any two blits or fills here.
constexpr int Width = 1024;
constexpr int Height = 768;
// Computed in 64 bits, because it is multiplied by the iteration count for the items total. It is
// 786,432 pixels, or 3 MB in each 32-bit buffer.
constexpr int64_t Pixels = int64_t(Width) * Height;

enum class Content {
    Sprites,      // opaque shapes with soft edges over transparency, as game art is
    PartialAlpha, // every pixel partly transparent: the blending worst case
    Opaque,       // no partial alpha (additive art)
};

// Builds a full-screen picture in straight (not premultiplied) ARGB. The colour is the same for
// every content: red rises from left to right, green from top to bottom, and blue is a fine XOR
// pattern. Only the alpha depends on the content, so two contents differ in nothing but their
// blending work.
std::vector<uint32_t> MakePixels(Content content) {
    std::vector<uint32_t> pixels(Pixels);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            uint32_t rgb = ((x * 255 / Width) << 16) | ((y * 255 / Height) << 8) | ((x ^ y) & 0xFF);
            uint32_t a;
            switch (content) {
            case Content::Sprites: {
                // Distance from the centre of a 128 x 128 tile, which gives 8 x 6 discs on the
                // screen. Alpha is 255 inside radius 48, falls over the next 8 pixels and is 0
                // from 56 on; at distance 52 it is (56 - 52) * 255 / 8, cut to 127.
                float d = std::hypot((x % 128) - 63.5f, (y % 128) - 63.5f);
                a = d < 48 ? 255 : d < 56 ? static_cast<uint32_t>((56 - d) * 255 / 8) : 0;
                break;
            }
            case Content::PartialAlpha:
                // Stays within 1 to 254, so no pixel is fully transparent or fully opaque and none
                // can be skipped or simply copied. At x = 30, y = 20 the sum is 270, the remainder
                // 16 and the alpha 17.
                a = 1 + (x * 7 + y * 3) % 254;
                break;
            default:
                a = 255;
                break;
            }
            pixels[y * Width + x] = a << 24 | rgb;
        }
    }
    return pixels;
}

// The two pictures of one run, built before the timed loop so that making the pixels is not
// measured.
struct Scene {
    MemoryImage source;
    MemoryImage dest;
    explicit Scene(Content content) {
        std::vector<uint32_t> pixels = MakePixels(content);
        source.SetBits(pixels.data(), Width, Height, true);
        std::vector<uint32_t> screen(Pixels, 0xFF203040);
        dest.SetBits(screen.data(), Width, Height, true); // opaque, like the screen
    }
};

using BlendKernels::InstructionSet;

// Limits the kernels to one instruction set while a benchmark runs; false (and the
// benchmark skipped) when the machine lacks it.
class KernelLimit {
public:
    // The comparison relies on InstructionSet being ordered from the least to the most capable
    // set. When the set is lacking, no limit is applied and the benchmark is marked as skipped;
    // the caller must then check available and return before doing its work.
    KernelLimit(benchmark::State& state, InstructionSet set)
        : available(set <= BlendKernels::BestInstructionSet()) {
        if (available)
            BlendKernels::LimitInstructionSet(set);
        else
            state.SkipWithError("instruction set not available");
    }
    // Sets the limit to Avx2 whatever it was before, even if the constructor applied none, so that
    // one benchmark's limit does not reach the next. Two of these must not be nested: the end of
    // the inner one would also end the outer one's limit.
    ~KernelLimit() { BlendKernels::LimitInstructionSet(InstructionSet::Avx2); }
    // A copy would lift the limit when it is destroyed, while the original is still in use.
    KernelLimit(const KernelLimit&) = delete;
    KernelLimit& operator=(const KernelLimit&) = delete;
    const bool available;
};

// Shared body of the blit benchmarks. Only DrawImage and the DoNotOptimize call are inside the
// timed loop. The destination is not refilled between iterations, so each draw blends onto the
// result of the one before, and destPixel describes only the first.
void RunBlit(benchmark::State& state, InstructionSet set, Content content, const Color& color, int mode,
             uint32_t destPixel = 0xFF203040) {
    KernelLimit limit(state, set);
    if (!limit.available)
        return;
    Scene scene(content);
    // Replaces the opaque fill that Scene gave the destination, so that a case can start from
    // another alpha.
    std::vector<uint32_t> screen(Pixels, destPixel);
    scene.dest.SetBits(screen.data(), Width, Height, true);
    Graphics g(&scene.dest);
    g.SetColor(color);
    // On for every case, the white ones included, so the cases differ only in content, colour,
    // mode and destination.
    g.SetColorizeImages(true);
    g.SetDrawMode(mode);
    for (auto _ : state) {
        g.DrawImage(&scene.source, 0, 0);
        benchmark::DoNotOptimize(scene.dest.GetBits());
    }
    // Counting pixels as items makes the library report pixels per second.
    state.SetItemsProcessed(state.iterations() * Pixels);
}

void BM_AlphaBlit_Sprites(benchmark::State& state, InstructionSet set) {
    RunBlit(state, set, Content::Sprites, ColorWhite, DrawMode::Normal);
}
void BM_AlphaBlit_PartialAlpha(benchmark::State& state, InstructionSet set) {
    RunBlit(state, set, Content::PartialAlpha, ColorWhite, DrawMode::Normal);
}
// The destination starts with alpha 0x80 (128 of 255) instead of being opaque like the screen.
void BM_AlphaBlit_TransparentDest(benchmark::State& state, InstructionSet set) {
    RunBlit(state, set, Content::Sprites, ColorWhite, DrawMode::Normal, 0x80203040);
}
void BM_AdditiveBlit(benchmark::State& state, InstructionSet set) {
    RunBlit(state, set, Content::Opaque, ColorWhite, DrawMode::Additive);
}
void BM_AdditiveBlit_PartialAlpha(benchmark::State& state, InstructionSet set) {
    RunBlit(state, set, Content::PartialAlpha, ColorWhite, DrawMode::Additive);
}
// The tint must match the mask colour in RunPixman, or the coloured ratio would compare different
// work.
void BM_ColouredBlit(benchmark::State& state, InstructionSet set) {
    RunBlit(state, set, Content::Sprites, Color(200, 150, 100, 255), DrawMode::Normal);
}

// Shared body of the fill benchmarks. Only the scene's destination is drawn on, so the content
// chosen for the source has no effect on the result.
void RunFill(benchmark::State& state, InstructionSet set, const Color& color) {
    KernelLimit limit(state, set);
    if (!limit.available)
        return;
    Scene scene(Content::Opaque);
    Graphics g(&scene.dest);
    g.SetColor(color);
    for (auto _ : state) {
        g.FillRect(0, 0, Width, Height);
        benchmark::DoNotOptimize(scene.dest.GetBits());
    }
    state.SetItemsProcessed(state.iterations() * Pixels);
}

void BM_FillRect_Opaque(benchmark::State& state, InstructionSet set) {
    RunFill(state, set, Color(200, 100, 50));
}
// Colour and alpha match those of BM_Pixman_Fill_HalfAlpha, which this is divided by.
void BM_FillRect_HalfAlpha(benchmark::State& state, InstructionSet set) {
    RunFill(state, set, Color(200, 100, 50, 128));
}

// A plain memory write of the same 3 MB, as a yardstick for the opaque fill. It uses none of the
// blend kernels and so takes no instruction set.
void BM_Memset(benchmark::State& state) {
    std::vector<uint32_t> screen(Pixels);
    for (auto _ : state) {
        std::memset(screen.data(), 0x5A, screen.size() * 4);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Pixels);
}

// A picture's copy in the display's format, made as its first draw makes it: the
// row kernel under each instruction set (the scalar form the formula a pixel at a
// time).
void BM_NativeCopy(benchmark::State& state, InstructionSet set) {
    KernelLimit limit(state, set);
    if (!limit.available)
        return;
    Scene scene(Content::PartialAlpha);
    for (auto _ : state) {
        scene.source.BitsChanged(); // the copy goes with any change of the pixels
        // Without the call above, iterations after the first would find the copy already made and
        // time nothing but a lookup.
        benchmark::DoNotOptimize(scene.source.GetNativeAlphaData(nullptr));
    }
    state.SetItemsProcessed(state.iterations() * Pixels);
}
BENCHMARK_CAPTURE(BM_NativeCopy, Avx2, InstructionSet::Avx2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NativeCopy, Sse2, InstructionSet::Sse2)->Unit(benchmark::kMillisecond);
// The scalar form is registered for this operation only, as the base of the two native copy
// ratios.
BENCHMARK_CAPTURE(BM_NativeCopy, Scalar, InstructionSet::Scalar)->Unit(benchmark::kMillisecond);

// Registers a function as "name/Avx2" and "name/Sse2", the spelling that the ratio macro puts
// together again. The last semicolon is left to the place of use.
#define KIT_BLIT_BENCHMARK(name)                                                                             \
    BENCHMARK_CAPTURE(name, Avx2, InstructionSet::Avx2)->Unit(benchmark::kMillisecond);                      \
    BENCHMARK_CAPTURE(name, Sse2, InstructionSet::Sse2)->Unit(benchmark::kMillisecond)

KIT_BLIT_BENCHMARK(BM_AlphaBlit_Sprites);
KIT_BLIT_BENCHMARK(BM_AlphaBlit_PartialAlpha);
KIT_BLIT_BENCHMARK(BM_AlphaBlit_TransparentDest);
KIT_BLIT_BENCHMARK(BM_AdditiveBlit);
KIT_BLIT_BENCHMARK(BM_AdditiveBlit_PartialAlpha);
KIT_BLIT_BENCHMARK(BM_ColouredBlit);
KIT_BLIT_BENCHMARK(BM_FillRect_Opaque);
KIT_BLIT_BENCHMARK(BM_FillRect_HalfAlpha);
BENCHMARK(BM_Memset)->Unit(benchmark::kMillisecond);

#ifdef KIT_HAVE_PIXMAN

// pixman works on premultiplied pixels: the source is converted once, outside the loop.
struct PixmanScene {
    // pixman draws directly in the memory of these vectors, so they must not be resized while the
    // images exist. The destructor's body releases the images before the vectors are freed.
    std::vector<uint32_t> sourcePixels;
    std::vector<uint32_t> destPixels;
    pixman_image_t* source;
    pixman_image_t* dest;
    // The default x8r8g8b8 destination has no alpha channel, so pixman treats it as opaque.
    explicit PixmanScene(Content content, pixman_format_code_t destFormat = PIXMAN_x8r8g8b8)
        : sourcePixels(MakePixels(content)), destPixels(Pixels, 0xFF203040) {
        for (uint32_t& p : sourcePixels) {
            uint32_t a = p >> 24;
            // Multiplies by alpha, rounding to the nearest: 200 at alpha 128 gives (25600 + 127) /
            // 255 = 100. Alpha 255 leaves a channel as it is.
            auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
            p = a << 24 | pre((p >> 16) & 0xFF) << 16 | pre((p >> 8) & 0xFF) << 8 | pre(p & 0xFF);
        }
        // The last argument is the length of a row in bytes, not pixels: 4096.
        source = pixman_image_create_bits(PIXMAN_a8r8g8b8, Width, Height, sourcePixels.data(), Width * 4);
        dest = pixman_image_create_bits(destFormat, Width, Height, destPixels.data(), Width * 4);
    }
    ~PixmanScene() {
        pixman_image_unref(source);
        pixman_image_unref(dest);
    }
};

// Counterpart of RunBlit, with a pixman operator in place of the draw mode. A null mask means an
// untinted blit.
void RunPixman(benchmark::State& state, Content content, pixman_op_t op, bool colouredMask,
               pixman_format_code_t destFormat = PIXMAN_x8r8g8b8) {
    PixmanScene scene(content, destFormat);
    pixman_image_t* mask = nullptr;
    if (colouredMask) {
        // pixman colours have 16 bits a channel; times 257 widens 8 bits exactly, so 255 becomes
        // 65535 and 200 becomes 51400.
        pixman_color_t c = {200 * 257, 150 * 257, 100 * 257, 0xFFFF};
        mask = pixman_image_create_solid_fill(&c);
        // Makes the mask scale each channel by its own value. Otherwise only the mask's alpha
        // would count, and as that is full the tint would be lost.
        pixman_image_set_component_alpha(mask, 1);
    }
    for (auto _ : state) {
        pixman_image_composite32(op, scene.source, mask, scene.dest, 0, 0, 0, 0, 0, 0, Width, Height);
        benchmark::DoNotOptimize(scene.destPixels.data());
    }
    if (mask)
        pixman_image_unref(mask);
    state.SetItemsProcessed(state.iterations() * Pixels);
}

void BM_Pixman_Over_Sprites(benchmark::State& state) {
    RunPixman(state, Content::Sprites, PIXMAN_OP_OVER, false);
}
void BM_Pixman_Over_PartialAlpha(benchmark::State& state) {
    RunPixman(state, Content::PartialAlpha, PIXMAN_OP_OVER, false);
}
// An a8r8g8b8 destination makes pixman work out and store the resulting alpha too.
void BM_Pixman_Over_TransparentDest(benchmark::State& state) {
    RunPixman(state, Content::Sprites, PIXMAN_OP_OVER, false, PIXMAN_a8r8g8b8);
}
void BM_Pixman_Add(benchmark::State& state) {
    RunPixman(state, Content::Opaque, PIXMAN_OP_ADD, false);
}
// The source is already multiplied by its alpha, so a plain saturating add weighs each colour by
// it.
void BM_Pixman_Add_PartialAlpha(benchmark::State& state) {
    RunPixman(state, Content::PartialAlpha, PIXMAN_OP_ADD, false);
}
void BM_Pixman_ColouredOver(benchmark::State& state) {
    RunPixman(state, Content::Sprites, PIXMAN_OP_OVER, true);
}

void RunPixmanFill(benchmark::State& state, pixman_op_t op, uint16_t alpha) {
    PixmanScene scene(Content::Opaque);
    // The colour must be premultiplied as well. It is scaled in 8 bits and then widened: at alpha
    // 128, red is 200 * 128 / 255 = 100, then 25700.
    pixman_color_t c = {uint16_t(200 * alpha / 255 * 257), uint16_t(100 * alpha / 255 * 257),
                        uint16_t(50 * alpha / 255 * 257), uint16_t(alpha * 257)};
    pixman_rectangle16_t rect = {0, 0, Width, Height};
    for (auto _ : state) {
        pixman_image_fill_rectangles(op, scene.dest, &c, 1, &rect);
        benchmark::DoNotOptimize(scene.destPixels.data());
    }
    state.SetItemsProcessed(state.iterations() * Pixels);
}

// SRC overwrites the destination without reading it, which is enough for an opaque colour; the
// half-alpha fill needs OVER to blend.
void BM_Pixman_Fill_Opaque(benchmark::State& state) {
    RunPixmanFill(state, PIXMAN_OP_SRC, 255);
}
void BM_Pixman_Fill_HalfAlpha(benchmark::State& state) {
    RunPixmanFill(state, PIXMAN_OP_OVER, 128);
}

// The ratios below refer to these benchmarks by name and stand outside the #ifdef, so a rename has
// to be made in both places.
BENCHMARK(BM_Pixman_Over_Sprites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pixman_Over_PartialAlpha)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pixman_Over_TransparentDest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pixman_Add)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pixman_Add_PartialAlpha)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pixman_ColouredOver)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pixman_Fill_Opaque)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pixman_Fill_HalfAlpha)->Unit(benchmark::kMillisecond);

#endif

} // namespace

// Each of our operations with AVX2 and with SSE2 against pixman's, and SSE2
// against AVX2.
#define KIT_BLIT_RATIOS(label, ours, pixman)                                                                 \
    KIT_BENCH_RATIO(label ": AVX2 / pixman", #ours "/Avx2", #pixman);                                        \
    KIT_BENCH_RATIO(label ": SSE2 / pixman", #ours "/Sse2", #pixman);                                        \
    KIT_BENCH_RATIO(label ": SSE2 / AVX2", #ours "/Sse2", #ours "/Avx2")

// The function names become text such as "BM_AlphaBlit_Sprites/Avx2", so the compiler does not
// notice one that matches no registered benchmark.
KIT_BLIT_RATIOS("alpha blit, sprites", BM_AlphaBlit_Sprites, BM_Pixman_Over_Sprites);
KIT_BLIT_RATIOS("alpha blit, partial alpha", BM_AlphaBlit_PartialAlpha, BM_Pixman_Over_PartialAlpha);
KIT_BLIT_RATIOS("alpha blit, transparent destination", BM_AlphaBlit_TransparentDest,
                BM_Pixman_Over_TransparentDest);
KIT_BLIT_RATIOS("additive blit", BM_AdditiveBlit, BM_Pixman_Add);
KIT_BLIT_RATIOS("additive blit, partial alpha", BM_AdditiveBlit_PartialAlpha, BM_Pixman_Add_PartialAlpha);
KIT_BLIT_RATIOS("coloured blit", BM_ColouredBlit, BM_Pixman_ColouredOver);
KIT_BLIT_RATIOS("opaque fill", BM_FillRect_Opaque, BM_Pixman_Fill_Opaque);
KIT_BLIT_RATIOS("half-alpha fill", BM_FillRect_HalfAlpha, BM_Pixman_Fill_HalfAlpha);
// Compares the fill with the bare memory write, and needs no pixman.
KIT_BENCH_RATIO("opaque fill: AVX2 / memset", "BM_FillRect_Opaque/Avx2", "BM_Memset");
KIT_BENCH_RATIO("opaque fill: SSE2 / memset", "BM_FillRect_Opaque/Sse2", "BM_Memset");
// The native copy has no pixman counterpart here, so its own scalar form is the base.
KIT_BENCH_RATIO("native copy: AVX2 / scalar", "BM_NativeCopy/Avx2", "BM_NativeCopy/Scalar");
KIT_BENCH_RATIO("native copy: SSE2 / scalar", "BM_NativeCopy/Sse2", "BM_NativeCopy/Scalar");
