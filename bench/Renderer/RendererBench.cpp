// Full-screen sprite scenes drawn through the 3-D renderer beside the software
// triangle rasterizer: 400 soft 96 x 96 sprites over 1024 x 768, turned, scaled,
// or turned, scaled and added, each through a matrix blit of the screen image.
// The renderers: SDL's for a window, the machine's best (run under a real or
// virtual X server; SDL_RENDER_DRIVER chooses another), and SDL's software
// renderer drawing in memory, as the null platform has it. Each frame of a
// renderer ends by reading one pixel back, which waits until it has drawn
// everything. The ratios are printed at the end.
#include "Common/Ratios.h"
#include "Framework/Display/DDImage.h"
#include "Framework/Display/DDInterface.h"
#include "Framework/Display/DisplayHost.h"
#include "Framework/Graphics/Graphics.h"
#include "Platform/System.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Kit;

namespace {

constexpr int Width = 1024;
constexpr int Height = 768;
constexpr int SpriteSize = 96;
constexpr int SpriteCount = 400;

// The values are the benchmark's argument: BM_Sprites casts range(0) back to a Scene, and the
// ratios at the end name them as scene:0 to scene:2, so renumbering or adding one means changing
// DenseRange and those strings too.
enum Scene { Rotated = 0, Scaled = 1, Additive = 2 };

struct Placement {
    float x, y, angle, scale;
};

// The list is made on the first call and then shared. The seed is fixed, so each path and each run
// draws the same sprites in the same order, without which the ratios would compare different work.
const std::vector<Placement>& Placements() {
    static const std::vector<Placement> list = [] {
        std::vector<Placement> made;
        uint32_t seed = 2024;
        // A linear congruential step that wraps modulo 2^32. Dropping the low 8 bits leaves 24,
        // which a float holds exactly, so dividing by 2^24 gives a value from 0 up to but not
        // including 1.
        auto next = [&] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        // Braces evaluate left to right, so the four draws always go to x, y, angle and scale in
        // that order. The scale runs from 0.5 up to 2, which makes sprites of about 48 to 192
        // pixels a side.
        for (int i = 0; i < SpriteCount; ++i)
            made.push_back({next() * Width, next() * Height, next() * 6.2831853f, 0.5f + 1.5f * next()});
        return made;
    }();
    return list;
}

enum class Path { Software, Renderer, SoftwareRenderer };

// A display on a window: the machine's (SDL), or the null platform's for SDL's
// software renderer; 3-D on for the renderers.
struct Screen {
    // The order matters: the host is filled in before DDInterface gets its address, and is3D is
    // set before Init runs. A failed Init is not reported here; its result is kept for Ready(),
    // which the caller must ask before drawing.
    explicit Screen(Path path) {
        const bool threeD = path != Path::Software;
        if (path == Path::SoftwareRenderer)
            system = std::make_unique<Platform::NullSystem>();
        else
            system = Platform::CreateSdlSystem();
        host.system = system.get();
        host.width = Width;
        host.height = Height;
        window = system->NewWindow();
        Platform::WindowSettings settings;
        settings.clientWidth = settings.logicalWidth = Width;
        settings.clientHeight = settings.logicalHeight = Height;
        window->Create(settings);
        display = std::make_unique<DDInterface>(&host);
        display->is3D = threeD;
        result = display->Init(window.get(), true);
        display->displayActive = true;
        sprite = std::make_unique<DDImage>(display.get());
        std::vector<uint32_t> pixels(SpriteSize * SpriteSize);
        for (int y = 0; y < SpriteSize; ++y)
            for (int x = 0; x < SpriteSize; ++x) {
                // 47.5 is the middle of pixels 0 to 95, so the disc is symmetrical. Pixel (47, 47)
                // has d of about 0.015 and alpha 251; corner (0, 0) has d of about 1.4 and alpha
                // 0. The test for d >= 1 also keeps a negative value from being cast to unsigned.
                const float d = std::hypot(x - 47.5f, y - 47.5f) / 48.0f;
                const uint32_t a = d >= 1 ? 0 : static_cast<uint32_t>((1 - d) * 255);
                // The ramps reach at most 95 * 2 = 190, so each stays within its own byte and
                // cannot spill into the next.
                pixels[static_cast<size_t>(y * SpriteSize + x)] =
                    a << 24 | static_cast<uint32_t>(x * 2) << 16 | static_cast<uint32_t>(y * 2) << 8 | 0x80;
            }
        sprite->SetBits(pixels.data(), SpriteSize, SpriteSize);
    }
    // The checks run left to right, so the 3-D renderer is asked for only after Init succeeded and
    // only when 3-D is on.
    bool Ready() const {
        return result == RESULT_OK && (!display->is3D || display->GetRenderer3D()->IsReady());
    }
    std::string RendererName() const {
        return display->is3D ? display->GetRenderer3D()->GetRenderer()->Info().name : "software rasterizer";
    }

    // Draws one frame, holding the display's lock throughout. The screen surface is locked only
    // while the sprites are drawn and is released before the pixel is read back.
    void DrawScene(Scene scene) {
        CriticalSectionLock lock(display->GetLock());
        DDImage* screen = display->GetScreenImage();
        screen->LockSurface();
        Graphics g(screen);
        g.SetColor(Color(20, 30, 40));
        g.FillRect(0, 0, Width, Height);
        g.SetLinearBlend(true);
        // Set after FillRect so that the background is filled plainly in its own colour and only
        // the sprites are tinted and added.
        if (scene == Additive) {
            g.SetDrawMode(DrawMode::Additive);
            g.SetColorizeImages(true);
            g.SetColor(Color(255, 200, 120, 160));
        }
        const Rect source(0, 0, SpriteSize, SpriteSize);
        for (const Placement& p : Placements()) {
            Transform2D m;
            // Rotated skips the scaling, Scaled skips the turn, and Additive passes both tests and
            // gets the two together. Both axes share one factor, so scaling before turning gives
            // the same shape as the reverse.
            if (scene != Rotated)
                m.Scale(p.scale, p.scale);
            if (scene != Scaled)
                m.Rotate(p.angle);
            g.DrawImageMatrix(sprite.get(), m, source, p.x, p.y);
        }
        screen->UnlockSurface();
        if (display->is3D) {
            // Waits for the renderer to finish the frame.
            uint32_t pixel = 0;
            display->GetRenderer3D()->GetRenderer()->ReadPixels(0, 0, 1, 1, &pixel, 4);
            benchmark::DoNotOptimize(pixel);
        }
    }

    // Members are destroyed in reverse order: the sprite before the display it was made for, the
    // display before its window and host, and the window before the system that made it. Keep this
    // order when adding fields.
    BasicDisplayHost host;
    std::unique_ptr<Platform::System> system;
    std::unique_ptr<Platform::Window> window;
    std::unique_ptr<DDInterface> display;
    std::unique_ptr<DDImage> sprite;
    int result = -1;
};

// The screen is built before the timed loop, so set-up is not measured. A path that is not ready
// is skipped with an error instead of failing the run. Items are sprites, 400 a frame, so the
// reported rate is sprites per second.
void BM_Sprites(benchmark::State& state, Path path) {
    Screen screen(path);
    if (!screen.Ready()) {
        state.SkipWithError("no 3-D renderer");
        return;
    }
    const Scene scene = static_cast<Scene>(state.range(0));
    for (auto _ : state)
        screen.DrawScene(scene);
    state.SetLabel(screen.RendererName());
    state.SetItemsProcessed(state.iterations() * SpriteCount);
}

void BM_Sprites_Software(benchmark::State& state) {
    BM_Sprites(state, Path::Software);
}
void BM_Sprites_Renderer(benchmark::State& state) {
    BM_Sprites(state, Path::Renderer);
}
void BM_Sprites_SoftwareRenderer(benchmark::State& state) {
    BM_Sprites(state, Path::SoftwareRenderer);
}
// Wall-clock time also counts work done outside the calling thread, which CPU time would miss.
// UseRealTime also adds the /real_time ending to the reported names.
BENCHMARK(BM_Sprites_Software)
    ->ArgName("scene")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Sprites_Renderer)
    ->ArgName("scene")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Sprites_SoftwareRenderer)
    ->ArgName("scene")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// These strings must match the reported names exactly: function, scene argument, then real_time.
// Renaming a benchmark or its argument, or dropping UseRealTime, means changing them as well.
KIT_BENCH_RATIO("rotated sprites: renderer / software rasterizer", "BM_Sprites_Renderer/scene:0/real_time",
                "BM_Sprites_Software/scene:0/real_time");
KIT_BENCH_RATIO("scaled sprites: renderer / software rasterizer", "BM_Sprites_Renderer/scene:1/real_time",
                "BM_Sprites_Software/scene:1/real_time");
KIT_BENCH_RATIO("additive turned and scaled sprites: renderer / software rasterizer",
                "BM_Sprites_Renderer/scene:2/real_time", "BM_Sprites_Software/scene:2/real_time");
KIT_BENCH_RATIO("rotated sprites: SDL software renderer / software rasterizer",
                "BM_Sprites_SoftwareRenderer/scene:0/real_time", "BM_Sprites_Software/scene:0/real_time");
KIT_BENCH_RATIO("scaled sprites: SDL software renderer / software rasterizer",
                "BM_Sprites_SoftwareRenderer/scene:1/real_time", "BM_Sprites_Software/scene:1/real_time");
KIT_BENCH_RATIO("additive turned and scaled sprites: SDL software renderer / software rasterizer",
                "BM_Sprites_SoftwareRenderer/scene:2/real_time", "BM_Sprites_Software/scene:2/real_time");

} // namespace
