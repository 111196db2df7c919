// Every surface routine stays inside its target and its source whatever it is
// given: the target surface lies inside a larger buffer whose border must come
// through unchanged, and the sources are heap arrays that the address sanitizer
// watches.
#include "DisplayTestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace Kit;
using namespace Kit::Test;
using Platform::PixelFormat;

namespace {

// Draws on a small surface placed inside a larger byte buffer and then looks for changed bytes in
// the border around it. One test makes thousands of seeded random calls, one draws lines picked to
// run along or past the edges, and one stretches from source rectangles larger than the picture.
// Each runs once per pixel format, chosen by an index that also picks the expected colours. The
// border shows writes outside the target; reads outside a source are left to the address
// sanitizer.
constexpr int Border = 8;
constexpr int W = 24;
constexpr int H = 16;
constexpr uint8_t Guard = 0xA5;

// Owns the buffer and the image that draws into its middle. The border check works only because
// the surface uses this memory in place.
struct GuardedTarget {
    explicit GuardedTarget(DDInterface* display, const PixelFormat& format) : format(format) {
        bpp = format.BytesPerPixel();
        // Bytes from one row to the next, borders included: 40 pixels, so 160 bytes at 32 bits and
        // 80 at 16.
        pitch = (W + 2 * Border) * bpp;
        memory.assign(static_cast<size_t>(pitch) * (H + 2 * Border), Guard);
        // Skips eight whole rows and then eight pixels: 8 * 160 + 8 * 4 = 1312 bytes at 32 bits.
        uint8_t* origin = memory.data() + Border * pitch + Border * bpp;
        // Filled row by row, since the bytes between one row's end and the next one's start are
        // border and must keep the guard value.
        for (int y = 0; y < H; ++y)
            std::fill(origin + y * pitch, origin + y * pitch + W * bpp, uint8_t{0x10});
        image = std::make_unique<DDImage>(display);
        image->SetSurface(Platform::Surface::Wrap(origin, W, H, pitch, format));
        image->SetImageMode(false, false);
    }
    // The first byte of the border that changed, or -1.
    long FirstBrokenGuard() const {
        for (int y = 0; y < H + 2 * Border; ++y)
            for (int x = 0; x < (W + 2 * Border) * bpp; ++x) {
                // Rows are counted in pixels but x in bytes, so the side limits are scaled by bpp:
                // at 32 bits the inside is bytes 32 to 127 of a row.
                bool inside = y >= Border && y < Border + H && x >= Border * bpp && x < (Border + W) * bpp;
                if (!inside && memory[static_cast<size_t>(y) * pitch + x] != Guard)
                    return static_cast<long>(y) * pitch + x;
            }
        return -1;
    }
    PixelFormat format;
    int bpp;
    int pitch;
    // The surface points into this vector, so it must not be resized after construction. Being
    // declared before the image, it is also destroyed after it.
    std::vector<uint8_t> memory;
    std::unique_ptr<DDImage> image;
};

// Sources of every kind: alpha levels, transparent only, opaque, palettised.
std::vector<std::unique_ptr<MemoryImage>> MakeSources(std::mt19937& rng) {
    std::vector<std::unique_ptr<MemoryImage>> sources;
    // One row per kind, with the three alpha values its pixels are drawn from; the last row is for
    // the palettised picture.
    const uint32_t alphas[4][3] = {{0, 128, 255}, {0, 255, 255}, {255, 255, 255}, {0, 7, 255}};
    for (int kind = 0; kind < 4; ++kind) {
        std::vector<uint32_t> pixels(9 * 7);
        for (uint32_t& p : pixels)
            p = (alphas[kind][rng() % 3] << 24) | (rng() & 0xFFFFFF);
        auto image = std::make_unique<MemoryImage>();
        image->SetBits(pixels.data(), 9, 7);
        if (kind == 3)
            image->Palletize();
        sources.push_back(std::move(image));
    }
    return sources;
}

class GuardBorder : public ::testing::TestWithParam<int> {};

// The index is not checked and must be 0, 1 or 2.
PixelFormat FormatOf(int i) {
    const PixelFormat formats[] = {PixelFormat::Xrgb8888(), PixelFormat::Rgb565(), PixelFormat::Rgb555()};
    return formats[i];
}

} // namespace

TEST_P(GuardBorder, EveryRoutineStaysInsideBothSurfaces) {
    NullDisplay d(FormatOf(GetParam()));
    GuardedTarget target(d.display.get(), FormatOf(GetParam()));
    DDImage& image = *target.image;
    // A fixed seed per format makes a failing step come back on the next run. The sources draw
    // from the same generator, so a change to them changes all later calls.
    std::mt19937 rng(1234 + GetParam());
    auto sources = MakeSources(rng);
    // Gives -30 to 49, past both sides of the 24 x 16 target. The cast comes before the
    // subtraction because unsigned values would wrap below zero.
    auto coord = [&] { return static_cast<int>(rng() % 80) - 30; };
    auto fcoord = [&] { return static_cast<double>(static_cast<int>(rng() % 8000) - 3000) / 100.0; };
    auto color = [&] {
        const Color colours[] = {ColorWhite, Color(255, 0, 0, 128), Color(90, 90, 90, 200),
                                 Color(10, 200, 30, 255), Color(255, 255, 255, 0)};
        return colours[rng() % 5];
    };
    auto rect = [&] {
        // Sizes run from -5 to 54, so empty and negative rectangles are passed as well.
        return Rect(coord(), coord(), static_cast<int>(rng() % 60) - 5, static_cast<int>(rng() % 60) - 5);
    };
    std::vector<uint8_t> coverage(64 * 64);
    for (uint8_t& c : coverage)
        c = static_cast<uint8_t>(rng());

    for (int step = 0; step < 3000; ++step) {
        MemoryImage* src = sources[rng() % sources.size()].get();
        int mode = static_cast<int>(rng() % 3);
        // Gives 0 to 10, where 10 takes the default branch; a new case needs a larger divisor to
        // be reached.
        int op = static_cast<int>(rng() % 11);
        switch (op) {
        case 0:
            image.FillRect(rect(), color(), mode);
            break;
        case 1:
            image.DrawLine(fcoord(), fcoord(), fcoord(), fcoord(), color(), mode);
            break;
        case 2:
            image.DrawLineAA(fcoord(), fcoord(), fcoord(), fcoord(), color(), mode);
            break;
        case 3:
            image.Blt(src, coord(), coord(), rect(), color(), mode);
            break;
        case 4:
            image.BltMirror(src, coord(), coord(), rect(), color(), mode);
            break;
        case 5:
            image.StretchBlt(src, rect(), rect(), rect(), color(), mode, true);
            break;
        case 6:
            image.StretchBltMirror(src, rect(), rect(), rect(), color(), mode, true);
            break;
        case 7:
            image.BltRotated(src, static_cast<float>(fcoord()), static_cast<float>(fcoord()), rect(), rect(),
                             color(), mode, fcoord(), static_cast<float>(fcoord()),
                             static_cast<float>(fcoord()));
            break;
        case 8: {
            Span spans[3] = {
                {coord(), coord(), coord()}, {coord(), coord(), coord()}, {coord(), coord(), coord()}};
            // The spans and the mask's origin are drawn independently, so a span can lie partly or
            // wholly off the 64 x 64 mask as well as off the target.
            image.FillScanLinesWithCoverage(spans, 3, color(), mode, coverage.data(), coord(), coord(), 64,
                                            64);
            break;
        }
        case 9:
            image.BltMatrix(src, static_cast<float>(fcoord()), static_cast<float>(fcoord()),
                            Matrix3::Rotation(static_cast<float>(fcoord())), rect(), color(), mode, rect(),
                            rng() & 1);
            break;
        default:
            // The same call as case 5 but with the last flag false, so both settings are
            // exercised.
            image.StretchBlt(src, rect(), rect(), rect(), color(), mode, false);
            break;
        }
        // Checked after each call and fatal, because a broken border stays broken and later steps
        // would be blamed for it.
        ASSERT_EQ(target.FirstBrokenGuard(), -1) << "step " << step << " op " << op;
    }
}

TEST_P(GuardBorder, EdgeCasesOfTheLineRoutines) {
    NullDisplay d(FormatOf(GetParam()));
    GuardedTarget target(d.display.get(), FormatOf(GetParam()));
    DDImage& image = *target.image;
    const Color white(255, 255, 255);
    // y-major anti-aliased lines moving left reach column 0 with a neighbour at -1.
    image.DrawLineAA(3.5, 0.0, 0.2, 15.9, white, DrawMode::Normal);
    image.DrawLineAA(1.0, 0.0, 0.0, 15.0, white, DrawMode::Normal);
    // ... and moving right reach the last column.
    image.DrawLineAA(21.0, 0.0, 23.9, 15.9, white, DrawMode::Normal);
    // x-major lines along the last row.
    image.DrawLineAA(0.0, 14.5, 23.9, 15.9, white, DrawMode::Normal);
    // Degenerate and far-away lines.
    image.DrawLineAA(5.1, 5.1, 5.9, 5.9, white, DrawMode::Normal);
    // Two billion columns long, yet it crosses the target's 24 columns at about y = 3.5.
    image.DrawLineAA(-1e9, 3, 1e9, 4, white, DrawMode::Normal);
    image.DrawLine(-1e9, 3, 1e9, 4, white, DrawMode::Normal);
    // Enters through the top at about x = 3.4 and leaves through the bottom at about x = 14.3,
    // with both ends outside.
    image.DrawLine(0, -5, 23.9, 30, white, DrawMode::Additive);
    EXPECT_EQ(target.FirstBrokenGuard(), -1);
}

TEST_P(GuardBorder, StretchedSamplesStayInsideTheSource) {
    NullDisplay d(FormatOf(GetParam()));
    GuardedTarget target(d.display.get(), FormatOf(GetParam()));
    // All four pixels are the same opaque green, so a sample taken anywhere inside the picture
    // gives the same result.
    std::vector<uint32_t> pixels(4, 0xFF00FF00);
    MemoryImage tiny;
    tiny.SetBits(pixels.data(), 2, 2);
    // A source rectangle far larger than the picture: samples land on its edge.
    target.image->StretchBlt(&tiny, Rect(0, 0, 24, 16), Rect(-5, -5, 40, 40), Rect(0, 0, 24, 16), ColorWhite,
                             DrawMode::Normal, true);
    // Pure green as each format stores it, in the order of FormatOf: eight bits, six bits and five
    // bits.
    const uint32_t green[] = {0x00FF00, 0x07E0, 0x03E0};
    // The two corners sample near -5 and beyond 33 in a picture only two pixels wide, so green
    // here shows that both were held to its edge.
    EXPECT_EQ(Raw(*target.image, 0, 0), green[GetParam()]);
    EXPECT_EQ(Raw(*target.image, 23, 15), green[GetParam()]);
    target.image->StretchBltMirror(&tiny, Rect(0, 0, 24, 16), Rect(1, 1, 30, 30), Rect(0, 0, 24, 16),
                                   Color(255, 255, 255, 128), DrawMode::Additive, true);
    EXPECT_EQ(target.FirstBrokenGuard(), -1);
}

// These values index both FormatOf and the green table, so another format needs an entry in each.
INSTANTIATE_TEST_SUITE_P(Formats, GuardBorder, ::testing::Values(0, 1, 2));
