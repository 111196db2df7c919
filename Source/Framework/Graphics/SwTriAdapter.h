#pragma once
#include "Framework/Graphics/Color.h"
#include "Framework/Graphics/Image.h"
#include "Framework/Util/Rect.h"

#include <cstdint>

namespace Kit {

class MemoryImage;

// Draws the vertices as a triangle strip (triangle k from vertices k, k+1, k+2)
// with the software rasterizer, each triangle clipped to the clip rectangle, which
// must lie inside the destination. The texture, when given, is committed and read
// from its ARGB bits; the colour modulates when it is not ColorWhite; the vertex
// colours shade when vertexColors is set. pixelFormat is 0x8888, 0x888, 0x565 or
// 0x555. Fewer than three vertices draw nothing.
void SwTriDrawStrip(const TriVertex* vertices, int count, MemoryImage* texture, const Color* color,
                    int drawMode, const Rect* clip, void* destBits, int pitch, int pixelFormat, bool linear,
                    bool vertexColors);

// Draws the triangles moved by (offsetX, offsetY), each in its own winding, as
// SwTriDrawStrip draws a strip; a triangle is shaded by its vertex colours
// unless all three are 0. No triangles draw nothing and leave the texture as it
// is.
void SwTriDrawTriangles(const Triangle* triangles, int count, float offsetX, float offsetY,
                        MemoryImage* texture, const Color* color, int drawMode, const Rect* clip,
                        void* destBits, int pitch, int pixelFormat, bool linear);

// The strip of a matrix blit: the corners of sourceRect centred on the origin
// (top-left, top-right, bottom-left, bottom-right), turned by the matrix, moved to
// (x, y) and half a pixel up and left, with texture coordinates of the rectangle in
// a texture of textureWidth x textureHeight and white vertex colours.
void MatrixStripCorners(const Matrix3& matrix, float x, float y, const Rect& sourceRect, int textureWidth,
                        int textureHeight, TriVertex corners[4]);

} // namespace Kit
