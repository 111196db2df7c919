#pragma once
// Software triangle rasterizer: fills textured and vertex-coloured triangle
// strips into a block of pixels in memory (32-bit ARGB, 32-bit XRGB, 16-bit
// 5-6-5 or 5-5-5). All per-pixel work is integer fixed point and gives exact,
// reproducible pixel values.
//
// This library knows nothing of the image classes. The image side (MemoryImage)
// wraps SwTriDrawStripCore in a thin SwTriDrawStrip adapter:
//
//   texture->CommitBits();                 // always, even for count < 3
//   SwTriTexture view{texture->GetBits(), texture->mWidth, texture->mHeight,
//                     texture->mHasTrans, texture->mHasAlpha};
//   SwTriColor colour{c.mAlpha, c.mRed, c.mGreen, c.mBlue};
//   SwTriDrawStripCore(v, count, texture ? &view : nullptr, colour, drawMode,
//                      clip, bits, pitch, pixelFormat, linear, vertexColors);
#include <cstdint>

#include "Framework/Util/Rect.h"

namespace Kit {

// The caller's vertex, 20 bytes: position in destination pixels, texture
// coordinate as a fraction of the texture's width and height (u * width is the
// position in texels), colour 0xAARRGGBB (read only with vertex colours on).
struct SwTriVertex {
    float x;
    float y;
    float u;
    float v;
    uint32_t color;
};
static_assert(sizeof(SwTriVertex) == 20, "SwTriVertex is five 32-bit fields");

// Destination pixel formats. Any other code is drawn as SwTriFormat8888.
enum SwTriPixelFormat : int {
    SwTriFormat8888 = 0x8888, // 32-bit 0xAARRGGBB, the destination keeps its alpha
    SwTriFormat888 = 0x888,   // 32-bit, opaque: the alpha byte is written 0xFF, never read
    SwTriFormat565 = 0x565,   // 16-bit, masks 0xF800, 0x07E0, 0x001F
    SwTriFormat555 = 0x555,   // 16-bit, masks 0x7C00, 0x03E0, 0x001F; bit 15 written 0
};

// Draw modes: 0 blends normally, 1 adds (each channel saturating at its maximum,
// the destination's alpha kept). Any other value draws as mode 0.
enum SwTriDrawMode : int {
    SwTriDrawNormal = 0,
    SwTriDrawAdditive = 1,
};

// A texture as a plain view: width * height texels 0xAARRGGBB, rows top-down,
// each row width texels long. The flags say whether some texel has alpha 0
// (transparency) or an alpha from 1 to 254 (alpha); either one makes the draw
// blend. A null bits pointer or a size of 0 or less reads as transparent black.
struct SwTriTexture {
    const uint32_t* bits = nullptr;
    int width = 0;
    int height = 0;
    bool hasTransparency = false;
    bool hasAlpha = false;
};

// The modulating colour, each channel 0..255 (256 acts as an identity factor).
// (255, 255, 255, 255) modulates nothing.
struct SwTriColor {
    int alpha = 255;
    int red = 255;
    int green = 255;
    int blue = 255;
};

// Fills the drawer tables. Called once before the first draw (the application
// does it at start-up); a draw before it draws nothing. Calling it again is
// harmless.
void SwTriInitDrawers();

// Draws `count` vertices as a triangle strip (triangle k from vertices k, k+1,
// k+2; every triangle keeps the winding of the first), each triangle clipped to
// `clip`, whose right and bottom edges x + width and y + height are outside it.
//
//   texture       null for an untextured draw, which draws only with vertex
//                 colours on (Gouraud shading); otherwise the texture view.
//   color         modulating colour; modulates when it is not opaque white.
//   drawMode      SwTriDrawNormal or SwTriDrawAdditive.
//   clip          in destination pixels; must lie inside the destination. Null
//                 or empty draws nothing.
//   bits, pitch   the destination's pixel (0, 0) and the bytes from one row to
//                 the next (rounded down to whole pixels; 0 or less draws
//                 nothing).
//   pixelFormat   a SwTriPixelFormat code.
//   linear        bilinear texture sampling (it also makes the draw blend).
//   vertexColors  the vertex colours shade the triangles.
//
// Writes only destination pixels inside the clip, whatever the input (triangles
// with a coordinate that is not finite are dropped). Keeps all its scratch
// state in its own frame, so calls on different destinations may overlap.
void SwTriDrawStripCore(const SwTriVertex* vertices, int count, const SwTriTexture* texture,
                        const SwTriColor& color, int drawMode, const Rect* clip, void* bits, int pitch,
                        int pixelFormat, bool linear, bool vertexColors);

// Draws `triangleCount` separate triangles, triangle k from vertices 3k, 3k + 1
// and 3k + 2, each in its own winding; everything else as SwTriDrawStripCore.
// One call for a whole mesh picks the drawer and reads the texture once.
void SwTriDrawTrianglesCore(const SwTriVertex* vertices, int triangleCount, const SwTriTexture* texture,
                            const SwTriColor& color, int drawMode, const Rect* clip, void* bits, int pitch,
                            int pixelFormat, bool linear, bool vertexColors);

} // namespace Kit
