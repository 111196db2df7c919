// Matrix and triangle blits of MemoryImage: they set up vertex records and hand
// them to the software triangle rasterizer.
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Graphics/SwTriAdapter.h"

namespace Kit {

void MemoryImage::BltMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip,
                            const Color& color, int drawMode, const Rect& sourceRect, bool linearBlend) {
    if (!source)
        return;
    source->drawn = true;
    auto* src = dynamic_cast<MemoryImage*>(source);
    if (!src || src->width <= 0 || src->height <= 0)
        return;
    Rect inside = IntersectRects(clip, Rect(0, 0, width, height));

    TriVertex corners[4];
    MatrixStripCorners(matrix, x, y, sourceRect, src->width, src->height, corners);
    uint32_t* dest = GetBits();
    SwTriDrawStrip(corners, 4, src, &color, drawMode, &inside, dest, width * 4, RasterizerFormat(),
                   linearBlend, false);
    BitsChanged();
}

void MemoryImage::BltTrianglesTex(Image* texture, const Triangle* triangles, int count, const Rect& clip,
                                  const Color& color, int drawMode, float offsetX, float offsetY,
                                  bool linearBlend) {
    if (texture)
        texture->drawn = true;
    auto* src = dynamic_cast<MemoryImage*>(texture);
    Rect inside = IntersectRects(clip, Rect(0, 0, width, height));
    uint32_t* dest = GetBits();
    int format = RasterizerFormat();
    for (int t = 0; t < count && triangles; ++t) {
        TriVertex v[3];
        bool vertexColors = false;
        for (int k = 0; k < 3; ++k) {
            v[k] = triangles[t].v[k];
            v[k].x += offsetX;
            v[k].y += offsetY;
            vertexColors |= v[k].color != 0;
        }
        SwTriDrawStrip(v, 3, src, &color, drawMode, &inside, dest, width * 4, format, linearBlend,
                       vertexColors);
    }
    BitsChanged();
}

} // namespace Kit
