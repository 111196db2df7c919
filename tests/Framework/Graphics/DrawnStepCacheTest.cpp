/*
 * Checks that drawing a list of steps through the cache gives the same pixels as drawing them all,
 * while some steps are reused. A scene of changing steps is drawn frame by frame, with the cache
 * on one image and without it on another, and the two are compared. Other tests draw into a probe
 * that records a fingerprint instead of pixels, and check two things the reuse leans on: cutting
 * holes out of a rectangle, and the box that encloses a call's changes.
 */
#include "Framework/Graphics/DrawnStepCache.h"

#include "Framework/Graphics/DrawSignature.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/Matrix.h"
#include "ImageTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using Kit::DrawnStepCache;
using Kit::Graphics;
using Kit::MemoryImage;
using Kit::Rect;

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 64;

// A picture with a gradient of colours and, unless opaque, of alpha too.
std::unique_ptr<MemoryImage> Picture(int width, int height, uint32_t seed, bool opaque) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t alpha = opaque ? 255 : static_cast<uint32_t>((x * 37 + y * 11 + seed) % 256);
            // The colours depend on position and seed, so a shifted or wrong picture gives
            // different pixels. Equal arguments give equal pictures, which lets two scenes be
            // compared.
            const uint32_t red = (x * 7 + seed) & 0xff, green = (y * 13 + seed * 3) & 0xff,
                           blue = (x * y + seed) & 0xff;
            // Premultiplied, as the pictures the game loads.
            pixels[static_cast<size_t>(y) * width + x] =
                alpha << 24 | (red * alpha / 255) << 16 | (green * alpha / 255) << 8 | (blue * alpha / 255);
        }
    return Kit::Test::FromPixels(width, height, pixels);
}

// A small scene of steps over an opaque background, changing now and then as
// frames go by: some steps stay as they are, one moves over another that a third
// below it changes, one is repainted, one draws with the colour the step before
// it left.
class Scene {
public:
    // The steps capture this, so a Scene has to stay at its address once built. Their order is the
    // drawing order, and later steps lie over earlier ones.
    explicit Scene(bool withBackground)
        : background(Picture(kWidth, kHeight, 5, true)), sprite(Picture(20, 16, 9, false)),
          mover(Picture(12, 12, 40, false)), repainted(Picture(10, 10, 70, false)) {
        if (withBackground)
            steps.push_back([this](Graphics* g, int) { g->DrawImage(background.get(), 0, 0); });
        steps.push_back([](Graphics* g, int frame) {
            // Blinks under the sprite, clear of the mover.
            g->SetColor(Kit::Color(255, 40, 40, 100 + (frame / 5) % 2 * 100));
            // The alpha is 100 for five frames and 200 for the next five. The area lies wholly
            // under the sprite, which must then be composed again although its own call is
            // unchanged.
            g->FillRect(18, 5, 6, 4);
        });
        steps.push_back([this](Graphics* g, int) {
            // Colouring is switched on for this image only; left on, it would tint the pictures
            // drawn by later steps.
            g->SetColorizeImages(true);
            g->SetColor(Kit::Color(255, 255, 255, 160));
            g->DrawImage(sprite.get(), 6, 5);
            g->SetColorizeImages(false);
        });
        steps.push_back([this](Graphics* g, int frame) {
            // Still for four frames, then a step to the right.
            g->DrawImage(mover.get(), 4 + (frame / 4) * 3, 12);
        });
        steps.push_back([this](Graphics* g, int) { g->DrawImageStretched(repainted.get(), 50, 8, 18, 14); });
        // Draws nothing and only sets the colour for the fill in the next step. The alpha rises by
        // one every six frames, so that fill changes although its own code does not.
        steps.push_back(
            [](Graphics* g, int frame) { g->SetColor(Kit::Color(30, 200, 90, 120 + frame / 6)); });
        steps.push_back([](Graphics* g, int) { g->FillRect(40, 30, 25, 9); });
        steps.push_back([this](Graphics* g, int frame) {
            // The integer division holds the angle for ten frames: 0 for frames 0 to 9, then 0.4.
            g->DrawImageRotated(sprite.get(), 60, 34, (frame / 10) * 0.4);
        });
        steps.push_back([](Graphics* g, int) {
            g->SetColor(Kit::Color(250, 240, 10, 200));
            g->DrawLineAA(2.5, 60.2, 90.7, 41.1);
        });
    }

    void Draw(Graphics* g, DrawnStepCache& cache, int frame) {
        // Happens on frames 3, 10, 17 and so on. The picture has 10 * 10 pixels, so the index
        // stays inside it, and the mask flips red and blue but leaves the alpha alone.
        if (frame % 7 == 3) {
            repainted->GetBits()[frame % 100] ^= 0x00ff00ffu;
            // The pixels were written directly, so the picture has to be told; its address and the
            // drawing call stay the same.
            repainted->BitsChanged();
        }
        // The address of a step serves as its identity. It is the same in every frame because the
        // vector is not changed after construction.
        cache.Draw(
            g, steps.size(), [this](size_t i) { return static_cast<const void*>(&steps[i]); },
            [&](size_t i, Graphics* to) { steps[i](to, frame); });
    }

private:
    std::unique_ptr<MemoryImage> background, sprite, mover, repainted;
    std::vector<std::function<void(Graphics*, int)>> steps;
};

// Draws the frames twice, once with the steps kept and once in full on a second
// image; both images hold the same pixels after every frame.
size_t CompareFrames(bool withBackground, int frames) {
    // Each side has its own scene because Draw repaints a picture; with a shared one, the pixels
    // would be flipped twice in a frame.
    Scene kept(withBackground), full(withBackground);
    auto keptImage = Kit::Test::Solid(kWidth, kHeight, 0xff000000u);
    auto fullImage = Kit::Test::Solid(kWidth, kHeight, 0xff000000u);
    // Both sides go through the same Draw call, and disabling the second cache makes it the full
    // drawing to compare with.
    DrawnStepCache cache, noCache;
    noCache.SetEnabled(false);
    size_t reused = 0;
    for (int frame = 0; frame < frames; ++frame) {
        // Each frame starts with new Graphics objects, so no colour carries over, while the images
        // keep the previous frame's pixels.
        Graphics toKept(keptImage.get()), toFull(fullImage.get());
        kept.Draw(&toKept, cache, frame);
        full.Draw(&toFull, noCache, frame);
        reused += cache.LastReused();
        EXPECT_EQ(Kit::Test::Snapshot(*keptImage), Kit::Test::Snapshot(*fullImage)) << "frame " << frame;
        // A step that is put back must still leave its colour behind, or a later step that relies
        // on it would draw wrongly.
        EXPECT_EQ(toKept.GetColor(), toFull.GetColor()) << "the state left after frame " << frame;
        // Stops at the first bad frame, since later ones build on the same image and would only
        // repeat the failure.
        if (::testing::Test::HasFailure())
            break;
    }
    return reused;
}

TEST(DrawnStepCacheTest, KeptStepsDrawExactlyWhatAFullDrawDraws) {
    // Nine steps over 60 frames make 540 in all. The bound is set well below that, as it only has
    // to prove that reuse takes place.
    const size_t reused = CompareFrames(true, 60);
    EXPECT_GT(reused, 100u) << "steps that stay as they are are put back";
}

TEST(DrawnStepCacheTest, WithoutAnOpaqueBackgroundEveryStepIsDrawn) {
    // What lay on the image before the first step shows through, so nothing can
    // be put back.
    EXPECT_EQ(CompareFrames(false, 12), 0u);
}

TEST(DrawnStepCacheTest, AFingerprintPassDrawsEveryStepAndKeepsNothing) {
    Scene scene(true);
    DrawnStepCache cache;
    Kit::DrawSignatureImage probe(kWidth, kHeight);
    auto image = Kit::Test::Solid(kWidth, kHeight, 0xff000000u);
    for (int frame = 0; frame < 4; ++frame) {
        Graphics toProbe(&probe);
        // The frame number stays 0, so the passes are identical and a cache that did keep
        // something from them would have steps to reuse.
        scene.Draw(&toProbe, cache, 0);
        EXPECT_EQ(cache.LastReused(), 0u);
    }
    // The passes into the probe left what the image's frames keep alone.
    for (int frame = 0; frame < 4; ++frame) {
        Graphics g(image.get());
        scene.Draw(&g, cache, 0);
        Graphics toProbe(&probe);
        scene.Draw(&toProbe, cache, 0);
    }
    Graphics g(image.get());
    // The previous pass went into the probe, so reuse here shows that the image's kept steps
    // survived it.
    scene.Draw(&g, cache, 0);
    EXPECT_GT(cache.LastReused(), 0u);
}

TEST(DrawnStepCacheTest, RectMinusRectsLeavesTheAreaOutsideTheHolesOnly) {
    const Rect area(10, 10, 40, 30);
    // In turn: no hole, one inside, one covering everything, two over opposite corners, and two
    // that overlap each other with a third outside the area.
    const std::vector<std::vector<Rect>> cases = {
        {},
        {Rect(20, 15, 10, 10)},
        {Rect(0, 0, 100, 100)},
        {Rect(5, 5, 10, 10), Rect(45, 35, 10, 10)},
        {Rect(15, 12, 20, 5), Rect(25, 14, 20, 20), Rect(60, 60, 5, 5)},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        const std::vector<Rect> parts = Kit::RectMinusRects(area, cases[c]);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) {
                // Counting the parts, rather than asking whether one holds the point, also catches
                // parts that overlap: an expected 1 fails on 2 as well as on 0.
                int inParts = 0;
                for (const Rect& part : parts)
                    inParts += part.ContainsPoint(x, y);
                bool inHole = false;
                for (const Rect& hole : cases[c])
                    inHole = inHole || hole.ContainsPoint(x, y);
                const int expected = area.ContainsPoint(x, y) && !inHole ? 1 : 0;
                ASSERT_EQ(inParts, expected) << "case " << c << " at " << x << ", " << y;
            }
    }
}

// Every pixel a call changes lies in the box the fingerprint keeps for it.
TEST(DrawnStepCacheTest, TheFingerprintsBoxHoldsEveryPixelACallChanges) {
    auto sprite = Picture(14, 10, 21, false);
    Kit::Transform turned;
    turned.RotateRadians(0.7f);
    turned.Scale(1.3f, 0.8f);
    // The calls include fractional positions, turned pictures and smooth lines, where the box is
    // hardest to get right, and a blit that hangs over the left and bottom edges.
    const std::vector<std::pair<std::string, std::function<void(Graphics&)>>> calls = {
        {"blit", [&](Graphics& g) { g.DrawImage(sprite.get(), 30, 20); }},
        {"clipped blit", [&](Graphics& g) { g.DrawImage(sprite.get(), -5, 58); }},
        {"float blit", [&](Graphics& g) { g.DrawImageF(sprite.get(), 30.6f, 20.4f, Rect(0, 0, 14, 10)); }},
        {"stretch", [&](Graphics& g) { g.DrawImageStretched(sprite.get(), 20, 10, 31, 17); }},
        {"rotated", [&](Graphics& g) { g.DrawImageRotated(sprite.get(), 40, 30, 0.9); }},
        {"rotated off centre", [&](Graphics& g) { g.DrawImageRotatedAt(sprite.get(), 40, 30, 2.2, -3, 12); }},
        {"transformed", [&](Graphics& g) { g.DrawImageTransform(sprite.get(), turned, 45.5f, 30.5f); }},
        {"fill", [&](Graphics& g) { g.FillRect(3, 4, 20, 9); }},
        {"outline", [&](Graphics& g) { g.DrawRect(3, 4, 20, 9); }},
        {"line", [&](Graphics& g) { g.DrawLine(5.5, 60.5, 80.2, 3.7); }},
        {"smooth line", [&](Graphics& g) { g.DrawLineAA(5.5, 60.5, 80.2, 3.7); }},
    };
    for (const auto& [name, call] : calls) {
        auto image = Kit::Test::Solid(kWidth, kHeight, 0xff102030u);
        const std::vector<uint32_t> before = Kit::Test::Snapshot(*image);
        Graphics g(image.get());
        g.SetColor(Kit::Color(200, 100, 50, 255));
        call(g);
        Kit::DrawSignatureImage probe(kWidth, kHeight);
        Graphics toProbe(&probe);
        // The probe gets the same colour and the same call as the image, so its box describes
        // exactly what was drawn.
        toProbe.SetColor(Kit::Color(200, 100, 50, 255));
        call(toProbe);
        const std::vector<uint32_t> after = Kit::Test::Snapshot(*image);
        const Rect box = probe.Touched();
        int changed = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (after[static_cast<size_t>(y) * kWidth + x] !=
                    before[static_cast<size_t>(y) * kWidth + x]) {
                    ++changed;
                    EXPECT_TRUE(box.ContainsPoint(x, y)) << name << ": " << x << ", " << y;
                }
        // Without a changed pixel the loop above would have checked nothing, and the call would
        // pass whatever its box was.
        EXPECT_GT(changed, 0) << name;
    }
}

} // namespace
