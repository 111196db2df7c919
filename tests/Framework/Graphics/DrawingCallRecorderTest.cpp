#include "Framework/Graphics/DrawingCallRecorder.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <functional>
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

} // namespace
