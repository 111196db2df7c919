// The rotated blit of MemoryImage: bilinear sampling with 16.16 stepping. BltF
// draws through it to place a picture at a fractional position.
#include "Framework/Graphics/BlitSupport.h"
#include "Framework/Graphics/FRect.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Graphics/PixelOps.h"

#include <cmath>

namespace Kit {

using namespace PixelOps;
using namespace BlitSupport;

namespace {

constexpr int64_t One = 65536;

// Narrows the column range [first, last] of a row so that every 2 x 2 sample along
// one axis stays inside [0, size) of that axis. pos is the 16.16 position of column
// 0 relative to the axis' first pixel, step its advance per column. False when the
// row has nothing to draw on this axis.
bool NarrowAxis(int64_t pos, int64_t step, int64_t size, bool vertical, int64_t& first, int64_t& last) {
    if (step > 0) {
        if (pos >= (size - 1) * One)
            return false;
        first = std::max(first, (One - pos) / step);
        last = std::min(last, (size * One - pos - 98303) / step);
    } else if (step < 0) {
        if (pos < 0)
            return false;
        first = std::max(first, (size * One - pos - 163839) / step);
        last = std::min(last, vertical ? -(pos / step) : (32767 - pos) / step);
    } else if (pos < 0 || pos >= (size - 1) * One) {
        return false;
    }
    return true;
}

// The four texels of a sample with their alpha shares a_k.
struct Sample {
    uint32_t texel[4];
    int share[4];

    int Total() const { return share[0] + share[1] + share[2] + share[3]; }
    // Sum of a_k times the channel at bit position shift.
    int Weighted(int shift) const {
        int sum = 0;
        for (int k = 0; k < 4; ++k)
            sum += share[k] * static_cast<int>((texel[k] >> shift) & 0xFF);
        return sum;
    }
};

template <class Reader>
Sample TakeSample(const Reader& read, int column, int row, int64_t u, int64_t v) {
    uint32_t fx = static_cast<uint32_t>(u & 0xFFFE) + 1;
    uint32_t fy = static_cast<uint32_t>(v & 0xFFFE) + 1;
    uint32_t weights[4] = {
        ((65536 - fx) * (65536 - fy)) >> 16,
        (fx * (65536 - fy)) >> 16,
        ((65536 - fx) * fy + 0xFFFF) >> 16,
        (fx * fy) >> 16,
    };
    Sample s;
    s.texel[0] = read(column, row);
    s.texel[1] = read(column + 1, row);
    s.texel[2] = read(column, row + 1);
    s.texel[3] = read(column + 1, row + 1);
    for (int k = 0; k < 4; ++k)
        s.share[k] = static_cast<int>(((s.texel[k] >> 24) * weights[k]) >> 16);
    return s;
}

// Premultiplied sums S over the destination, divided back; opaque from T >= 251.
uint32_t OverComposite(uint32_t d, int total, int sR, int sG, int sB) {
    if (total >= 251)
        return Pack(255, sR, sG, sB);
    int dA = AlphaOf(d);
    int k = ((256 - total) * (256 - dA)) >> 8;
    int divisor = 256 - k; // at least 1: total is at least 1 here
    auto mix = [&](int s, int dc) { return (s * 256 + (256 - total) * ((dA * dc) >> 8)) / divisor; };
    return Pack(255 - k, mix(sR, RedOf(d)), mix(sG, GreenOf(d)), mix(sB, BlueOf(d)));
}

struct RotatedKernel {
    int mode;
    bool white;
    int cR, cG, cB, cA;
    int fR, fG, fB; // additive factors cA * c / 255

    uint32_t operator()(uint32_t d, Sample s) const {
        if (mode == DrawMode::Normal) {
            if (white) {
                int total = s.Total();
                if (total == 0)
                    return d;
                return OverComposite(d, total, s.Weighted(16) >> 8, s.Weighted(8) >> 8, s.Weighted(0) >> 8);
            }
            for (int& share : s.share)
                share = (share * cA) >> 8;
            int total = s.Total();
            if (total == 0)
                return d;
            return OverComposite(d, total, (s.Weighted(16) * (cR + 1)) >> 16, (s.Weighted(8) * (cG + 1)) >> 16,
                                 (s.Weighted(0) * (cB + 1)) >> 16);
        }
        if (s.Total() == 0)
            return d;
        int r, g, b;
        if (white) {
            r = s.Weighted(16) >> 8;
            g = s.Weighted(8) >> 8;
            b = s.Weighted(0) >> 8;
        } else {
            r = ((s.Weighted(16) >> 8) * fR) >> 8;
            g = (s.Weighted(8) * fG) >> 16;
            b = (s.Weighted(0) * fB) >> 16;
        }
        return (d & 0xFF000000) |
               Pack(0, Saturate(RedOf(d) + r), Saturate(GreenOf(d) + g), Saturate(BlueOf(d) + b));
    }
};

} // namespace

void MemoryImage::BltF(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                       const Color& color, int drawMode) {
    BltRotated(source, x, y, sourceRect, clip, color, drawMode, 0.0, 0, 0);
}

void MemoryImage::BltRotated(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                             const Color& color, int drawMode, double angle, float centerX, float centerY) {
    if (!source)
        return;
    source->drawn = true;
    float theta = static_cast<float>(angle);
    float cosT = std::cos(theta);
    float sinT = std::sin(theta);

    // Bounding box of the turned source rectangle, cut by the clip and the image.
    float minX = 10000000, minY = 10000000, maxX = -10000000, maxY = -10000000;
    const float cornersX[2] = {0, static_cast<float>(sourceRect.width)};
    const float cornersY[2] = {0, static_cast<float>(sourceRect.height)};
    for (float px : cornersX) {
        for (float py : cornersY) {
            float cornerX = centerX + (px - centerX) * cosT + (py - centerY) * sinT + x;
            float cornerY = centerY + (py - centerY) * cosT - (px - centerX) * sinT + y;
            minX = std::min(minX, cornerX);
            maxX = std::max(maxX, cornerX);
            minY = std::min(minY, cornerY);
            maxY = std::max(maxY, cornerY);
        }
    }
    Rect inside = IntersectRects(clip, Rect(0, 0, width, height));
    FRect area = FRect(minX, minY, maxX - minX, maxY - minY)
                     .Intersection(FRect(static_cast<float>(inside.x), static_cast<float>(inside.y),
                                         static_cast<float>(inside.width), static_cast<float>(inside.height)));
    if (!(area.width > 0 && area.height > 0))
        return;
    auto* src = dynamic_cast<MemoryImage*>(source);
    if (!src || (drawMode != DrawMode::Normal && drawMode != DrawMode::Additive))
        return;

    // The samples may only touch source pixels that lie both in the source rectangle
    // and in the source image; positions stay relative to the rectangle's corner.
    int64_t lowX = std::max(sourceRect.x, 0), lowY = std::max(sourceRect.y, 0);
    int64_t sizeX = std::min<int64_t>(static_cast<int64_t>(sourceRect.x) + sourceRect.width, src->width) - lowX;
    int64_t sizeY = std::min<int64_t>(static_cast<int64_t>(sourceRect.y) + sourceRect.height, src->height) - lowY;
    int64_t shiftU = (lowX - sourceRect.x) * One;
    int64_t shiftV = (lowY - sourceRect.y) * One;

    RotatedKernel kernel{drawMode, color == ColorWhite, color.red, color.green, color.blue, color.alpha,
                         color.alpha * color.red / 255, color.alpha * color.green / 255,
                         color.alpha * color.blue / 255};
    int64_t du = ClampToInt64(cosT * 65536.0f);
    int64_t dv = ClampToInt64(sinT * 65536.0f);
    int firstColumn = ClampToInt(area.x);
    int columnsLast = ClampToInt(area.width - 1);
    int firstRow = ClampToInt(area.y);
    uint32_t* dest = GetBits();

    WithReader(*src, [&](const auto& read) {
        for (int k = 0; k < area.height; ++k) {
            int row = firstRow + k;
            if (row < 0 || row >= height)
                continue;
            float g = firstColumn - centerX - x;
            float r = row - centerY - y;
            int64_t u = ClampToInt64(65536.0f * (g * cosT - r * sinT + centerX)) - shiftU;
            int64_t v = ClampToInt64(65536.0f * (centerY + g * sinT + r * cosT)) - shiftV;
            int64_t first = 0;
            int64_t last = columnsLast;
            if (!NarrowAxis(u, du, sizeX, false, first, last) || !NarrowAxis(v, dv, sizeY, true, first, last))
                continue;
            first = std::max<int64_t>(first, -firstColumn);
            last = std::min<int64_t>(last, static_cast<int64_t>(width) - 1 - firstColumn);
            uint32_t* d = dest + static_cast<int64_t>(row) * width + firstColumn;
            for (int64_t j = first; j <= last; ++j) {
                int64_t uj = u + j * du;
                int64_t vj = v + j * dv;
                int column = static_cast<int>(lowX + (uj >> 16));
                int sampleRow = static_cast<int>(lowY + (vj >> 16));
                d[j] = kernel(d[j], TakeSample(read, column, sampleRow, uj, vj));
            }
        }
    });
    BitsChanged();
}

} // namespace Kit
