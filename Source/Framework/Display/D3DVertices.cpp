/*
 * Cuts polygons of vertices against limits on position or texture coordinate, interpolating new
 * vertices where an edge crosses a limit. ClipPolygonMin and ClipPolygonMax each hand their own
 * test to the shared ClipPolygon, which reads one list and fills another. The rectangle and
 * unit-square cuts chain four such passes, passing the polygon back and forth between the caller's
 * list and a scratch list.
 */
#include "Framework/Display/D3DVertices.h"

#include <algorithm>
#include <cmath>

namespace Kit {

void VertexList::Append(const D3DVertex& v) {
    // Vertex 101 copies the full inline array to the heap, and the size test below then doubles it
    // from 100 to 200. Clear leaves the heap in place, so a list that has moved stays there.
    if (count == InlineCapacity && heap.empty())
        heap.assign(local.begin(), local.end());
    if (!heap.empty()) {
        if (heap.size() == count)
            heap.resize(count * 2);
        heap[count++] = v;
        return;
    }
    local[count++] = v;
}

namespace {

float ComponentOf(const D3DVertex& v, VertexComponent c) {
    switch (c) {
    case VertexComponent::X:
        return v.x;
    case VertexComponent::Y:
        return v.y;
    case VertexComponent::U:
        return v.u;
    case VertexComponent::V:
    default:
        return v.v;
    }
}

uint32_t LerpColor(uint32_t a, uint32_t b, float t) {
    if (a == b)
        return a;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = static_cast<float>((a >> shift) & 0xFF);
        const float cb = static_cast<float>((b >> shift) & 0xFF);
        // Rounds to the nearest value: 0 and 255 at t = 0.5 give 127.5, stored as 128.
        const long channel = std::lround(ca + (cb - ca) * t);
        out |= static_cast<uint32_t>(std::clamp(channel, 0L, 255L)) << shift;
    }
    return out;
}

template <class Inside>
void ClipPolygon(VertexComponent component, float limit, const VertexList& in, VertexList& out,
                 Inside inside) {
    // The output is emptied before the input is read, so the two must be different lists.
    out.Clear();
    const size_t n = in.Size();
    if (n < 2)
        return;
    // Starting from the last vertex brings in the edge that closes the polygon.
    const D3DVertex* previous = &in[n - 1];
    for (size_t i = 0; i < n; ++i) {
        const D3DVertex& current = in[i];
        const float p = ComponentOf(*previous, component);
        const float c = ComponentOf(current, component);
        const bool previousIn = inside(p);
        const bool currentIn = inside(c);
        // The two values lie on different sides of the limit, so c - p is not zero. With Max at
        // 10, an edge from 0 to 10 ends outside, yet t is 1 and the vertex at 10 is put back.
        if (previousIn != currentIn)
            out.Append(LerpVertex(*previous, current, (limit - p) / (c - p)));
        if (currentIn)
            out.Append(current);
        previous = &current;
    }
}

} // namespace

D3DVertex LerpVertex(const D3DVertex& a, const D3DVertex& b, float t) {
    D3DVertex v = a;
    v.x = a.x + (b.x - a.x) * t;
    v.y = a.y + (b.y - a.y) * t;
    v.u = a.u + (b.u - a.u) * t;
    v.v = a.v + (b.v - a.v) * t;
    v.color = LerpColor(a.color, b.color, t);
    return v;
}

void ClipPolygonMin(VertexComponent component, float limit, const VertexList& in, VertexList& out) {
    ClipPolygon(component, limit, in, out, [limit](float value) { return value >= limit; });
}

void ClipPolygonMax(VertexComponent component, float limit, const VertexList& in, VertexList& out) {
    ClipPolygon(component, limit, in, out, [limit](float value) { return value < limit; });
}

void ClipPolygonToRect(const Rect& clip, VertexList& polygon) {
    VertexList scratch;
    const float left = static_cast<float>(clip.x);
    const float top = static_cast<float>(clip.y);
    const float right = static_cast<float>(clip.x) + static_cast<float>(clip.width);
    const float bottom = static_cast<float>(clip.y) + static_cast<float>(clip.height);
    // An even number of passes leaves the result in polygon.
    ClipPolygonMin(VertexComponent::X, left, polygon, scratch);
    ClipPolygonMin(VertexComponent::Y, top, scratch, polygon);
    ClipPolygonMax(VertexComponent::X, right, polygon, scratch);
    ClipPolygonMax(VertexComponent::Y, bottom, scratch, polygon);
}

void ClipToUnitTexCoords(VertexList& polygon) {
    VertexList scratch;
    ClipPolygonMin(VertexComponent::U, 0, polygon, scratch);
    ClipPolygonMin(VertexComponent::V, 0, scratch, polygon);
    ClipPolygonMax(VertexComponent::U, 1, polygon, scratch);
    ClipPolygonMax(VertexComponent::V, 1, scratch, polygon);
}

} // namespace Kit
