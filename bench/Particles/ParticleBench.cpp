// A screen full of particles: 100 emitters of 500 particles each, held by one
// particle manager, stepped (one 0.05 s step each) and drawn onto the 1024 x 768
// screen image of a display on the null platform, through the software path:
// additive emitters as stretched sprites, normal ones through the matrix blit.
#include "Common/Ratios.h"
#include "Framework/Display/DDImage.h"
#include "Framework/Display/DDInterface.h"
#include "Framework/Display/DisplayHost.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Particles/ParticleManager.h"
#include "Particles/ParticleRandom.h"
#include "Platform/Window.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kEmitters = 100;

// The 128-byte description of an emitter that keeps its pool full: particles
// live ten seconds and drift slowly about, so that they stay on screen.
std::vector<uint8_t> Description(bool additive) {
    std::vector<uint8_t> bytes;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto f32 = [&](float v) {
        uint32_t raw = 0;
        std::memcpy(&raw, &v, 4);
        u32(raw);
    };
    u32(additive ? 0 : 1u << 17);
    u32(20000); // particles per second: the pool fills in one step
    f32(-1);    // endless
    f32(10);
    f32(10);                                 // life
    f32(0);                                  // direction
    f32(6.2831855f);                         // spread
    u32(0);                                  // relative flag and padding
    f32(0.05f), f32(0.5f);                   // speed, pixels per step
    f32(0), f32(0);                          // gravity
    f32(0.1f), f32(0.2f);                    // radial
    f32(-0.2f), f32(0.2f);                   // tangential
    f32(0.5f), f32(0.3f), f32(0.2f);         // size
    f32(0), f32(1), f32(0.5f);               // spin
    f32(1), f32(0.8f), f32(0.4f), f32(0.9f); // colour at birth
    f32(0.4f), f32(0.6f), f32(1), f32(0.2f); // colour at death
    f32(0.2f), f32(0.2f);
    return bytes;
}

struct Screen {
    Screen() {
        host.width = kWidth;
        host.height = kHeight;
        window.Create(Platform::WindowSettings{});
        display = std::make_unique<Kit::DDInterface>(&host);
        display->Init(&window, true);
        // A soft white dot of 32 x 32 pixels, as the sample sprites are.
        std::vector<uint32_t> pixels(32 * 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const float d = std::hypot(x - 15.5f, y - 15.5f) / 16.0f;
                const uint32_t a = d >= 1 ? 0 : static_cast<uint32_t>((1 - d) * 255);
                pixels[static_cast<size_t>(y * 32 + x)] = a << 24 | 0xFFFFFF;
            }
        sprite.SetBits(pixels.data(), 32, 32);
    }

    // A manager of 100 full emitters spread over the screen.
    std::unique_ptr<Particles::ParticleManager> Fill(bool additive) {
        const std::vector<uint8_t> bytes = Description(additive);
        Particles::LoadOptions options;
        options.sprite = &sprite;
        prototype.LoadBytes(bytes.data(), bytes.size(), options);
        Particles::SeedParticleRandom(7);
        auto manager = std::make_unique<Particles::ParticleManager>();
        for (int i = 0; i < kEmitters; ++i)
            manager->SpawnSystem(&prototype, static_cast<float>(50 + (i % 10) * 100),
                                 static_cast<float>(40 + (i / 10) * 75));
        manager->UpdateAll(0.05f);
        return manager;
    }

    Kit::BasicDisplayHost host;
    Platform::NullWindow window;
    std::unique_ptr<Kit::DDInterface> display;
    Kit::MemoryImage sprite;
    Particles::ParticleSystem prototype;
};

void Count(benchmark::State& state, const Particles::ParticleManager& manager) {
    state.counters["emitters"] = manager.GetCount();
    state.SetItemsProcessed(state.iterations() * kEmitters * Particles::kMaxParticles);
}

void BM_StepAll(benchmark::State& state) {
    Screen screen;
    auto manager = screen.Fill(true);
    for (auto _ : state)
        manager->UpdateAll(0.05f);
    Count(state, *manager);
}
BENCHMARK(BM_StepAll)->Unit(benchmark::kMillisecond);

void BM_RenderAll(benchmark::State& state) {
    Screen screen;
    auto manager = screen.Fill(state.range(0) != 0);
    Kit::DDImage* target = screen.display->GetScreenImage();
    for (auto _ : state) {
        Kit::Graphics g(target);
        g.SetColor(Kit::Color(30, 30, 40));
        g.FillRect(0, 0, kWidth, kHeight);
        manager->RenderAll(&g);
    }
    Count(state, *manager);
}
BENCHMARK(BM_RenderAll)->ArgName("additive")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The blits the additive particles come down to: as many coloured additive blits of
// a soft 15 x 15 picture (the particles' mean area), spread over the screen.
void BM_AdditiveBlits(benchmark::State& state) {
    Screen screen;
    Kit::MemoryImage picture;
    picture.Create(15, 15);
    picture.StretchBlt(&screen.sprite, Kit::Rect(0, 0, 15, 15), Kit::Rect(0, 0, 32, 32),
                       Kit::Rect(0, 0, 15, 15), Kit::ColorWhite, Kit::DrawMode::Normal, false);
    Kit::DDImage* target = screen.display->GetScreenImage();
    for (auto _ : state) {
        Kit::Graphics g(target);
        g.SetColor(Kit::Color(30, 30, 40));
        g.FillRect(0, 0, kWidth, kHeight);
        g.SetDrawMode(Kit::DrawMode::Additive);
        g.SetColorizeImages(true);
        for (int i = 0; i < kEmitters * Particles::kMaxParticles; ++i) {
            g.SetColor(Kit::Color(255, 200 - i % 100, 100 + i % 150, 60 + i % 190));
            g.DrawImage(&picture, (i * 37) % (kWidth - 15), (i * 11) % (kHeight - 15));
        }
    }
    state.SetItemsProcessed(state.iterations() * kEmitters * Particles::kMaxParticles);
}
BENCHMARK(BM_AdditiveBlits)->Unit(benchmark::kMillisecond);

KIT_BENCH_RATIO("additive particles (stretched) / additive blits of 15 x 15", "BM_RenderAll/additive:1",
                "BM_AdditiveBlits");

// A frame of the game: one tick of every emitter and the screen drawn.
void BM_StepAndRenderAll(benchmark::State& state) {
    Screen screen;
    auto manager = screen.Fill(true);
    Kit::DDImage* target = screen.display->GetScreenImage();
    for (auto _ : state) {
        manager->UpdateAll(0.05f);
        Kit::Graphics g(target);
        g.SetColor(Kit::Color(30, 30, 40));
        g.FillRect(0, 0, kWidth, kHeight);
        manager->RenderAll(&g);
    }
    Count(state, *manager);
}
BENCHMARK(BM_StepAndRenderAll)->Unit(benchmark::kMillisecond);

} // namespace
