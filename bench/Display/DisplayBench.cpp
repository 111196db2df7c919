// Presenting a 1024 x 768 frame (draw surface to window) in frames per second of
// CPU, and full-screen blits onto a 32-bit display surface beside the same blits
// onto a MemoryImage.
#include "Framework/Display/DDImage.h"
#include "Framework/Display/DDInterface.h"
#include "Framework/Display/DisplayHost.h"
#include "Framework/Graphics/Graphics.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Kit;

namespace {

constexpr int Width = 1024;
constexpr int Height = 768;
constexpr int64_t Pixels = int64_t(Width) * Height;

enum class Content { Sprites, Opaque };

std::vector<uint32_t> MakePixels(Content content) {
    std::vector<uint32_t> pixels(Pixels);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            uint32_t rgb = ((x * 255 / Width) << 16) | ((y * 255 / Height) << 8) | ((x ^ y) & 0xFF);
            uint32_t a = 255;
            if (content == Content::Sprites) {
                float d = std::hypot((x % 128) - 63.5f, (y % 128) - 63.5f);
                a = d < 48 ? 255 : d < 56 ? static_cast<uint32_t>((56 - d) * 255 / 8) : 0;
            }
            pixels[y * Width + x] = a << 24 | rgb;
        }
    return pixels;
}

// A display of the design size on a window: the null window (our side of the
// work only) or an SDL window (with the texture upload; run under a real or a
// virtual X server, or SDL's dummy driver).
struct Display {
    explicit Display(bool sdl, const Platform::PixelFormat& format = Platform::PixelFormat::Xrgb8888()) {
        host.nullDevice.format = format;
        Platform::WindowSettings settings;
        settings.clientWidth = settings.logicalWidth = Width;
        settings.clientHeight = settings.logicalHeight = Height;
        if (sdl) {
            system = Platform::CreateSdlSystem();
            host.system = system.get();
            window = system->NewWindow();
        } else {
            window = std::make_unique<Platform::NullWindow>();
        }
        windowReady = window->Create(settings);
        display = std::make_unique<DDInterface>(&host);
        result = display->Init(windowReady ? window.get() : nullptr, true);
        display->displayActive = true;
    }
    BasicDisplayHost host;
    std::unique_ptr<Platform::System> system;
    std::unique_ptr<Platform::Window> window;
    std::unique_ptr<DDInterface> display;
    bool windowReady = false;
    int result = -1;
};

void RunPresent(benchmark::State& state, bool sdl, const Platform::PixelFormat& format) {
    Display d(sdl, format);
    if (d.result != RESULT_OK || !d.windowReady) {
        state.SkipWithError("no display");
        return;
    }
    Graphics g(d.display->GetScreenImage());
    g.SetColor(Color(30, 60, 90));
    g.FillRect(0, 0, Width, Height);
    for (auto _ : state)
        benchmark::DoNotOptimize(d.display->Redraw());
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("items = frames");
}

void BM_Present_NullWindow(benchmark::State& state) {
    RunPresent(state, false, Platform::PixelFormat::Xrgb8888());
}
void BM_Present_NullWindow_565(benchmark::State& state) {
    RunPresent(state, false, Platform::PixelFormat::Rgb565());
}
void BM_Present_SdlWindow(benchmark::State& state) {
    RunPresent(state, true, Platform::PixelFormat::Xrgb8888());
}

void BM_Present_SoftwareCursor(benchmark::State& state) {
    Display d(false);
    MemoryImage cursor;
    std::vector<uint32_t> arrow(24 * 24, 0xFFFFE040);
    cursor.SetBits(arrow.data(), 24, 24);
    d.display->SetCursorImage(&cursor);
    int x = 0;
    for (auto _ : state) {
        d.display->SetCursorPos(x % 1000, 300);
        ++x;
        benchmark::DoNotOptimize(d.display->Redraw());
    }
    state.SetItemsProcessed(state.iterations());
}

// The blit onto the display's 32-bit screen image (surface) or onto an opaque
// MemoryImage, from a MemoryImage or (opaque only) from a DDImage kept in a
// surface.
void RunBlit(benchmark::State& state, bool onSurface, Content content, int mode, bool sourceInSurface) {
    Display d(false);
    std::vector<uint32_t> pixels = MakePixels(content);
    DDImage source(d.display.get());
    source.SetBits(pixels.data(), Width, Height, true);
    if (sourceInSurface) {
        source.surfaceWanted = true;
        source.PurgeBits();
    }
    MemoryImage memory;
    std::vector<uint32_t> screen(Pixels, 0xFF203040);
    memory.SetBits(screen.data(), Width, Height, true);
    Image* target = onSurface ? static_cast<Image*>(d.display->GetScreenImage()) : &memory;
    Graphics g(target);
    g.SetDrawMode(mode);
    for (auto _ : state) {
        g.DrawImage(&source, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Pixels);
}

void BM_Blit_Sprites_Surface32(benchmark::State& s) {
    RunBlit(s, true, Content::Sprites, DrawMode::Normal, false);
}
void BM_Blit_Sprites_MemoryImage(benchmark::State& s) {
    RunBlit(s, false, Content::Sprites, DrawMode::Normal, false);
}
void BM_Blit_Opaque_Surface32(benchmark::State& s) {
    RunBlit(s, true, Content::Opaque, DrawMode::Normal, false);
}
void BM_Blit_Opaque_SurfaceToSurface32(benchmark::State& s) {
    RunBlit(s, true, Content::Opaque, DrawMode::Normal, true);
}
void BM_Blit_Opaque_MemoryImage(benchmark::State& s) {
    RunBlit(s, false, Content::Opaque, DrawMode::Normal, false);
}
void BM_Blit_Additive_Surface32(benchmark::State& s) {
    RunBlit(s, true, Content::Opaque, DrawMode::Additive, false);
}
void BM_Blit_Additive_MemoryImage(benchmark::State& s) {
    RunBlit(s, false, Content::Opaque, DrawMode::Additive, false);
}

} // namespace

BENCHMARK(BM_Present_NullWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Present_NullWindow_565)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Present_SdlWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Present_SoftwareCursor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blit_Sprites_Surface32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blit_Sprites_MemoryImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blit_Opaque_Surface32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blit_Opaque_SurfaceToSurface32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blit_Opaque_MemoryImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blit_Additive_Surface32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blit_Additive_MemoryImage)->Unit(benchmark::kMillisecond);
