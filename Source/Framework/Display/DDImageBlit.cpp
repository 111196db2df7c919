// Locked-surface blits of DDImage: normal and additive, mirrored, stretched with
// nearest samples and rotated with bilinear samples.
#include "Framework/Display/DDImage.h"
#include "Framework/Display/DDInterface.h"
#include "Framework/Display/KeptDrawings.h"
#include "Framework/Display/StretchedPictures.h"
#include "Framework/Display/SurfaceLock.h"
#include "Framework/Display/SurfacePixels.h"
#include "Framework/Graphics/BlendKernels.h"
#include "Framework/Graphics/BlitSupport.h"
#include "Framework/Graphics/FRect.h"
#include "Framework/Graphics/PictureCache.h"
#include "Framework/Graphics/PixelOps.h"
#include "Framework/Graphics/RotatedBlit.h"
#include "Framework/Graphics/VisibleSpans.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace Kit {

using PixelOps::ClampToInt;
using RotatedBlit::Sample;
using SurfacePixels::Channel;
using SurfacePixels::Rgba;
using SurfacePixels::SurfaceLock;
using SurfacePixels::Target;

namespace {

// Native words of the source in the display's format, per pixel or through the
// palette's index bytes.
struct NativeSource {
    const uint32_t* native;
    const uint8_t* indices;
    int stride;
    uint32_t operator()(int x, int y) const {
        size_t i = static_cast<size_t>(y) * stride + x;
        return indices ? native[indices[i]] : native[i];
    }
    // Reads one row from column x on.
    struct Row {
        const uint32_t* native;
        const uint32_t* words;
        const uint8_t* indices;
        uint32_t operator[](int i) const { return indices ? native[indices[i]] : words[i]; }
    };
    Row RowAt(int x, int y) const {
        size_t i = static_cast<size_t>(y) * stride + x;
        return Row{native, native + i, indices ? indices + i : nullptr};
    }
};

NativeSource NativeOf(MemoryImage& src, const NativeDisplay* display) {
    const uint32_t* native = src.GetNativeAlphaData(display);
    return NativeSource{native, src.IsPalettized() ? src.GetColorIndices() : nullptr, src.width};
}

// The visible ranges kept for a source that changes only with its change count
// (not one on a display surface, which may be drawn into as a surface); null
// where every row is to be passed over whole.
const VisibleSpans* KeptSpansOf(MemoryImage& src, const NativeSource& native) {
    const auto* dd = dynamic_cast<const DDImage*>(&src);
    if (dd && dd->HasSurface())
        return nullptr;
    return FindVisibleSpans(src, native.native, native.indices);
}

// Calls part(begin, end) for the parts of the row's columns [from, from + count)
// that show, as offsets from `from`; without spans, for the whole.
template <class Part>
void ForVisibleParts(const VisibleSpans* spans, int row, int from, int count, const Part& part) {
    if (spans)
        spans->ForParts(row, from, count, part);
    else
        part(0, count);
}

uint32_t ColourMaskOf(const Target& t) {
    return t.channel[0].mask | t.channel[1].mask | t.channel[2].mask;
}

// Clips a mirrored blit: source column sx + j lands on x + w - 1 - j.
bool ClipMirrorBlit(int destWidth, int destHeight, int sourceWidth, int sourceHeight, int& x, int& y,
                    Rect& s) {
    int64_t sx = s.x, sy = s.y, w = s.width, h = s.height, dx = x, dy = y;
    if (sx < 0) {
        w += sx;
        sx = 0;
    }
    if (sx + w > sourceWidth) {
        int64_t cut = sx + w - sourceWidth;
        w -= cut;
        dx += cut;
    }
    if (dx < 0) {
        w += dx;
        dx = 0;
    }
    if (dx + w > destWidth) {
        int64_t cut = dx + w - destWidth;
        w -= cut;
        sx += cut;
    }
    if (sy < 0) {
        h += sy;
        dy -= sy;
        sy = 0;
    }
    if (dy < 0) {
        h += dy;
        sy -= dy;
        dy = 0;
    }
    h = std::min<int64_t>({h, sourceHeight - sy, destHeight - dy});
    if (w <= 0 || h <= 0)
        return false;
    x = static_cast<int>(dx);
    y = static_cast<int>(dy);
    s = Rect(static_cast<int>(sx), static_cast<int>(sy), static_cast<int>(w), static_cast<int>(h));
    return true;
}

// The composition rule of the run-length blits for pixels that are neither skipped
// nor copied: D' from D, the native value N and its alpha A.
struct NormalRule {
    enum Kind { White565, WhiteOther16, White32, Coloured, GreySpread, Grey32 } kind;
    const Target* t;
    uint32_t a;    // colour alpha
    uint32_t f[3]; // premultiplied factors
    uint32_t spreadMask;

    NormalRule(const Target& target, const Color& color) : t(&target) {
        Rgba c(color.red, color.green, color.blue, color.alpha);
        a = c.a;
        for (int i = 0; i < 3; ++i)
            f[i] = c.Factor(i);
        spreadMask = target.Spreadable() ? target.SpreadMask() : 0;
        bool white = color == ColorWhite;
        bool grey = f[0] == f[1] && f[1] == f[2];
        if (white)
            kind = target.Spreadable()                      ? White565
                   : target.depth == 16 || !target.IsXrgb() ? WhiteOther16
                                                            : White32;
        else if (grey && target.Spreadable())
            kind = GreySpread;
        else if (grey && target.IsXrgb())
            kind = Grey32;
        else
            kind = Coloured;
    }

    // Calls f with the rule's kind as a compile-time constant, so that the pixel
    // loops carry no per-pixel choice.
    template <class F> void WithKind(F&& f) const {
        switch (kind) {
        case White565:
            f(std::integral_constant<int, White565>{});
            break;
        case WhiteOther16:
            f(std::integral_constant<int, WhiteOther16>{});
            break;
        case White32:
            f(std::integral_constant<int, White32>{});
            break;
        case GreySpread:
            f(std::integral_constant<int, GreySpread>{});
            break;
        case Grey32:
            f(std::integral_constant<int, Grey32>{});
            break;
        default:
            f(std::integral_constant<int, Coloured>{});
            break;
        }
    }

    template <int K> uint32_t Apply(uint32_t d, uint32_t n) const {
        const uint32_t A = n >> 24;
        const uint32_t colour = ColourMaskOf(*t);
        if (t->depth == 16)
            n &= 0xFFFF;
        switch (K) {
        case White565: {
            uint32_t x = ((t->Spread(d) * ((256 - A) >> 3)) >> 5) & spreadMask;
            return (Target::Pack(x) + n) & 0xFFFF;
        }
        case WhiteOther16: {
            uint32_t out = n;
            for (int i = 0; i < 3; ++i) {
                uint32_t m = t->channel[i].mask;
                out += (((d & m) * (256 - A)) >> 8) & m;
            }
            return out;
        }
        case White32:
            return n + ((((d & 0x00FF00FFu) * (256 - A)) >> 8) & 0x00FF00FFu) +
                   ((((d & 0x0000FF00u) * (256 - A)) >> 8) & 0x0000FF00u);
        case GreySpread: {
            const uint32_t k = f[0] >> 3;
            uint32_t x;
            if (A == 255 && a == 255)
                x = ((t->Spread(n) * k) >> 5) & spreadMask;
            else
                x = ((t->Spread(n) * k + t->Spread(d) * ((256 - A * a / 255) >> 3)) >> 5) & spreadMask;
            return Target::Pack(x);
        }
        case Grey32: {
            const uint32_t k = f[0];
            uint32_t out = 0;
            for (uint32_t g : {0x00FF00FFu, 0x0000FF00u}) {
                if (A == 255 && a == 255)
                    out |= (((n & g) * k) >> 8) & g;
                else
                    out |= (((n & g) * k + (d & g) * (256 - A * a / 255)) >> 8) & g;
            }
            return out | (d & ~colour);
        }
        case Coloured:
        default: {
            uint32_t out = d & ~colour;
            bool opaque = A == 255 && a == 255;
            uint32_t keep = 256 - A * a / 255;
            for (int i = 0; i < 3; ++i) {
                uint32_t m = t->channel[i].mask;
                out |= (opaque ? ((n & m) * f[i]) >> 8 : ((d & m) * keep + (n & m) * f[i]) >> 8) & m;
            }
            return out;
        }
        }
    }
};

// The additive rule: each channel saturates at its top.
struct AdditiveRule {
    const Target* t;
    bool white;
    bool xrgb;
    uint32_t f[3];
    AdditiveRule(const Target& target, const Color& color)
        : t(&target), white(color == ColorWhite), xrgb(target.IsXrgb()) {
        Rgba c(color.red, color.green, color.blue, color.alpha);
        for (int i = 0; i < 3; ++i)
            f[i] = c.Factor(i);
    }
    template <class F> void WithKind(F&& func) const {
        if (xrgb && white)
            func(std::integral_constant<int, 1>{});
        else
            func(std::integral_constant<int, 0>{});
    }
    template <int K> uint32_t Apply(uint32_t d, uint32_t n) const {
        if constexpr (K == 1) {
            // Eight-bit channels: a saturating byte-wise sum of red, green and blue.
            uint32_t x = d & 0xFFFFFF, y = n & 0xFFFFFF;
            uint32_t t0 = (x ^ y) & 0x808080u;
            uint32_t t1 = x & y & 0x808080u;
            uint32_t sum = (x & 0x7F7F7Fu) + (y & 0x7F7F7Fu);
            t1 |= t0 & sum;
            t1 = (t1 << 1) - (t1 >> 7);
            return (d & 0xFF000000u) | ((sum ^ t0) | t1);
        }
        uint32_t out = d & ~ColourMaskOf(*t);
        for (int i = 0; i < 3; ++i) {
            const Channel& ch = t->channel[i];
            uint32_t e = ch.Value(n);
            out |= ch.SaturatedSum(ch.Value(d), white ? e : (f[i] * e) / 256);
        }
        return out;
    }
    uint32_t operator()(uint32_t d, uint32_t n) const { return Apply<0>(d, n); }
};

template <class P> P* PixelRow(const Target& t, int y) {
    return reinterpret_cast<P*>(t.Row(y));
}

// What a run-length blit does with a run, told by the run's first native pixel.
enum class RunAction { Skip, Copy, Compose };

// Walks each source row by its runs (each run's length stands at its first
// pixel): classify(first pixel) skips the run, copies it, or has it composed
// pixel by pixel with the rule's kind fixed at compile time.
template <class P, class Rule, class Classify>
void WalkRuns(const Target& t, int x, int y, const Rect& s, const NativeSource& src, const uint8_t* runs,
              bool mirrored, const Rule& rule, Classify classify) {
    const uint32_t narrow = sizeof(P) == 2 ? 0xFFFFu : 0xFFFFFFFFu;
    rule.WithKind([&](auto kind) {
        constexpr int K = decltype(kind)::value;
        for (int row = 0; row < s.height; ++row) {
            P* d = PixelRow<P>(t, y + row);
            const uint8_t* r = runs + static_cast<size_t>(s.y + row) * src.stride + s.x;
            const NativeSource::Row n = src.RowAt(s.x, s.y + row);
            int col = 0;
            while (col < s.width) {
                int run = std::min<int>(std::max<int>(r[col], 1), s.width - col);
                RunAction action = classify(n[col]);
                if (action == RunAction::Copy) {
                    for (int i = col; i < col + run; ++i)
                        d[mirrored ? x + s.width - 1 - i : x + i] = static_cast<P>(n[i] & narrow);
                } else if (action == RunAction::Compose) {
                    for (int i = col; i < col + run; ++i) {
                        int dx = mirrored ? x + s.width - 1 - i : x + i;
                        d[dx] = static_cast<P>(rule.template Apply<K>(d[dx], n[i]));
                    }
                }
                col += run;
            }
        }
    });
}

// The hinted way: ARGB source pixels, each blended by its own alpha, none skipped.
template <class P, class Reader>
void HintedBlit(const Target& t, int x, int y, const Rect& s, const Reader& read) {
    const bool s565 = t.redHigh && t.Is565();
    const bool s555 = t.redHigh && t.Is555();
    const bool rh32 = t.redHigh && t.IsXrgb();
    for (int row = 0; row < s.height; ++row) {
        P* d = PixelRow<P>(t, y + row) + x;
        for (int col = 0; col < s.width; ++col) {
            uint32_t p = read(s.x + col, s.y + row);
            uint32_t A = p >> 24;
            uint32_t D = d[col];
            uint32_t out;
            if (s565 || s555) {
                uint32_t X = t.Spread(D);
                uint32_t S = s565 ? ((p & 0xFC00) << 11) | ((p >> 3) & 0x1F) | ((p >> 8) & 0xF800)
                                  : ((p >> 3) & 0x1F) | ((p >> 9) & 0x7C00) | ((p & 0xF800) << 10);
                X = (X + (((S - X) * (A >> 3)) >> 5)) & t.SpreadMask();
                out = Target::Pack(X);
            } else if (rh32) {
                out = 0;
                for (uint32_t g : {0x00FF00FFu, 0x0000FF00u})
                    out |= ((D & g) + ((((p & g) - (D & g)) * A) >> 8)) & g;
                out |= D & 0xFF000000u;
            } else {
                out = D & ~ColourMaskOf(t);
                for (int i = 0; i < 3; ++i) {
                    uint32_t m = t.channel[i].mask;
                    uint32_t v = (p >> (16 - 8 * i)) & 0xFF;
                    if (t.depth == 16)
                        out |= (((D & m) * (256 - A) + (m * v * A) / 256 + (m >> 1)) >> 8) & m;
                    else
                        out |=
                            static_cast<uint32_t>(((static_cast<uint64_t>(D & m) * (256 - A) +
                                                    static_cast<uint64_t>(m) * ((v * A) / 256) + (m >> 1)) >>
                                                   8) &
                                                  m);
                }
            }
            d[col] = static_cast<P>(out);
        }
    }
}

// The start of the run-length blits: the source marked drawn, its pixels committed
// and the blit clipped (mirrored: source column sx + j lands on x + w - 1 - j).
// Null when nothing is drawn.
MemoryImage* ClippedRunSource(DDImage& dest, Image* source, int& x, int& y, Rect& s, bool mirrored) {
    if (source)
        source->drawn = true;
    auto* src = dynamic_cast<MemoryImage*>(source);
    if (!src || dest.lockForbidden)
        return nullptr;
    src->CommitBits();
    bool visible = mirrored
                       ? ClipMirrorBlit(dest.width, dest.height, src->width, src->height, x, y, s)
                       : BlitSupport::ClipBlit(dest.width, dest.height, src->width, src->height, x, y, s);
    return visible ? src : nullptr;
}

// Composes the clipped source over the surface by its alpha runs; a white blit
// copies the opaque runs.
void BlitAlphaRuns(DDImage& dest, MemoryImage& src, int x, int y, const Rect& s, const Color& color,
                   bool mirrored) {
    if (dest.lockForbidden)
        return;
    SurfaceLock lock(dest);
    if (!lock.Valid())
        return;
    Target t = lock.Get();
    NativeSource native = NativeOf(src, dest.display);
    if (!mirrored && t.IsXrgb()) {
        // The row kernels give what the runs give, pixel by pixel; a palette
        // picture's row is looked up into its native words first.
        Rgba c(color.red, color.green, color.blue, color.alpha);
        const BlendKernels::PremultipliedModulation m{static_cast<int>(c.Factor(0)),
                                                      static_cast<int>(c.Factor(1)),
                                                      static_cast<int>(c.Factor(2)), static_cast<int>(c.a)};
        const bool white = color == ColorWhite;
        thread_local std::vector<uint32_t> lookedUp;
        if (native.indices)
            lookedUp.resize(static_cast<size_t>(s.width));
        const VisibleSpans* spans = KeptSpansOf(src, native);
        for (int row = 0; row < s.height; ++row) {
            uint32_t* d = PixelRow<uint32_t>(t, y + row) + x;
            const NativeSource::Row words = native.RowAt(s.x, s.y + row);
            ForVisibleParts(spans, s.y + row, s.x, s.width, [&](int begin, int end) {
                const uint32_t* n = words.words + begin;
                if (words.indices) {
                    uint32_t* out = lookedUp.data();
                    const uint8_t* indices = words.indices + begin;
                    for (int i = 0; i < end - begin; ++i)
                        out[i] = words.native[indices[i]];
                    n = out;
                }
                if (white)
                    BlendKernels::OverPremultiplied(d + begin, n, end - begin);
                else
                    BlendKernels::ModulatedPremultiplied(d + begin, n, end - begin, m);
            });
        }
        return;
    }
    const uint8_t* runs = src.GetRLAlphaData();
    NormalRule rule(t, color);
    // Alpha-0 runs are skipped, alpha-255 runs of a white blit copied.
    const bool copyOpaque = color == ColorWhite;
    auto classify = [copyOpaque](uint32_t n) {
        uint32_t A = n >> 24;
        return A == 255 && copyOpaque ? RunAction::Copy : A != 0 ? RunAction::Compose : RunAction::Skip;
    };
    SurfacePixels::WithPixelType(
        t, [&](auto tag) { WalkRuns<decltype(tag)>(t, x, y, s, native, runs, mirrored, rule, classify); });
}

// Adds the clipped source to the surface by its additive runs.
void BlitAdditiveRuns(DDImage& dest, MemoryImage& src, int x, int y, const Rect& s, const Color& color,
                      bool mirrored) {
    SurfaceLock lock(dest);
    if (!lock.Valid())
        return;
    Target t = lock.Get();
    NativeSource native = NativeOf(src, dest.display);
    AdditiveRule rule(t, color);
    if (!mirrored && t.IsXrgb() && !native.indices) {
        // The row kernels give what the runs give, pixel by pixel.
        const BlendKernels::ChannelFactors f{static_cast<int>(rule.f[0]), static_cast<int>(rule.f[1]),
                                             static_cast<int>(rule.f[2])};
        for (int row = 0; row < s.height; ++row) {
            uint32_t* d = PixelRow<uint32_t>(t, y + row) + x;
            const uint32_t* n = native.RowAt(s.x, s.y + row).words;
            if (rule.white)
                BlendKernels::AddSaturate(d, n, s.width);
            else
                BlendKernels::AddScaled(d, n, s.width, f);
        }
        return;
    }
    const uint8_t* runs = src.GetRLAdditiveData(dest.display);
    // Runs without colour are skipped.
    const uint32_t colourBits = t.depth == 16 ? 0xFFFFu : 0xFFFFFFu;
    auto classify = [colourBits](uint32_t n) {
        return n & colourBits ? RunAction::Compose : RunAction::Skip;
    };
    SurfacePixels::WithPixelType(
        t, [&](auto tag) { WalkRuns<decltype(tag)>(t, x, y, s, native, runs, mirrored, rule, classify); });
}

} // namespace

void DDImage::NormalBltSurface(Image* source, int x, int y, const Rect& sourceRect, const Color& color) {
    if (source)
        source->drawn = true;
    auto* src = dynamic_cast<MemoryImage*>(source);
    if (!src)
        return;
    src->CommitBits();
    const bool white = color == ColorWhite;
    auto* ddSource = dynamic_cast<DDImage*>(src);
    const bool sourceSurface = ddSource && ddSource->HasSurface();
    Rect s = sourceRect;
    if (!BlitSupport::ClipBlit(width, height, src->width, src->height, x, y, s))
        return;

    if (src->GetPaletteBlitHint() && white && !sourceSurface && !lockForbidden) {
        SurfaceLock lock(*this);
        if (!lock.Valid())
            return;
        Target t = lock.Get();
        BlitSupport::WithReader(*src, [&](const auto& read) {
            SurfacePixels::WithPixelType(t, [&](auto tag) { HintedBlit<decltype(tag)>(t, x, y, s, read); });
        });
        return;
    }
    if (!src->HasAlpha() && white) {
        if (sourceSurface && (videoMemory || !ddSource->videoMemory)) {
            Platform::SurfaceRect d{x, y, x + s.width, y + s.height};
            Platform::SurfaceRect from{s.x, s.y, s.x + s.width, s.y + s.height};
            bool relockFailed;
            SurfaceCopy(ddSource, d, from, relockFailed);
            return;
        }
        if (lockForbidden)
            return;
        SurfaceLock lock(*this);
        if (!lock.Valid())
            return;
        Target t = lock.Get();
        NativeSource native = NativeOf(*src, display);
        const bool skipClear = src->HasTransparency();
        const VisibleSpans* spans =
            skipClear && t.IsXrgb() && !native.indices ? KeptSpansOf(*src, native) : nullptr;
        SurfacePixels::WithPixelType(t, [&](auto tag) {
            using P = decltype(tag);
            for (int row = 0; row < s.height; ++row) {
                P* d = PixelRow<P>(t, y + row) + x;
                const NativeSource::Row n = native.RowAt(s.x, s.y + row);
                if (sizeof(P) == 4 && !n.indices) {
                    uint32_t* words = reinterpret_cast<uint32_t*>(d);
                    if (skipClear) {
                        ForVisibleParts(spans, s.y + row, s.x, s.width, [&](int begin, int end) {
                            BlendKernels::CopyVisible(words + begin, n.words + begin, end - begin);
                        });
                    } else {
                        std::memcpy(words, n.words, static_cast<size_t>(s.width) * sizeof(uint32_t));
                    }
                    continue;
                }
                for (int col = 0; col < s.width; ++col)
                    if (!skipClear || (n[col] >> 24) >= 1)
                        d[col] = static_cast<P>(n[col]);
            }
        });
        return;
    }
    BlitAlphaRuns(*this, *src, x, y, s, color, false);
}

void DDImage::NormalBltMirrorSurface(Image* source, int x, int y, const Rect& sourceRect,
                                     const Color& color) {
    Rect s = sourceRect;
    if (MemoryImage* src = ClippedRunSource(*this, source, x, y, s, true))
        BlitAlphaRuns(*this, *src, x, y, s, color, true);
}

void DDImage::AdditiveBltSurface(Image* source, int x, int y, const Rect& sourceRect, const Color& color) {
    Rect s = sourceRect;
    if (MemoryImage* src = ClippedRunSource(*this, source, x, y, s, false))
        BlitAdditiveRuns(*this, *src, x, y, s, color, false);
}

void DDImage::AdditiveBltMirrorSurface(Image* source, int x, int y, const Rect& sourceRect,
                                       const Color& color) {
    Rect s = sourceRect;
    if (MemoryImage* src = ClippedRunSource(*this, source, x, y, s, true))
        BlitAdditiveRuns(*this, *src, x, y, s, color, true);
}

namespace {

// Where a nearest-sample stretch takes its pixels: the source (its serial and
// change count), the 16.16 positions of the first destination pixel and the steps
// from one to the next, the destination's size, and whether rows run right to
// left.
struct NearestSampling {
    uint64_t source = 0;
    int changeCount = 0;
    int64_t u0 = 0;
    int64_t du = 0;
    int64_t v0 = 0;
    int64_t dv = 0;
    int width = 0;
    int height = 0;
    bool mirrored = false;

    bool operator==(const NearestSampling& o) const {
        return source == o.source && changeCount == o.changeCount && u0 == o.u0 && du == o.du && v0 == o.v0 &&
               dv == o.dv && width == o.width && height == o.height && mirrored == o.mirrored;
    }
};

struct NearestSamplingHash {
    size_t operator()(const NearestSampling& k) const {
        return MixHash(std::hash<uint64_t>()(k.source),
                       {static_cast<int64_t>(k.changeCount), k.u0, k.du, k.v0, k.dv,
                        static_cast<int64_t>(k.width), static_cast<int64_t>(k.height),
                        static_cast<int64_t>(k.mirrored)});
    }
};

// A stretch's native samples in destination order, row by row.
struct KeptSamples {
    std::vector<uint32_t> words;
    int width = 0;
    std::unique_ptr<VisibleSpans> spans; // for samples kept
    const uint32_t* Row(int i) const { return words.data() + static_cast<size_t>(i) * width; }
};

size_t PixelsOf(const KeptSamples& samples) {
    return samples.words.size();
}

// The samples of fast stretches onto 32-bit surfaces, kept per thread: a picture
// drawn again at a size it had (a glow's passes, a stand's clothes) is composed
// without being sampled again. A larger one is sampled each time. The widest
// stand's glow passes (up to 436 x 186) are kept, and all the boutique's
// stretches (2.6 million samples: its stands' glows, eight passes each, and its
// clothes') stay together.
constexpr size_t MaxKeptSamplePixels = 128 * 1024;
constexpr size_t MaxKeptSamplesInAll = 4 * 1024 * 1024;
using SampleCache = PictureCache<NearestSampling, NearestSamplingHash, KeptSamples>;

SampleCache& ThreadSamples() {
    thread_local SampleCache cache(1024, MaxKeptSamplesInAll);
    return cache;
}

void TakeSamples(const NearestSampling& k, const NativeSource& native, int sourceWidth, int sourceHeight,
                 KeptSamples& out) {
    out.width = k.width;
    out.words.resize(static_cast<size_t>(k.width) * k.height);
    int64_t v = k.v0;
    for (int i = 0; i < k.height; ++i, v += k.dv) {
        // Samples stay inside the source image.
        const int sy = static_cast<int>(std::clamp<int64_t>(v >> 16, 0, sourceHeight - 1));
        uint32_t* row = out.words.data() + static_cast<size_t>(i) * k.width;
        int64_t u = k.u0;
        for (int j = 0; j < k.width; ++j, u += k.du) {
            const int sx = static_cast<int>(std::clamp<int64_t>(u >> 16, 0, sourceWidth - 1));
            row[k.mirrored ? k.width - 1 - j : j] = native(sx, sy);
        }
    }
}

// The samples of a stretch for the part `visible` of its whole place on the
// destination, `whole` (`wholeAt`: the sampling of whole's first pixel); `at`
// tells where visible's first pixel lies in them. The whole stretch is sampled
// and kept, so that every part of it that a frame's changed rectangles show
// finds the same samples; a whole too large to keep is sampled for the visible
// part alone, kept where that part is small enough. A source whose pixels may
// change without its change count (`keep` false: a picture on a display surface,
// drawn into as a surface) is sampled each time.
const KeptSamples& FindKeptSamples(const NearestSampling& wholeAt, const Rect& whole, const Rect& visible,
                                   const NativeSource& native, int sourceWidth, int sourceHeight, bool keep,
                                   Point& at) {
    NearestSampling k = wholeAt;
    at = Point(visible.x - whole.x, visible.y - whole.y);
    if (static_cast<size_t>(whole.width) * whole.height > MaxKeptSamplePixels) {
        // Columns in destination order: the first visible one is sampled at
        // `firstColumn` steps from whole's first (from its right end, mirrored).
        const int firstColumn = k.mirrored ? whole.x + whole.width - (visible.x + visible.width) : at.x;
        k.u0 += static_cast<int64_t>(firstColumn) * k.du;
        k.v0 += static_cast<int64_t>(at.y) * k.dv;
        k.width = visible.width;
        k.height = visible.height;
        at = Point(0, 0);
    }
    if (!keep || static_cast<size_t>(k.width) * k.height > MaxKeptSamplePixels) {
        thread_local KeptSamples once;
        TakeSamples(k, native, sourceWidth, sourceHeight, once);
        return once;
    }
    SampleCache& cache = ThreadSamples();
    if (KeptSamples* kept = cache.Find(k))
        return *kept;
    auto made = std::make_unique<KeptSamples>();
    TakeSamples(k, native, sourceWidth, sourceHeight, *made);
    made->spans = std::make_unique<VisibleSpans>();
    made->spans->Build(k.width, k.height, [&samples = *made](int x, int y) { return samples.Row(y)[x]; });
    return *cache.Add(k, std::move(made));
}

} // namespace

void ForgetKeptDrawings() {
    ThreadSamples().Clear();
    ClearVisibleSpans();
    ClearStretchedPictures();
}

void DDImage::StretchBltSurface(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                                const Color& color, int drawMode, bool mirrored) {
    Rect visible;
    FRect area;
    Rect inside = IntersectRects(clip, Rect(0, 0, width, height));
    bool found = mirrored ? GetMirrorStretchSourceRect(destRect, sourceRect, inside, visible, area)
                          : GetStretchSourceRect(destRect, sourceRect, inside, visible, area);
    if (!found)
        return;
    auto* src = dynamic_cast<MemoryImage*>(source);
    auto* ddSource = dynamic_cast<DDImage*>(source);
    const bool scaled = destRect.width != sourceRect.width || destRect.height != sourceRect.height;
    if (!mirrored && !scaled && ddSource && color == ColorWhite && drawMode == DrawMode::Normal) {
        ddSource->CommitBits();
        if (!ddSource->HasAlpha() && ddSource->GetSurface()) {
            Platform::SurfaceRect d{visible.x, visible.y, visible.x + visible.width,
                                    visible.y + visible.height};
            Platform::SurfaceRect from{ClampToInt(area.x), ClampToInt(area.y),
                                       ClampToInt(area.x + area.width), ClampToInt(area.y + area.height)};
            bool relockFailed;
            SurfaceCopy(ddSource, d, from, relockFailed);
            if (!relockFailed)
                DeleteDerivedData();
            return;
        }
    }
    if (!src || src->width <= 0 || src->height <= 0 ||
        (drawMode != DrawMode::Normal && drawMode != DrawMode::Additive)) {
        DeleteDerivedData();
        return;
    }
    src->CommitBits();
    {
        SurfaceLock lock(*this);
        if (!lock.Valid())
            return;
        Target t = lock.Get();
        NativeSource native = NativeOf(*src, display);
        // The samples follow from the stretch's place on the image, never from
        // the clip, so that a part drawn alone is the same part of the whole.
        Rect whole;
        FRect wholeArea;
        const Rect image(0, 0, width, height);
        if (!(mirrored ? GetMirrorStretchSourceRect(destRect, sourceRect, image, whole, wholeArea)
                       : GetStretchSourceRect(destRect, sourceRect, image, whole, wholeArea)))
            return;
        const BlitSupport::NearestSteps steps = BlitSupport::NearestStepsOf(whole, wholeArea);
        const int64_t du = steps.du;
        const int64_t dv = steps.dv;
        const int64_t firstColumn =
            mirrored ? whole.x + whole.width - (visible.x + visible.width) : visible.x - whole.x;
        const int64_t u0 = steps.u0 + firstColumn * du;
        int64_t v = steps.v0 + static_cast<int64_t>(visible.y - whole.y) * dv;
        const bool white = color == ColorWhite;
        Rgba c(color.red, color.green, color.blue, color.alpha);
        uint32_t f[3] = {c.Factor(0), c.Factor(1), c.Factor(2)};
        const uint32_t colour = ColourMaskOf(t);
        const uint32_t narrow = t.depth == 16 ? 0xFFFFu : 0xFFFFFFFFu;
        AdditiveRule additive(t, color);
        auto pixel = [&](uint32_t d, uint32_t n) -> uint32_t {
            uint32_t A = n >> 24;
            if (drawMode == DrawMode::Additive) {
                if (white && (n & narrow) == 0)
                    return d;
                return additive(d, n);
            }
            if (white) {
                if (A < 1)
                    return d;
                uint32_t out = n & narrow;
                for (int i = 0; i < 3; ++i) {
                    uint32_t m = t.channel[i].mask;
                    out += (((d & m) * (256 - A)) >> 8) & m;
                }
                return out;
            }
            uint32_t effective = A * c.a / 255;
            if (effective < 1)
                return d;
            uint32_t out = d & ~colour;
            for (int i = 0; i < 3; ++i) {
                uint32_t m = t.channel[i].mask;
                out |= (((d & m) * (256 - effective) + (n & m) * f[i]) >> 8) & m;
            }
            return out;
        };
        if (drawMode == DrawMode::Normal && t.IsXrgb() && (white || c.a < 255)) {
            // The nearest samples composed row by row by the kernels, which give
            // what `pixel` gives (the coloured kernel covers the destination
            // wholly under an opaque colour, where `pixel` keeps 1/256 of it: an
            // opaque colour other than white stays on the pixel path).
            const BlendKernels::PremultipliedModulation m{static_cast<int>(f[0]), static_cast<int>(f[1]),
                                                          static_cast<int>(f[2]), static_cast<int>(c.a)};
            const NearestSampling wholeAt{src->GetSerial(), src->GetChangeCount(), steps.u0, du, steps.v0, dv,
                                          whole.width,      whole.height,          mirrored};
            Point at;
            const KeptSamples& samples =
                FindKeptSamples(wholeAt, whole, visible, native, src->width, src->height,
                                !(ddSource && ddSource->HasSurface()), at);
            for (int i = 0; i < visible.height; ++i) {
                uint32_t* d = PixelRow<uint32_t>(t, visible.y + i) + visible.x;
                const uint32_t* n = samples.Row(at.y + i) + at.x;
                ForVisibleParts(samples.spans.get(), at.y + i, at.x, visible.width, [&](int begin, int end) {
                    if (white)
                        BlendKernels::OverPremultiplied(d + begin, n + begin, end - begin);
                    else
                        BlendKernels::ModulatedPremultiplied(d + begin, n + begin, end - begin, m);
                });
            }
        } else if (drawMode == DrawMode::Additive && t.IsXrgb()) {
            // A row's nearest samples gathered, then added by the row kernels,
            // which give what `pixel` gives (as BlitAdditiveRuns has them): the
            // particles' sparkles and smoke are drawn so, thousands a frame.
            const BlendKernels::ChannelFactors factors{static_cast<int>(f[0]), static_cast<int>(f[1]),
                                                       static_cast<int>(f[2])};
            thread_local std::vector<uint32_t> row;
            row.resize(static_cast<size_t>(visible.width));
            for (int i = 0; i < visible.height; ++i, v += dv) {
                const int sy = static_cast<int>(std::clamp<int64_t>(v >> 16, 0, src->height - 1));
                int64_t u = u0;
                for (int j = 0; j < visible.width; ++j, u += du) {
                    const int sx = static_cast<int>(std::clamp<int64_t>(u >> 16, 0, src->width - 1));
                    row[static_cast<size_t>(mirrored ? visible.width - 1 - j : j)] = native(sx, sy);
                }
                uint32_t* d = PixelRow<uint32_t>(t, visible.y + i) + visible.x;
                if (white)
                    BlendKernels::AddSaturate(d, row.data(), visible.width);
                else
                    BlendKernels::AddScaled(d, row.data(), visible.width, factors);
            }
        } else {
            SurfacePixels::WithPixelType(t, [&](auto tag) {
                using P = decltype(tag);
                for (int i = 0; i < visible.height; ++i, v += dv) {
                    // Samples stay inside the source image.
                    int sy = static_cast<int>(std::clamp<int64_t>(v >> 16, 0, src->height - 1));
                    P* d = PixelRow<P>(t, visible.y + i);
                    int64_t u = u0;
                    for (int j = 0; j < visible.width; ++j, u += du) {
                        int sx = static_cast<int>(std::clamp<int64_t>(u >> 16, 0, src->width - 1));
                        int dx = mirrored ? visible.x + visible.width - 1 - j : visible.x + j;
                        d[dx] = static_cast<P>(pixel(d[dx], native(sx, sy)));
                    }
                }
            });
        }
    }
    DeleteDerivedData();
}

namespace {

struct RotatedRule {
    const Target* t;
    int mode;
    bool white;
    Rgba c;
    uint32_t f[3];

    uint32_t operator()(uint32_t d, Sample s) const {
        const uint32_t colour = ColourMaskOf(*t);
        if (mode == DrawMode::Additive) {
            uint32_t out = d & ~colour;
            for (int i = 0; i < 3; ++i) {
                const Channel& ch = t->channel[i];
                uint32_t e = ((s.Weighted(16 - 8 * i) >> (16 - ch.bits)) * f[i]) >> 8;
                out |= ch.SaturatedSum(ch.Value(d), e);
            }
            return out;
        }
        if (!white) {
            for (int& share : s.share)
                share = static_cast<int>((share * c.a) >> 8);
            uint32_t total = s.Total();
            uint32_t out = d & ~colour;
            for (int i = 0; i < 3; ++i) {
                const Channel& ch = t->channel[i];
                uint32_t value = (((s.Weighted(16 - 8 * i) >> 8) * (c.v[i] + 1)) >> (16 - ch.bits))
                                 << ch.shift;
                out |= (value & ch.mask) + ((((d & ch.mask) * (256 - total)) >> 8) & ch.mask);
            }
            return out;
        }
        const uint32_t total = s.Total();
        const uint32_t r8 = s.Weighted(16) >> 8, g8 = s.Weighted(8) >> 8, b8 = s.Weighted(0) >> 8;
        if (t->redHigh && t->Spreadable()) {
            uint32_t x = ((t->Spread(d) * ((256 - total) >> 3)) >> 5) & t->SpreadMask();
            uint32_t add = t->Is565() ? ((g8 >> 2) << 21) | ((r8 >> 3) << 11) | (b8 >> 3)
                                      : ((g8 >> 3) << 21) | ((r8 >> 3) << 10) | (b8 >> 3);
            return Target::Pack((x + add) & t->SpreadMask());
        }
        if (t->redHigh && t->IsXrgb()) {
            uint32_t out = (((d & 0x00FF00FFu) * (256 - total)) >> 8) & 0x00FF00FFu;
            out += (((d & 0x0000FF00u) * (256 - total)) >> 8) & 0x0000FF00u;
            return (out + ((r8 << 16) | (g8 << 8) | b8)) | (d & 0xFF000000u);
        }
        uint32_t out = d & ~colour;
        const uint32_t c8[3] = {r8, g8, b8};
        for (int i = 0; i < 3; ++i) {
            const Channel& ch = t->channel[i];
            uint32_t kept = (((d & ch.mask) * (256 - total)) >> 8) & ch.mask;
            out |= (kept + ((c8[i] >> (8 - ch.bits)) << ch.shift)) & ch.mask;
        }
        return out;
    }
};

} // namespace

void DDImage::BltRotatedSurface(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                                const Color& color, int drawMode, double angle, float centerX,
                                float centerY) {
    if (source)
        source->drawn = true;
    if (lockForbidden)
        return;
    RotatedBlit::Placement placement;
    if (!RotatedBlit::Place(x, y, sourceRect, clip, width, height, angle, centerX, centerY, placement))
        return;
    auto* src = dynamic_cast<MemoryImage*>(source);
    if (!src || (drawMode != DrawMode::Normal && drawMode != DrawMode::Additive)) {
        DeleteDerivedData();
        return;
    }
    src->CommitBits();
    {
        SurfaceLock lock(*this);
        if (!lock.Valid())
            return;
        Target t = lock.Get();
        Rgba c(color.red, color.green, color.blue, color.alpha);
        RotatedRule rule{&t, drawMode, color == ColorWhite, c, {c.Factor(0), c.Factor(1), c.Factor(2)}};
        BlitSupport::WithReader(*src, [&](const auto& read) {
            RotatedBlit::ForEachSample(placement, sourceRect, src->width, src->height, t.width, t.height,
                                       read, [&](int column, int row, const Sample& sample) {
                                           t.Set(column, row, rule(t.Get(column, row), sample));
                                       });
        });
    }
    DeleteDerivedData();
}

} // namespace Kit
