/*
 * Feeds the framework's vertices, textures and colours to the software rasterizer. Both draw
 * functions ready the drawers, commit the texture, then copy vertices into a fixed stack array and
 * hand it over piece by piece. MatrixStripCorners draws nothing itself: it makes the four vertices
 * of a strip.
 */
#include "Framework/Graphics/SwTriAdapter.h"

#include "Framework/Graphics/MemoryImage.h"
#include "Framework/SwTri/SwTri.h"

#include <algorithm>
#include <mutex>

namespace Kit {

static_assert(sizeof(TriVertex) == sizeof(SwTriVertex), "vertex records are five 32-bit fields");

namespace {

// The drawers must be set up before the first core call; call_once makes threads that arrive
// together wait until one of them has done it.
void EnsureDrawersReady() {
    static std::once_flag drawersReady;
    std::call_once(drawersReady, SwTriInitDrawers);
}

// CommitBits comes first, so that the bits and the transparency flags are read from the committed
// state. Without a texture the view stays at its defaults, and the callers pass a null pointer
// instead of it.
SwTriTexture CommittedView(MemoryImage* texture) {
    SwTriTexture view;
    if (texture) {
        texture->CommitBits();
        view.bits = texture->GetBits();
        view.width = texture->width;
        view.height = texture->height;
        view.hasTransparency = texture->HasTransparency();
        view.hasAlpha = texture->HasAlpha();
    }
    return view;
}

// A null colour counts as white, which means no modulation.
SwTriColor ModulationOf(const Color* color) {
    const Color& c = color ? *color : ColorWhite;
    return SwTriColor{c.alpha, c.red, c.green, c.blue};
}

bool IsShaded(const Triangle& triangle) {
    return triangle.v[0].color != 0 || triangle.v[1].color != 0 || triangle.v[2].color != 0;
}

} // namespace

void SwTriDrawStrip(const TriVertex* vertices, int count, MemoryImage* texture, const Color* color,
                    int drawMode, const Rect* clip, void* destBits, int pitch, int pixelFormat, bool linear,
                    bool vertexColors) {
    EnsureDrawersReady();
    // Done ahead of the vertex check, so even a strip too short to draw commits its texture.
    const SwTriTexture view = CommittedView(texture);
    if (!vertices || count < 3)
        return;
    const SwTriColor modulation = ModulationOf(color);
    // The vertices are converted a piece at a time on the stack, so drawing
    // allocates nothing. Pieces overlap by two vertices and start at even
    // triangles, so every triangle is drawn once with the strip's own winding.
    constexpr int kPiece = 64;
    SwTriVertex strip[kPiece];
    // Each step advances 62 vertices. With 100 vertices the first piece holds 0 to 63 (triangles 0
    // to 61) and the second 62 to 99 (triangles 62 to 97). The condition leaves at least three
    // vertices for the last piece. The step must stay even, or the winding would flip from piece
    // to piece.
    for (int first = 0; first + 2 < count; first += kPiece - 2) {
        const int n = std::min(kPiece, count - first);
        for (int i = 0; i < n; ++i) {
            const TriVertex& v = vertices[first + i];
            strip[i] = SwTriVertex{v.x, v.y, v.u, v.v, v.color};
        }
        SwTriDrawStripCore(strip, n, texture ? &view : nullptr, modulation, drawMode, clip, destBits, pitch,
                           pixelFormat, linear, vertexColors);
    }
}

void SwTriDrawTriangles(const Triangle* triangles, int count, float offsetX, float offsetY,
                        MemoryImage* texture, const Color* color, int drawMode, const Rect* clip,
                        void* destBits, int pitch, int pixelFormat, bool linear) {
    if (!triangles || count <= 0)
        return;
    EnsureDrawersReady();
    const SwTriTexture view = CommittedView(texture);
    const SwTriColor modulation = ModulationOf(color);
    // Moved a piece at a time onto the stack, so drawing allocates nothing; a
    // piece holds a run of triangles that are all shaded or all unshaded.
    constexpr int kPiece = 64;
    SwTriVertex piece[3 * kPiece];
    int first = 0;
    while (first < count) {
        const bool shaded = IsShaded(triangles[first]);
        int n = 0;
        // The core takes one shading flag per call, so a run ends where the flag changes. The
        // first triangle always matches itself, so n is at least 1 and the outer loop moves on.
        for (; n < kPiece && first + n < count && IsShaded(triangles[first + n]) == shaded; ++n)
            for (int k = 0; k < 3; ++k) {
                const TriVertex& v = triangles[first + n].v[k];
                piece[3 * n + k] = SwTriVertex{v.x + offsetX, v.y + offsetY, v.u, v.v, v.color};
            }
        SwTriDrawTrianglesCore(piece, n, texture ? &view : nullptr, modulation, drawMode, clip, destBits,
                               pitch, pixelFormat, linear, shaded);
        first += n;
    }
}

void MatrixStripCorners(const Matrix3& matrix, float x, float y, const Rect& sourceRect, int textureWidth,
                        int textureHeight, TriVertex corners[4]) {
    float w = static_cast<float>(sourceRect.width);
    float h = static_cast<float>(sourceRect.height);
    float tw = static_cast<float>(textureWidth);
    float th = static_cast<float>(textureHeight);
    // Texture coordinates are fractions of the texture's size, which must not be 0: x = 32 and
    // width 64 in a texture 128 wide give 0.25 and 0.75.
    float left = sourceRect.x / tw, right = (sourceRect.x + w) / tw;
    float top = sourceRect.y / th, bottom = (sourceRect.y + h) / th;
    const TriVertex centred[4] = {
        {-w / 2, -h / 2, left, top, 0xFFFFFFFF},
        {w / 2, -h / 2, right, top, 0xFFFFFFFF},
        {-w / 2, h / 2, left, bottom, 0xFFFFFFFF},
        {w / 2, h / 2, right, bottom, 0xFFFFFFFF},
    };
    for (int i = 0; i < 4; ++i) {
        float tx, ty;
        // Keeps the texture coordinates and colour; only the position is replaced below.
        corners[i] = centred[i];
        matrix.TransformPoint(centred[i].x, centred[i].y, tx, ty);
        // With an identity matrix, x = 50 and a width of 10, the left corners land at 44.5 and the
        // right ones at 54.5.
        corners[i].x = x + tx - 0.5f;
        corners[i].y = y + ty - 0.5f;
    }
}

} // namespace Kit
