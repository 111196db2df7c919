#include "Framework/Graphics/DrawingCallRecorder.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "ImageTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using Kit::DrawingCallRecorder;

namespace {

uint64_t SignatureOf(const std::function<void(Kit::Graphics&)>& draw) {
    DrawingCallRecorder recorder(64, 64);
    Kit::Graphics g(&recorder);
    draw(g);
    return recorder.Signature();
}

TEST(DrawingCallRecorder, EqualDrawingsSignAlikeAndEveryDifferenceShows) {
    Kit::MemoryImage sprite;
    sprite.Create(8, 8);
    auto blit = [&](Kit::Graphics& g) {
        g.DrawImage(&sprite, 3, 4);
        g.SetColor(Kit::Color(10, 20, 30));
        g.FillRect(1, 2, 5, 6);
    };
    const uint64_t drawn = SignatureOf(blit);
    EXPECT_EQ(SignatureOf(blit), drawn);

    EXPECT_NE(SignatureOf([&](Kit::Graphics& g) {
                  g.DrawImage(&sprite, 3, 5);
                  g.SetColor(Kit::Color(10, 20, 30));
                  g.FillRect(1, 2, 5, 6);
              }),
              drawn)
        << "moved";
    EXPECT_NE(SignatureOf([&](Kit::Graphics& g) {
                  g.DrawImage(&sprite, 3, 4);
                  g.SetColor(Kit::Color(10, 20, 31));
                  g.FillRect(1, 2, 5, 6);
              }),
              drawn)
        << "recoloured";
    EXPECT_NE(SignatureOf([&](Kit::Graphics& g) {
                  g.SetColor(Kit::Color(10, 20, 30));
                  g.FillRect(1, 2, 5, 6);
                  g.DrawImage(&sprite, 3, 4);
              }),
              drawn)
        << "reordered";
    // The same picture with new pixels (a text drawn into it again, say).
    sprite.GetBits()[0] = 0xFF123456;
    sprite.BitsChanged();
    EXPECT_NE(SignatureOf(blit), drawn) << "repainted";
}

TEST(DrawingCallRecorder, CoverageCountsByItsBytesNotItsAddress) {
    // A text rasterizer refills one buffer for every text.
    std::vector<uint8_t> coverage(16 * 4, 0);
    const Kit::Span spans[] = {{1, 2, 6}, {2, 2, 6}};
    auto draw = [&] {
        DrawingCallRecorder recorder(16, 16);
        recorder.FillScanLinesWithCoverage(spans, 2, Kit::Color(255, 255, 255), 0, coverage.data(), 0, 0, 16,
                                           0);
        return recorder.Signature();
    };
    const uint64_t blank = draw();
    coverage[1 * 16 + 4] = 200; // inside the first span
    const uint64_t lettered = draw();
    EXPECT_NE(lettered, blank);
    coverage[3 * 16 + 4] = 90;  // a row no span reads
    coverage[1 * 16 + 12] = 90; // past the span's end
    EXPECT_EQ(draw(), lettered);
}

// An opaque call hides everything drawn before it inside its box, so that a
// changed rectangle it covers draws nothing of what lies below: only a call
// that sets every pixel of its box whatever lay there may say so.
TEST(DrawingCallRecorder, OnlyCallsThatSetEveryPixelOfTheirBoxAreOpaque) {
    auto opaquePicture = Kit::Test::Solid(8, 8, 0xFF336699u);
    auto translucentPicture = Kit::Test::Solid(8, 8, 0x80336699u);
    auto holedPicture = Kit::Test::Solid(8, 8, 0xFF336699u, false);
    holedPicture->GetBits()[9] = 0; // a clear pixel, the flags not yet brought up to date
    holedPicture->BitsChanged();
    const Kit::Rect whole(0, 0, 8, 8);
    const struct {
        std::string name;
        std::function<void(DrawingCallRecorder&)> call;
        bool opaque;
    } cases[] = {
        {"opaque fill", [&](DrawingCallRecorder& r) { r.FillRect(whole, Kit::Color(1, 2, 3), 0); }, true},
        {"translucent fill", [&](DrawingCallRecorder& r) { r.FillRect(whole, Kit::Color(1, 2, 3, 254), 0); },
         false},
        {"additive fill",
         [&](DrawingCallRecorder& r) { r.FillRect(whole, Kit::Color(1, 2, 3), Kit::DrawMode::Additive); },
         false},
        {"opaque picture",
         [&](DrawingCallRecorder& r) { r.Blt(opaquePicture.get(), 2, 2, whole, Kit::ColorWhite, 0); }, true},
        {"picture with alpha",
         [&](DrawingCallRecorder& r) { r.Blt(translucentPicture.get(), 2, 2, whole, Kit::ColorWhite, 0); },
         false},
        {"picture with a clear pixel",
         [&](DrawingCallRecorder& r) { r.Blt(holedPicture.get(), 2, 2, whole, Kit::ColorWhite, 0); }, false},
        {"tinted picture",
         [&](DrawingCallRecorder& r) {
             r.Blt(opaquePicture.get(), 2, 2, whole, Kit::Color(255, 255, 255, 200), 0);
         },
         false},
        {"beyond the picture",
         [&](DrawingCallRecorder& r) {
             r.Blt(opaquePicture.get(), 2, 2, Kit::Rect(4, 0, 8, 8), Kit::ColorWhite, 0);
         },
         false},
    };
    for (const auto& c : cases) {
        DrawingCallRecorder recorder(64, 64);
        c.call(recorder);
        const std::vector<DrawingCallRecorder::Call> calls = recorder.TakeCalls();
        ASSERT_EQ(calls.size(), 1u) << c.name;
        EXPECT_EQ(calls[0].opaque, c.opaque) << c.name;
    }
}

} // namespace
