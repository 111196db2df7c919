// Every drawing routine stays inside both images for every input: random and
// extreme arguments, drawn into images whose guard word and outside-the-clip
// border must come out untouched (AddressSanitizer catches any other stray access).
#include "Framework/Graphics/MemoryImage.h"
#include "ImageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

using namespace Kit;
using namespace Kit::Test;

namespace {

// Source of random arguments. The fixed seed lets a build repeat its sequence, so the iteration
// number in a failure message is enough to find the case again.
class Arguments {
public:
    explicit Arguments(uint32_t seed) : rng(seed) {}

    // One draw in ten is huge and one is 0. The others run from -30 to 39, which falls on, before
    // and behind a 20 x 15 image.
    int Int() {
        switch (Pick(10)) {
        case 0:
            return Pick(2) ? 1000000 : -1000000;
        case 1:
            return 0;
        default:
            return static_cast<int>(Pick(70)) - 30;
        }
    }
    // NaN comes up once in twelve draws, because it fails every ordered comparison and can slip
    // through range checks written with < or >.
    float Float() {
        switch (Pick(12)) {
        case 0:
            return std::numeric_limits<float>::quiet_NaN();
        case 1:
            return Pick(2) ? 1e7f : -1e7f;
        default:
            return std::uniform_real_distribution<float>(-30, 40)(rng);
        }
    }
    Rect AnyRect() { return Rect(Int(), Int(), Int(), Int()); }
    Color AnyColor() {
        static const Color colors[] = {ColorWhite, Color(255, 0, 0, 128), Color(90, 90, 90, 200),
                                       Color(0, 0, 0, 0), Color(10, 200, 30, 255)};
        return colors[Pick(5)];
    }
    int Mode() { return static_cast<int>(Pick(3)); }
    // The alphas are the two ends, their neighbours and the middle, where blending changes path or
    // rounds; the colour bits are random.
    uint32_t Pixel() {
        static const uint32_t alphas[] = {0x00000000, 0xFF000000, 0x80000000, 0x01000000, 0xFE000000};
        return alphas[Pick(5)] | (rng() & 0xFFFFFF);
    }
    // The result lies in 0 to n - 1; n must not be 0, since it is the divisor.
    uint32_t Pick(uint32_t n) { return rng() % n; }

private:
    std::mt19937 rng;
};

// Gives the image random pixels and then one of four states, so that the routines also meet
// palettes, purged bits and flags that contradict the pixels.
std::unique_ptr<MemoryImage> RandomImage(Arguments& args, int width, int height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (uint32_t& p : pixels)
        p = args.Pixel();
    auto image = FromPixels(width, height, pixels);
    switch (args.Pick(4)) {
    case 0:
        // A source has at most 7 x 6 = 42 pixels and always fits into 256 colours; a 20 x 15
        // destination has 300 random ones and almost never does.
        image->Palletize(); // fails quietly above 256 colours
        break;
    case 1:
        image->PurgeBits();
        break;
    case 2:
        image->SetImageMode(false, false); // claims to be opaque
        break;
    default:
        break;
    }
    return image;
}

} // namespace

TEST(MemoryImageBounds, EveryRoutineStaysInsideBothImages) {
    Arguments args(20261212);
    // Covers columns 3 to 14 and rows 2 to 10, which leaves a border on all four sides where a
    // stray write can be seen.
    const Rect clip(3, 2, 12, 9);
    for (int iteration = 0; iteration < 4000; ++iteration) {
        auto dest = RandomImage(args, 20, 15);
        int sourceSize = static_cast<int>(args.Pick(8));
        // Width 0 is turned into 1, so the single-column source, where a right neighbour is
        // missing, comes up twice as often as other widths.
        auto source = RandomImage(args, sourceSize == 0 ? 1 : sourceSize, 1 + static_cast<int>(args.Pick(6)));
        auto before = Snapshot(*dest);
        Color color = args.AnyColor();
        int mode = args.Mode();
        // Routines without a clip argument may change any pixel of the image, so they reset this
        // and only the guard word is checked for them.
        bool clipped = true; // the routine takes the clip and must respect it
        int routine = static_cast<int>(args.Pick(12));
        switch (routine) {
        case 0:
            dest->FillRect(args.AnyRect(), color, mode);
            clipped = false;
            break;
        case 1:
            dest->ClearRect(args.AnyRect());
            clipped = false;
            break;
        case 2:
            dest->DrawLine(args.Float(), args.Float(), args.Float(), args.Float(), color, mode);
            clipped = false;
            break;
        case 3:
            dest->DrawLineAA(args.Float(), args.Float(), args.Float(), args.Float(), color, mode);
            clipped = false;
            break;
        // Two spans are random and may lie anywhere; the third is valid, row 5 from column 2, so
        // that some pixels are drawn even when the others are rejected.
        case 4: {
            Span spans[3] = {
                {args.Int(), args.Int(), args.Int()}, {args.Int(), args.Int(), args.Int()}, {5, 2, 4}};
            // Coverage for every pixel of the image: only pixels inside it are read.
            std::vector<uint8_t> coverage(20 * 15, 200);
            dest->FillScanLinesWithCoverage(spans, 3, color, mode, coverage.data(), 0, 0, 20, 0);
            clipped = false;
            break;
        }
        case 5:
            dest->Blt(source.get(), args.Int(), args.Int(), args.AnyRect(), color, mode);
            clipped = false;
            break;
        case 6:
            dest->BltF(source.get(), args.Float(), args.Float(), args.AnyRect(), clip, color, mode);
            break;
        case 7:
            dest->BltRotated(source.get(), args.Float(), args.Float(), args.AnyRect(), clip, color, mode,
                             args.Float(), args.Float(), args.Float());
            break;
        case 8:
        case 9:
            dest->StretchBlt(source.get(), args.AnyRect(), args.AnyRect(), clip, color, mode, routine == 8);
            break;
        case 10: {
            Matrix3 m = Matrix3::Rotation(args.Float());
            // Scaling one element alone makes the matrix more than a rotation: it can shear, flip,
            // collapse to 0 or carry NaN.
            m.m[0][0] *= args.Float() / 10;
            dest->BltMatrix(source.get(), args.Float(), args.Float(), m, clip, color, mode, args.AnyRect(),
                            args.Pick(2) == 0);
            break;
        }
        default: {
            Triangle triangles[2];
            for (Triangle& t : triangles)
                for (TriVertex& v : t.v)
                    v = TriVertex{args.Float(), args.Float(), args.Float() / 10, args.Float() / 10,
                                  args.Pick(2) ? 0u : args.Pixel()};
            dest->BltTrianglesTex(source.get(), triangles, 2, clip, color, mode, args.Float(), args.Float(),
                                  args.Pick(2) == 0);
            break;
        }
        }
        auto after = Snapshot(*dest);
        // Checked for every routine, and before the clip test, because a write behind the last
        // pixel is wrong whether or not a clip was given.
        ASSERT_EQ(after.back(), GuardWord) << "routine " << routine << " iteration " << iteration;
        if (!clipped)
            continue;
        for (int y = 0; y < 15; ++y) {
            for (int x = 0; x < 20; ++x) {
                if (!clip.ContainsPoint(x, y)) {
                    ASSERT_EQ(after[y * 20 + x], before[y * 20 + x])
                        << "routine " << routine << " iteration " << iteration << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(MemoryImageBounds, FilteredStretchNeverReadsPastTheLastSourceColumn) {
    // Enlarging a source whose right edge is the image's right edge: the last
    // samples pair the last column with itself.
    for (int width = 1; width <= 6; ++width) {
        // All pixels are the same grey, so a foreign value mixed in from past the last column
        // would change the result. The expected 0x7F is 0x80 less the one step that blending
        // loses.
        std::vector<uint32_t> pixels(width * 2, 0xFF808080);
        auto source = FromPixels(width, 2, pixels);
        auto dest = Solid(40, 9, 0xFF000000);
        dest->StretchBlt(source.get(), Rect(0, 0, 37, 7), Rect(0, 0, width, 2), Rect(0, 0, 40, 9), ColorWhite,
                         0, false);
        EXPECT_EQ(At(*dest, 36, 6), 0xFF7F7F7Fu) << width;
        // Column 37 is the first one outside the stretched rectangle and has to stay black.
        EXPECT_EQ(At(*dest, 37, 6), 0xFF000000u);
    }
}
