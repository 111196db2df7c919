// Stretched blits of MemoryImage: the nearest-pixel stretch and the filtered
// (separable two-pass) stretch.
#include "Framework/Graphics/BlitSupport.h"
#include "Framework/Graphics/FRect.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Graphics/PixelOps.h"

#include <cmath>
#include <vector>

namespace Kit {

using namespace PixelOps;
using namespace BlitSupport;

bool MemoryImage::GetStretchSourceRect(const Rect& dest, const Rect& source, const Rect& clip, Rect& visible,
                                       FRect& sourceArea) {
    return StretchSourceRect(dest, source, clip, visible, sourceArea, false);
}

bool MemoryImage::GetMirrorStretchSourceRect(const Rect& dest, const Rect& source, const Rect& clip,
                                             Rect& visible, FRect& sourceArea) {
    return StretchSourceRect(dest, source, clip, visible, sourceArea, true);
}

// Clips the destination and finds the matching part of the source. With 50 source columns
// stretched over 100 and columns 20 to 59 visible, sx is 0.5 and the area starts 10 columns in
// with width 50 + 0.5 * (40 - 100) = 20. Mirrored, the offset is 100 - 60 = 40, so it starts 20
// columns in.
bool MemoryImage::StretchSourceRect(const Rect& dest, const Rect& source, const Rect& clip, Rect& visible,
                                    FRect& sourceArea, bool mirrored) {
    if (dest.width <= 0 || dest.height <= 0)
        return false;
    visible = IntersectRects(dest, clip);
    if (visible.width <= 0 || visible.height <= 0)
        return false;
    float sx = static_cast<float>(source.width) / dest.width;
    float sy = static_cast<float>(source.height) / dest.height;
    // A flipped picture takes its visible columns from the other side.
    int offsetX = mirrored ? (dest.x + dest.width) - (visible.x + visible.width) : visible.x - dest.x;
    sourceArea = FRect(source.x + sx * offsetX, source.y + sy * (visible.y - dest.y),
                       source.width + sx * (visible.width - dest.width),
                       source.height + sy * (visible.height - dest.height));
    // An empty source area also means nothing to draw. On false the two outputs must not be used,
    // as the early returns may leave them unset.
    return sourceArea.width > 0 && sourceArea.height > 0;
}

namespace {

// Nearest pixel, unmodulated: rows start on the top edge, columns one step in.
// Samples that would fall outside the source image take its nearest edge pixel.
template <class Reader>
void NearestStretch(uint32_t* dest, int destStride, const Rect& dc, const FRect& fs, const Reader& read,
                    int sourceWidth, int sourceHeight) {
    float stepU = fs.width / dc.width;
    float stepV = fs.height / dc.height;
    float v = fs.y;
    for (int i = 0; i < dc.height; ++i, v += stepV) {
        int ty = std::clamp(ClampToInt(v), 0, sourceHeight - 1);
        uint32_t* d = dest + (dc.y + i) * destStride + dc.x;
        float u = fs.x;
        for (int j = 0; j < dc.width; ++j) {
            // u is advanced before the read, so the last column lands on the right edge of the
            // area. For a whole source of width 4 drawn at width 4 the positions are 1, 2, 3, 4,
            // and the clamp turns the last into column 3.
            u += stepU;
            int tx = std::clamp(ClampToInt(u), 0, sourceWidth - 1);
            uint32_t sp = read(tx, ty);
            int sA = AlphaOf(sp);
            // Fully transparent samples leave the destination pixel untouched.
            if (sA != 0)
                d[j] = BlendNormal<true>(d[j], RedOf(sp), GreenOf(sp), BlueOf(sp), sA);
        }
    }
}

// Four channel sums of one cell of the resampling buffers.
struct Sums {
    // Cells start at zero because both passes accumulate into them. Full weights of 257 and 256
    // bring a channel of 255 to 16776960, well within an int.
    int b = 0, g = 0, r = 0, a = 0;
    void Add(uint32_t p, int weight) {
        b += BlueOf(p) * weight;
        g += GreenOf(p) * weight;
        r += RedOf(p) * weight;
        a += AlphaOf(p) * weight;
    }
    void Add(const Sums& s, int weight) {
        b += s.b * weight;
        g += s.g * weight;
        r += s.r * weight;
        a += s.a * weight;
    }
};

// A grid of cells with a spare cell before the first one; writes outside the grid
// are dropped.
class SumGrid {
public:
    SumGrid(int rows, int columns)
        : rows(rows), columns(columns), cells(static_cast<size_t>(rows) * columns) {}
    Sums* Row(int row) { return &cells[static_cast<size_t>(row) * columns]; }
    // Row and At do not check their arguments. Code that may land outside must ask here first, or
    // compare the row as addRow does.
    bool Has(int row, int column) const { return row >= 0 && row < rows && column >= 0 && column < columns; }
    Sums& At(int row, int column) { return cells[static_cast<size_t>(row) * columns + column]; }

    int rows, columns;

private:
    std::vector<Sums> cells;
};

// Box filter of a shrinking pass: a source unit starting at l covers length len
// of destination cells. Returns the (cell, weight) pieces through emit.
template <class Emit> void SplitBox(float l, float len, float scale, Emit emit) {
    // The length must be at most 1, so a unit touches one or two cells. For l 1.75, len 0.5 and
    // scale 256, the end is 2.25 and cells 1 and 2 get 64 each. A unit ending exactly on a
    // boundary emits a second piece of weight 0.
    int first = ClampToInt(std::floor(l));
    float end = l + len;
    int last = ClampToInt(std::floor(end));
    if (first == last) {
        emit(first, ClampToInt(len * scale));
    } else {
        emit(first, ClampToInt((last - l) * scale));
        emit(first + 1, ClampToInt((end - last) * scale));
    }
}

// Weight of the lower neighbour of a linear sample at t (of scale total).
inline int LowerWeight(float t, int whole, float scale) {
    // At t 2.25 with scale 256 the lower neighbour gets 192. Callers give the upper one the
    // remainder of the scale, so rounding never changes the sum of the pair.
    return ClampToInt((1 - (t - whole)) * scale);
}

template <class Reader>
void FilteredStretch(uint32_t* dest, int destStride, const Rect& dc, const FRect& fs, const Reader& read,
                     int sourceWidth, int sourceHeight) {
    // The integer source area around the float rectangle, inside the source.
    float floorX = std::floor(fs.x);
    float floorY = std::floor(fs.y);
    // Example: x 2.5 with width 3 reaches 5.5, so the area starts at column 2 and has ceil(0.5 +
    // 3) = 4 columns, 2 to 5.
    int left = std::max(ClampToInt(floorX), 0);
    int top = std::max(ClampToInt(floorY), 0);
    int areaWidth = std::min(ClampToInt(std::ceil(fs.x - floorX + fs.width)), sourceWidth - left);
    int areaHeight = std::min(ClampToInt(std::ceil(fs.y - floorY + fs.height)), sourceHeight - top);
    if (areaWidth < 1 || areaHeight < 1)
        return;
    int lastColumn = left + areaWidth - 1;

    // Horizontal pass: one row of cells per source row of the area, weights of 257.
    SumGrid horizontal(areaHeight, dc.width + 4);
    // Shrinking or equal width spreads each source column over the cells it covers. This condition
    // keeps h at most 1, as SplitBox needs.
    if (dc.width <= fs.width) {
        float h = dc.width / fs.width;
        for (int row = 0; row < areaHeight; ++row) {
            for (int i = 0; i < areaWidth; ++i) {
                uint32_t p = read(left + i, top + row);
                // The + 1 puts the first visible pixel in cell 1. A column that starts left of the
                // area spills into spare cell 0: with h 0.5, left 2 and fs.x 2.5, l is 0.75, so
                // half of the column's weight goes there and is never shown.
                float l = h * (left - fs.x) + 1 + h * i;
                SplitBox(l, h, 257, [&](int cell, int weight) {
                    if (horizontal.Has(row, cell))
                        horizontal.At(row, cell).Add(p, weight);
                });
            }
        }
    } else {
        // Enlarging maps the first and last cells to the first and last source positions: 4
        // columns over 7 cells give a step of 3 / 6 = 0.5, and cell 7 samples position 3. A single
        // cell would divide by zero, hence the other formula.
        float f = dc.width == 1 ? fs.width / dc.width : (fs.width - 1) / (dc.width - 1);
        for (int row = 0; row < areaHeight; ++row) {
            for (int cell = 1; cell <= dc.width; ++cell) {
                float t = f * (cell - 1) + fs.x;
                int column = ClampToInt(t);
                int w0 = LowerWeight(t, column, 257);
                // Both samples stay inside the area; at the right edge the last
                // column pairs with itself.
                int c0 = std::clamp(column, left, lastColumn);
                int c1 = std::clamp(column + 1, left, lastColumn);
                Sums& sums = horizontal.At(row, cell);
                sums.Add(read(c0, top + row), w0);
                sums.Add(read(c1, top + row), 257 - w0);
            }
        }
    }

    // Vertical pass: rows of destination cells, weights of 256.
    SumGrid vertical(dc.height + 4, dc.width + 4);
    // Adds a weighted row of the horizontal result to an output row. Targets outside the grid are
    // dropped, because boxes at the edges can reach past it.
    auto addRow = [&](int target, int sourceRow, int weight) {
        if (target < 0 || target >= vertical.rows)
            return;
        Sums* out = vertical.Row(target);
        const Sums* in = horizontal.Row(sourceRow);
        for (int cell = 0; cell < vertical.columns; ++cell)
            out[cell].Add(in[cell], weight);
    };
    if (dc.height <= fs.height) {
        float l = dc.height / fs.height;
        for (int i = 0; i < areaHeight; ++i) {
            float u = l * (top - fs.y) + 1 + l * i;
            SplitBox(u, l, 256, [&](int target, int weight) { addRow(target, i, weight); });
        }
    } else {
        float step = dc.height == 1 ? fs.height / dc.height : (fs.height - 1) / (dc.height - 1);
        // Rows of the horizontal grid are numbered from the top of the area, so only the fraction
        // of fs.y counts here, whereas the horizontal pass used source coordinates.
        float start = fs.y - floorY;
        for (int i = 1; i <= dc.height; ++i) {
            float u = start + step * (i - 1);
            int row = ClampToInt(u);
            int w0 = LowerWeight(u, row, 256);
            // At the bottom edge the last row pairs with itself, so the two weights still add up
            // to 256.
            addRow(i, std::clamp(row, 0, areaHeight - 1), w0);
            addRow(i, std::clamp(row + 1, 0, areaHeight - 1), 256 - w0);
        }
    }

    // Removes the combined scale of both passes: a full channel is 255 * 257 * 256, which shifts
    // down to 255.
    auto channel = [](int sum) { return std::clamp(sum, 0, 255 << 16) >> 16; };
    for (int i = 0; i < dc.height; ++i) {
        uint32_t* d = dest + (dc.y + i) * destStride + dc.x;
        // Row 0 and cell 0 are the spare ones, so output pixel (0, 0) comes from cell (1, 1).
        const Sums* row = vertical.Row(i + 1);
        for (int j = 0; j < dc.width; ++j) {
            const Sums& s = row[j + 1];
            int a = channel(s.a);
            if (a == 0)
                continue;
            int ia = 256 - a;
            uint32_t p = d[j];
            // The filtered colours are not premultiplied, so they are weighted by the alpha here.
            // With a 128, a red of 200 over 100 gives 100 + 50 = 150.
            d[j] = Pack(CoveredAlpha(AlphaOf(p), a), ((channel(s.r) * a) >> 8) + ((RedOf(p) * ia) >> 8),
                        ((channel(s.g) * a) >> 8) + ((GreenOf(p) * ia) >> 8),
                        ((channel(s.b) * a) >> 8) + ((BlueOf(p) * ia) >> 8));
        }
    }
}

} // namespace

void MemoryImage::StretchBlt(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                             const Color& color, int drawMode, bool fastStretch) {
    if (!source)
        return;
    source->drawn = true;
    Rect dc;
    FRect fs;
    Rect inside = IntersectRects(clip, Rect(0, 0, width, height));
    if (!GetStretchSourceRect(destRect, sourceRect, inside, dc, fs))
        return;
    auto* src = dynamic_cast<MemoryImage*>(source);
    if (!src || src->width <= 0 || src->height <= 0)
        return;
    // The nearest-pixel path applies no tint, so it accepts only white; other colours draw nothing
    // and leave the image unchanged.
    if (fastStretch && color != ColorWhite)
        return;
    // The bits are fetched only after all checks have passed, and both stretches write solely
    // inside dc, which was clipped to this image.
    uint32_t* dest = GetBits();
    WithReader(*src, [&](const auto& read) {
        if (fastStretch)
            NearestStretch(dest, width, dc, fs, read, src->width, src->height);
        else
            FilteredStretch(dest, width, dc, fs, read, src->width, src->height);
    });
    BitsChanged();
}

} // namespace Kit
