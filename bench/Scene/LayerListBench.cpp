// Update and draw of a screen full of animated scene objects: 500 sprites of
// 48 x 48 (round, so with clear and partly clear pixels), each looping four cels
// at 12 fps, a fifth of them walking, on one layer list with automatic layers,
// drawn into a 1024 x 768 frame.

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Game/Scene/SceneLayerList.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace Kit {
namespace {

constexpr int kObjects = 500;

SharedImageRef MakeBall() {
    const int cel = 48;
    std::vector<uint32_t> pixels(static_cast<size_t>(cel) * 4 * cel);
    for (int c = 0; c < 4; ++c)
        for (int y = 0; y < cel; ++y)
            for (int x = 0; x < cel; ++x) {
                const float d = std::hypot(x - 23.5f, y - 23.5f) / 24.0f;
                const uint32_t alpha = d >= 1.0f ? 0u : d > 0.85f ? 128u : 255u;
                const uint32_t red = static_cast<uint32_t>(60 * c + 40);
                pixels[static_cast<size_t>(y) * cel * 4 + static_cast<size_t>(c * cel + x)] =
                    (alpha << 24) | (red << 16) | (static_cast<uint32_t>(x * 5) << 8) | 0x40u;
            }
    auto image = std::make_shared<MemoryImage>();
    image->SetBits(pixels.data(), cel * 4, cel, true);
    image->celColumns = 4;
    return image;
}

struct Street {
    SharedImageRef ball = MakeBall();
    SceneLayerList list;
    MemoryImage frame;

    Street() {
        frame.Create(1024, 768);
        frame.Clear();
        list.SetLayerCount(16);
        for (int i = 1; i < 16; ++i)
            list.SetLayerEntry(i, 0, i * 48);
        for (int i = 0; i < kObjects; ++i) {
            auto object = std::make_shared<ImageObject>();
            object->AddAnimation(ball, "0,1,2,3", 12);
            object->SetPosition((i * 97) % 990, (i * 53) % 730, true);
            object->SetLoopRange(true);
            object->Play(false, (i % 8) * 10);
            if (i % 5 == 0)
                object->QueueWalkTo(((i * 31) % 990), ((i * 17) % 730), 0, 0, 20, 2);
            list.Add(object, -1);
        }
    }
};

void BM_UpdateAll500(benchmark::State& state) {
    Street street;
    for (auto _ : state)
        street.list.UpdateAll();
}
BENCHMARK(BM_UpdateAll500)->Unit(benchmark::kMicrosecond);

void BM_DrawAll500At1024x768(benchmark::State& state) {
    Street street;
    Graphics g(&street.frame);
    for (auto _ : state)
        street.list.DrawAll(&g);
}
BENCHMARK(BM_DrawAll500At1024x768)->Unit(benchmark::kMicrosecond);

// One frame of a screen: a tick of every object, then all of them drawn.
void BM_UpdateAndDraw500At1024x768(benchmark::State& state) {
    Street street;
    Graphics g(&street.frame);
    for (auto _ : state) {
        street.list.UpdateAll();
        street.list.DrawAll(&g);
    }
    state.counters["objects"] = kObjects;
}
BENCHMARK(BM_UpdateAndDraw500At1024x768)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Kit
