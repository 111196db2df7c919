// The rotated blit of MemoryImage: bilinear sampling with 16.16 stepping. BltF
// draws through it to place a picture at a fractional position.
#include "Framework/Graphics/BlitSupport.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Graphics/PixelOps.h"
#include "Framework/Graphics/RotatedBlit.h"

namespace Kit {

using namespace PixelOps;
using namespace BlitSupport;
using RotatedBlit::Sample;

namespace {

// Premultiplied sums S over the destination, divided back; opaque from T >= 251.
uint32_t OverComposite(uint32_t d, int total, int sR, int sG, int sB) {
    // Near-full coverage skips the division and takes the sums as they are, dropping the
    // destination altogether.
    if (total >= 251)
        return Pack(255, sR, sG, sB);
    int dA = AlphaOf(d);
    // k is the transparency left after both layers. Over an opaque pixel with total 128 it is (128
    // * 1) >> 8 = 0, so the divisor is 256 and the new alpha 255; a sum of 100 over a channel of
    // 200 then gives (25600 + 128 * 199) / 256 = 199.
    int k = ((256 - total) * (256 - dA)) >> 8;
    int divisor = 256 - k; // at least 1: total is at least 1 here
    auto mix = [&](int s, int dc) { return (s * 256 + (256 - total) * ((dA * dc) >> 8)) / divisor; };
    return Pack(255 - k, mix(sR, RedOf(d)), mix(sG, GreenOf(d)), mix(sB, BlueOf(d)));
}

// Combines one bilinear sample with one destination pixel. The fields are filled by position in
// BltRotated, so their order must match the initializer there.
struct RotatedKernel {
    int mode;
    bool white;
    int cR, cG, cB, cA;
    int fR, fG, fB; // additive factors cA * c / 255

    uint32_t operator()(uint32_t d, Sample s) const {
        if (mode == DrawMode::Normal) {
            if (white) {
                int total = s.Total();
                // Beyond saving work, this return protects the division: over a fully transparent
                // pixel the divisor equals total.
                if (total == 0)
                    return d;
                return OverComposite(d, total, s.Weighted(16) >> 8, s.Weighted(8) >> 8, s.Weighted(0) >> 8);
            }
            // The alpha is applied to the shares first, so that both the total and the colour sums
            // below carry it. The sample is passed by value, so the caller's copy stays unchanged.
            for (int& share : s.share)
                share = (share * cA) >> 8;
            int total = s.Total();
            if (total == 0)
                return d;
            // The + 1 makes a tint of 255 multiply by 256, which with the shift by 16 equals the
            // >> 8 of the white path.
            return OverComposite(d, total, (s.Weighted(16) * (cR + 1)) >> 16,
                                 (s.Weighted(8) * (cG + 1)) >> 16, (s.Weighted(0) * (cB + 1)) >> 16);
        }
        if (s.Total() == 0)
            return d;
        int r, g, b;
        if (white) {
            r = s.Weighted(16) >> 8;
            g = s.Weighted(8) >> 8;
            b = s.Weighted(0) >> 8;
        } else {
            // Red loses its low bits before the factor is applied, green and blue only afterwards,
            // so red can come out one lower for equal input. Merging the shifts would change the
            // output.
            r = ((s.Weighted(16) >> 8) * fR) >> 8;
            g = (s.Weighted(8) * fG) >> 16;
            b = (s.Weighted(0) * fB) >> 16;
        }
        // Additive drawing keeps the destination's alpha.
        return (d & 0xFF000000) |
               Pack(0, Saturate(RedOf(d) + r), Saturate(GreenOf(d) + g), Saturate(BlueOf(d) + b));
    }
};

} // namespace

void MemoryImage::BltF(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                       const Color& color, int drawMode) {
    BltRotated(source, x, y, sourceRect, clip, color, drawMode, 0.0, 0, 0);
}

void MemoryImage::BltRotated(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                             const Color& color, int drawMode, double angle, float centerX, float centerY) {
    if (!source)
        return;
    // The source counts as drawn even if the placement turns out to be empty or the mode is not
    // supported.
    source->drawn = true;
    RotatedBlit::Placement placement;
    if (!RotatedBlit::Place(x, y, sourceRect, clip, width, height, angle, centerX, centerY, placement))
        return;
    auto* src = dynamic_cast<MemoryImage*>(source);
    if (!src || (drawMode != DrawMode::Normal && drawMode != DrawMode::Additive))
        return;

    RotatedKernel kernel{drawMode,
                         color == ColorWhite,
                         color.red,
                         color.green,
                         color.blue,
                         color.alpha,
                         color.alpha * color.red / 255,
                         color.alpha * color.green / 255,
                         color.alpha * color.blue / 255};
    uint32_t* dest = GetBits();
    WithReader(*src, [&](const auto& read) {
        RotatedBlit::ForEachSample(placement, sourceRect, src->width, src->height, width, height, read,
                                   [&](int column, int row, const Sample& sample) {
                                       // There is no bounds check here: the column and row come
                                       // from ForEachSample, which is given this image's size. The
                                       // index is 64-bit so large images do not overflow it.
                                       uint32_t& d = dest[static_cast<int64_t>(row) * width + column];
                                       d = kernel(d, sample);
                                   });
    });
    BitsChanged();
}

} // namespace Kit
