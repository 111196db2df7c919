// Locked-surface fills, lines, anti-aliased lines, coverage spans and the
// rasterizer-driven matrix and triangle blits of DDImage.
#include "Framework/Display/D3DInterface.h"
#include "Framework/Display/DDImage.h"
#include "Framework/Display/DDInterface.h"
#include "Framework/Display/SurfaceLock.h"
#include "Framework/Display/SurfacePixels.h"
#include "Framework/Graphics/BlendKernels.h"
#include "Framework/Graphics/PixelOps.h"
#include "Framework/Graphics/SwTriAdapter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Kit {

using PixelOps::ClampToInt;
using SurfacePixels::Channel;
using SurfacePixels::Rgba;
using SurfacePixels::SurfaceLock;
using SurfacePixels::Target;

namespace {

// Each pixel is widened to 32 bits for f and its result narrowed back to P. No bounds are checked
// here, so r must already be clipped to the target, as FillLockedRect does.
template <class P, class F> void ForEachPixelOf(const Target& t, const Rect& r, F&& f) {
    for (int y = r.y; y < r.y + r.height; ++y) {
        P* row = reinterpret_cast<P*>(t.Row(y)) + r.x;
        for (int x = 0; x < r.width; ++x)
            row[x] = static_cast<P>(f(static_cast<uint32_t>(row[x])));
    }
}

// The pixel type is chosen once per call: WithPixelType passes a tag whose type becomes P, so the
// inner loop holds no test of the depth.
template <class F> void ForEachPixel(const Target& t, const Rect& r, F&& f) {
    SurfacePixels::WithPixelType(t, [&](auto tag) { ForEachPixelOf<decltype(tag)>(t, r, f); });
}

// The colour in the surface's format, each channel (mask * v) >> 8.
uint32_t PackedColour(const Target& t, const Rgba& c) {
    uint32_t packed = 0;
    // Multiplying the mask in place scales the channel without shifting it down first; the final &
    // drops the bits that fall below it. With mask 0xF800 and v = 255 the product shifts to 0xF708
    // and is masked to 0xF000.
    for (int i = 0; i < 3; ++i)
        packed |= ((t.channel[i].mask * c.v[i]) >> 8) & t.channel[i].mask;
    return packed;
}

// The additive rule of fills and plain lines: each channel's amount
// ((a * v) / 255) >> (8 - n) added with saturation.
struct AdditiveAmount {
    uint32_t k[3];
    const Channel* ch;
    // The rule points at the target's channel table instead of copying it, so the target has to
    // stay alive while the rule is in use. A 5-bit channel with a = 128 and v = 200 gets 25600 /
    // 255 = 100, then 100 >> 3 = 12.
    AdditiveAmount(const Target& t, const Rgba& c) : ch(t.channel) {
        for (int i = 0; i < 3; ++i)
            k[i] = ((c.a * c.v[i]) / 255) >> (8 - ch[i].bits);
    }
    uint32_t operator()(uint32_t d) const {
        // Bits outside the three channel masks pass through unchanged; only the channels are
        // rebuilt.
        uint32_t out = d & ~(ch[0].mask | ch[1].mask | ch[2].mask);
        for (int i = 0; i < 3; ++i)
            out |= ch[i].SaturatedSum(ch[i].Value(d), k[i]);
        return out;
    }
};

// The pixel rule of plain lines in normal mode, with half-mask rounding.
struct NormalLineRule {
    uint32_t packed = 0;
    uint32_t keep;
    bool opaque;
    const Channel* ch;
    // The colour's share is computed once here and the destination's share, weighted by keep, is
    // added per pixel. For an 8-bit channel with a = 128, v = 200 and a destination of 50, packed
    // holds 100, keep is 128 and the sum is 100 + 25 = 125.
    NormalLineRule(const Target& t, const Rgba& c) : keep(256 - c.a), opaque(c.a == 255), ch(t.channel) {
        for (int i = 0; i < 3; ++i) {
            uint32_t m = ch[i].mask;
            uint32_t v = opaque ? c.v[i] : (c.a * c.v[i] + 128) >> 8;
            packed |= (((m >> 1) + m * v) >> 8) & m;
        }
    }
    uint32_t operator()(uint32_t d) const {
        // With alpha 255 keep is still 1, so without this shortcut a destination channel of 255
        // would add (127 + 255) >> 8 = 1 to the colour.
        if (opaque)
            return packed;
        uint32_t out = packed;
        for (int i = 0; i < 3; ++i) {
            uint32_t m = ch[i].mask;
            out += (((m >> 1) + (d & m) * keep) >> 8) & m;
        }
        return out;
    }
};

// A Bresenham walk over the unrounded end points; f(x, y) for each pixel inside
// the target. The walk stops when the minor coordinate leaves the end points' box,
// or when the major coordinate has passed the target.
template <class F> void WalkPlainLine(const Target& t, double x1, double y1, double x2, double y2, F&& plot) {
    double dx = x2 - x1;
    double dy = y2 - y1;
    // The comparison is strict, so an exact diagonal is walked along y.
    bool xMajor = std::fabs(dx) > std::fabs(dy);
    double startMajor = xMajor ? x1 : y1;
    double endMajor = xMajor ? x2 : y2;
    // Ordering the ends by the major coordinate lets the loop below only count upwards; the minor
    // direction is carried by minorStep instead.
    if (endMajor < startMajor) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    double majorStart = xMajor ? x1 : y1;
    double majorEnd = xMajor ? x2 : y2;
    double minorStart = xMajor ? y1 : x1;
    double minorEnd = xMajor ? y2 : x2;
    double J = std::fabs(majorEnd - majorStart);
    double I = std::fabs(minorEnd - minorStart);
    // Lines longer than any surface come only from unclipped callers.
    if (!(J < 16777216.0) || !(I < 16777216.0))
        return;
    // The length test above is written as a negated "less than", so NaN distances return too, and
    // the values cast here fit their type.
    int64_t twoI = static_cast<int64_t>(2 * I);
    int64_t twoIJ = static_cast<int64_t>(2 * (I - J));
    double f = minorStart - std::trunc(minorStart);
    // The fractional part of the minor start shifts when the first minor step comes. From (0,0) to
    // (4,2), twoI = 4, twoIJ = -4 and error starts at 0, which plots (0,0), (1,0), (2,1), (3,1),
    // (4,2).
    int64_t error = static_cast<int64_t>(f * static_cast<double>(twoI) + std::trunc(2 * I - J));
    int minorStep = minorEnd < minorStart ? -1 : 1;
    int64_t minorLow = ClampToInt(std::min(minorStart, minorEnd));
    int64_t minorHigh = ClampToInt(std::max(minorStart, minorEnd));
    int64_t majorLimit = xMajor ? t.width : t.height;

    int64_t major = ClampToInt(majorStart);
    int64_t minor = ClampToInt(minorStart);
    // The end is compared unrounded, so a major end of 4.7 still includes pixel 4. A start left of
    // or above the target is stepped through without plotting, which keeps the error term the same
    // as for the unclipped line.
    for (; static_cast<double>(major) <= majorEnd && major < majorLimit; ++major) {
        int64_t px = xMajor ? major : minor;
        int64_t py = xMajor ? minor : major;
        if (t.Contains(px, py))
            plot(static_cast<int>(px), static_cast<int>(py));
        if (error < 1) {
            error += twoI;
        } else {
            minor += minorStep;
            if (minor < minorLow || minor > minorHigh)
                break;
            error += twoIJ;
        }
    }
}

// Locks the image's surface and calls fill(target, area) with the part of rect
// inside it, when there is one.
template <class Fill> void FillLockedRect(DDImage& image, const Rect& rect, Fill&& fill) {
    // The lock is a local that lives until fill returns, so the pixel pointers in the target are
    // usable only inside the callback.
    if (image.lockForbidden)
        return;
    SurfaceLock lock(image);
    if (!lock.Valid())
        return;
    Target t = lock.Get();
    // The fills write rows without checking bounds, so this intersection is what keeps them inside
    // the surface. It must follow the lock, which supplies the target's size.
    Rect r = IntersectRects(rect, t.Bounds());
    if (r.width <= 0 || r.height <= 0)
        return;
    fill(t, r);
}

// A plain line on the image's locked surface, each pixel through a Rule made for
// the surface and the colour.
template <class Rule>
void DrawLockedLine(DDImage& image, double x1, double y1, double x2, double y2, const Color& color) {
    if (image.lockForbidden)
        return;
    SurfaceLock lock(image);
    if (!lock.Valid())
        return;
    Target t = lock.Get();
    Rule rule(t, Rgba(color.red, color.green, color.blue, color.alpha));
    // No clipping is needed beforehand: WalkPlainLine tests each position against the target
    // before it calls this, so Get and Set receive only pixels inside it.
    WalkPlainLine(t, x1, y1, x2, y2, [&](int x, int y) { t.Set(x, y, rule(t.Get(x, y))); });
}

} // namespace

void DDImage::NormalFillRectSurface(const Rect& rect, const Color& color) {
    FillLockedRect(*this, rect, [&](const Target& t, const Rect& r) {
        Rgba c(color.red, color.green, color.blue, color.alpha);
        const uint32_t a = c.a;
        uint32_t packed = 0;
        for (int i = 0; i < 3; ++i) {
            uint32_t m = t.channel[i].mask;
            uint32_t v = c.v[i];
            // On 16-bit surfaces the + 1 lets a full channel reach its whole mask: 0xF800 * 256 >>
            // 8 is 0xF800 again. The translucent cases premultiply v by alpha first, so the loops
            // below only have to scale the destination.
            if (t.depth == 16)
                packed |= (a == 255 ? (m * (v + 1)) >> 8 : (m * (((a * v + 128) >> 8) + 1)) >> 8) & m;
            else
                packed |= (a == 255 ? (m * v) >> 8 : (m * (((a * v + 127) >> 8) + 1)) >> 8) & m;
        }
        const uint32_t keep = 256 - a;
        // This layout has 32-bit pixels, so whole rows go to the blend kernels; other layouts take
        // the per-pixel loops below.
        if (t.IsXrgb()) {
            for (int y = r.y; y < r.y + r.height; ++y) {
                uint32_t* row = reinterpret_cast<uint32_t*>(t.Row(y)) + r.x;
                if (a == 255)
                    BlendKernels::Fill(row, r.width, packed);
                else
                    BlendKernels::FillKeeping(row, r.width, packed, static_cast<int>(keep));
            }
            return;
        }
        if (a == 255) {
            ForEachPixel(t, r, [packed](uint32_t) { return packed; });
            return;
        }
        // On 16-bit surfaces one extra mask is added before the shift, so that a full channel does
        // not lose a step. For a 5-bit channel at 31 with keep = 255, 7905 >> 8 would be 30, while
        // (7905 + 31) >> 8 is 31.
        const uint32_t bias16 = t.depth == 16 ? 1 : 0;
        const Channel* ch = t.channel;
        ForEachPixel(t, r, [=](uint32_t d) {
            uint32_t out = packed;
            for (int i = 0; i < 3; ++i) {
                uint32_t m = ch[i].mask;
                out += (((d & m) * keep + m * bias16) >> 8) & m;
            }
            return out;
        });
    });
}

void DDImage::AdditiveFillRectSurface(const Rect& rect, const Color& color) {
    FillLockedRect(*this, rect, [&](const Target& t, const Rect& r) {
        AdditiveAmount amount(t, Rgba(color.red, color.green, color.blue, color.alpha));
        if (!t.IsXrgb()) {
            ForEachPixel(t, r, amount);
            return;
        }
        // The three amounts are packed once, with channel 0 in bits 16 to 23, channel 1 in bits 8
        // to 15 and channel 2 lowest, for the row kernel to add to each pixel.
        const uint32_t rgb = amount.k[0] << 16 | amount.k[1] << 8 | amount.k[2];
        for (int y = r.y; y < r.y + r.height; ++y)
            BlendKernels::AddSaturateFill(reinterpret_cast<uint32_t*>(t.Row(y)) + r.x, r.width, rgb);
    });
}

void DDImage::NormalDrawLineSurface(double x1, double y1, double x2, double y2, const Color& color) {
    DrawLockedLine<NormalLineRule>(*this, x1, y1, x2, y2, color);
}

void DDImage::AdditiveDrawLineSurface(double x1, double y1, double x2, double y2, const Color& color) {
    DrawLockedLine<AdditiveAmount>(*this, x1, y1, x2, y2, color);
}

void DDImage::DrawLineAASurface(double x1, double y1, double x2, double y2, const Color& color) {
    SurfaceLock lock(*this);
    if (!lock.Valid())
        return;
    Target t = lock.Get();
    Rgba c(color.red, color.green, color.blue, color.alpha);
    const uint32_t K = PackedColour(t, c);
    const bool spread = t.Spreadable();
    // The spread form holds the channels far enough apart for one multiplication to blend all
    // three, so the colour is spread once here and each destination pixel in blend.
    const uint32_t spreadK = spread ? t.Spread(K) : 0;

    // Blends the colour into one pixel with coverage w (0..255).
    auto blend = [&](int64_t x, int64_t y, int64_t w) {
        if (!t.Contains(x, y))
            return;
        // Coverage and alpha combine into one weight: w = 200 with a = 128 gives 200 * 129 >> 8 =
        // 100. The spread path reduces it to 32 steps, here 12 parts colour and 20 parts
        // destination.
        uint32_t weight = static_cast<uint32_t>((std::clamp<int64_t>(w, 0, 255) * (c.a + 1)) >> 8);
        uint32_t d = t.Get(static_cast<int>(x), static_cast<int>(y));
        uint32_t out;
        if (spread) {
            uint32_t cw = weight >> 3;
            out = Target::Pack(((spreadK * cw + t.Spread(d) * (32 - cw)) >> 5) & t.SpreadMask());
        } else {
            out = d & ~(t.channel[0].mask | t.channel[1].mask | t.channel[2].mask);
            for (int i = 0; i < 3; ++i) {
                uint32_t m = t.channel[i].mask;
                out |= (((K & m) * weight + (d & m) * (256 - weight)) >> 8) & m;
            }
        }
        t.Set(static_cast<int>(x), static_cast<int>(y), out);
    };

    if (!(std::fabs(x1) < 16777216.0 && std::fabs(y1) < 16777216.0 && std::fabs(x2) < 16777216.0 &&
          std::fabs(y2) < 16777216.0))
        return;
    // The range test above also rejects NaN, so these casts are defined.
    int64_t ix1 = static_cast<int64_t>(x1), iy1 = static_cast<int64_t>(y1);
    int64_t ix2 = static_cast<int64_t>(x2), iy2 = static_cast<int64_t>(y2);
    // The line runs from top to bottom, so y only ever increases. The real and the truncated ends
    // must be swapped together, since E and the increment are computed from both.
    if (iy1 > iy2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
        std::swap(ix1, ix2);
        std::swap(iy1, iy2);
    }
    const int xStep = ix2 < ix1 ? -1 : 1;
    // E is a 16-bit fraction telling how much of the coverage goes to the neighbouring pixel. It
    // starts from the product of the start point's two fractions: (2.5, 3.5) gives 0.25 * 65536 =
    // 16384, so the first pixel is drawn with 255 - 64 = 191.
    int64_t E = static_cast<int64_t>(std::fabs(y1 - static_cast<double>(iy1)) *
                                     std::fabs(x1 - static_cast<double>(ix1)) * 65536);
    const int64_t xDistance = ix2 > ix1 ? ix2 - ix1 : ix1 - ix2;
    const int64_t yDistance = iy2 - iy1;
    const bool xMajor = xDistance >= yDistance;
    const int64_t majorDistance = xMajor ? xDistance : yDistance;

    int64_t x = ix1, y = iy1;
    blend(x, y, 255 - (E >> 8));
    // Both ends in one pixel: that pixel is the whole line.
    if (majorDistance == 0)
        return;
    double adx = std::fabs(x2 - x1), ady = std::fabs(y2 - y1);
    // The divisor can't be zero: majorDistance is nonzero here, so the truncated ends differ along
    // the major axis and the real ones do too. From (0,0) to (4,1) the increment is 65536 / 4 =
    // 16384.
    const int64_t increment = static_cast<int64_t>(xMajor ? 65536 * ady / adx : 65536 * adx / ady);
    // Only the pixels between the ends are walked; both end pixels are blended separately, once
    // each.
    for (int64_t k = 1; k < majorDistance; ++k) {
        E += increment;
        // When the fraction overflows, the line moves one pixel along the minor axis and keeps the
        // remainder.
        if (E >= 65536) {
            E -= 65536;
            if (xMajor)
                ++y;
            else
                x += xStep;
        }
        if (xMajor)
            x += xStep;
        else
            ++y;
        // Each step shares a coverage of 255 between two pixels. With E = 16384 this one gets 191
        // and its neighbour along the minor axis gets 64.
        blend(x, y, 255 - (E >> 8));
        if (xMajor) {
            if (y < t.height - 1)
                blend(x, y + 1, E >> 8);
        } else {
            // In a steep line the neighbour lies on the side the line is heading for, which is to
            // the left when xStep is -1.
            int64_t nx = x + xStep;
            if (x < t.width - 1 && nx >= 0)
                blend(nx, y, E >> 8);
        }
    }
    // E is not advanced for the last pixel, so it takes the coverage left by the final interior
    // step, or by the start when there was none.
    blend(ix2, iy2, 255 - (E >> 8));
}

// Draws the spans into a temporary picture the size of their bounding box and blits that to the
// image. The first span is read before any check, so the caller must pass a non-null array with at
// least one entry.
void DDImage::FillScanLinesThroughImage(const Span* spans, int count, const Color& color, int drawMode,
                                        const uint8_t* coverage, int coverageX, int coverageY,
                                        int coveragePitch, int coverageHeight) {
    int left = spans[0].x, right = spans[0].x + spans[0].width - 1;
    int top = spans[0].y, bottom = spans[0].y;
    for (int i = 1; i < count; ++i) {
        left = std::min(left, spans[i].x);
        right = std::max(right, spans[i].x + spans[i].width - 1);
        top = std::min(top, spans[i].y);
        bottom = std::max(bottom, spans[i].y);
    }
    const int boxWidth = right - left + 1;
    const int boxHeight = bottom - top + 1;
    if (boxWidth <= 0 || boxHeight <= 0)
        return;
    // The caller's spans are const, so a copy is moved to the picture's origin.
    std::vector<Span> moved(spans, spans + count);
    for (Span& span : moved) {
        span.x -= left;
        span.y -= top;
    }
    MemoryImage picture;
    picture.Create(boxWidth, boxHeight);
    // The coverage origin moves by the same offset as the spans, so each pixel keeps its coverage
    // value. With left = 100 and coverageX = 98, pixel 100 becomes 0 and its column is 0 - (-2) =
    // 2, as before.
    picture.MemoryImage::FillScanLinesWithCoverage(moved.data(), count, color, drawMode, coverage,
                                                   coverageX - left, coverageY - top, coveragePitch,
                                                   coverageHeight);
    // The colour is already in the picture, so the blit uses white rather than applying it a
    // second time.
    Blt(&picture, left, top, Rect(0, 0, boxWidth, boxHeight), ColorWhite, drawMode);
}

void DDImage::FillScanLinesSurface(const Span* spans, int count, const Color& color, const uint8_t* coverage,
                                   int coverageX, int coverageY, int coveragePitch, int coverageHeight) {
    if (!spans || !coverage || count <= 0 || coveragePitch < 0)
        return;
    {
        SurfaceLock lock(*this);
        if (!lock.Valid())
            return;
        Target t = lock.Get();
        Rgba c(color.red, color.green, color.blue, color.alpha);
        const uint32_t packed = PackedColour(t, c);
        for (int s = 0; s < count; ++s) {
            const Span& span = spans[s];
            if (span.y < 0 || span.y >= t.height)
                continue;
            // A coverageHeight of 0 or less sets no lower limit on the rows. A coveragePitch of 0
            // lifts the column limit and makes every span read the same row, because the row is
            // multiplied by the pitch.
            int64_t coverageRow = static_cast<int64_t>(span.y) - coverageY;
            if (coverageRow < 0 || (coverageHeight > 0 && coverageRow >= coverageHeight))
                continue;
            for (int i = 0; i < span.width; ++i) {
                int64_t x = static_cast<int64_t>(span.x) + i;
                int64_t column = x - coverageX;
                if (x < 0 || x >= t.width || column < 0 || (coveragePitch > 0 && column >= coveragePitch))
                    continue;
                uint32_t k = coverage[coverageRow * coveragePitch + column];
                // The + 1 lets full coverage keep the whole alpha: k = 255 and a = 255 give B =
                // 255. With k = 0, B is 0 and the destination is multiplied by 256 and shifted
                // back unchanged.
                uint32_t B = ((k + 1) * c.a) >> 8;
                uint32_t d = t.Get(static_cast<int>(x), span.y);
                uint32_t out = d & ~(t.channel[0].mask | t.channel[1].mask | t.channel[2].mask);
                for (int ch = 0; ch < 3; ++ch) {
                    uint32_t m = t.channel[ch].mask;
                    out |= (((packed & m) * B + (d & m) * (256 - B)) >> 8) & m;
                }
                t.Set(static_cast<int>(x), span.y, out);
            }
        }
    }
    // This runs after the inner block has ended, so the lock object is already gone. A failed lock
    // returns earlier and leaves the derived data alone.
    DeleteDerivedData();
}

// Calls draw(pixels, pitch, format, inside) while the surface is locked, with the clip already cut
// to the surface. If the lock fails, the format code is 0 or nothing is visible, it returns
// without drawing and without deleting derived data.
template <class Draw> void DDImage::DrawRasterized(const Rect& clip, Draw draw) {
    {
        SurfaceLock lock(*this);
        if (!lock.Valid())
            return;
        Target t = lock.Get();
        int format = SurfaceFormatCode();
        Rect inside = IntersectRects(clip, t.Bounds());
        if (format == 0 || inside.width <= 0 || inside.height <= 0)
            return;
        draw(t.pixels, t.pitch, format, inside);
    }
    DeleteDerivedData();
}

void DDImage::BltMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip,
                        const Color& color, int drawMode, const Rect& sourceRect, bool linearBlend) {
    if (!source)
        return;
    // The flag is set before the type and size checks, so it is set even when nothing is then
    // drawn.
    source->drawn = true;
    auto* src = dynamic_cast<MemoryImage*>(source);
    if (!src || src->width <= 0 || src->height <= 0)
        return;
    // A 3D renderer takes precedence. Without one, an image with neither a display nor a surface
    // is drawn by the base class, and only the remaining case reaches the surface rasterizer.
    if (D3DInterface* renderer = Renderer3D()) {
        renderer->BltTransformed(src, &clip, color, drawMode, sourceRect, matrix, linearBlend, x, y, true);
        return;
    }
    if (!display && !HasSurface()) {
        MemoryImage::BltMatrix(source, x, y, matrix, clip, color, drawMode, sourceRect, linearBlend);
        return;
    }
    TriVertex corners[4];
    MatrixStripCorners(matrix, x, y, sourceRect, src->width, src->height, corners);
    // The callback captures the corners by reference, which works because DrawRasterized calls it
    // before returning. The four corners form one strip of two triangles.
    DrawRasterized(clip, [&](void* pixels, int pitch, int format, const Rect& inside) {
        SwTriDrawStrip(corners, 4, src, &color, drawMode, &inside, pixels, pitch, format, linearBlend, false);
    });
}

void DDImage::BltTrianglesTex(Image* texture, const Triangle* triangles, int count, const Rect& clip,
                              const Color& color, int drawMode, float offsetX, float offsetY,
                              bool linearBlend) {
    if (texture)
        texture->drawn = true;
    if (D3DInterface* renderer = Renderer3D()) {
        renderer->BltTrianglesTex(triangles, count, color, drawMode, dynamic_cast<MemoryImage*>(texture),
                                  offsetX, offsetY, linearBlend, &clip);
        return;
    }
    if (!display && !HasSurface()) {
        MemoryImage::BltTrianglesTex(texture, triangles, count, clip, color, drawMode, offsetX, offsetY,
                                     linearBlend);
        return;
    }
    // The check comes after the other two paths, so the renderer and the base class receive the
    // triangle pointer and count as the caller gave them.
    if (!triangles || count <= 0)
        return;
    // The source is null when there is no texture or when it is not a MemoryImage, and the
    // triangles are still handed to the rasterizer.
    auto* source = dynamic_cast<MemoryImage*>(texture);
    DrawRasterized(clip, [&](void* pixels, int pitch, int format, const Rect& inside) {
        SwTriDrawTriangles(triangles, count, offsetX, offsetY, source, &color, drawMode, &inside, pixels,
                           pitch, format, linearBlend);
    });
}

} // namespace Kit
