#pragma once
// The geometry of a rotated blit, shared by the memory and the surface blitters:
// the destination area the turned source rectangle covers, and a walk over the
// destination pixels whose 2 x 2 bilinear sample lies inside the source, with the
// sample's texels and their alpha shares. Positions step in 16.16 fixed point.
#include "Framework/Graphics/FRect.h"
#include "Framework/Graphics/PixelOps.h"
#include "Framework/Util/Rect.h"

#include <algorithm>
#include <cstdint>

namespace Kit {
namespace RotatedBlit {

constexpr int64_t One = 65536;

// The four texels of a sample (top-left, top-right, bottom-left, bottom-right)
// with their alpha shares a_k.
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

template <class Reader> Sample TakeSample(const Reader& read, int column, int row, int64_t u, int64_t v) {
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

// Where a rotated blit draws: the source rectangle turned by angle (radians) about
// (centerX, centerY), relative to the rectangle, and placed at (x, y).
struct Placement {
    float x, y;
    float centerX, centerY;
    float cosT, sinT;
    FRect area; // the turned rectangle's bounding box, cut by the clip and the destination
};

// Fills placement; false when the turned rectangle covers nothing inside the clip
// and the destination (destWidth x destHeight).
bool Place(float x, float y, const Rect& sourceRect, const Rect& clip, int destWidth, int destHeight,
           double angle, float centerX, float centerY, Placement& placement);

// Narrows the column range [first, last] of a row so that every 2 x 2 sample along
// one axis stays inside [0, size) of that axis. pos is the 16.16 position of column
// 0 relative to the axis' first pixel, step its advance per column. False when the
// row has nothing to draw on this axis.
bool NarrowAxis(int64_t pos, int64_t step, int64_t size, bool vertical, int64_t& first, int64_t& last);

// Calls draw(column, row, sample) for each pixel of the placement's area inside the
// destination (destWidth x destHeight) whose sample touches only source pixels that
// lie both in sourceRect and in the source image (sourceWidth x sourceHeight), read
// through read(x, y) as 0xAARRGGBB.
template <class Reader, class Draw>
void ForEachSample(const Placement& p, const Rect& sourceRect, int sourceWidth, int sourceHeight,
                   int destWidth, int destHeight, const Reader& read, Draw&& draw) {
    using PixelOps::ClampToInt;
    using PixelOps::ClampToInt64;
    // Positions stay relative to the source rectangle's corner.
    int64_t lowX = std::max(sourceRect.x, 0), lowY = std::max(sourceRect.y, 0);
    int64_t sizeX =
        std::min<int64_t>(static_cast<int64_t>(sourceRect.x) + sourceRect.width, sourceWidth) - lowX;
    int64_t sizeY =
        std::min<int64_t>(static_cast<int64_t>(sourceRect.y) + sourceRect.height, sourceHeight) - lowY;
    int64_t shiftU = (lowX - sourceRect.x) * One;
    int64_t shiftV = (lowY - sourceRect.y) * One;
    int64_t du = ClampToInt64(p.cosT * 65536.0f);
    int64_t dv = ClampToInt64(p.sinT * 65536.0f);
    int firstColumn = ClampToInt(p.area.x);
    int columnsLast = ClampToInt(p.area.width - 1);
    int firstRow = ClampToInt(p.area.y);
    for (int k = 0; k < p.area.height; ++k) {
        int row = firstRow + k;
        if (row < 0 || row >= destHeight)
            continue;
        float g = firstColumn - p.centerX - p.x;
        float r = row - p.centerY - p.y;
        int64_t u = ClampToInt64(65536.0f * (g * p.cosT - r * p.sinT + p.centerX)) - shiftU;
        int64_t v = ClampToInt64(65536.0f * (p.centerY + g * p.sinT + r * p.cosT)) - shiftV;
        int64_t first = 0;
        int64_t last = columnsLast;
        if (!NarrowAxis(u, du, sizeX, false, first, last) || !NarrowAxis(v, dv, sizeY, true, first, last))
            continue;
        first = std::max<int64_t>(first, -firstColumn);
        last = std::min<int64_t>(last, static_cast<int64_t>(destWidth) - 1 - firstColumn);
        for (int64_t j = first; j <= last; ++j) {
            int64_t uj = u + j * du;
            int64_t vj = v + j * dv;
            int column = static_cast<int>(lowX + (uj >> 16));
            int sampleRow = static_cast<int>(lowY + (vj >> 16));
            draw(static_cast<int>(firstColumn + j), row, TakeSample(read, column, sampleRow, uj, vj));
        }
    }
}

} // namespace RotatedBlit
} // namespace Kit
