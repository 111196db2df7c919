// The per-pixel formulas of the row kernels, their scalar rows, and the choice of
// the vector forms (BlendKernelsSse2.cpp, BlendKernelsAvx2.cpp) at run time.
#include "Framework/Graphics/BlendKernels.h"

#include "Framework/Graphics/PixelOps.h"

#include <algorithm>
#include <atomic>

namespace Kit {
namespace BlendKernels {

using namespace PixelOps;

// Each blend is written here once as arithmetic on a single 32-bit pixel, and the scalar rows
// simply loop over those functions. A public row function takes one path per call: Choose reads
// ActiveInstructionSet, which is the lower of what the processor offers and a process-wide limit,
// and the chosen form then handles the whole row. The AVX2 rows call the same pixel functions for
// the pixels left over after their groups of eight, so a formula changed here must change there
// too, or colours would shift within one row.
uint32_t BlendOntoOpaquePixel(uint32_t d, uint32_t s) {
    int w = AlphaOf(s);
    int iw = 256 - w;
    // Blue is truncated once per product, so it can end one lower than the other channels: d = s =
    // 100 with w = 100 gives (15600 + 10000) >> 8 = 100 for red but 60 + 39 = 99 for blue.
    return Pack(255, (RedOf(d) * iw + RedOf(s) * w) >> 8, (GreenOf(d) * iw + GreenOf(s) * w) >> 8,
                ((BlueOf(d) * iw) >> 8) + ((BlueOf(s) * w) >> 8));
}

uint32_t BlitOntoOpaquePixel(uint32_t d, uint32_t s) {
    uint32_t a = s >> 24;
    // Alpha 255 needs its own case because the weight stops at 255 of 256: a source channel of 200
    // over 0 would blend to 51000 >> 8 = 199. Alpha 0 returns d whole, where the blend would force
    // its top byte to 255.
    return a == 255 ? s : a == 0 ? d : BlendOntoOpaquePixel(d, s);
}

uint32_t BlendWhitePixel(uint32_t d, uint32_t s) {
    int sA = AlphaOf(s);
    return sA == 0 ? d : BlendNormal<true>(d, RedOf(s), GreenOf(s), BlueOf(s), sA);
}

uint32_t FillBlendPixel(uint32_t d, uint32_t colorRgb, int a) {
    return BlendNormal<false>(d, RedOf(colorRgb), GreenOf(colorRgb), BlueOf(colorRgb), a);
}

uint32_t ModulatedBlendPixel(uint32_t d, uint32_t s, const Modulation& m) {
    int newAlpha, w;
    // newAlpha and w are filled in by NormalWeight and read only after it returns true. Colour and
    // sample alphas of 128 give a = 16384 / 255 = 64, and over an opaque pixel the weight is then
    // 64 too.
    if (!NormalWeight(AlphaOf(d), m.alpha * AlphaOf(s) / 255, newAlpha, w))
        return d;
    int iw = 256 - w;
    int r, g, b;
    // The two branches truncate at different points, so a grey colour cannot go through the
    // general one. With c = 128, s = 255, w = 255 and d = 0, grey red is (127 * 255) >> 8 = 126,
    // while the general red is 8323200 >> 16 = 127.
    if (m.IsGrey()) {
        int c = m.red;
        r = (w * ((c * RedOf(s)) >> 8) + RedOf(d) * iw) >> 8;
        g = (((GreenOf(s) * c * w) >> 8) + GreenOf(d) * iw) >> 8;
        b = ((w * ((c * BlueOf(s)) >> 8)) >> 8) + ((BlueOf(d) * iw) >> 8);
    } else {
        r = (RedOf(s) * m.red * w + 256 * RedOf(d) * iw) >> 16;
        // Dropping eight bits before adding still gives the same result as red's single shift by
        // 16, because the destination term is a whole multiple of 256 there. Only blue, with two
        // separate truncations, can differ.
        g = (((w * GreenOf(s) * m.green) >> 8) + iw * GreenOf(d)) >> 8;
        b = ((w * BlueOf(s) * m.blue) >> 16) + ((iw * BlueOf(d)) >> 8);
    }
    return Pack(newAlpha, r, g, b);
}

uint32_t AddSaturatePixel(uint32_t d, uint32_t s) {
    // Pack gets a zero top byte so that the OR leaves the destination alpha untouched.
    return (d & 0xFF000000) | Pack(0, Saturate(RedOf(d) + RedOf(s)), Saturate(GreenOf(d) + GreenOf(s)),
                                   Saturate(BlueOf(d) + BlueOf(s)));
}

uint32_t AddSaturateAlphaPixel(uint32_t d, uint32_t s) {
    int a = AlphaOf(s);
    // The source is scaled before the clamp, and alpha 255 still dims it slightly (200 becomes
    // 199), so this does not equal AddSaturatePixel for opaque pixels.
    return (d & 0xFF000000) |
           Pack(0, Saturate(RedOf(d) + ((RedOf(s) * a) >> 8)), Saturate(GreenOf(d) + ((GreenOf(s) * a) >> 8)),
                Saturate(BlueOf(d) + ((BlueOf(s) * a) >> 8)));
}

uint32_t AddScaledPixel(uint32_t d, uint32_t s, const ChannelFactors& f) {
    return (d & 0xFF000000) | Pack(0, Saturate(RedOf(d) + ((f.red * RedOf(s)) >> 8)),
                                   Saturate(GreenOf(d) + ((f.green * GreenOf(s)) >> 8)),
                                   Saturate(BlueOf(d) + ((f.blue * BlueOf(s)) >> 8)));
}

namespace {

// (d * keep) >> 8 per colour channel, in place; the top byte 0.
uint32_t KeptChannels(uint32_t d, int keep) {
    return Pack(0, (RedOf(d) * keep) >> 8, (GreenOf(d) * keep) >> 8, (BlueOf(d) * keep) >> 8);
}

} // namespace

uint32_t OverPremultipliedPixel(uint32_t d, uint32_t s) {
    int a = AlphaOf(s);
    // The plain word addition has no carry between channels as long as s is premultiplied: at
    // alpha 128 a source channel is at most 128 and the kept part at most 127, together 255. A
    // straight-alpha source could spill into the next channel.
    return a == 0 ? d : s + KeptChannels(d, 256 - a);
}

uint32_t CopyVisiblePixel(uint32_t d, uint32_t s) {
    return AlphaOf(s) == 0 ? d : s;
}

uint32_t ModulatedPremultipliedPixel(uint32_t d, uint32_t s, const PremultipliedModulation& m) {
    int a = AlphaOf(s);
    if (a == 0)
        return d;
    int keep = ModulatedKeep(a, m.alpha);
    // With s at most the sample's alpha and f at most the colour's alpha, the sum stays below
    // 65536: alphas of 128 give keep = 192 and at most 16384 + 48960 = 65344. Larger inputs wrap
    // within their own channel instead of clamping.
    auto channel = [keep](int sc, int f, int dc) { return ((sc * f + dc * keep) >> 8) & 0xFF; };
    return Pack(AlphaOf(d), channel(RedOf(s), m.red, RedOf(d)), channel(GreenOf(s), m.green, GreenOf(d)),
                channel(BlueOf(s), m.blue, BlueOf(d)));
}

uint32_t FillKeepingPixel(uint32_t d, uint32_t color, int keep) {
    // Nothing clamps here, so color must already leave room for the kept part: with keep = 156
    // that part reaches 155, and a colour channel above 100 could carry into its neighbour.
    return color + KeptChannels(d, keep);
}

uint32_t PremultiplyPixel(uint32_t s) {
    const uint32_t a = s >> 24;
    // Multiplying by a + 1 lets alpha 255 return each channel exactly, and alpha 0 yields an
    // all-zero word. A channel of 200 at alpha 128 becomes 25800 >> 8 = 100.
    const uint32_t m = a + 1;
    return a << 24 | ((((s >> 16) & 0xFF) * m) >> 8) << 16 | ((((s >> 8) & 0xFF) * m) >> 8) << 8 |
           (((s & 0xFF) * m) >> 8);
}

// ---- Instruction sets ------------------------------------------------------------------

namespace {

// Starts at the highest set, so it restricts nothing until LimitInstructionSet lowers it.
std::atomic<int> instructionLimit{static_cast<int>(InstructionSet::Avx2)};

} // namespace

InstructionSet BestInstructionSet() {
#if defined(__SSE2__)
    return HasAvx2() ? InstructionSet::Avx2 : InstructionSet::Sse2;
#else
    return InstructionSet::Scalar;
#endif
}

InstructionSet ActiveInstructionSet() {
    // The minimum relies on the enumerators being declared from slowest to fastest. A limit above
    // the machine's ability has no effect.
    return std::min(BestInstructionSet(), static_cast<InstructionSet>(instructionLimit.load()));
}

void LimitInstructionSet(InstructionSet highest) {
    // Applies to every thread from its next row call on; a row already running finishes in the
    // form it started with.
    instructionLimit = static_cast<int>(highest);
}

bool HasAvx2() {
#if defined(__SSE2__)
    // The processor is queried once, on the first call, and the static's initialisation is
    // thread-safe.
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
#else
    return false;
#endif
}

// ---- Scalar rows and the dispatch -------------------------------------------------------

namespace Scalar {

void BlendOntoOpaque(uint32_t* dest, const uint32_t* source, int n) {
    for (int i = 0; i < n; ++i)
        dest[i] = BlendOntoOpaquePixel(dest[i], source[i]);
}

void BlitOntoOpaque(uint32_t* dest, const uint32_t* source, int n) {
    for (int i = 0; i < n; ++i)
        dest[i] = BlitOntoOpaquePixel(dest[i], source[i]);
}

void BlendWhite(uint32_t* dest, const uint32_t* source, int n) {
    for (int i = 0; i < n; ++i)
        dest[i] = BlendWhitePixel(dest[i], source[i]);
}

void FillBlend(uint32_t* dest, int n, uint32_t colorRgb, int a) {
    for (int i = 0; i < n; ++i)
        dest[i] = FillBlendPixel(dest[i], colorRgb, a);
}

void ModulatedBlend(uint32_t* dest, const uint32_t* source, int n, const Modulation& m) {
    for (int i = 0; i < n; ++i)
        dest[i] = ModulatedBlendPixel(dest[i], source[i], m);
}

void AddSaturate(uint32_t* dest, const uint32_t* source, int n) {
    for (int i = 0; i < n; ++i)
        dest[i] = AddSaturatePixel(dest[i], source[i]);
}

void AddSaturateAlpha(uint32_t* dest, const uint32_t* source, int n) {
    for (int i = 0; i < n; ++i)
        dest[i] = AddSaturateAlphaPixel(dest[i], source[i]);
}

void AddScaled(uint32_t* dest, const uint32_t* source, int n, const ChannelFactors& f) {
    for (int i = 0; i < n; ++i)
        dest[i] = AddScaledPixel(dest[i], source[i], f);
}

void AddSaturateFill(uint32_t* dest, int n, uint32_t colorRgb) {
    for (int i = 0; i < n; ++i)
        dest[i] = AddSaturatePixel(dest[i], colorRgb);
}

void Fill(uint32_t* dest, int n, uint32_t value) {
    // A negative count writes nothing, as in the loops of the other rows.
    std::fill_n(dest, std::max(n, 0), value);
}

void OverPremultiplied(uint32_t* dest, const uint32_t* source, int n) {
    for (int i = 0; i < n; ++i)
        dest[i] = OverPremultipliedPixel(dest[i], source[i]);
}

void CopyVisible(uint32_t* dest, const uint32_t* source, int n) {
    for (int i = 0; i < n; ++i)
        dest[i] = CopyVisiblePixel(dest[i], source[i]);
}

void ModulatedPremultiplied(uint32_t* dest, const uint32_t* source, int n, const PremultipliedModulation& m) {
    for (int i = 0; i < n; ++i)
        dest[i] = ModulatedPremultipliedPixel(dest[i], source[i], m);
}

void FillKeeping(uint32_t* dest, int n, uint32_t color, int keep) {
    for (int i = 0; i < n; ++i)
        dest[i] = FillKeepingPixel(dest[i], color, keep);
}

void Premultiply(uint32_t* dest, const uint32_t* source, int n) {
    // The old contents of dest are not read, so it may be uninitialised.
    for (int i = 0; i < n; ++i)
        dest[i] = PremultiplyPixel(source[i]);
}

} // namespace Scalar

#if !defined(__SSE2__)
namespace Sse2 = Scalar;
namespace Avx2 = Scalar;
#endif

namespace {

// The form of the active instruction set.
template <class Form> Form Choose(Form avx2, Form sse2, Form scalar) {
    switch (ActiveInstructionSet()) {
    case InstructionSet::Avx2:
        return avx2;
    case InstructionSet::Sse2:
        return sse2;
    default:
        return scalar;
    }
}

} // namespace

// The order must match Choose's parameters. All three forms have the same type, so a swap would
// still compile and could run AVX2 code on a processor without it.
#define KIT_FORMS_OF(name) Avx2::name, Sse2::name, Scalar::name

void BlendOntoOpaque(uint32_t* dest, const uint32_t* source, int n) {
    // The form is chosen once per row, not per pixel, which keeps the atomic load and the indirect
    // call out of the inner loop.
    Choose(KIT_FORMS_OF(BlendOntoOpaque))(dest, source, n);
}

void BlitOntoOpaque(uint32_t* dest, const uint32_t* source, int n) {
    Choose(KIT_FORMS_OF(BlitOntoOpaque))(dest, source, n);
}

void BlendWhite(uint32_t* dest, const uint32_t* source, int n) {
    Choose(KIT_FORMS_OF(BlendWhite))(dest, source, n);
}

void FillBlend(uint32_t* dest, int n, uint32_t colorRgb, int a) {
    Choose(KIT_FORMS_OF(FillBlend))(dest, n, colorRgb, a);
}

void ModulatedBlend(uint32_t* dest, const uint32_t* source, int n, const Modulation& m) {
    Choose(KIT_FORMS_OF(ModulatedBlend))(dest, source, n, m);
}

void AddSaturate(uint32_t* dest, const uint32_t* source, int n) {
    Choose(KIT_FORMS_OF(AddSaturate))(dest, source, n);
}

void AddSaturateAlpha(uint32_t* dest, const uint32_t* source, int n) {
    Choose(KIT_FORMS_OF(AddSaturateAlpha))(dest, source, n);
}

void AddScaled(uint32_t* dest, const uint32_t* source, int n, const ChannelFactors& f) {
    Choose(KIT_FORMS_OF(AddScaled))(dest, source, n, f);
}

void AddSaturateFill(uint32_t* dest, int n, uint32_t colorRgb) {
    Choose(KIT_FORMS_OF(AddSaturateFill))(dest, n, colorRgb);
}

void Fill(uint32_t* dest, int n, uint32_t value) {
    Choose(KIT_FORMS_OF(Fill))(dest, n, value);
}

void OverPremultiplied(uint32_t* dest, const uint32_t* source, int n) {
    Choose(KIT_FORMS_OF(OverPremultiplied))(dest, source, n);
}

void CopyVisible(uint32_t* dest, const uint32_t* source, int n) {
    Choose(KIT_FORMS_OF(CopyVisible))(dest, source, n);
}

void ModulatedPremultiplied(uint32_t* dest, const uint32_t* source, int n, const PremultipliedModulation& m) {
    Choose(KIT_FORMS_OF(ModulatedPremultiplied))(dest, source, n, m);
}

void FillKeeping(uint32_t* dest, int n, uint32_t color, int keep) {
    Choose(KIT_FORMS_OF(FillKeeping))(dest, n, color, keep);
}

void Premultiply(uint32_t* dest, const uint32_t* source, int n) {
    Choose(KIT_FORMS_OF(Premultiply))(dest, source, n);
}

#undef KIT_FORMS_OF

} // namespace BlendKernels
} // namespace Kit
