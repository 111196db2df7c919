#pragma once
// Vertex records of the 3-D renderer and the polygon clipping it does itself
// (Sutherland-Hodgman), so that what it draws stays inside a clip rectangle and
// inside a texture piece.
#include "Framework/Util/Rect.h"
#include "Platform/Renderer.h"

#include <array>
#include <cstddef>
#include <vector>

namespace Kit {

using D3DVertex = Platform::RenderVertex;

// A growable array of vertices with room for 100 inside; it moves to the heap
// only when it outgrows that room.
class VertexList {
public:
    static constexpr size_t InlineCapacity = 100;

    VertexList() = default;
    VertexList(const VertexList&) = delete;
    VertexList& operator=(const VertexList&) = delete;

    void Append(const D3DVertex& v);
    void Clear() { count = 0; }
    size_t Size() const { return count; }
    bool OnHeap() const { return !heap.empty(); }
    D3DVertex* Data() { return heap.empty() ? local.data() : heap.data(); }
    const D3DVertex* Data() const { return heap.empty() ? local.data() : heap.data(); }
    D3DVertex& operator[](size_t i) { return Data()[i]; }
    const D3DVertex& operator[](size_t i) const { return Data()[i]; }

private:
    std::array<D3DVertex, InlineCapacity> local{};
    std::vector<D3DVertex> heap;
    size_t count = 0;
};

// What a polygon is clipped by.
enum class VertexComponent { X, Y, U, V };

// The point at t between two vertices: position and texture position follow t;
// colours that differ are interpolated per channel and rounded.
D3DVertex LerpVertex(const D3DVertex& a, const D3DVertex& b, float t);

// Keep the part of the polygon where the component is >= limit (Min) or < limit
// (Max). A polygon of fewer than 2 vertices gives nothing.
void ClipPolygonMin(VertexComponent component, float limit, const VertexList& in, VertexList& out);
void ClipPolygonMax(VertexComponent component, float limit, const VertexList& in, VertexList& out);

// The polygon cut to x in [left, left + width) and y in [top, top + height), in
// that order; the result is in polygon.
void ClipPolygonToRect(const Rect& clip, VertexList& polygon);
// The polygon cut to texture positions u and v in [0, 1), in that order.
void ClipToUnitTexCoords(VertexList& polygon);

} // namespace Kit
