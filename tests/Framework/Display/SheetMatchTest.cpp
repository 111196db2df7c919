// One sheet drawn into a MemoryImage and into a 32-bit surface: where the two
// share their arithmetic (copies, colour-keyed copies, solid and additive lines,
// additive blits of opaque pictures) the results match pixel for pixel.
#include "DisplayTestSupport.h"

#include <gtest/gtest.h>

using namespace Kit;
using namespace Kit::Test;

namespace {

// With holes, squares of 3 x 3 pixels alternate between fully zero and opaque: (0, 0) is a hole,
// (3, 0) is not, (3, 3) is a hole again.
std::vector<uint32_t> Gradient(int w, int h, bool holes) {
    std::vector<uint32_t> p(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool hole = holes && ((x / 3 + y / 3) % 2 == 0);
            // Red and green divide by the full size, so they stop short of 255: at w = 80 the last
            // column gives 79 * 255 / 80 = 251. Blue wraps at 256.
            p[y * w + x] =
                hole ? 0u : 0xFF000000u | (x * 255 / w) << 16 | (y * 255 / h) << 8 | ((x + y) * 7 & 0xFF);
        }
    return p;
}

// The background has to be as large as the target, since the source rectangle is taken from the
// target's size. It is drawn first so that the additive calls have known colours to add to.
void DrawSheet(Image& target, MemoryImage& background, MemoryImage& opaque, MemoryImage& keyed) {
    const int w = target.GetWidth(), h = target.GetHeight();
    target.Blt(&background, 0, 0, Rect(0, 0, w, h), ColorWhite, DrawMode::Normal);
    target.Blt(&opaque, 5, 5, Rect(0, 0, 20, 16), ColorWhite, DrawMode::Normal);
    target.Blt(&keyed, 30, 4, Rect(0, 0, 20, 16), ColorWhite, DrawMode::Normal);
    target.Blt(&opaque, 52, 6, Rect(2, 2, 16, 12), ColorWhite, DrawMode::Additive);
    target.Blt(&opaque, 52, 24, Rect(0, 0, 20, 16), Color(200, 120, 40), DrawMode::Additive);
    target.Blt(&keyed, 30, 24, Rect(0, 0, 20, 16), ColorWhite, DrawMode::Additive);
    const Color colours[] = {Color(255, 255, 255), Color(200, 30, 90), Color(12, 250, 128), Color(0, 0, 0)};
    for (int i = 0; i < 4; ++i) {
        target.DrawLine(2 + i, 44, 70 - i, 50 + 3 * i, colours[i], DrawMode::Normal);
        target.DrawLine(4 + 6 * i, 42, 12 + 5 * i, 63.5, colours[i], DrawMode::Normal);
        // The colours run in reverse here, so each additive line differs in colour from the normal
        // lines of the same round.
        target.DrawLine(40 + 3 * i, 42.5, 60 - 2 * i, 62.2, colours[3 - i], DrawMode::Additive);
    }
}

} // namespace

TEST(SheetMatch, MemoryImageAndThirtyTwoBitSurfaceAgree) {
    NullDisplay d(Platform::PixelFormat::Xrgb8888(), true, 80, 64);
    ASSERT_EQ(d.result, RESULT_OK);
    auto background = Picture(80, 64, Gradient(80, 64, false));
    auto opaque = Picture(20, 16, Gradient(20, 16, false));
    auto keyed = Picture(20, 16, Gradient(20, 16, true));

    MemoryImage memory;
    memory.SetBits(nullptr, 80, 64);
    memory.SetImageMode(false, false);
    DrawSheet(memory, *background, *opaque, *keyed);

    DDImage* screen = d.display->GetScreenImage();
    DrawSheet(*screen, *background, *opaque, *keyed);

    const uint32_t* expected = memory.GetBits();
    int mismatches = 0;
    // The top byte is masked off because the surface's format carries no alpha. The counter rises
    // for each differing pixel, but only the first four are printed.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 80; ++x)
            if ((expected[y * 80 + x] & 0xFFFFFF) != Raw(*screen, x, y) && ++mismatches < 5)
                ADD_FAILURE() << x << "," << y << ": " << std::hex << expected[y * 80 + x] << " vs "
                              << Raw(*screen, x, y);
    EXPECT_EQ(mismatches, 0);
}
