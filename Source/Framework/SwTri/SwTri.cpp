// The strip entry: clips each triangle of the strip, converts the clipped polygon
// to fixed point and hands it, fanned into triangles, to the drawer of its slot.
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

} // namespace

void SwTriDrawStripCore(const SwTriVertex* vertices, int count, const SwTriTexture* texture,
                        const SwTriColor& color, int drawMode, const Rect* clip, void* bits, int pitch,
                        int pixelFormat, bool linear, bool vertexColors) {
    if (count < 3 || vertices == nullptr || clip == nullptr || bits == nullptr || pitch <= 0)
        return;
    const SwTriClipRect clipRect = ClipToLimits(*clip);
    if (clipRect.right <= clipRect.left || clipRect.bottom <= clipRect.top)
        return;
    // The rectangle's right and bottom edges lie outside it; the fill rule leaves
    // a triangle's right and bottom edges undrawn, so clipping to the outer edges
    // reaches the last column and row.
    const SwTriClipBounds bounds{float(clipRect.left), float(clipRect.right), float(clipRect.top),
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
    const SwTriDrawer drawer =
        (drawMode == SwTriDrawAdditive ? SwTriAdditiveDrawerTable : SwTriDrawerTable)[slot];
    if (drawer == nullptr)
        return;

    const SwTriTexels texels = textured ? TexelsOf(*texture) : SwTriTexels();
    const float textureWidth = float(texels.width);
    const float textureHeight = float(texels.height);
    uint8_t* const destination = static_cast<uint8_t*>(bits);
    const uint32_t pitchBytes = uint32_t(pitch);

    SwTriClipPool pool;
    SwTriPolygon polygon;
    SwTriDrawVertex state[kSwTriMaxPolygon];
    for (int t = 0; t + 2 < count; ++t) {
        const SwTriVertex* triangle[3] = {&vertices[t], &vertices[t + 1], &vertices[t + 2]};
        if (t % 2 != 0)
            std::swap(triangle[1], triangle[2]); // keep the first triangle's winding
        if (!HasFinitePosition(*triangle[0]) || !HasFinitePosition(*triangle[1]) ||
            !HasFinitePosition(*triangle[2]))
            continue;
        const unsigned n = SwTriClipPolygon(triangle, polygon, bounds, pool);
        if (n < 3)
            continue;

        bool finite = true;
        for (unsigned i = 0; i < n; ++i) {
            const SwTriVertex& p = *polygon[i];
            if (!HasFinitePosition(p)) {
                finite = false;
                break;
            }
            // New vertices may miss the bound by rounding; hold them on it.
            SwTriDrawVertex& record = state[i];
            record.x = TruncateToInt(Clamp(p.x, bounds.left, bounds.right) * 65536.0f);
            record.y = TruncateToInt(Clamp(p.y, bounds.top, bounds.bottom) * 65536.0f);
            record.u = textured ? TruncateToInt((p.u * textureWidth) * 65536.0f) : 0;
            record.v = textured ? TruncateToInt((p.v * textureHeight) * 65536.0f) : 0;
            if (vertexColors) {
                record.a = int32_t(((p.color >> 24) & 0xFF) << 16);
                record.r = int32_t(((p.color >> 16) & 0xFF) << 16);
                record.g = int32_t(((p.color >> 8) & 0xFF) << 16);
                record.b = int32_t((p.color & 0xFF) << 16);
            } else {
                record.a = record.r = record.g = record.b = 0;
            }
        }
        if (!finite)
            continue;

        drawer(state, destination, pitchBytes, texels, color, clipRect);
        for (unsigned j = 3; j < n; ++j) {
            state[1] = state[j - 1];
            state[2] = state[j];
            drawer(state, destination, pitchBytes, texels, color, clipRect);
        }
    }
}

} // namespace Kit
