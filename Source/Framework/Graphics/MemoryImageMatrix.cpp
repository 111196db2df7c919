// Matrix and triangle blits of MemoryImage: they set up vertex records and hand
// them to the software triangle rasterizer.
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Graphics/SwTriAdapter.h"

namespace Kit {

void MemoryImage::BltMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip,
                            const Color& color, int drawMode, const Rect& sourceRect, bool linearBlend) {
    if (!source)
        return;
    // Set before the checks below, so a source counts as drawn even when nothing reaches the
    // image.
    source->drawn = true;
    auto* src = dynamic_cast<MemoryImage*>(source);
    if (!src || src->width <= 0 || src->height <= 0)
        return;
    // The rasterizer gets the clip already cut to this image, since the caller's clip may reach
    // beyond it.
    Rect inside = IntersectRects(clip, Rect(0, 0, width, height));

    TriVertex corners[4];
    MatrixStripCorners(matrix, x, y, sourceRect, src->width, src->height, corners);
    uint32_t* dest = GetBits();
    // The four corners form a strip of two triangles. The row pitch is passed in bytes, four per
    // pixel.
    SwTriDrawStrip(corners, 4, src, &color, drawMode, &inside, dest, width * 4, RasterizerFormat(),
                   linearBlend, false);
    BitsChanged();
}

void MemoryImage::BltTrianglesTex(Image* texture, const Triangle* triangles, int count, const Rect& clip,
                                  const Color& color, int drawMode, float offsetX, float offsetY,
                                  bool linearBlend) {
    if (texture)
        texture->drawn = true;
    // A null texture, or one that is not a MemoryImage, gives a null src here; unlike in
    // BltMatrix, the triangles are still handed to the rasterizer.
    auto* src = dynamic_cast<MemoryImage*>(texture);
    Rect inside = IntersectRects(clip, Rect(0, 0, width, height));
    SwTriDrawTriangles(triangles, count, offsetX, offsetY, src, &color, drawMode, &inside, GetBits(),
                       width * 4, RasterizerFormat(), linearBlend);
    BitsChanged();
}

} // namespace Kit
