// Drawing sprites through the software rasterizer allocates nothing, and long
// strips come out as one strip would.
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/SwTriAdapter.h"
#include "Framework/SwTri/SwTri.h"
#include "ImageTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
}

// Counting allocation functions for this test program: the replaced pair hands
// blocks of malloc to free.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    ++allocations;
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

namespace Kit {
namespace {

TEST(SpriteDrawing, AllocatesNothing) {
    auto target = Kit::Test::Solid(64, 64, 0xFF000000);
    auto sprite = Kit::Test::Solid(16, 16, 0x80FF8040);
    Graphics g(target.get());
    Triangle triangles[2];
    triangles[0].v[0] = {2, 2, 0, 0, 0};
    triangles[0].v[1] = {40, 4, 1, 0, 0};
    triangles[0].v[2] = {6, 50, 0, 1, 0};
    triangles[1] = triangles[0];
    auto draw = [&] {
        g.DrawImageRotatedF(sprite.get(), 20.5f, 18.0f, 0.7);
        g.SetColorizeImages(true);
        g.SetColor(Color(200, 100, 50, 128));
        g.DrawImageRotatedF(sprite.get(), 30.0f, 30.0f, 2.1);
        g.SetColorizeImages(false);
        g.DrawTrianglesTex(sprite.get(), triangles, 2);
    };
    draw(); // the first draw sets up the rasterizer's tables
    const long before = allocations.load();
    draw();
    EXPECT_EQ(allocations.load() - before, 0);
}

// A strip longer than the adapter converts at once: the same pixels as the
// rasterizer drawing the whole strip in one go.
TEST(SpriteDrawing, LongStripsDrawAsOne) {
    const int count = 201;
    std::vector<TriVertex> ribbon(count);
    std::vector<SwTriVertex> raw(count);
    for (int i = 0; i < count; ++i) {
        const float angle = i * 0.05f;
        const float radius = 20.0f + 25.0f * (i % 2);
        ribbon[i] = {60 + radius * std::cos(angle), 60 + radius * std::sin(angle), (i % 2) * 1.0f,
                     (i % 7) / 7.0f, 0xFF000000u | static_cast<uint32_t>(i) * 0x10305u};
        raw[i] = {ribbon[i].x, ribbon[i].y, ribbon[i].u, ribbon[i].v, ribbon[i].color};
    }
    auto sprite = Kit::Test::Solid(8, 8, 0xC040A0FF);
    auto adapted = Kit::Test::Solid(120, 120, 0xFF102030);
    auto direct = Kit::Test::Solid(120, 120, 0xFF102030);
    const Rect clip(0, 0, 120, 120);
    SwTriDrawStrip(ribbon.data(), count, sprite.get(), &ColorWhite, 0, &clip, adapted->GetBits(), 120 * 4,
                   0x8888, true, true);
    const SwTriTexture view{sprite->GetBits(), 8, 8, sprite->HasTransparency(), sprite->HasAlpha()};
    SwTriDrawStripCore(raw.data(), count, &view, SwTriColor{255, 255, 255, 255}, 0, &clip, direct->GetBits(),
                       120 * 4, 0x8888, true, true);
    const uint32_t* a = adapted->GetBits();
    const uint32_t* b = direct->GetBits();
    EXPECT_TRUE(std::equal(a, a + 120 * 120, b));
    EXPECT_NE(Kit::Test::At(*adapted, 60, 60 - 30), 0xFF102030u); // the ribbon was drawn
}

} // namespace
} // namespace Kit
