// The box the drawing call recorder keeps for a call decides what part of the frame
// is drawn again: it must hold every pixel the call changes on the screen's surface.
#include "DisplayTestSupport.h"
#include "Framework/Graphics/DrawingCallRecorder.h"
#include "Framework/Util/Matrix.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Kit;
using namespace Kit::Test;

namespace {

// Runs each kind of drawing call twice from one table of named lambdas: on an opaque image, whose
// pixels are copied out before and after, and on a recorder of the same size. The boxes recorded
// for a call are joined into one, and every pixel that differs between the two copies must lie
// inside it. Since the lambdas take an Image, the real drawing and the recorded one get the same
// arguments. Only containment is checked, so a box larger than necessary still passes.
constexpr int kBoxTestWidth = 96;
constexpr int kBoxTestHeight = 64;

// Premultiplied colours and alpha that change across the picture; the corners are
// opaque, so that whatever turns or stretches the picture reaches its farthest pixels.
std::unique_ptr<MemoryImage> CornerOpaqueGradient(int w, int h) {
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
            // Inner alpha runs from 64 to 255 and is never zero, so every source pixel adds
            // something. At (5, 1) it is 64 + 196 % 192 = 68.
            const uint32_t alpha = corner ? 255 : 64 + static_cast<uint32_t>(x * 37 + y * 11) % 192;
            const uint32_t red = (x * 7 + 40) & 0xff, green = (y * 13 + 90) & 0xff,
                           blue = (x * y + 20) & 0xff;
            // Scaling each channel by alpha keeps it at or below alpha, as premultiplied pixels
            // require. At (1, 0) alpha is 101 and red 47, which is stored as 47 * 101 / 255 = 18.
            pixels[static_cast<size_t>(y) * w + x] =
                alpha << 24 | (red * alpha / 255) << 16 | (green * alpha / 255) << 8 | (blue * alpha / 255);
        }
    return Picture(w, h, pixels);
}

// A polygon's pixels as the 3-D renderer fills them (the surface's own drawing
// leaves polygons to it): those whose centre lies inside, by the even-odd rule.
void FillPolygonCentres(Image& image, const Point* vertices, int count, int offsetX, int offsetY,
                        const Color& color) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // The offset is taken from the pixel's centre instead of being added to every vertex.
            // With offset (3, 2), pixel (13, 4) is tested at (10.5, 2.5) in the polygon's own
            // coordinates.
            const double px = x + 0.5 - offsetX, py = y + 0.5 - offsetY;
            bool inside = false;
            // j trails i by one vertex and starts at the last, so the closing edge is tested too.
            for (int i = 0, j = count - 1; i < count; j = i++) {
                const Point& a = vertices[i];
                const Point& b = vertices[j];
                // An edge counts only if its ends lie on different sides of the row, which also
                // skips level edges and so keeps the division from being by zero. For the star
                // below at (10.5, 2.5), the edge from (10, 2) to (40, 30) crosses at x = 10.54,
                // right of the point, and the one from (2, 28) at 9.85, left of it: one crossing,
                // so inside.
                if ((a.y > py) != (b.y > py) &&
                    px < a.x + (py - a.y) * static_cast<double>(b.x - a.x) / (b.y - a.y))
                    inside = !inside;
            }
            if (inside)
                image.FillRect(Rect(x, y, 1, 1), color, DrawMode::Normal);
        }
}

std::vector<uint32_t> AllPixels(Image& image) {
    std::vector<uint32_t> pixels(static_cast<size_t>(kBoxTestWidth) * kBoxTestHeight);
    // The buffer has the frame's size, so the image must have it too. A failed copy is reported
    // but does not end the test; the zeros the vector started with may then be returned.
    EXPECT_TRUE(image.CopyPixelsOut(Rect(0, 0, kBoxTestWidth, kBoxTestHeight), pixels.data()));
    return pixels;
}

struct RecordedBoxes : ::testing::Test {
    // The display, the targets and the recorder share one size, so a pixel index or box means the
    // same place in each.
    NullDisplay d{Platform::PixelFormat::Xrgb8888(), true, kBoxTestWidth, kBoxTestHeight};
};

// Every kind of call the recorder records, made on the frame's kind of image as the
// drawing context makes it (clip and translation applied), each reaching as far as
// its kind can: a line's far end, a turned picture's corners at 45 degrees, a
// transformed picture over the whole clip.
TEST_F(RecordedBoxes, HoldEveryPixelTheirCallChangesOnTheScreensSurface) {
    auto sprite = CornerOpaqueGradient(14, 10);
    auto square = CornerOpaqueGradient(40, 40);
    // The clip spans x 4 to 92 and y 3 to 61, leaving a margin on all four sides of the frame
    // where a clipped call must change nothing.
    const Rect clip(4, 3, 88, 58);
    const Color tint(200, 100, 50, 255);
    const Color faint(255, 255, 255, 160);
    const Point star[] = {{10, 2}, {40, 30}, {12, 50}, {2, 28}};
    const Span spans[] = {{5, 7, 30}, {6, 3, 40}, {40, 60, 20}};
    std::vector<uint8_t> coverage(kBoxTestWidth * kBoxTestHeight);
    // Values run from 4 to 254, so no covered pixel is skipped for having zero coverage, and the
    // cast loses nothing.
    for (size_t i = 0; i < coverage.size(); ++i)
        coverage[i] = static_cast<uint8_t>(i * 29 % 251 + 4);
    const Matrix3 turnedAndScaled = Matrix3::Rotation(0.5f).Multiply(Matrix3::Scaling(5, 5));
    Triangle triangles[2];
    const float corners[4][4] = {
        {8.5f, 6.2f, 0, 0}, {70.3f, 9.1f, 1, 0}, {12.7f, 55.8f, 0, 1}, {80.9f, 58.4f, 1, 1}};
    // Both triangles use corners 1 and 2, so together they fill the four-sided shape without a gap
    // along the diagonal.
    const int order[2][3] = {{0, 1, 2}, {1, 3, 2}};
    for (int t = 0; t < 2; ++t)
        for (int v = 0; v < 3; ++v) {
            const float* c = corners[order[t][v]];
            triangles[t].v[v] = TriVertex{c[0], c[1], c[2], c[3], 0xFFFFFFFFu};
        }

    // The lambdas hold references to the locals above and run twice each, so they must leave those
    // locals unchanged for both runs to draw the same thing.
    const std::vector<std::pair<std::string, std::function<void(Image&)>>> calls = {
        {"polygon",
         [&](Image& i) {
             // A false result is taken to mean that the polygon was not drawn. The fallback needs
             // no clip: moved by (3, 2), the star spans x 5 to 43 and y 4 to 52, inside the clip.
             if (!i.PolyFill(star, 4, clip, tint, DrawMode::Normal, 3, 2, false))
                 FillPolygonCentres(i, star, 4, 3, 2, tint);
         }},
        {"fill", [&](Image& i) { i.FillRect(Rect(3, 4, 20, 9), tint, DrawMode::Normal); }},
        {"outline", [&](Image& i) { i.DrawRect(Rect(30, 20, 40, 30), tint, DrawMode::Normal); }},
        {"clear", [&](Image& i) { i.ClearRect(Rect(50, 8, 17, 13)); }},
        {"line", [&](Image& i) { i.DrawLine(5.5, 60.5, 80.2, 3.7, tint, DrawMode::Normal); }},
        {"smooth line", [&](Image& i) { i.DrawLineAA(80.2, 3.7, 5.5, 60.5, tint, DrawMode::Normal); }},
        {"scan lines", [&](Image& i) { i.FillScanLines(spans, 3, faint, DrawMode::Normal); }},
        {"coverage",
         [&](Image& i) {
             i.FillScanLinesWithCoverage(spans, 3, tint, DrawMode::Normal, coverage.data(), 0, 0,
                                         kBoxTestWidth, 0);
         }},
        {"blit",
         [&](Image& i) { i.Blt(sprite.get(), 70, 50, Rect(0, 0, 14, 10), ColorWhite, DrawMode::Normal); }},
        {"mirrored blit",
         [&](Image& i) {
             i.BltMirror(sprite.get(), 9, 41, Rect(0, 0, 14, 10), ColorWhite, DrawMode::Normal);
         }},
        {"blit at a fraction",
         [&](Image& i) {
             // At a fractional place 40 columns can touch 41: from 30.6 to 70.6 the picture
             // reaches into columns 30 to 70. A box rounded to 40 wide would miss one.
             i.BltF(square.get(), 30.6f, 12.4f, Rect(0, 0, 40, 40), clip, faint, DrawMode::Normal);
         }},
        {"turned blit",
         [&](Image& i) {
             // Turned by 45 degrees about its centre, the square reaches half its diagonal, about
             // 28.3 pixels, each way from (48, 32). That gives rows 3.7 to 60.3, just within the
             // clip and well past the unturned 12 to 52.
             i.BltRotated(square.get(), 28, 12, Rect(0, 0, 40, 40), clip, ColorWhite, DrawMode::Normal,
                          0.785398, 20, 20);
         }},
        {"turned off centre",
         [&](Image& i) {
             // The pivot (-3, 12) lies outside the 14 x 10 picture, so turning also carries the
             // picture away from its unturned place.
             i.BltRotated(sprite.get(), 40, 30, Rect(0, 0, 14, 10), clip, ColorWhite, DrawMode::Normal, 2.2,
                          -3, 12);
         }},
        {"stretch",
         [&](Image& i) {
             i.StretchBlt(sprite.get(), Rect(20, 10, 31, 17), Rect(0, 0, 14, 10), clip, ColorWhite,
                          DrawMode::Normal, true);
         }},
        {"smooth stretch",
         [&](Image& i) {
             // This target starts left of the frame and ends below it, at x -6 to 39 and y 40 to
             // 70; the clip leaves x 4 to 39 and y 40 to 61.
             i.StretchBlt(sprite.get(), Rect(-6, 40, 45, 30), Rect(0, 0, 14, 10), clip, faint,
                          DrawMode::Normal, false);
         }},
        {"mirrored stretch",
         [&](Image& i) {
             // The right edge is at 93, one column past the clip's.
             i.StretchBltMirror(sprite.get(), Rect(50, 30, 43, 27), Rect(0, 0, 14, 10), clip, ColorWhite,
                                DrawMode::Normal, true);
         }},
        {"transformed",
         [&](Image& i) {
             i.BltMatrix(sprite.get(), 48, 32, turnedAndScaled, clip, ColorWhite, DrawMode::Normal,
                         Rect(0, 0, 14, 10), true);
         }},
        {"triangles",
         [&](Image& i) {
             i.BltTrianglesTex(square.get(), triangles, 2, clip, ColorWhite, DrawMode::Normal, 2.5f, 1.5f,
                               true);
         }},
    };
    for (const auto& [name, call] : calls) {
        // Every call gets a new target, so what an earlier one drew can neither hide a change nor
        // add one.
        auto target = OpaqueTarget(d.display.get(), kBoxTestWidth, kBoxTestHeight, 0xFF102030);
        const std::vector<uint32_t> before = AllPixels(*target);
        call(*target);
        const std::vector<uint32_t> after = AllPixels(*target);
        DrawingCallRecorder recorder(kBoxTestWidth, kBoxTestHeight);
        call(recorder);
        // An outline is recorded as the four fills it is made of.
        Rect box;
        // The first box replaces the empty starting one instead of being joined to it, so the
        // origin cannot widen the result.
        for (const DrawingCallRecorder::Call& recorded : recorder.TakeCalls())
            box = box.IsEmpty() ? recorded.box : box.BoundingUnion(recorded.box);
        int changed = 0, outside = 0;
        Point firstOutside;
        for (int y = 0; y < kBoxTestHeight; ++y)
            for (int x = 0; x < kBoxTestWidth; ++x) {
                const size_t at = static_cast<size_t>(y) * kBoxTestWidth + x;
                if (after[at] == before[at])
                    continue;
                ++changed;
                // Counting after the comparison makes only the first miss, in row order, set the
                // point that the message reports.
                if (!box.ContainsPoint(x, y) && outside++ == 0)
                    firstOutside = Point(x, y);
            }
        // Without this, a call that drew nothing would pass the check below with any box.
        EXPECT_GT(changed, 0) << name << " changed nothing: the row checks no box";
        EXPECT_EQ(outside, 0) << name << ": changed pixels outside the box (" << box.x << ", " << box.y
                              << ", " << box.width << " x " << box.height << "), the first at ("
                              << firstOutside.x << ", " << firstOutside.y << ")";
    }
}

} // namespace
