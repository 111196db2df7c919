// Fills, clears, lines and coverage spans of MemoryImage.
#include "Framework/Graphics/BlendKernels.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Graphics/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Kit {

using namespace PixelOps;

namespace {

// The drawing loops index the pixels without further checks, so each rectangle is cut to the image
// before use.
Rect ClipToImage(const Rect& rect, int width, int height) {
    return IntersectRects(rect, Rect(0, 0, width, height));
}

} // namespace

// The mode argument is ignored: the colour is stored or normally blended whatever the caller
// passes. The rectangle may lie partly or wholly outside the image.
void MemoryImage::FillRect(const Rect& rect, const Color& color, int) {
    Rect r = ClipToImage(rect, width, height);
    // Nothing visible to draw, so it leaves before BitsChanged and the image does not count as
    // modified.
    if (r.width <= 0 || r.height <= 0 || color.alpha <= 0)
        return;
    uint32_t* pixels = GetBits();
    // At alpha 255 the old pixel has no influence, so whole rows are overwritten with one packed
    // value.
    if (color.alpha == 255) {
        uint32_t value = color.ToInt();
        for (int y = r.y; y < r.y + r.height; ++y)
            BlendKernels::Fill(pixels + y * width + r.x, r.width, value);
    } else {
        // The kernel gets the colour without its alpha byte; the alpha travels as a separate
        // argument.
        uint32_t rgb = Pack(0, color.red, color.green, color.blue) & 0xFFFFFF;
        // A component outside 0 to 255 does not fit a packed byte. Such colours take the per-pixel
        // path below, which passes the components on as plain integers.
        bool inRange = color.red >= 0 && color.red <= 255 && color.green >= 0 && color.green <= 255 &&
                       color.blue >= 0 && color.blue <= 255;
        for (int y = r.y; y < r.y + r.height; ++y) {
            uint32_t* row = pixels + y * width + r.x;
            if (inRange) {
                BlendKernels::FillBlend(row, r.width, rgb, color.alpha);
            } else {
                for (int x = 0; x < r.width; ++x)
                    row[x] = BlendNormal<false>(row[x], color.red, color.green, color.blue, color.alpha);
            }
        }
    }
    BitsChanged();
}

// Stores zero in all four channels without blending, so whatever was there is lost.
void MemoryImage::ClearRect(const Rect& rect) {
    Rect r = ClipToImage(rect, width, height);
    if (r.width <= 0 || r.height <= 0)
        return;
    uint32_t* pixels = GetBits();
    for (int y = r.y; y < r.y + r.height; ++y)
        std::fill_n(pixels + y * width + r.x, r.width, 0u);
    BitsChanged();
}

namespace {

// Horizontal and vertical lines are the rectangle of the pixels they cover, drawn
// as a fill (so always in the normal mode on a memory image). False for other lines.
bool DrawAxisLine(Image& image, double x1, double y1, double x2, double y2, const Color& color,
                  int drawMode) {
    // Both end pixels count, hence the + 1: a line from (2, 5) to (6, 5) becomes a rectangle at x
    // 2 with width 5. When both ends are the same point this branch takes it and fills a single
    // pixel.
    if (y1 == y2) {
        int left = ClampToInt(std::min(x1, x2));
        int right = ClampToInt(std::max(x1, x2));
        image.FillRect(Rect(left, ClampToInt(y1), right - left + 1, 1), color, drawMode);
        return true;
    }
    if (x1 == x2) {
        int top = ClampToInt(std::min(y1, y2));
        int bottom = ClampToInt(std::max(y1, y2));
        image.FillRect(Rect(ClampToInt(x1), top, 1, bottom - top + 1), color, drawMode);
        return true;
    }
    return false;
}

// The pixel of a solid line: always opaque. An opaque colour is stored as
// (c * 255 + 127) >> 8 per channel, so opaque white becomes 254.
class NormalLinePixel {
public:
    // The work that does not depend on the destination is done once here. With alpha 128 and red
    // 200, c is (25600 + 128) >> 8 = 100, p[0] is 100 and keep is 128; over a destination red of
    // 100 the call operator adds (12800 + 127) >> 8 = 50 and stores 150.
    explicit NormalLinePixel(const Color& color) : opaque(color.alpha == 255), keep(256 - color.alpha) {
        const int channels[3] = {color.red, color.green, color.blue};
        for (int i = 0; i < 3; ++i) {
            int c = opaque ? channels[i] : (channels[i] * color.alpha + 128) >> 8;
            p[i] = (c * 255 + 127) >> 8;
        }
        opaqueValue = Pack(255, p[0], p[1], p[2]);
    }
    uint32_t operator()(uint32_t d) const {
        if (opaque)
            return opaqueValue;
        return Pack(255, p[0] + ((RedOf(d) * keep + 127) >> 8), p[1] + ((GreenOf(d) * keep + 127) >> 8),
                    p[2] + ((BlueOf(d) * keep + 127) >> 8));
    }

private:
    bool opaque;
    int keep;
    int p[3];
    uint32_t opaqueValue;
};

// Adds the colour, scaled once by its alpha, to the destination: alpha 128 and red 200 add 25600 /
// 255 = 100. Each sum goes through Saturate before packing, since it can exceed 255, and the pixel
// ends up with alpha 255.
class AdditiveLinePixel {
public:
    explicit AdditiveLinePixel(const Color& color)
        : r(color.alpha * color.red / 255), g(color.alpha * color.green / 255),
          b(color.alpha * color.blue / 255) {}
    uint32_t operator()(uint32_t d) const {
        return Pack(255, Saturate(RedOf(d) + r), Saturate(GreenOf(d) + g), Saturate(BlueOf(d) + b));
    }

private:
    int r, g, b;
};

// Bresenham walk from (x1, y1) to (x2, y2) along the major axis. Pixels outside
// the image are not drawn; the walk stops once it has passed the image.
template <class Pixel>
void WalkLine(uint32_t* pixels, int width, int height, double x1, double y1, double x2, double y2,
              const Pixel& pixel) {
    double dx = x2 - x1;
    double dy = y2 - y1;
    // The comparison is strict, so an exact diagonal is walked along y.
    bool xMajor = std::fabs(dx) > std::fabs(dy);
    // The ends are swapped when needed so that the major coordinate only ever grows; the loop and
    // both of its exit tests depend on that.
    if (xMajor ? dx < 0 : dy < 0) {
        std::swap(x1, x2);
        std::swap(y1, y2);
        dx = -dx;
        dy = -dy;
    }
    double major = xMajor ? dx : dy;
    double minorSigned = xMajor ? dy : dx;
    double minor = std::fabs(minorSigned);
    // Line (0, 0) to (4, 2) gives err 0, inc1 4 and inc2 -4. The minor step is then taken on every
    // second pixel: (0, 0), (1, 0), (2, 1), (3, 1), (4, 2).
    int64_t err = ClampToInt(2 * minor - major);
    int64_t inc1 = ClampToInt(2 * minor);
    int64_t inc2 = ClampToInt(2 * (minor - major));
    int minorStep = minorSigned < 0 ? -1 : 1;

    int64_t px = ClampToInt(x1);
    int64_t py = ClampToInt(y1);
    // These are references to px and py, so one loop serves both orientations and the plotting
    // code still sees plain x and y.
    int64_t& majorPos = xMajor ? px : py;
    int64_t& minorPos = xMajor ? py : px;
    double farMajor = xMajor ? x2 : y2;
    int64_t minorA = ClampToInt(xMajor ? y1 : x1);
    int64_t minorB = ClampToInt(xMajor ? y2 : x2);
    // The walk may not leave the minor range of the two ends. Fractional ends are converted to
    // integers separately from the error terms, so the stepping alone does not guarantee this.
    int64_t minorLow = std::min(minorA, minorB);
    int64_t minorHigh = std::max(minorA, minorB);
    int64_t majorLimit = xMajor ? width : height;

    for (;;) {
        // Pixels ahead of the image are walked but not drawn, which keeps the error term right for
        // the place where the line enters.
        if (px >= 0 && px < width && py >= 0 && py < height) {
            uint32_t& d = pixels[py * width + px];
            d = pixel(d);
        }
        // The test looks at the next position, so the far end itself is still drawn. It compares
        // with the unconverted end coordinate.
        if (static_cast<double>(majorPos + 1) > farMajor || majorPos + 1 >= majorLimit)
            break;
        if (err < 1) {
            err += inc1;
        } else {
            minorPos += minorStep;
            if (minorPos < minorLow || minorPos > minorHigh)
                break;
            err += inc2;
        }
        ++majorPos;
    }
}

} // namespace

// Axis-aligned lines end in FillRect, which reports the change itself. Any other line in a mode
// besides normal and additive draws nothing and reports nothing.
void MemoryImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
    if (DrawAxisLine(*this, x1, y1, x2, y2, color, drawMode))
        return;
    if (drawMode == DrawMode::Normal)
        WalkLine(GetBits(), width, height, x1, y1, x2, y2, NormalLinePixel(color));
    else if (drawMode == DrawMode::Additive)
        WalkLine(GetBits(), width, height, x1, y1, x2, y2, AdditiveLinePixel(color));
    else
        return;
    BitsChanged();
}

void MemoryImage::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
    if (DrawAxisLine(*this, x1, y1, x2, y2, color, drawMode))
        return;
    // Sloped smooth lines exist only in the normal mode; axis-aligned ones were already handled
    // above in any mode.
    if (drawMode != DrawMode::Normal)
        return;
    uint32_t* pixels = GetBits();

    int ix1 = ClampToInt(x1), iy1 = ClampToInt(y1);
    int ix2 = ClampToInt(x2), iy2 = ClampToInt(y2);
    // From here y runs downwards. The integer ends must be swapped together with the exact ones,
    // because both are used to work out the starting coverage.
    if (iy1 > iy2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
        std::swap(ix1, ix2);
        std::swap(iy1, iy2);
    }
    int xStep = ix2 < ix1 ? -1 : 1;
    // 16.16 coverage accumulator.
    int64_t e = ClampToInt(std::fabs(y1 - iy1) * std::fabs(x1 - ix1) * 65536);
    int64_t xDistance = std::abs(static_cast<int64_t>(ix2) - ix1);
    int64_t yDistance = static_cast<int64_t>(iy2) - iy1;

    // Scales the colour's alpha by a coverage of 0 to 255 and drops pixels outside the image. The
    // + 1 keeps full coverage exact: alpha 128 at coverage 255 gives (129 * 255) >> 8 = 128.
    auto plot = [&](int64_t x, int64_t y, int coverage) {
        if (x < 0 || x >= width || y < 0 || y >= height)
            return;
        int a = ((color.alpha + 1) * coverage) >> 8;
        uint32_t& d = pixels[y * width + x];
        d = BlendNormal<false>(d, color.red, color.green, color.blue, a);
    };

    plot(ix1, iy1, 255 - static_cast<int>(e >> 8));
    // Steep line: each row shares its coverage between two neighbouring columns. The two end
    // pixels are plotted separately, so k skips them. The divisors here and in the other branch
    // cannot be zero, since axis-aligned lines have returned.
    if (xDistance < yDistance) {
        int64_t increment = ClampToInt(std::fabs(x2 - x1) / (y2 - y1) * 65536);
        int64_t x = ix1;
        for (int64_t k = 1; k < yDistance; ++k) {
            int64_t y = iy1 + k;
            if (y >= height)
                break;
            e += increment;
            // Passing 16 bits means one whole column was crossed; only the fraction is kept. At
            // half a column per row e goes 0, 32768, then 65536, which steps x and leaves 0. The
            // middle row is split 127 to 128.
            if (e > 0xFFFF) {
                x += xStep;
                e &= 0xFFFF;
            }
            int r = static_cast<int>((e >> 8) & 255);
            plot(x, y, 255 - r);
            if (x + xStep >= 0 && x + xStep < width)
                plot(x + xStep, y, r);
        }
    } else {
        int64_t increment = ClampToInt(std::fabs(y2 - y1) / std::fabs(x2 - x1) * 65536);
        int64_t y = iy1;
        int64_t x = ix1;
        for (int64_t k = 1; k < xDistance; ++k) {
            x += xStep;
            // x moves in one direction, so once it has left on that side no later pixel can be
            // inside. On the other side it may still enter, and plot skips those pixels.
            if ((xStep > 0 && x >= width) || (xStep < 0 && x < 0))
                break;
            e += increment;
            if (e > 0xFFFF) {
                ++y;
                e &= 0xFFFF;
            }
            int r = static_cast<int>((e >> 8) & 255);
            plot(x, y, 255 - r);
            if (y < height - 1)
                plot(x, y + 1, r);
        }
    }
    plot(ix2, iy2, 255 - static_cast<int>(e >> 8));
    BitsChanged();
}

// The coverage bytes form a mask whose first byte lies at image position (coverageX, coverageY).
// The unnamed mode is ignored, so spans are blended normally.
void MemoryImage::FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int,
                                            const uint8_t* coverage, int coverageX, int coverageY,
                                            int coveragePitch, int) {
    if (!spans || !coverage || count <= 0 || coveragePitch < 0)
        return;
    uint32_t* pixels = GetBits();
    for (int s = 0; s < count; ++s) {
        const Span& span = spans[s];
        if (span.y < 0 || span.y >= height)
            continue;
        // Computed in 64 bits so that extreme span or mask positions cannot overflow.
        int64_t coverageRow = static_cast<int64_t>(span.y) - coverageY;
        for (int i = 0; i < span.width; ++i) {
            int64_t x = static_cast<int64_t>(span.x) + i;
            int64_t coverageColumn = x - coverageX;
            // Only pixels of the image, and only bytes of the coverage rows.
            if (x < 0 || x >= width || coverageRow < 0 || coverageColumn < 0 ||
                (coveragePitch > 0 && coverageColumn >= coveragePitch))
                continue;
            int k = coverage[coverageRow * coveragePitch + coverageColumn];
            // Coverage 255 keeps the full alpha, as alpha * 256 >> 8, while coverage 127 turns
            // alpha 128 into 64. Coverage 0 gives 0 for alphas up to 255 and the pixel is skipped.
            int a = (color.alpha * (k + 1)) >> 8;
            if (a == 0)
                continue;
            uint32_t& d = pixels[span.y * width + x];
            d = BlendNormal<false>(d, color.red, color.green, color.blue, a);
        }
    }
    BitsChanged();
}

} // namespace Kit
