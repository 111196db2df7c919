#include "Framework/Graphics/SwTriAdapter.h"

#include "Framework/Graphics/MemoryImage.h"
#include "Framework/SwTri/SwTri.h"

#include <mutex>
#include <vector>

namespace Kit {

static_assert(sizeof(TriVertex) == sizeof(SwTriVertex), "vertex records are five 32-bit fields");

void SwTriDrawStrip(const TriVertex* vertices, int count, MemoryImage* texture, const Color* color,
                    int drawMode, const Rect* clip, void* destBits, int pitch, int pixelFormat, bool linear,
                    bool vertexColors) {
    static std::once_flag drawersReady;
    std::call_once(drawersReady, SwTriInitDrawers);

    SwTriTexture view;
    if (texture) {
        texture->CommitBits();
        view.bits = texture->GetBits();
        view.width = texture->width;
        view.height = texture->height;
        view.hasTransparency = texture->HasTransparency();
        view.hasAlpha = texture->HasAlpha();
    }
    if (!vertices || count < 3)
        return;
    std::vector<SwTriVertex> strip(count);
    for (int i = 0; i < count; ++i)
        strip[i] = SwTriVertex{vertices[i].x, vertices[i].y, vertices[i].u, vertices[i].v, vertices[i].color};
    const Color& c = color ? *color : ColorWhite;
    SwTriColor modulation{c.alpha, c.red, c.green, c.blue};
    SwTriDrawStripCore(strip.data(), count, texture ? &view : nullptr, modulation, drawMode, clip, destBits,
                       pitch, pixelFormat, linear, vertexColors);
}

void MatrixStripCorners(const Matrix3& matrix, float x, float y, const Rect& sourceRect, int textureWidth,
                        int textureHeight, TriVertex corners[4]) {
    float w = static_cast<float>(sourceRect.width);
    float h = static_cast<float>(sourceRect.height);
    float tw = static_cast<float>(textureWidth);
    float th = static_cast<float>(textureHeight);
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
        corners[i] = centred[i];
        matrix.TransformPoint(centred[i].x, centred[i].y, tx, ty);
        corners[i].x = x + tx - 0.5f;
        corners[i].y = y + ty - 0.5f;
    }
}

} // namespace Kit
