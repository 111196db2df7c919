// The application's drawing path: presenting a 1024 x 768 frame, and a scene of
// sprites drawn onto the display's screen surface (32 and 16 bits) beside the
// same scene drawn onto a MemoryImage and through pixman; full-screen copies and
// fills beside memcpy and memset. The ratios are printed at the end.
#include "Common/Ratios.h"
#include "Framework/Display/DDImage.h"
#include "Framework/Display/DDInterface.h"
#include "Framework/Display/DisplayHost.h"
#include "Framework/Graphics/Graphics.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#ifdef KIT_HAVE_PIXMAN
#include <pixman.h>
#endif

using namespace Kit;

namespace {

constexpr int Width = 1024;
constexpr int Height = 768;
// 786,432 pixels, the factor behind the byte counts: at 4 bytes each, a full-screen pass is
// 3,145,728 bytes.
constexpr int64_t Pixels = int64_t(Width) * Height;

constexpr int SpriteSize = 64;
constexpr int SpriteCount = 300;

// A disc with a soft edge over transparency, as game art is.
std::vector<uint32_t> SpritePixels() {
    std::vector<uint32_t> pixels(SpriteSize * SpriteSize);
    for (int y = 0; y < SpriteSize; ++y)
        for (int x = 0; x < SpriteSize; ++x) {
            // 31.5 is the middle of pixels 0 to 63, so the disc is symmetrical.
            float d = std::hypot(x - 31.5f, y - 31.5f);
            // Opaque within 24 pixels of the centre, then falling in a line to 0 at 31: at 27.5 it
            // is 3.5 * 255 / 7, cut to 127. Opaque, mixed and fully transparent pixels are thus
            // all in one sprite.
            uint32_t a = d < 24 ? 255 : d < 31 ? static_cast<uint32_t>((31 - d) * 255 / 7) : 0;
            // 63 * 4 = 252 is the most a channel reaches, so none spills into its neighbour.
            uint32_t rgb = (x * 4) << 16 | (y * 4) << 8 | ((x ^ y) * 4 & 0xFF);
            pixels[y * SpriteSize + x] = a << 24 | rgb;
        }
    return pixels;
}

// Where the sprites of the scene go: spread over the screen, some cut by its edges.
struct Placement {
    int x, y;
};
// Worked out once and then shared: DrawScene asks for the list inside the timed loop, and the
// fixed seed gives each benchmark the same scene.
const std::vector<Placement>& ScenePlacements() {
    static const std::vector<Placement> placements = [] {
        std::vector<Placement> list;
        uint32_t seed = 12345;
        for (int i = 0; i < SpriteCount; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // The shift drops the generator's low bits, which vary least, and keeps the value
            // positive as an int. x runs from -32 to 1055: from 961 on a sprite is cut by the
            // right edge, and from 1024 on it lies wholly outside.
            int x = static_cast<int>(seed >> 8) % (Width + SpriteSize) - SpriteSize / 2;
            seed = seed * 1664525u + 1013904223u;
            // The same for y, from -32 to 799.
            int y = static_cast<int>(seed >> 8) % (Height + SpriteSize) - SpriteSize / 2;
            list.push_back({x, y});
        }
        return list;
    }();
    return placements;
}

enum class Kind { Alpha, Additive, Coloured };
const Color SceneColour(255, 180, 90, 200);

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
        // A window that could not be made reaches Init as null. The constructor does not stop on
        // failure; the outcome is left in windowReady and result for the caller to check.
        windowReady = window->Create(settings);
        display = std::make_unique<DDInterface>(&host);
        result = display->Init(windowReady ? window.get() : nullptr, true);
        display->displayActive = true;
    }
    // The order of the members matters: they are destroyed from the last to the first, so the
    // display goes before the window and the host it points to, and an SDL window before the
    // system that made it.
    BasicDisplayHost host;
    std::unique_ptr<Platform::System> system;
    std::unique_ptr<Platform::Window> window;
    std::unique_ptr<DDInterface> display;
    bool windowReady = false;
    // Not a result of Init; it stands until Init has returned.
    int result = -1;
};

void RunPresent(benchmark::State& state, bool sdl, const Platform::PixelFormat& format) {
    Display d(sdl, format);
    if (d.result != RESULT_OK || !d.windowReady) {
        state.SkipWithError("no display");
        return;
    }
    // The picture is filled once, before the loop, so that only presenting it is timed.
    Graphics g(d.display->GetScreenImage());
    g.SetColor(Color(30, 60, 90));
    g.FillRect(0, 0, Width, Height);
    // Each frame presented whole.
    for (auto _ : state) {
        // Noted again in each pass, because nothing is drawn in the loop.
        d.display->NoteWholeFrameChanged();
        benchmark::DoNotOptimize(d.display->Redraw());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("items = frames");
}

void BM_Present_NullWindow(benchmark::State& state) {
    RunPresent(state, false, Platform::PixelFormat::Xrgb8888());
}
// The same frame in 16 bits, set against the 32-bit one in the ratios.
void BM_Present_NullWindow_565(benchmark::State& state) {
    RunPresent(state, false, Platform::PixelFormat::Rgb565());
}
void BM_Present_SdlWindow(benchmark::State& state) {
    RunPresent(state, true, Platform::PixelFormat::Xrgb8888());
}

// The frame stays the same and only the cursor moves, one pixel per pass; the whole frame is not
// noted as changed, unlike in RunPresent.
void BM_Present_SoftwareCursor(benchmark::State& state) {
    Display d(false);
    MemoryImage cursor;
    // A plain opaque square of 24 x 24 pixels.
    std::vector<uint32_t> arrow(24 * 24, 0xFFFFE040);
    cursor.SetBits(arrow.data(), 24, 24);
    d.display->SetCursorImage(&cursor);
    int x = 0;
    for (auto _ : state) {
        // The furthest position is 999, so the cursor covers columns up to 1022 and is never cut
        // by the right edge.
        d.display->SetCursorPos(x % 1000, 300);
        ++x;
        benchmark::DoNotOptimize(d.display->Redraw());
    }
    state.SetItemsProcessed(state.iterations());
}

// The scene drawn through a drawing context, as the application draws a frame.
void DrawScene(Graphics& g, Image& sprite, Kind kind) {
    // Mode, colorizing and colour are all set for each kind, so nothing carries over from whatever
    // the context was used for before.
    g.SetDrawMode(kind == Kind::Additive ? DrawMode::Additive : DrawMode::Normal);
    g.SetColorizeImages(kind == Kind::Coloured);
    // SceneColour has an effect on the coloured kind alone; the other two draw with white and
    // colorizing off.
    g.SetColor(kind == Kind::Coloured ? SceneColour : ColorWhite);
    for (const Placement& p : ScenePlacements())
        g.DrawImage(&sprite, p.x, p.y);
}

void SetSceneItems(benchmark::State& state) {
    // Counts all 300 placements, also those that fall outside the screen.
    state.SetItemsProcessed(state.iterations() * SpriteCount);
    state.SetLabel("items = sprites");
}

// Onto the display's screen image, under the display's lock as the application draws.
void RunSceneOnSurface(benchmark::State& state, Kind kind, const Platform::PixelFormat& format) {
    Display d(false, format);
    if (d.result != RESULT_OK) {
        state.SkipWithError("no display");
        return;
    }
    std::vector<uint32_t> pixels = SpritePixels();
    // Made for this display, so it has to be gone before the display is; declared after `d`, it is
    // destroyed first.
    DDImage sprite(d.display.get());
    sprite.SetBits(pixels.data(), SpriteSize, SpriteSize, true);
    Graphics g(d.display->GetScreenImage());
    g.SetColor(Color(32, 48, 64));
    g.FillRect(0, 0, Width, Height);
    for (auto _ : state) {
        // Taken anew in each pass, so the cost of locking is part of the surface's time. The
        // memory image's scene has no such lock.
        CriticalSectionLock lock(d.display->GetLock());
        // The screen is not cleared between passes: each scene is drawn over what the last one
        // left.
        DrawScene(g, sprite, kind);
        // Makes the compiler treat the pixels as read, so that it cannot drop the drawing.
        benchmark::ClobberMemory();
    }
    SetSceneItems(state);
}

void RunSceneOnMemoryImage(benchmark::State& state, Kind kind) {
    std::vector<uint32_t> pixels = SpritePixels();
    MemoryImage sprite;
    sprite.SetBits(pixels.data(), SpriteSize, SpriteSize, true);
    MemoryImage screen;
    // The same background as on the surface: 0x20, 0x30, 0x40 are 32, 48, 64.
    std::vector<uint32_t> background(Pixels, 0xFF203040);
    screen.SetBits(background.data(), Width, Height, true);
    Graphics g(&screen);
    for (auto _ : state) {
        DrawScene(g, sprite, kind);
        benchmark::ClobberMemory();
    }
    SetSceneItems(state);
}

void BM_Scene_Alpha_Surface32(benchmark::State& s) {
    RunSceneOnSurface(s, Kind::Alpha, Platform::PixelFormat::Xrgb8888());
}
// Run for the alpha scene only; its ratio is taken against the 32-bit surface, not against a
// memory image.
void BM_Scene_Alpha_Surface565(benchmark::State& s) {
    RunSceneOnSurface(s, Kind::Alpha, Platform::PixelFormat::Rgb565());
}
void BM_Scene_Alpha_MemoryImage(benchmark::State& s) {
    RunSceneOnMemoryImage(s, Kind::Alpha);
}
void BM_Scene_Additive_Surface32(benchmark::State& s) {
    RunSceneOnSurface(s, Kind::Additive, Platform::PixelFormat::Xrgb8888());
}
void BM_Scene_Additive_MemoryImage(benchmark::State& s) {
    RunSceneOnMemoryImage(s, Kind::Additive);
}
void BM_Scene_Coloured_Surface32(benchmark::State& s) {
    RunSceneOnSurface(s, Kind::Coloured, Platform::PixelFormat::Xrgb8888());
}
void BM_Scene_Coloured_MemoryImage(benchmark::State& s) {
    RunSceneOnMemoryImage(s, Kind::Coloured);
}

// Full-screen copies and fills on the surface and on a MemoryImage.
void RunFullScreen(benchmark::State& state, bool onSurface, bool opaqueFill) {
    // Made even when the target is the memory image; it lies outside the loop, so it costs no
    // measured time.
    Display d(false);
    MemoryImage memory;
    std::vector<uint32_t> screen(Pixels, 0xFF203040);
    memory.SetBits(screen.data(), Width, Height, true);
    // The cast gives both sides of the conditional the type Image*.
    Image* target = onSurface ? static_cast<Image*>(d.display->GetScreenImage()) : &memory;
    Graphics g(target);
    // With alpha 128 a fill has to mix with the pixels already there, where the opaque one can
    // simply overwrite them.
    g.SetColor(opaqueFill ? Color(200, 100, 50) : Color(200, 100, 50, 128));
    for (auto _ : state) {
        g.FillRect(0, 0, Width, Height);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * Pixels * 4);
}

void BM_Fill_Opaque_Surface32(benchmark::State& s) {
    RunFullScreen(s, true, true);
}
void BM_Fill_Opaque_MemoryImage(benchmark::State& s) {
    RunFullScreen(s, false, true);
}
void BM_Fill_HalfAlpha_Surface32(benchmark::State& s) {
    RunFullScreen(s, true, false);
}
void BM_Fill_HalfAlpha_MemoryImage(benchmark::State& s) {
    RunFullScreen(s, false, false);
}

// The yardstick for the opaque fills: the same number of bytes written with no drawing code around
// it.
void BM_Memset(benchmark::State& state) {
    std::vector<uint32_t> screen(Pixels);
    for (auto _ : state) {
        std::memset(screen.data(), 0x5A, screen.size() * 4);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * Pixels * 4);
}

// A full-screen opaque picture onto the surface: from memory, or from another
// surface (a surface-to-surface copy).
void RunOpaqueCopy(benchmark::State& state, bool sourceInSurface) {
    Display d(false);
    std::vector<uint32_t> pixels(Pixels);
    // The top byte is forced to FF, so each pixel is opaque while its colour varies: pixel 0 is
    // FF000000, pixel 1 is FF9E3779. The product is worked out in 64 bits and cut to 32 only after
    // the shift.
    for (int64_t i = 0; i < Pixels; ++i)
        pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    DDImage source(d.display.get());
    source.SetBits(pixels.data(), Width, Height, true);
    if (sourceInSurface) {
        // Set before the purge, so that the source already asks for a surface when its bits are
        // purged.
        source.surfaceWanted = true;
        source.PurgeBits();
    }
    Graphics g(d.display->GetScreenImage());
    for (auto _ : state) {
        g.DrawImage(&source, 0, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * Pixels * 4);
}

void BM_Copy_Opaque_Surface32(benchmark::State& s) {
    RunOpaqueCopy(s, false);
}
void BM_Copy_Opaque_SurfaceToSurface32(benchmark::State& s) {
    RunOpaqueCopy(s, true);
}

void BM_Memcpy(benchmark::State& state) {
    // Both buffers are written here, so their memory is already in place when the timing starts.
    std::vector<uint32_t> from(Pixels, 0xFF102030), to(Pixels);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size() * 4);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * Pixels * 4);
}

#ifdef KIT_HAVE_PIXMAN

// The scene through pixman onto an x8r8g8b8 screen, from a premultiplied sprite
// (converted once, outside the loop); the coloured scene through a solid mask.
void RunSceneThroughPixman(benchmark::State& state, Kind kind) {
    std::vector<uint32_t> spritePixels = SpritePixels();
    // pixman expects colours already multiplied by their alpha, while SpritePixels gives them
    // plain.
    for (uint32_t& p : spritePixels) {
        uint32_t a = p >> 24;
        // Adding 127 rounds to the nearest value: 252 at alpha 127 is 125.5 and becomes 126, where
        // plain division would give 125. Alpha 0 turns the whole pixel to 0.
        auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
        p = a << 24 | pre((p >> 16) & 0xFF) << 16 | pre((p >> 8) & 0xFF) << 8 | pre(p & 0xFF);
    }
    std::vector<uint32_t> screenPixels(Pixels, 0xFF203040);
    // pixman works on the vector's memory without copying it, so the vector has to outlive the
    // image. The last argument is the length of a row in bytes.
    pixman_image_t* sprite = pixman_image_create_bits(PIXMAN_a8r8g8b8, SpriteSize, SpriteSize,
                                                      spritePixels.data(), SpriteSize * 4);
    pixman_image_t* screen =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, Width, Height, screenPixels.data(), Width * 4);
    // Stays null for the alpha and additive scenes, which pixman takes as no mask.
    pixman_image_t* mask = nullptr;
    if (kind == Kind::Coloured) {
        // Spreads 8 bits over pixman's 16: 255 becomes 65535 and 200 becomes 51400.
        auto wide = [](int c) { return static_cast<uint16_t>(c * 257); };
        // The mask's colour is multiplied by its alpha as well: 255, 180, 90 at alpha 200 become
        // 200, 141, 70.
        pixman_color_t c = {wide(SceneColour.red * SceneColour.alpha / 255),
                            wide(SceneColour.green * SceneColour.alpha / 255),
                            wide(SceneColour.blue * SceneColour.alpha / 255), wide(SceneColour.alpha)};
        mask = pixman_image_create_solid_fill(&c);
        // Lets each channel of the mask scale the same channel of the sprite. Without it only the
        // mask's alpha would count and the tint would be lost.
        pixman_image_set_component_alpha(mask, 1);
    }
    // The coloured scene uses OVER like the alpha one; its tint comes from the mask alone.
    const pixman_op_t op = kind == Kind::Additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
    for (auto _ : state) {
        for (const Placement& p : ScenePlacements())
            pixman_image_composite32(op, sprite, mask, screen, 0, 0, 0, 0, p.x, p.y, SpriteSize, SpriteSize);
        benchmark::DoNotOptimize(screenPixels.data());
    }
    if (mask)
        pixman_image_unref(mask);
    // Releases the pixman images only; the pixels belong to the vectors and go with them at the
    // end of the function.
    pixman_image_unref(sprite);
    pixman_image_unref(screen);
    SetSceneItems(state);
}

void BM_Scene_Alpha_Pixman(benchmark::State& s) {
    RunSceneThroughPixman(s, Kind::Alpha);
}
void BM_Scene_Additive_Pixman(benchmark::State& s) {
    RunSceneThroughPixman(s, Kind::Additive);
}
void BM_Scene_Coloured_Pixman(benchmark::State& s) {
    RunSceneThroughPixman(s, Kind::Coloured);
}

#endif

} // namespace

// Each benchmark is registered under its function's name. The ratios below find it by that text,
// so a renamed function needs its ratio lines changed too, or they silently vanish from the
// summary.
BENCHMARK(BM_Present_NullWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Present_NullWindow_565)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Present_SdlWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Present_SoftwareCursor)->Unit(benchmark::kMillisecond);
// All scenes use microseconds, pixman's included, which keeps the times in their ratios
// comparable.
BENCHMARK(BM_Scene_Alpha_Surface32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Scene_Alpha_Surface565)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Scene_Alpha_MemoryImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Scene_Additive_Surface32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Scene_Additive_MemoryImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Scene_Coloured_Surface32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Scene_Coloured_MemoryImage)->Unit(benchmark::kMicrosecond);
#ifdef KIT_HAVE_PIXMAN
BENCHMARK(BM_Scene_Alpha_Pixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Scene_Additive_Pixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Scene_Coloured_Pixman)->Unit(benchmark::kMicrosecond);
#endif
// The fills, the copies and their memset and memcpy yardsticks share one unit for the same reason.
BENCHMARK(BM_Fill_Opaque_Surface32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fill_Opaque_MemoryImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memset)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fill_HalfAlpha_Surface32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fill_HalfAlpha_MemoryImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Copy_Opaque_Surface32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Copy_Opaque_SurfaceToSurface32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);

// The label names the candidate first and the baseline second, but the number is the baseline's
// time over the candidate's: 2.00x here means the surface takes half the memory image's time.
KIT_BENCH_RATIO("alpha sprites: 32-bit surface / memory image", "BM_Scene_Alpha_Surface32",
                "BM_Scene_Alpha_MemoryImage");
KIT_BENCH_RATIO("additive sprites: 32-bit surface / memory image", "BM_Scene_Additive_Surface32",
                "BM_Scene_Additive_MemoryImage");
KIT_BENCH_RATIO("coloured sprites: 32-bit surface / memory image", "BM_Scene_Coloured_Surface32",
                "BM_Scene_Coloured_MemoryImage");
// The pixman lines are registered even in a build without pixman. Their baselines then have no
// time, and main leaves them out.
KIT_BENCH_RATIO("alpha sprites: 32-bit surface / pixman", "BM_Scene_Alpha_Surface32",
                "BM_Scene_Alpha_Pixman");
KIT_BENCH_RATIO("additive sprites: 32-bit surface / pixman", "BM_Scene_Additive_Surface32",
                "BM_Scene_Additive_Pixman");
KIT_BENCH_RATIO("coloured sprites: 32-bit surface / pixman", "BM_Scene_Coloured_Surface32",
                "BM_Scene_Coloured_Pixman");
KIT_BENCH_RATIO("alpha sprites: memory image / pixman", "BM_Scene_Alpha_MemoryImage",
                "BM_Scene_Alpha_Pixman");
// Here the 32-bit surface is the baseline, so a value below 1 means that 16 bits are slower.
KIT_BENCH_RATIO("alpha sprites: 16-bit surface / 32-bit surface", "BM_Scene_Alpha_Surface565",
                "BM_Scene_Alpha_Surface32");
KIT_BENCH_RATIO("present: 16-bit / 32-bit", "BM_Present_NullWindow_565", "BM_Present_NullWindow");
// memset and memcpy do the bare memory work, so 1.00x in these lines means that drawing adds no
// measurable cost to it.
KIT_BENCH_RATIO("opaque fill: 32-bit surface / memset", "BM_Fill_Opaque_Surface32", "BM_Memset");
KIT_BENCH_RATIO("opaque fill: memory image / memset", "BM_Fill_Opaque_MemoryImage", "BM_Memset");
KIT_BENCH_RATIO("half-alpha fill: 32-bit surface / memory image", "BM_Fill_HalfAlpha_Surface32",
                "BM_Fill_HalfAlpha_MemoryImage");
KIT_BENCH_RATIO("opaque copy: 32-bit surface / memcpy", "BM_Copy_Opaque_Surface32", "BM_Memcpy");
KIT_BENCH_RATIO("opaque copy: surface to surface / memcpy", "BM_Copy_Opaque_SurfaceToSurface32", "BM_Memcpy");
