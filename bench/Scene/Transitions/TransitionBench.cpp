// One frame of each mesh transition (its update and its draw) at 1024 x 768
// through the software rasterizer, onto the display's 32-bit screen surface as
// the game draws it. Every frame of the transition is timed in turn, so the
// figure is the mean over the whole transition; 10 ms a frame is the budget of
// 100 frames a second. The precomputation of the three frame lists, done once at
// start-up on the loading thread, is timed as well.
#include "Framework/Display/DDImage.h"
#include "Framework/Display/DDInterface.h"
#include "Framework/Display/DisplayHost.h"
#include "Framework/Graphics/Graphics.h"
#include "Game/Scene/Transitions/GridTransitions.h"
#include "Game/Scene/Transitions/TransitionHost.h"
#include "Game/Scene/Transitions/Transitions.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

using namespace Kit;

namespace {

constexpr int Width = 1024;
constexpr int Height = 768;

// A display of the design size on the null window, its screen showing a
// picture with detail everywhere (so no span is a plain fill).
class BenchHost : public TransitionHost {
public:
    BenchHost() {
        Platform::WindowSettings settings;
        settings.clientWidth = settings.logicalWidth = Width;
        settings.clientHeight = settings.logicalHeight = Height;
        window.Create(settings);
        display = std::make_unique<DDInterface>(&displayHost);
        ready = display->Init(&window, true) == RESULT_OK;
        display->displayActive = true;
        if (!ready)
            return;
        uint32_t* bits = display->GetScreenImage()->GetBits();
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                bits[y * Width + x] = 0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 |
                                      uint32_t((x ^ y) & 0xFF);
        display->GetScreenImage()->BitsChanged();
    }
    int GetWidth() const override { return Width; }
    int GetHeight() const override { return Height; }
    std::unique_ptr<MemoryImage> CaptureScreen() override {
        auto copy = NewImage(Width, Height);
        std::copy_n(display->GetScreenImage()->GetBits(), Width * Height, copy->GetBits());
        copy->BitsChanged();
        return copy;
    }
    std::unique_ptr<MemoryImage> NewImage(int w, int h) override {
        auto image = std::make_unique<DDImage>(display.get());
        image->Create(w, h);
        return image;
    }
    int GetCursor() const override { return 0; }
    void SetCursor(int) override {}
    // The numbers of the game's transition channel (a full 32-bit generator);
    // a constant would keep a shuffle's draws rejected for ever.
    uint32_t NextRandom() override {
        ++draws;
        random = 1664525u * random + 1013904223u;
        return random >> 16 | random << 16;
    }

    DDImage* Screen() const { return display->GetScreenImage(); }

    BasicDisplayHost displayHost;
    Platform::NullWindow window;
    std::unique_ptr<DDInterface> display;
    bool ready = false;
    uint32_t random = 10000;
    uint32_t draws = 0;
};

using MakeTransition = std::function<std::unique_ptr<GridTransition>(BenchHost&, Image*)>;

void RunFrames(benchmark::State& state, const MakeTransition& make) {
    PrecomputeTransitions(Width, Height);
    BenchHost host;
    if (!host.ready) {
        state.SkipWithError("no display");
        return;
    }
    std::unique_ptr<MemoryImage> picture = host.CaptureScreen();
    std::unique_ptr<GridTransition> transition = make(host, picture.get());
    Graphics g(host.Screen());
    int64_t triangles = 0;
    double slowest = 0;
    for (auto _ : state) {
        if (!transition->IsActive()) {
            state.PauseTiming();
            transition = make(host, picture.get());
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        transition->Update();
        transition->Draw(&g);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        slowest = std::max(slowest, took.count());
        triangles += 2 * (TransitionGridColumns - 1) * (TransitionGridRows - 1);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["triangles/s"] = benchmark::Counter(double(triangles), benchmark::Counter::kIsRate);
    state.counters["slowest_ms"] = slowest;
    state.SetLabel("items = frames; " + std::to_string(transition->GetFrameCount()) + " frames");
}

void BM_TwistFrame(benchmark::State& state) {
    RunFrames(state, [](BenchHost& host, Image* picture) {
        return std::make_unique<TransitionTwist>(host, nullptr, picture);
    });
}
BENCHMARK(BM_TwistFrame)->Unit(benchmark::kMillisecond);

void BM_PageFlipFrame(benchmark::State& state) {
    RunFrames(state, [](BenchHost& host, Image* picture) {
        return std::make_unique<TransitionPageFlip>(host, nullptr, picture);
    });
}
BENCHMARK(BM_PageFlipFrame)->Unit(benchmark::kMillisecond);

void BM_PageSkewFrame(benchmark::State& state) {
    RunFrames(state, [](BenchHost& host, Image* picture) {
        return std::make_unique<TransitionPageSkew>(host, nullptr, picture);
    });
}
BENCHMARK(BM_PageSkewFrame)->Unit(benchmark::kMillisecond);

void BM_PrecomputeTransitions(benchmark::State& state) {
    for (auto _ : state)
        PrecomputeTransitions(Width, Height);
}
BENCHMARK(BM_PrecomputeTransitions)->Unit(benchmark::kMillisecond);

// One frame of a snapshot transition (its update and its draw) as the loading
// animation runs it over the new screen; counter `copies` is the copies in the
// display's format of 512 KiB or more made a frame.
using MakeSnapshotTransition = std::function<std::unique_ptr<Transitions>(BenchHost&, Image*)>;

void RunSnapshotFrames(benchmark::State& state, const MakeSnapshotTransition& make) {
    BenchHost host;
    if (!host.ready) {
        state.SkipWithError("no display");
        return;
    }
    std::unique_ptr<MemoryImage> picture = host.CaptureScreen();
    std::unique_ptr<Transitions> transition = make(host, picture.get());
    Graphics g(host.Screen());
    const uint64_t copiesBefore = MemoryImage::LargeNativeCopiesMadeOnThisThread();
    for (auto _ : state) {
        if (!transition->IsActive()) {
            state.PauseTiming();
            transition = make(host, picture.get());
            state.ResumeTiming();
        }
        transition->Update();
        transition->Draw(&g);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["copies"] =
        double(MemoryImage::LargeNativeCopiesMadeOnThisThread() - copiesBefore) / double(state.iterations());
}

void BM_ScreenFadeFrame(benchmark::State& state) {
    RunSnapshotFrames(state, [](BenchHost& host, Image* picture) {
        return std::make_unique<TransitionScreenFade>(host, nullptr, picture);
    });
}
BENCHMARK(BM_ScreenFadeFrame)->Unit(benchmark::kMillisecond);

void BM_PixelateFrame(benchmark::State& state) {
    RunSnapshotFrames(state, [](BenchHost& host, Image* picture) {
        return std::make_unique<TransitionPixelate>(host, nullptr, picture);
    });
}
BENCHMARK(BM_PixelateFrame)->Unit(benchmark::kMillisecond);

// The dissolve's start, in the update that starts it: its snapshot and its
// pixel numbers. Counter `draws` is the random numbers it takes there (its
// ticks draw those of the pixels they clear).
void BM_PixelateStart(benchmark::State& state) {
    BenchHost host;
    if (!host.ready) {
        state.SkipWithError("no display");
        return;
    }
    std::unique_ptr<MemoryImage> picture = host.CaptureScreen();
    int64_t draws = 0;
    for (auto _ : state) {
        const uint32_t before = host.draws;
        auto dissolve = std::make_unique<TransitionPixelate>(host, nullptr, picture.get());
        benchmark::DoNotOptimize(dissolve->GetSnapshot());
        draws += host.draws - before;
        state.PauseTiming();
        dissolve.reset();
        state.ResumeTiming();
    }
    state.counters["draws"] = double(draws) / double(state.iterations());
}
BENCHMARK(BM_PixelateStart)->Unit(benchmark::kMillisecond);

} // namespace
