#pragma once
// What the strip entry hands to the drawers: the fixed-point vertex records, the
// texel record, the integer clip and the drawer tables.
#include <cstdint>

#include "Framework/SwTri/SwTri.h"

namespace Kit {

// A vertex as the drawers see it: x, y in 16.16 destination pixels, a, r, g, b
// as 8.16 (the channel byte << 16), u, v in 16.16 texels.
struct SwTriDrawVertex {
    int32_t x;
    int32_t y;
    int32_t a;
    int32_t r;
    int32_t g;
    int32_t b;
    int32_t u;
    int32_t v;
};

// The texture as the drawers see it. An empty texture has texelCount 0 and
// every fetch reads transparent black.
struct SwTriTexels {
    const uint32_t* bits = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t texelCount = 0;
};

// The clip in whole destination pixels; right and bottom are outside it. Every
// drawer keeps its writes inside this rectangle.
struct SwTriClipRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Draws one triangle, records 0, 1 and 2 of the vertex state, in any winding.
// It reads the vertex state and never writes it.
using SwTriDrawer = void (*)(const SwTriDrawVertex* state, uint8_t* bits, uint32_t pitch,
                             const SwTriTexels& texels, const SwTriColor& color, const SwTriClipRect& clip);

// Slot = format group + key. The group is 0 for 0x8888 (and unknown codes), 32 for
// 0x888, 64 for 0x565 and 96 for 0x555; the key adds textured (16), blend (8),
// vertex colours (4), colour (2) and linear (1).
constexpr int kSwTriSlots = 128;
enum SwTriKeyBits : int {
    SwTriKeyLinear = 1,
    SwTriKeyColor = 2,
    SwTriKeyVertexColors = 4,
    SwTriKeyBlend = 8,
    SwTriKeyTextured = 16,
};

inline int SwTriFormatGroup(int pixelFormat) {
    switch (pixelFormat) {
    case SwTriFormat888:
        return 32;
    case SwTriFormat565:
        return 64;
    case SwTriFormat555:
        return 96;
    default:
        return 0;
    }
}

// Normal-mode drawers (draw mode 0) and their additive twins (draw mode 1). Both
// stay null until SwTriInitDrawers fills them; a null entry draws nothing.
extern SwTriDrawer SwTriDrawerTable[kSwTriSlots];
extern SwTriDrawer SwTriAdditiveDrawerTable[kSwTriSlots];

void SwTriDrawNothing(const SwTriDrawVertex* state, uint8_t* bits, uint32_t pitch, const SwTriTexels& texels,
                      const SwTriColor& color, const SwTriClipRect& clip);

} // namespace Kit
