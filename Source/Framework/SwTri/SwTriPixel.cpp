/*
 * Blends a premultiplied source over a destination of any alpha, for the cases SwTriBlend8888's
 * opaque shortcut leaves out.
 */
#include "Framework/SwTri/SwTriPixel.h"

namespace Kit {

uint32_t SwTriBlend8888Divided(uint32_t s, uint32_t a, uint32_t d) {
    const uint32_t ad = d >> 24;
    const uint32_t oa = 256 - (((256 - ad) * (256 - a)) >> 8);
    if (oa == 0)
        return d;
    const uint32_t ia = 256 - a;
    auto channel = [&](uint32_t dc, uint32_t sc) {
        // The source is already multiplied by a, so it only needs the 256 scale of ia.
        const uint32_t n = ((dc * ad) >> 8) * ia + (sc << 8);
        const uint32_t q = oa == 256 ? (n >> 8) : SwTriDivide(n, oa);
        return q > 255 ? 255u : q;
    };
    const uint32_t r = channel((d >> 16) & 0xFF, (s >> 16) & 0xFF);
    const uint32_t g = channel((d >> 8) & 0xFF, (s >> 8) & 0xFF);
    const uint32_t b = channel(d & 0xFF, s & 0xFF);
    // oa is 1..256 here, so oa - 1 fits the byte: a = 0 over ad = 128 gives 128, stored as 127.
    return ((oa - 1) << 24) | (r << 16) | (g << 8) | b;
}

} // namespace Kit
