/*
 * Merges several faded stretches into one picture by tracking, per pixel, the fraction of the
 * background that still shows. Each stretch multiplies that fraction by what its sample keeps, and
 * a last pass turns the remainder into an alpha beside the fixed colour. Only the source's alpha
 * matters; its colours are not used.
 */
#include "Framework/Graphics/StretchCoverage.h"

#include "Framework/Graphics/BlendKernels.h"
#include "Framework/Graphics/BlitSupport.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Graphics/PixelOps.h"

#include <algorithm>

namespace Kit {

void ComposeStretchCoverage(MemoryImage& into, MemoryImage& source, const Rect& sourceRect,
                            const std::vector<FadedStretch>& stretches, bool mirrored, const Color& color) {
    const int width = into.GetWidth();
    const int height = into.GetHeight();
    // Returns before anything is written, so `into` keeps its old pixels here; an empty list of
    // stretches, by contrast, clears it.
    if (width < 1 || height < 1 || source.GetWidth() < 1 || source.GetHeight() < 1)
        return;
    // What of the destination still shows through the stretches so far.
    std::vector<float> showing(static_cast<size_t>(width) * static_cast<size_t>(height), 1.0f);
    const Rect picture(0, 0, width, height);
    BlitSupport::WithReader(source, [&](const auto& read) {
        for (const FadedStretch& stretch : stretches) {
            Rect whole;
            FRect area;
            const bool placed =
                mirrored
                    ? MemoryImage::GetMirrorStretchSourceRect(stretch.dest, sourceRect, picture, whole, area)
                    : MemoryImage::GetStretchSourceRect(stretch.dest, sourceRect, picture, whole, area);
            if (!placed || stretch.alpha < 1)
                continue;
            const BlitSupport::NearestSteps steps = BlitSupport::NearestStepsOf(whole, area);
            for (int i = 0; i < whole.height; ++i) {
                const int64_t v = steps.v0 + i * steps.dv;
                // The 16.16 position is cut to a whole row and clamped, so a step that lands just
                // past an edge still reads a real pixel.
                const int sy = static_cast<int>(std::clamp<int64_t>(v >> 16, 0, source.GetHeight() - 1));
                float* row = showing.data() + static_cast<size_t>(whole.y + i) * width + whole.x;
                for (int j = 0; j < whole.width; ++j) {
                    const int64_t u = steps.u0 + j * steps.du;
                    const int sx = static_cast<int>(std::clamp<int64_t>(u >> 16, 0, source.GetWidth() - 1));
                    const int a = PixelOps::AlphaOf(read(sx, sy));
                    if (a == 0)
                        continue; // most of a stand's silhouette is clear
                    // As the display's blend of a tinted sample keeps the destination.
                    const int keep = BlendKernels::ModulatedKeep(a, stretch.alpha);
                    // Samples step left to right, so a mirrored stretch writes from its right end:
                    // with a width of 4, j = 0 goes to column 3.
                    row[mirrored ? whole.width - 1 - j : j] *= static_cast<float>(keep) / 256.0f;
                }
            }
        }
    });
    const uint32_t rgb = static_cast<uint32_t>(color.red << 16 | color.green << 8 | color.blue);
    uint32_t* bits = into.GetBits();
    for (size_t p = 0; p < showing.size(); ++p) {
        // A blit keeps (256 - alpha) / 256 of the destination.
        const int covered = std::min(255, static_cast<int>(256.0f * (1.0f - showing[p]) + 0.5f));
        // Two passes that each keep 128 / 256 leave 0.25 showing, which gives an alpha of 192. An
        // untouched pixel becomes 0 with no colour in it.
        bits[p] = covered > 0 ? static_cast<uint32_t>(covered) << 24 | rgb : 0u;
    }
    // The pixels were written straight through the pointer from GetBits, so the image is told once
    // they are all in place.
    into.BitsChanged();
}

} // namespace Kit
