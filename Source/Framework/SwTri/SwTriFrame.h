#pragma once
// The scan conversion every drawer is built on. It sorts the triangle's vertices
// by y, walks the long edge and the two short edges row by row in 16.16 fixed
// point, and hands each row's span of covered pixels to the drawer's pixel stage
// with the values of its interpolants at the first pixel and their steps per
// pixel. A pixel is covered when its integer point lies in the triangle, top and
// left edges included, bottom and right edges excluded.
//
// A stage provides:
//   using Pixel;                                  destination pixel type
//   static constexpr int kInterpolants;           how many values it carries
//   static void Load(const SwTriDrawVertex&, int32_t* values);
//   void Span(Pixel* first, int count, uint32_t* values, const uint32_t* steps) const;
//
// Additions wrap modulo 2^32 (unsigned types). Rows and spans are cut to the
// clip rectangle, so no input writes outside it; for triangles inside the clip
// the cut changes nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Framework/SwTri/SwTriPixel.h"
#include "Framework/SwTri/SwTriTypes.h"

namespace Kit {

// ceil of a 16.16 value, as (y + 0xFFFF) >> 16 with an arithmetic shift.
inline int32_t SwTriCeilRow(int32_t y) {
    return int32_t(uint32_t(y) + 0xFFFFu) >> 16;
}

inline int32_t SwTriSub(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) - uint32_t(b));
}

template <class Stage>
void SwTriScanTriangle(const SwTriDrawVertex* state, uint8_t* bits, uint32_t pitch, const SwTriClipRect& clip,
                       const Stage& stage) {
    using Pixel = typename Stage::Pixel;
    constexpr int N = Stage::kInterpolants;
    struct Vertex {
        int32_t x;
        int32_t y;
        int32_t q[N];
    };
    Vertex vertices[3];
    for (int i = 0; i < 3; ++i) {
        vertices[i].x = state[i].x;
        vertices[i].y = state[i].y;
        Stage::Load(state[i], vertices[i].q);
    }

    // Sort by y; equal ys keep their order.
    const Vertex* top = &vertices[0];
    const Vertex* middle = &vertices[1];
    if (top->y > middle->y)
        std::swap(top, middle);
    const Vertex* bottom = &vertices[2];
    if (middle->y > bottom->y)
        std::swap(middle, bottom);
    if (top->y > middle->y)
        std::swap(top, middle);

    const int32_t firstRow = SwTriCeilRow(top->y);
    const int32_t endRow = SwTriCeilRow(bottom->y);
    if (firstRow >= endRow)
        return;
    const int32_t middleRow = SwTriCeilRow(middle->y);

    // Long edge top -> bottom.
    const int64_t reciprocal = SwTriReciprocal(SwTriSub(bottom->y, top->y));
    const uint32_t dx = uint32_t(SwTriMulShift(SwTriSub(bottom->x, top->x), reciprocal, 32));
    uint32_t dq[N];
    for (int i = 0; i < N; ++i)
        dq[i] = uint32_t(SwTriMulShift(SwTriSub(bottom->q[i], top->q[i]), reciprocal, 32));

    // Width at the middle vertex's own y.
    const int32_t middleDy = SwTriSub(middle->y, top->y);
    const int32_t xm = int32_t(uint32_t(top->x) + uint32_t(SwTriMulShift(int32_t(dx), middleDy, 16)));
    if (middle->x == xm)
        return;

    // The long edge at the first row.
    struct Edge {
        uint32_t x;
        uint32_t q[N];
    };
    Edge longEdge;
    const int32_t preStep = SwTriSub(int32_t(uint32_t(firstRow) << 16), top->y);
    longEdge.x = uint32_t(top->x) + uint32_t(SwTriMulShift(int32_t(dx), preStep, 16));
    for (int i = 0; i < N; ++i)
        longEdge.q[i] = uint32_t(top->q[i]) + uint32_t(SwTriMulShift(int32_t(dq[i]), preStep, 16));

    // Pixel steps, from the change of each value from the long edge to the middle
    // vertex along the middle vertex's y.
    const int64_t widthReciprocal = SwTriReciprocal(SwTriSub(middle->x, xm));
    uint32_t pixelStep[N];
    for (int i = 0; i < N; ++i) {
        const int64_t change = int64_t(middle->q[i]) - int64_t(top->q[i]) -
                               ((int64_t(int32_t(dq[i])) * int64_t(middleDy)) >> 16);
        pixelStep[i] = uint32_t(SwTriMulShift(change, widthReciprocal, 32));
    }

    const bool longIsLeft = xm < middle->x;
    const ptrdiff_t rowStride = ptrdiff_t(pitch / sizeof(Pixel)) * ptrdiff_t(sizeof(Pixel));

    // Local copies of the clip and the stage: pixel stores could otherwise alias
    // the caller's and force them to be read again at every row.
    const SwTriClipRect bounds = clip;
    const Stage shader = stage;

    auto drawSpan = [&](int32_t row, uint32_t shortX) {
        const uint32_t left = longIsLeft ? longEdge.x : shortX;
        const uint32_t right = longIsLeft ? shortX : longEdge.x;
        const uint32_t x0 = (left + 0xFFFFu) & 0xFFFF0000u;
        const int32_t count = int32_t(((right + 0xFFFFu) & 0xFFFF0000u) - x0) >> 16;
        if (count <= 0)
            return;
        const int64_t firstColumn = int64_t(int32_t(x0) >> 16);
        const int64_t start = std::max<int64_t>(firstColumn, bounds.left);
        const int64_t end = std::min<int64_t>(firstColumn + count, bounds.right);
        if (start >= end)
            return;
        const uint32_t skipped = uint32_t(start - firstColumn);
        uint32_t values[N];
        const int32_t fromLong = int32_t(x0 - longEdge.x);
        for (int i = 0; i < N; ++i)
            values[i] = longEdge.q[i] + uint32_t(SwTriMulShift(int32_t(pixelStep[i]), fromLong, 16)) +
                        pixelStep[i] * skipped;
        Pixel* first = reinterpret_cast<Pixel*>(bits + ptrdiff_t(row) * rowStride) + start;
        shader.Span(first, int(end - start), values, pixelStep);
    };

    auto advanceLong = [&](uint32_t rows) {
        longEdge.x += dx * rows;
        for (int i = 0; i < N; ++i)
            longEdge.q[i] += dq[i] * rows;
    };

    // The short edges: top to middle over rows [firstRow, middleRow), middle to
    // bottom over rows [middleRow, endRow).
    struct ShortEdge {
        int32_t row;
        int32_t rowEnd;
        uint32_t x;
        uint32_t step;
    };
    ShortEdge shortEdges[2];
    int shortEdgeCount = 0;
    if (middleRow != firstRow) {
        const uint32_t sx =
            uint32_t(SwTriMulShift(SwTriSub(middle->x, top->x), SwTriReciprocal(middleDy), 32));
        const uint32_t shortX = uint32_t(top->x) + uint32_t(SwTriMulShift(int32_t(sx), preStep, 16));
        shortEdges[shortEdgeCount++] = ShortEdge{firstRow, middleRow, shortX, sx};
    }
    if (endRow != middleRow) {
        const uint32_t sx = uint32_t(SwTriMulShift(SwTriSub(bottom->x, middle->x),
                                                   SwTriReciprocal(SwTriSub(bottom->y, middle->y)), 32));
        const int32_t preStep2 = SwTriSub(int32_t(uint32_t(middleRow) << 16), middle->y);
        const uint32_t shortX = uint32_t(middle->x) + uint32_t(SwTriMulShift(preStep2, int32_t(sx), 16));
        shortEdges[shortEdgeCount++] = ShortEdge{middleRow, endRow, shortX, sx};
    }

    // Draws the rows between the long edge and each short edge, only those inside
    // the clip; the edges step over the others all the same.
    for (int e = 0; e < shortEdgeCount; ++e) {
        int32_t row = shortEdges[e].row;
        const int32_t rowEnd = shortEdges[e].rowEnd;
        uint32_t shortX = shortEdges[e].x;
        const uint32_t shortStep = shortEdges[e].step;
        if (row < bounds.top) {
            const uint32_t skip = uint32_t(std::min<int64_t>(rowEnd, bounds.top) - row);
            advanceLong(skip);
            shortX += shortStep * skip;
            row += int32_t(skip);
        }
        const int32_t last = std::min(rowEnd, bounds.bottom);
        for (; row < last; ++row) {
            drawSpan(row, shortX);
            advanceLong(1);
            shortX += shortStep;
        }
        if (row < rowEnd)
            advanceLong(uint32_t(int64_t(rowEnd) - row));
    }
}

} // namespace Kit
