#pragma once
// Sutherland-Hodgman clipping of one strip triangle against the clip rectangle.
// Surviving vertices are pointed to, never copied; vertices made where an edge
// crosses a bound come from a pool that the caller owns (one per call of the
// strip entry, so nothing is shared between calls).
#include "Framework/SwTri/SwTri.h"

namespace Kit {

constexpr int kSwTriMaxPolygon = 64;

// Polygon list: up to 63 vertex pointers followed by a null pointer.
using SwTriPolygon = const SwTriVertex* [kSwTriMaxPolygon];

struct SwTriClipPool {
    SwTriVertex records[kSwTriMaxPolygon];
    unsigned count = 0;
};

// Clip bounds in destination pixels, all four inclusive: a vertex on a bound is
// inside.
struct SwTriClipBounds {
    float left;
    float right;
    float top;
    float bottom;
};

// The vertex where the edge from `a` (outside) to `b` (inside) meets the vertical
// line at x (horizontal line at y): every float field interpolated with
// t = (bound - a) / (b - a), each colour channel likewise and truncated.
void SwTriLerpAtX(const SwTriVertex& a, const SwTriVertex& b, SwTriVertex& out, float x);
void SwTriLerpAtY(const SwTriVertex& a, const SwTriVertex& b, SwTriVertex& out, float y);

// One pass each: reads `in` up to its null pointer, writes the clipped list with
// its null pointer to `out`, and returns the number of vertices written.
unsigned SwTriClipLeft(SwTriPolygon& out, const SwTriPolygon& in, float left, SwTriClipPool& pool);
unsigned SwTriClipRight(SwTriPolygon& out, const SwTriPolygon& in, float right, SwTriClipPool& pool);
unsigned SwTriClipTop(SwTriPolygon& out, const SwTriPolygon& in, float top, SwTriClipPool& pool);
unsigned SwTriClipBottom(SwTriPolygon& out, const SwTriPolygon& in, float bottom, SwTriClipPool& pool);

// Clips the triangle (three vertex pointers) and returns the vertex count of the
// clipped polygon in `out`: 0 or at least 3. Resets the pool first.
unsigned SwTriClipPolygon(const SwTriVertex* const triangle[3], SwTriPolygon& out,
                          const SwTriClipBounds& bounds, SwTriClipPool& pool);

} // namespace Kit
