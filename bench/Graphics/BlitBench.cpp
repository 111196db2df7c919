// Full-screen (1024 x 768) software drawing in pixels per second: alpha blit,
// additive blit, coloured blit and rectangle fill, each beside the same operation
// through pixman.
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#ifdef KIT_HAVE_PIXMAN
#include <pixman.h>
#endif

using namespace Kit;

namespace {

constexpr int Width = 1024;
constexpr int Height = 768;
constexpr int64_t Pixels = int64_t(Width) * Height;

enum class Content {
    Sprites,      // opaque shapes with soft edges over transparency, as game art is
    PartialAlpha, // every pixel partly transparent: the blending worst case
    Opaque,       // no partial alpha (additive art)
};

std::vector<uint32_t> MakePixels(Content content) {
    std::vector<uint32_t> pixels(Pixels);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            uint32_t rgb = ((x * 255 / Width) << 16) | ((y * 255 / Height) << 8) | ((x ^ y) & 0xFF);
            uint32_t a;
            switch (content) {
            case Content::Sprites: {
                float d = std::hypot((x % 128) - 63.5f, (y % 128) - 63.5f);
                a = d < 48 ? 255 : d < 56 ? static_cast<uint32_t>((56 - d) * 255 / 8) : 0;
                break;
            }
            case Content::PartialAlpha:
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

void RunBlit(benchmark::State& state, Content content, const Color& color, int mode) {
    Scene scene(content);
    Graphics g(&scene.dest);
    g.SetColor(color);
    g.SetColorizeImages(true);
    g.SetDrawMode(mode);
    for (auto _ : state) {
        g.DrawImage(&scene.source, 0, 0);
        benchmark::DoNotOptimize(scene.dest.GetBits());
    }
    state.SetItemsProcessed(state.iterations() * Pixels);
}

void BM_AlphaBlit_Sprites(benchmark::State& state) {
    RunBlit(state, Content::Sprites, ColorWhite, DrawMode::Normal);
}
void BM_AlphaBlit_PartialAlpha(benchmark::State& state) {
    RunBlit(state, Content::PartialAlpha, ColorWhite, DrawMode::Normal);
}
void BM_AdditiveBlit(benchmark::State& state) {
    RunBlit(state, Content::Opaque, ColorWhite, DrawMode::Additive);
}
void BM_AdditiveBlit_PartialAlpha(benchmark::State& state) {
    RunBlit(state, Content::PartialAlpha, ColorWhite, DrawMode::Additive);
}
void BM_ColouredBlit(benchmark::State& state) {
    RunBlit(state, Content::Sprites, Color(200, 150, 100, 255), DrawMode::Normal);
}

void BM_AlphaBlit_TransparentDest(benchmark::State& state) {
    Scene scene(Content::Sprites);
    std::vector<uint32_t> clear(Pixels, 0x80203040);
    scene.dest.SetBits(clear.data(), Width, Height, true);
    Graphics g(&scene.dest);
    for (auto _ : state) {
        g.DrawImage(&scene.source, 0, 0);
        benchmark::DoNotOptimize(scene.dest.GetBits());
    }
    state.SetItemsProcessed(state.iterations() * Pixels);
}

void RunFill(benchmark::State& state, const Color& color) {
    Scene scene(Content::Opaque);
    Graphics g(&scene.dest);
    g.SetColor(color);
    for (auto _ : state) {
        g.FillRect(0, 0, Width, Height);
        benchmark::DoNotOptimize(scene.dest.GetBits());
    }
    state.SetItemsProcessed(state.iterations() * Pixels);
}

void BM_FillRect_Opaque(benchmark::State& state) {
    RunFill(state, Color(200, 100, 50));
}
void BM_FillRect_HalfAlpha(benchmark::State& state) {
    RunFill(state, Color(200, 100, 50, 128));
}

BENCHMARK(BM_AlphaBlit_Sprites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlphaBlit_PartialAlpha)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlphaBlit_TransparentDest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdditiveBlit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdditiveBlit_PartialAlpha)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColouredBlit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillRect_Opaque)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillRect_HalfAlpha)->Unit(benchmark::kMillisecond);

#ifdef KIT_HAVE_PIXMAN

// pixman works on premultiplied pixels: the source is converted once, outside the loop.
struct PixmanScene {
    std::vector<uint32_t> sourcePixels;
    std::vector<uint32_t> destPixels;
    pixman_image_t* source;
    pixman_image_t* dest;
    explicit PixmanScene(Content content, pixman_format_code_t destFormat = PIXMAN_x8r8g8b8)
        : sourcePixels(MakePixels(content)), destPixels(Pixels, 0xFF203040) {
        for (uint32_t& p : sourcePixels) {
            uint32_t a = p >> 24;
            auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
            p = a << 24 | pre((p >> 16) & 0xFF) << 16 | pre((p >> 8) & 0xFF) << 8 | pre(p & 0xFF);
        }
        source = pixman_image_create_bits(PIXMAN_a8r8g8b8, Width, Height, sourcePixels.data(), Width * 4);
        dest = pixman_image_create_bits(destFormat, Width, Height, destPixels.data(), Width * 4);
    }
    ~PixmanScene() {
        pixman_image_unref(source);
        pixman_image_unref(dest);
    }
};

void RunPixman(benchmark::State& state, Content content, pixman_op_t op, bool colouredMask,
               pixman_format_code_t destFormat = PIXMAN_x8r8g8b8) {
    PixmanScene scene(content, destFormat);
    pixman_image_t* mask = nullptr;
    if (colouredMask) {
        pixman_color_t c = {200 * 257, 150 * 257, 100 * 257, 0xFFFF};
        mask = pixman_image_create_solid_fill(&c);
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
void BM_Pixman_Over_TransparentDest(benchmark::State& state) {
    RunPixman(state, Content::Sprites, PIXMAN_OP_OVER, false, PIXMAN_a8r8g8b8);
}
void BM_Pixman_Add(benchmark::State& state) {
    RunPixman(state, Content::Opaque, PIXMAN_OP_ADD, false);
}
void BM_Pixman_Add_PartialAlpha(benchmark::State& state) {
    RunPixman(state, Content::PartialAlpha, PIXMAN_OP_ADD, false);
}
void BM_Pixman_ColouredOver(benchmark::State& state) {
    RunPixman(state, Content::Sprites, PIXMAN_OP_OVER, true);
}

void RunPixmanFill(benchmark::State& state, pixman_op_t op, uint16_t alpha) {
    PixmanScene scene(Content::Opaque);
    pixman_color_t c = {uint16_t(200 * alpha / 255 * 257), uint16_t(100 * alpha / 255 * 257),
                        uint16_t(50 * alpha / 255 * 257), uint16_t(alpha * 257)};
    pixman_rectangle16_t rect = {0, 0, Width, Height};
    for (auto _ : state) {
        pixman_image_fill_rectangles(op, scene.dest, &c, 1, &rect);
        benchmark::DoNotOptimize(scene.destPixels.data());
    }
    state.SetItemsProcessed(state.iterations() * Pixels);
}

void BM_Pixman_Fill_Opaque(benchmark::State& state) {
    RunPixmanFill(state, PIXMAN_OP_SRC, 255);
}
void BM_Pixman_Fill_HalfAlpha(benchmark::State& state) {
    RunPixmanFill(state, PIXMAN_OP_OVER, 128);
}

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
