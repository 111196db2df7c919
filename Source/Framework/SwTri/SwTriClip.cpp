/*
 * Cuts a triangle to a rectangle in four passes, left, right, top and bottom, each reading the
 * null-terminated pointer list the one before it wrote. One pass template serves all four sides,
 * and vertices made at crossings go into the caller's pool, whose count runs on across the passes.
 * The finished list points into both the caller's triangle and the pool, so both must outlive its
 * use and the pool must not be reset before then.
 */
#include "Framework/SwTri/SwTriClip.h"

#include <cmath>

namespace Kit {

namespace {

// Channel value from a float lerp, truncated toward zero and kept in 0..255 (a
// lerp from non-finite coordinates can give anything).
uint32_t ChannelFromFloat(float value) {
    // Negated so that a NaN also lands here, since converting one to an integer is undefined.
    if (!(value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return uint32_t(value);
}

// Works on each byte separately, in signed ints because the difference may be negative: from 200
// to 100 at t = 0.25 gives 200 - 25 = 175.
uint32_t LerpColor(uint32_t a, uint32_t b, float t) {
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = int((a >> shift) & 0xFF);
        const int cb = int((b >> shift) & 0xFF);
        const float value = float(ca) + t * float(cb - ca);
        result |= ChannelFromFloat(value) << shift;
    }
    return result;
}

void Lerp(const SwTriVertex& a, const SwTriVertex& b, SwTriVertex& out, float t) {
    out.x = a.x + t * (b.x - a.x);
    out.y = a.y + t * (b.y - a.y);
    out.u = a.u + t * (b.u - a.u);
    out.v = a.v + t * (b.v - a.v);
    out.color = LerpColor(a.color, b.color, t);
}

enum class Side { Left, Right, Top, Bottom };

template <Side side> bool Outside(const SwTriVertex& p, float bound) {
    // Comparisons with a NaN are false, so such a coordinate is never outside.
    switch (side) {
    case Side::Left:
        return p.x < bound;
    case Side::Right:
        return p.x > bound;
    case Side::Top:
        return p.y < bound;
    case Side::Bottom:
        return p.y > bound;
    }
    return false;
}

template <Side side>
const SwTriVertex* NewVertex(const SwTriVertex& outside, const SwTriVertex& inside, float bound,
                             SwTriClipPool& pool) {
    if (pool.count >= unsigned(kSwTriMaxPolygon))
        return nullptr; // cannot happen for a triangle; guards the pool all the same
    SwTriVertex& out = pool.records[pool.count++];
    if (side == Side::Left || side == Side::Right)
        SwTriLerpAtX(outside, inside, out, bound);
    else
        SwTriLerpAtY(outside, inside, out, bound);
    return &out;
}

// Walks the edges p to q, emitting p if it is inside and then the crossing if the edge changes
// sides, which keeps the winding. With left bound 0 and x values -10, 30, 30 it emits a crossing,
// the second vertex, the third and another crossing: four in all.
template <Side side>
unsigned ClipPass(SwTriPolygon& out, const SwTriPolygon& in, float bound, SwTriClipPool& pool) {
    unsigned n = 0;
    // Keeps the last entry free for the closing null pointer.
    const unsigned limit = kSwTriMaxPolygon - 1;
    for (unsigned i = 0; in[i] != nullptr && n < limit; ++i) {
        const SwTriVertex* p = in[i];
        const SwTriVertex* q = in[i + 1] != nullptr ? in[i + 1] : in[0];
        const bool pOut = Outside<side>(*p, bound);
        const bool qOut = Outside<side>(*q, bound);
        if (!pOut)
            out[n++] = p;
        if (pOut != qOut && n < limit) {
            // The outside vertex goes first whichever way the edge runs, so two triangles sharing
            // an edge compute the same crossing.
            const SwTriVertex* made =
                pOut ? NewVertex<side>(*p, *q, bound, pool) : NewVertex<side>(*q, *p, bound, pool);
            if (made != nullptr)
                out[n++] = made;
        }
    }
    out[n] = nullptr;
    return n;
}

} // namespace

// Finite ends on opposite sides of the bound differ in x, so the divisor is not zero: from -10 to
// 30 at x = 0, t = 10 / 40 = 0.25. The new x is interpolated too, not set to the bound, and may
// miss it by rounding.
void SwTriLerpAtX(const SwTriVertex& a, const SwTriVertex& b, SwTriVertex& out, float x) {
    const float t = (x - a.x) / (b.x - a.x);
    Lerp(a, b, out, t);
}

void SwTriLerpAtY(const SwTriVertex& a, const SwTriVertex& b, SwTriVertex& out, float y) {
    const float t = (y - a.y) / (b.y - a.y);
    Lerp(a, b, out, t);
}

unsigned SwTriClipLeft(SwTriPolygon& out, const SwTriPolygon& in, float left, SwTriClipPool& pool) {
    return ClipPass<Side::Left>(out, in, left, pool);
}

unsigned SwTriClipRight(SwTriPolygon& out, const SwTriPolygon& in, float right, SwTriClipPool& pool) {
    return ClipPass<Side::Right>(out, in, right, pool);
}

unsigned SwTriClipTop(SwTriPolygon& out, const SwTriPolygon& in, float top, SwTriClipPool& pool) {
    return ClipPass<Side::Top>(out, in, top, pool);
}

unsigned SwTriClipBottom(SwTriPolygon& out, const SwTriPolygon& in, float bottom, SwTriClipPool& pool) {
    return ClipPass<Side::Bottom>(out, in, bottom, pool);
}

unsigned SwTriClipPolygon(const SwTriVertex* const triangle[3], SwTriPolygon& out,
                          const SwTriClipBounds& bounds, SwTriClipPool& pool) {
    pool.count = 0;
    SwTriPolygon work = {triangle[0], triangle[1], triangle[2], nullptr};
    // The passes alternate between two lists because a pass may write two entries for one it reads
    // and would overwrite its own input.
    SwTriPolygon local;
    if (SwTriClipLeft(local, work, bounds.left, pool) < 3)
        return 0;
    if (SwTriClipRight(out, local, bounds.right, pool) < 3)
        return 0;
    if (SwTriClipTop(local, out, bounds.top, pool) < 3)
        return 0;
    return SwTriClipBottom(out, local, bounds.bottom, pool);
}

} // namespace Kit
