#pragma once
// The pixel stages of the drawers, generic over the sampler (nearest texel or
// bilinear), the modulator (none, global colour, vertex colours), the blend bit,
// the pixel format and the draw mode. SwTriDrawers.cpp instantiates them into the
// drawer tables.
#include <cstdint>
#include <type_traits>

#include "Framework/SwTri/SwTriFrame.h"
#include "Framework/SwTri/SwTriPixel.h"

namespace Kit {

enum class SwTriModulation { None, Global, Vertex };

// Textured triangles. Interpolants: u, v, and with vertex colours a, r, g, b.
template <class Format, bool Linear, bool Blend, SwTriModulation Mod, bool Additive>
struct SwTriTexturedStage {
    using Pixel = typename Format::Pixel;
    static constexpr int kInterpolants = Mod == SwTriModulation::Vertex ? 6 : 2;
    static constexpr bool kVertexColors = Mod == SwTriModulation::Vertex;
    // The stage that draws a triangle whose vertex colours are all the same: the
    // colour is then a constant factor, as a global colour is.
    using FlatStage = SwTriTexturedStage<Format, Linear, Blend, SwTriModulation::Global, Additive>;

    SwTriTexels texels;
    uint32_t ca, cr, cg, cb; // global colour factors

    SwTriTexturedStage(const SwTriTexels& t, const SwTriColor& c)
        : texels(t), ca(uint32_t(c.alpha)), cr(uint32_t(c.red)), cg(uint32_t(c.green)), cb(uint32_t(c.blue)) {
    }

    static void Load(const SwTriDrawVertex& v, int32_t* q) {
        q[0] = v.u;
        q[1] = v.v;
        if constexpr (Mod == SwTriModulation::Vertex) {
            q[2] = v.a;
            q[3] = v.r;
            q[4] = v.g;
            q[5] = v.b;
        }
    }

    void Span(Pixel* pixel, int count, uint32_t* q, const uint32_t* step) const {
        // The filter samples half a texel up and left of the pixel's u, v, so that
        // texel centres fall on whole numbers.
        const uint32_t u = Linear ? q[0] - 0x8000u : q[0];
        const uint32_t v = Linear ? q[1] - 0x8000u : q[1];
        // A span whose samples all lie inside the texture needs no bounds tests.
        const int64_t w = texels.width, h = texels.height;
        const bool inside = Linear ? SwTriSpanWithin(u, step[0], count, 0, (w - 1) * 65536) &&
                                         SwTriSpanWithin(v, step[1], count, 0, (h - 1) * 65536)
                                   : SwTriSpanWithin(u, step[0], count, 0, w * 65536) &&
                                         SwTriSpanWithin(v, step[1], count, 0, h * 65536);
        // A local copy: pixel stores could otherwise alias the texture record and
        // the colour factors and force reloads at every pixel.
        const SwTriTexturedStage stage = *this;
        if (inside)
            stage.Run<true>(pixel, count, u, v, q, step);
        else
            stage.Run<false>(pixel, count, u, v, q, step);
    }

    // The nearest, unblended, globally modulated draw onto the display's opaque
    // 32-bit format (a mesh of white vertices drawn on the screen) is the one
    // that covers whole screens; it runs four pixels at a time where it can.
    static constexpr bool kFourAtOnce =
        !Linear && !Blend && Mod == SwTriModulation::Global && std::is_same_v<Format, SwTriFormat888Policy>;

    template <bool Inside>
    void Run(Pixel* pixel, int count, uint32_t u, uint32_t v, uint32_t* q, const uint32_t* step) const {
        const uint32_t du = step[0];
        const uint32_t dv = step[1];
#if defined(__SSE2__)
        if constexpr (kFourAtOnce) {
            if (FourAtOnceFits()) {
                RunFour<Inside>(pixel, count, u, v, du, dv);
                return;
            }
        }
#endif
        for (int i = 0; i < count; ++i, ++pixel, u += du, v += dv) {
            uint32_t sample;
            if constexpr (Linear)
                sample = Inside ? SwTriSampleInside(texels, int32_t(u), int32_t(v))
                                : SwTriSampleBilinear(texels, int32_t(u), int32_t(v));
            else
                sample = Inside ? SwTriFetchInside(texels, int32_t(u), int32_t(v))
                                : SwTriFetchNearest(texels, int32_t(u), int32_t(v));
            Shade(*pixel, sample, q);
            if constexpr (Mod == SwTriModulation::Vertex) {
                for (int k = 2; k < 6; ++k)
                    q[k] += step[k];
            }
        }
    }

#if defined(__SSE2__)
    // The factors and the alpha they give must lie in 0..255 for the lanes, and a
    // normal draw's alpha must make it opaque.
    bool FourAtOnceFits() const {
        return ca <= 255 && cr <= 255 && cg <= 255 && cb <= 255 && (Additive || ((255 * ca) >> 8) >= 240);
    }

    // Draws the span four pixels at a time and the last 0 to 3 one at a time,
    // all with the same lane arithmetic. The fetches stay one by one.
    template <bool Inside>
    void RunFour(Pixel* pixel, int count, uint32_t u, uint32_t v, uint32_t du, uint32_t dv) const {
        const __m128i factors = SwTriChannelFactors(cr, cg, cb);
        const uint32_t alpha = (255 * ca) >> 8;
        const __m128i alphaFactors = SwTriChannelFactors(alpha, alpha, alpha);
        // The pixels a register of samples gives over a register of destination
        // pixels (read only by the additive mode).
        auto shade = [&](__m128i samples, auto destination) {
            const __m128i source = SwTriScaleFour(samples, factors);
            if constexpr (Additive)
                return SwTriAdd888Four(SwTriScaleFour(source, alphaFactors), destination());
            else
                return _mm_or_si128(source, _mm_set1_epi32(int(0xFF000000u)));
        };
        auto fetch = [&] {
            const uint32_t sample = Inside ? SwTriFetchInside(texels, int32_t(u), int32_t(v))
                                           : SwTriFetchNearest(texels, int32_t(u), int32_t(v));
            u += du;
            v += dv;
            return int(sample);
        };
        for (; count >= 4; count -= 4, pixel += 4) {
            const int s0 = fetch(), s1 = fetch(), s2 = fetch(), s3 = fetch();
            __m128i* out = reinterpret_cast<__m128i*>(pixel);
            _mm_storeu_si128(out,
                             shade(_mm_setr_epi32(s0, s1, s2, s3), [out] { return _mm_loadu_si128(out); }));
        }
        for (; count > 0; --count, ++pixel) {
            const Pixel* in = pixel;
            *pixel = Pixel(_mm_cvtsi128_si32(
                shade(_mm_cvtsi32_si128(fetch()), [in] { return _mm_cvtsi32_si128(int(*in)); })));
        }
    }
#endif

    void Shade(Pixel& pixel, uint32_t sample, const uint32_t* q) const {
        const uint32_t textureAlpha = sample >> 24;
        if (Blend && textureAlpha <= 8)
            return;
        if constexpr (Mod == SwTriModulation::None) {
            const uint32_t color = sample & 0xFFFFFFu;
            if constexpr (Additive) {
                // An opaque texture adds its colour as it is, one with alpha its
                // colour times its alpha; a filtered sample is already weighted.
                pixel = Format::Add(Blend && !Linear ? SwTriSourceTerm(color, textureAlpha) : color, pixel);
            } else if (!Blend || textureAlpha >= 240) {
                pixel = Format::Opaque(color);
            } else {
                pixel =
                    Format::Blend(Linear ? color : SwTriSourceTerm(color, textureAlpha), textureAlpha, pixel);
            }
        } else {
            uint32_t fa = ca, fr = cr, fg = cg, fb = cb;
            if constexpr (Mod == SwTriModulation::Vertex) {
                fa = SwTriFactor(int32_t(q[2]));
                fr = SwTriFactor(int32_t(q[3]));
                fg = SwTriFactor(int32_t(q[4]));
                fb = SwTriFactor(int32_t(q[5]));
            }
            const uint32_t modulated = SwTriModulate(sample, fr, fg, fb);
            const uint32_t alpha = ((Blend ? textureAlpha : 255u) * fa) >> 8;
            // A filtered sample is premultiplied by its own alpha; the factor's
            // alpha is multiplied in as well.
            const uint32_t source = Linear ? SwTriModulate(modulated, fa, fa, fa) : modulated;
            if constexpr (Additive) {
                pixel = Format::Add(Linear ? source : SwTriSourceTerm(source, alpha), pixel);
            } else if (alpha >= 240) {
                pixel = Format::Opaque(source);
            } else {
                pixel = Format::Blend(Linear ? source : SwTriSourceTerm(source, alpha), alpha, pixel);
            }
        }
    }
};

// Untextured, vertex-coloured (Gouraud) triangles. Interpolants: a, r, g, b.
template <class Format, bool Additive> struct SwTriGouraudStage {
    using Pixel = typename Format::Pixel;
    static constexpr int kInterpolants = 4;
    static constexpr bool kVertexColors = false; // no flat variant
    using FlatStage = SwTriGouraudStage;

    SwTriGouraudStage(const SwTriTexels&, const SwTriColor&) {}

    static void Load(const SwTriDrawVertex& v, int32_t* q) {
        q[0] = v.a;
        q[1] = v.r;
        q[2] = v.g;
        q[3] = v.b;
    }

    void Span(Pixel* pixel, int count, uint32_t* q, const uint32_t* step) const {
        for (int i = 0; i < count; ++i, ++pixel) {
            // Values stepped below 0 or past 255.99 are held at the range's ends.
            const uint32_t a = SwTriClampChannel(int32_t(q[0]));
            const uint32_t r = SwTriClampChannel(int32_t(q[1]));
            const uint32_t g = SwTriClampChannel(int32_t(q[2]));
            const uint32_t b = SwTriClampChannel(int32_t(q[3]));
            for (int k = 0; k < 4; ++k)
                q[k] += step[k];
            if (a <= 0x80000u)
                continue;
            const uint32_t alpha = a >> 16;
            if constexpr (Additive) {
                pixel[0] = Format::Add(Format::GouraudSource(r, g, b, alpha), pixel[0]);
            } else if (a > 0xF00000u) {
                pixel[0] = Format::Opaque((r & 0xFF0000u) | ((g >> 8) & 0xFF00u) | (b >> 16));
            } else {
                pixel[0] = Format::Blend(Format::GouraudSource(r, g, b, alpha), alpha, pixel[0]);
            }
        }
    }
};

// True when the three vertices carry the same colour interpolants.
inline bool SwTriSameColors(const SwTriDrawVertex* v) {
    return v[0].a == v[1].a && v[0].a == v[2].a && v[0].r == v[1].r && v[0].r == v[2].r && v[0].g == v[1].g &&
           v[0].g == v[2].g && v[0].b == v[1].b && v[0].b == v[2].b;
}

// The stage's frame over the vertices. Textured vertex colours that are the same
// at all three vertices (a mesh of white vertices) do not change across the
// triangle: every pixel's factors are those of the first vertex, so the flat
// stage draws the same pixels with four interpolants fewer.
template <class Stage>
void SwTriScanStage(const SwTriDrawVertex* vertices, uint8_t* bits, uint32_t pitch, const SwTriTexels& texels,
                    const SwTriColor& color, const SwTriClipRect& clip) {
    if constexpr (Stage::kVertexColors) {
        if (SwTriSameColors(vertices)) {
            const SwTriColor factors{int(SwTriFactor(vertices[0].a)), int(SwTriFactor(vertices[0].r)),
                                     int(SwTriFactor(vertices[0].g)), int(SwTriFactor(vertices[0].b))};
            SwTriScanTriangle(vertices, bits, pitch, clip, typename Stage::FlatStage(texels, factors));
            return;
        }
    }
    SwTriScanTriangle(vertices, bits, pitch, clip, Stage(texels, color));
}

// A drawer: the stage's frame over the vertex state, or over a copy with the
// colour record folded into the vertex colours.
template <class Stage, bool Fold>
void SwTriDraw(const SwTriDrawVertex* state, uint8_t* bits, uint32_t pitch, const SwTriTexels& texels,
               const SwTriColor& color, const SwTriClipRect& clip) {
    if constexpr (Fold) {
        SwTriDrawVertex working[3];
        SwTriFoldColor(state, color, working);
        SwTriScanStage<Stage>(working, bits, pitch, texels, color, clip);
    } else {
        SwTriScanStage<Stage>(state, bits, pitch, texels, color, clip);
    }
}

} // namespace Kit
