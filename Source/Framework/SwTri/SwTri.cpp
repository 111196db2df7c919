// The strip and triangle-list entries: clip each triangle, convert the clipped
// polygon to fixed point and hand it, fanned into triangles, to the drawer of
// its slot.
#include "Framework/SwTri/SwTri.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "Framework/SwTri/SwTriClip.h"
#include "Framework/SwTri/SwTriTypes.h"

namespace Kit {

namespace {

// Fixed-point positions need |x| * 65536 below 2^30 so that differences of two
// positions fit 32 bits; the clip is kept within these pixels.
constexpr int32_t kCoordinateLimit = 16383;

// A float truncated toward zero to 32 bits; NaN reads 0, values beyond the range
// are held at its ends.
int32_t TruncateToInt(float value) {
    if (!(value == value))
        return 0;
    if (value >= 2147483648.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return int32_t(value);
}

SwTriClipRect ClipToLimits(const Rect& clip) {
    auto limit = [](int64_t value) {
        return int32_t(value < -kCoordinateLimit ? -kCoordinateLimit
                                                 : (value > kCoordinateLimit ? kCoordinateLimit : value));
    };
    SwTriClipRect rect;
    rect.left = limit(clip.x);
    rect.top = limit(clip.y);
    rect.right = limit(int64_t(clip.x) + clip.width);
    rect.bottom = limit(int64_t(clip.y) + clip.height);
    return rect;
}

SwTriTexels TexelsOf(const SwTriTexture& texture) {
    SwTriTexels texels;
    const uint64_t count = uint64_t(uint32_t(texture.width)) * uint32_t(texture.height);
    if (texture.bits == nullptr || texture.width <= 0 || texture.height <= 0 || count > UINT32_MAX)
        return texels;
    texels.bits = texture.bits;
    texels.width = uint32_t(texture.width);
    texels.height = uint32_t(texture.height);
    texels.texelCount = uint32_t(count);
    return texels;
}

bool IsWhite(const SwTriColor& c) {
    return c.red == 255 && c.green == 255 && c.blue == 255 && c.alpha == 255;
}

bool HasFinitePosition(const SwTriVertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

float Clamp(float value, float low, float high) {
    return value < low ? low : (value > high ? high : value);
}

// What every triangle of one draw shares: the drawer, the clip in both forms,
// the texels and the destination.
struct DrawSetup {
    SwTriDrawer drawer = nullptr;
    SwTriClipRect clipRect;
    SwTriClipBounds bounds{};
    SwTriTexels texels;
    float textureWidth = 0;
    float textureHeight = 0;
    bool textured = false;
    bool vertexColors = false;
    const SwTriColor* color = nullptr;
    uint8_t* destination = nullptr;
    uint32_t pitchBytes = 0;
};

// Fills `setup` for a draw; false when the draw draws nothing.
bool PrepareDraw(const SwTriTexture* texture, const SwTriColor& color, int drawMode, const Rect* clip,
                 void* bits, int pitch, int pixelFormat, bool linear, bool vertexColors, DrawSetup& setup) {
    if (clip == nullptr || bits == nullptr || pitch <= 0)
        return false;
    setup.clipRect = ClipToLimits(*clip);
    const SwTriClipRect& clipRect = setup.clipRect;
    if (clipRect.right <= clipRect.left || clipRect.bottom <= clipRect.top)
        return false;
    // The rectangle's right and bottom edges lie outside it; the fill rule leaves
    // a triangle's right and bottom edges undrawn, so clipping to the outer edges
    // reaches the last column and row.
    setup.bounds = SwTriClipBounds{float(clipRect.left), float(clipRect.right), float(clipRect.top),
                                   float(clipRect.bottom)};

    const bool textured = texture != nullptr;
    const bool blend = textured && (texture->hasAlpha || texture->hasTransparency || linear);
    int key = 0;
    if (textured)
        key |= SwTriKeyTextured;
    if (blend)
        key |= SwTriKeyBlend;
    if (vertexColors)
        key |= SwTriKeyVertexColors;
    if (!IsWhite(color))
        key |= SwTriKeyColor;
    if (linear)
        key |= SwTriKeyLinear;
    const int slot = SwTriFormatGroup(pixelFormat) + key;
    setup.drawer = (drawMode == SwTriDrawAdditive ? SwTriAdditiveDrawerTable : SwTriDrawerTable)[slot];
    if (setup.drawer == nullptr)
        return false;

    setup.texels = textured ? TexelsOf(*texture) : SwTriTexels();
    setup.textureWidth = float(setup.texels.width);
    setup.textureHeight = float(setup.texels.height);
    setup.textured = textured;
    setup.vertexColors = vertexColors;
    setup.color = &color;
    setup.destination = static_cast<uint8_t*>(bits);
    setup.pitchBytes = uint32_t(pitch);
    return true;
}

// The fixed-point record of a vertex inside the clip bounds (or on them). A
// vertex the clipper made may miss the bound by rounding and is held on it; one
// of the caller's, known to lie within the bounds, converts as it is.
template <bool Hold> SwTriDrawVertex ConvertVertex(const SwTriVertex& p, const DrawSetup& setup) {
    const SwTriClipBounds& bounds = setup.bounds;
    SwTriDrawVertex record;
    if constexpr (Hold) {
        record.x = TruncateToInt(Clamp(p.x, bounds.left, bounds.right) * 65536.0f);
        record.y = TruncateToInt(Clamp(p.y, bounds.top, bounds.bottom) * 65536.0f);
    } else {
        record.x = int32_t(p.x * 65536.0f);
        record.y = int32_t(p.y * 65536.0f);
    }
    record.u = setup.textured ? TruncateToInt((p.u * setup.textureWidth) * 65536.0f) : 0;
    record.v = setup.textured ? TruncateToInt((p.v * setup.textureHeight) * 65536.0f) : 0;
    if (setup.vertexColors) {
        record.a = int32_t(((p.color >> 24) & 0xFF) << 16);
        record.r = int32_t(((p.color >> 16) & 0xFF) << 16);
        record.g = int32_t(((p.color >> 8) & 0xFF) << 16);
        record.b = int32_t((p.color & 0xFF) << 16);
    } else {
        record.a = record.r = record.g = record.b = 0;
    }
    return record;
}

bool WithinBounds(const SwTriVertex& p, const SwTriClipBounds& bounds) {
    return p.x >= bounds.left && p.x <= bounds.right && p.y >= bounds.top && p.y <= bounds.bottom;
}

void Draw(const SwTriDrawVertex* state, const DrawSetup& setup) {
    setup.drawer(state, setup.destination, setup.pitchBytes, setup.texels, *setup.color, setup.clipRect);
}

// Clips the triangle and draws the clipped polygon as a fan around its first
// vertex.
void DrawClipped(const SwTriVertex* const triangle[3], const DrawSetup& setup) {
    SwTriClipPool pool;
    SwTriPolygon polygon;
    const unsigned n = SwTriClipPolygon(triangle, polygon, setup.bounds, pool);
    if (n < 3)
        return;
    SwTriDrawVertex state[kSwTriMaxPolygon];
    for (unsigned i = 0; i < n; ++i) {
        if (!HasFinitePosition(*polygon[i]))
            return;
        state[i] = ConvertVertex<true>(*polygon[i], setup);
    }
    Draw(state, setup);
    for (unsigned j = 3; j < n; ++j) {
        state[1] = state[j - 1];
        state[2] = state[j];
        Draw(state, setup);
    }
}

void DrawTriangle(const SwTriVertex* const triangle[3], const DrawSetup& setup) {
    if (!HasFinitePosition(*triangle[0]) || !HasFinitePosition(*triangle[1]) ||
        !HasFinitePosition(*triangle[2]))
        return;
    // Most triangles of a mesh lie inside the clip, where clipping would hand back
    // the same three vertices in the same order.
    if (WithinBounds(*triangle[0], setup.bounds) && WithinBounds(*triangle[1], setup.bounds) &&
        WithinBounds(*triangle[2], setup.bounds)) {
        const SwTriDrawVertex state[3] = {ConvertVertex<false>(*triangle[0], setup),
                                          ConvertVertex<false>(*triangle[1], setup),
                                          ConvertVertex<false>(*triangle[2], setup)};
        Draw(state, setup);
        return;
    }
    DrawClipped(triangle, setup);
}

} // namespace

void SwTriDrawStripCore(const SwTriVertex* vertices, int count, const SwTriTexture* texture,
                        const SwTriColor& color, int drawMode, const Rect* clip, void* bits, int pitch,
                        int pixelFormat, bool linear, bool vertexColors) {
    DrawSetup setup;
    if (count < 3 || vertices == nullptr ||
        !PrepareDraw(texture, color, drawMode, clip, bits, pitch, pixelFormat, linear, vertexColors, setup))
        return;
    for (int t = 0; t + 2 < count; ++t) {
        const SwTriVertex* triangle[3] = {&vertices[t], &vertices[t + 1], &vertices[t + 2]};
        if (t % 2 != 0)
            std::swap(triangle[1], triangle[2]); // keep the first triangle's winding
        DrawTriangle(triangle, setup);
    }
}

void SwTriDrawTrianglesCore(const SwTriVertex* vertices, int triangleCount, const SwTriTexture* texture,
                            const SwTriColor& color, int drawMode, const Rect* clip, void* bits, int pitch,
                            int pixelFormat, bool linear, bool vertexColors) {
    DrawSetup setup;
    if (triangleCount < 1 || vertices == nullptr ||
        !PrepareDraw(texture, color, drawMode, clip, bits, pitch, pixelFormat, linear, vertexColors, setup))
        return;
    for (int t = 0; t < triangleCount; ++t) {
        const SwTriVertex* triangle[3] = {&vertices[3 * t], &vertices[3 * t + 1], &vertices[3 * t + 2]};
        DrawTriangle(triangle, setup);
    }
}

} // namespace Kit
