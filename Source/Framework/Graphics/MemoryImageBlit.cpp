// Normal and additive blits of MemoryImage, with colour modulation.
#include "Framework/Graphics/BlendKernels.h"
#include "Framework/Graphics/BlitSupport.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Graphics/PixelOps.h"

#include <algorithm>
#include <type_traits>

namespace Kit {

using namespace PixelOps;
using namespace BlitSupport;

namespace {

// Runs pixelFn(dest pixel, source pixel) -> new dest pixel over the blit area.
template <class Reader, class PixelFn>
void ForEachPixel(uint32_t* dest, int destStride, int x, int y, const Rect& s, const Reader& read,
                  PixelFn pixelFn) {
    for (int row = 0; row < s.height; ++row) {
        // x and y are the destination corner and s the source area, both already clipped by Blt;
        // nothing here checks bounds, so an unclipped rectangle would write outside the bits.
        uint32_t* d = dest + (y + row) * destStride + x;
        for (int col = 0; col < s.width; ++col)
            d[col] = pixelFn(d[col], read(s.x + col, s.y + row));
    }
}

// Row kernel form of ForEachPixel for ARGB sources; other readers go pixel by pixel.
template <class Reader, class RowFn, class PixelFn>
void ForEachRow(uint32_t* dest, int destStride, int x, int y, const Rect& s, const Reader& read, RowFn rowFn,
                PixelFn pixelFn) {
    // The row kernels read consecutive ARGB words, which only ArgbReader can hand out as a
    // pointer. The choice is made at compile time, so rowFn and pixelFn have to compute the same
    // result, or a picture would look different once palettized.
    if constexpr (std::is_same_v<Reader, ArgbReader>) {
        for (int row = 0; row < s.height; ++row)
            rowFn(dest + (y + row) * destStride + x, read.Row(s.y + row) + s.x, s.width);
    } else {
        ForEachPixel(dest, destStride, x, y, s, read, pixelFn);
    }
}

// Onto an opaque destination, unmodulated: walks the source's alpha run lengths,
// copying opaque runs, skipping transparent ones and blending partial ones. (ARGB
// sources take BlendKernels::BlitOntoOpaque, which decides the same per pixel.)
template <class Reader>
void BlitRuns(uint32_t* dest, int destStride, int x, int y, const Rect& s, const Reader& read,
              const uint8_t* runLengths, int sourceStride) {
    for (int row = 0; row < s.height; ++row) {
        uint32_t* d = dest + (y + row) * destStride + x;
        // The table has one byte per source pixel at the full source width. Each byte counts what
        // is left of the run from that pixel on, so a clipped area may start in the middle of a
        // run.
        const uint8_t* runs = runLengths + (s.y + row) * sourceStride + s.x;
        int col = 0;
        while (col < s.width) {
            // The lower bound of 1 keeps the loop moving, and the upper bound stops at the clipped
            // right edge: a count of 200 with 30 columns left gives 30. As counts are capped at
            // 255, an opaque run of 600 is walked as 255, 255 and 90.
            int run = std::min<int>(std::max<int>(runs[col], 1), s.width - col);
            // The first pixel's alpha settles the class of the whole run. In a partial run the
            // alphas may still differ, so each pixel is read again below and blended by itself.
            int a = AlphaOf(read(s.x + col, s.y + row));
            for (int i = col; i < col + run && a != 0; ++i) {
                uint32_t sp = read(s.x + i, s.y + row);
                d[i] = a == 255 ? sp : BlendKernels::BlendOntoOpaquePixel(d[i], sp);
            }
            col += run;
        }
    }
}

// The additive blit of a source with partial alpha: f = cA * c / 255 per channel;
// the destination alpha is kept.
struct AdditiveColorAlpha {
    int fR, fG, fB;
    uint32_t operator()(uint32_t d, uint32_t sp) const {
        int sA = AlphaOf(sp);
        // Three factors of at most 255 multiply to 16581375, which fits an int, and the shift by
        // 16 leaves at most 253. Blue is cut off twice, so it can end one lower: factor 73,
        // channel 7 and alpha 255 add 1 to red but 0 to blue.
        return (d & 0xFF000000) | Pack(0, Saturate(RedOf(d) + ((fR * RedOf(sp) * sA) >> 16)),
                                       Saturate(GreenOf(d) + ((fG * GreenOf(sp) * sA) >> 16)),
                                       Saturate(BlueOf(d) + ((sA * ((fB * BlueOf(sp)) >> 8)) >> 8)));
    }
};

} // namespace

void MemoryImage::Blt(Image* source, int x, int y, const Rect& sourceRect, const Color& color, int drawMode) {
    auto* src = dynamic_cast<MemoryImage*>(source);
    if (!src || (drawMode != DrawMode::Normal && drawMode != DrawMode::Additive))
        return;
    src->drawn = true;
    Rect s = sourceRect;
    // Leaving here, before GetBits and BitsChanged, keeps the destination's cached forms and
    // change count when nothing is visible.
    if (!ClipBlit(width, height, src->width, src->height, x, y, s))
        return;
    bool white = color == ColorWhite;
    bool destOpaque = !hasTransparency && !hasAlpha;
    uint32_t* dest = GetBits();

    if (drawMode == DrawMode::Normal) {
        if (destOpaque && white) {
            // Has to precede the IsPalettized test: a source held only as native data or textures
            // first gets a form that can be read, and that form decides the path.
            src->EnsureReadable();
            if (src->IsPalettized()) {
                const uint8_t* runs = src->GetRLAlphaData();
                WithReader(*src,
                           [&](const auto& read) { BlitRuns(dest, width, x, y, s, read, runs, src->width); });
            } else {
                ForEachRow(dest, width, x, y, s, ArgbReader{src->GetBits(), src->width},
                           BlendKernels::BlitOntoOpaque, BlendKernels::BlitOntoOpaquePixel);
            }
        } else if (white) {
            WithReader(*src, [&](const auto& read) {
                ForEachRow(dest, width, x, y, s, read, BlendKernels::BlendWhite,
                           BlendKernels::BlendWhitePixel);
            });
        } else {
            BlendKernels::Modulation m{color.red, color.green, color.blue, color.alpha};
            WithReader(*src, [&](const auto& read) {
                ForEachRow(
                    dest, width, x, y, s, read,
                    [&m](uint32_t* d, const uint32_t* sp, int n) {
                        BlendKernels::ModulatedBlend(d, sp, n, m);
                    },
                    [&m](uint32_t d, uint32_t sp) { return BlendKernels::ModulatedBlendPixel(d, sp, m); });
            });
        }
    } else {
        // HasAlpha may be out of date after a change of the source's pixels, so due flags are
        // recomputed before they pick the kernel.
        src->CommitBits();
        bool sourceAlpha = src->HasAlpha();
        if (white && !sourceAlpha) {
            WithReader(*src, [&](const auto& read) {
                ForEachRow(dest, width, x, y, s, read, BlendKernels::AddSaturate,
                           BlendKernels::AddSaturatePixel);
            });
        } else if (white) {
            WithReader(*src, [&](const auto& read) {
                ForEachRow(dest, width, x, y, s, read, BlendKernels::AddSaturateAlpha,
                           BlendKernels::AddSaturateAlphaPixel);
            });
        } else {
            // The colour's alpha is folded into each channel once, rounding down: alpha 128 with
            // red 200 gives 100.
            int fR = color.alpha * color.red / 255;
            int fG = color.alpha * color.green / 255;
            int fB = color.alpha * color.blue / 255;
            if (sourceAlpha) {
                AdditiveColorAlpha add{fR, fG, fB};
                WithReader(*src, [&](const auto& read) { ForEachPixel(dest, width, x, y, s, read, add); });
            } else {
                BlendKernels::ChannelFactors f{fR, fG, fB};
                WithReader(*src, [&](const auto& read) {
                    ForEachRow(
                        dest, width, x, y, s, read,
                        [&f](uint32_t* d, const uint32_t* sp, int n) {
                            BlendKernels::AddScaled(d, sp, n, f);
                        },
                        [&f](uint32_t d, uint32_t sp) { return BlendKernels::AddScaledPixel(d, sp, f); });
                });
            }
        }
    }
    // Comes after the last write, so that no palette, native copy or run-length table made from
    // the old pixels outlives the blit.
    BitsChanged();
}

} // namespace Kit
