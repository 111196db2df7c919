// The row kernels give bit for bit their per-pixel formulas under every
// instruction set the machine has, for every source alpha and a spread of channel
// values, at every row length and offset.
#include "Framework/Graphics/BlendKernels.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

using namespace Kit::BlendKernels;

namespace {

const char* NameOf(InstructionSet set) {
    return set == InstructionSet::Avx2 ? "AVX2" : set == InstructionSet::Sse2 ? "SSE2" : "scalar";
}

// Runs check once with the kernels limited to each instruction set the machine has.
void UnderEachInstructionSet(const std::function<void()>& check) {
    // The order rises from the plainest set, and the comparison below relies on the enumerators
    // rising the same way: with SSE2 as the best set, Scalar and Sse2 run and Avx2 is skipped.
    for (InstructionSet set : {InstructionSet::Scalar, InstructionSet::Sse2, InstructionSet::Avx2}) {
        if (set > BestInstructionSet())
            continue;
        LimitInstructionSet(set);
        // Without this, a limit that did not take hold would go unseen and one code path would be
        // checked several times under different names.
        ASSERT_EQ(ActiveInstructionSet(), set);
        // Lasts to the end of the loop body, so a failure inside check names the instruction set
        // it came from.
        SCOPED_TRACE(NameOf(set));
        check();
    }
    // The limit outlives this helper, so it is left at the highest of the three sets and tests
    // that run later are not held to a lower one.
    LimitInstructionSet(InstructionSet::Avx2);
}

using RowKernel = std::function<void(uint32_t*, const uint32_t*, int)>;
using PixelKernel = std::function<uint32_t(uint32_t, uint32_t)>;

// Pairs a row function with the formula it must reproduce. Both take the destination first and the
// source second; row overwrites its destination, while pixel returns the new value.
struct Kernel {
    const char* name;
    RowKernel row;
    PixelKernel pixel;
};

// The kernels taking a source row, with the parameters of the coloured ones.
std::vector<Kernel> SourceKernels() {
    // These need no parameters, so the functions go in as they are. Premultiply depends on the
    // source alone, hence the wrapper that drops the destination pixel.
    std::vector<Kernel> kernels = {
        {"BlendOntoOpaque", BlendOntoOpaque, BlendOntoOpaquePixel},
        {"BlitOntoOpaque", BlitOntoOpaque, BlitOntoOpaquePixel},
        {"BlendWhite", BlendWhite, BlendWhitePixel},
        {"AddSaturate", AddSaturate, AddSaturatePixel},
        {"AddSaturateAlpha", AddSaturateAlpha, AddSaturateAlphaPixel},
        {"OverPremultiplied", OverPremultiplied, OverPremultipliedPixel},
        {"CopyVisible", CopyVisible, CopyVisiblePixel},
        {"Premultiply", Premultiply, [](uint32_t, uint32_t s) { return PremultiplyPixel(s); }},
    };
    // The factors are captured by value because the lambdas are called long after the loop
    // variable is gone. They take in both ends of the range, 0 and 255, and values beside them.
    for (ChannelFactors f :
         {ChannelFactors{255, 255, 255}, ChannelFactors{200, 0, 77}, ChannelFactors{1, 128, 254}})
        kernels.push_back({"AddScaled", [f](uint32_t* d, const uint32_t* s, int n) { AddScaled(d, s, n, f); },
                           [f](uint32_t d, uint32_t s) { return AddScaledPixel(d, s, f); }});
    for (Modulation m :
         {Modulation{128, 128, 128, 255}, Modulation{255, 255, 255, 200}, Modulation{200, 150, 100, 255},
          Modulation{0, 255, 7, 1}, Modulation{255, 0, 0, 128}, Modulation{0, 0, 0, 0}})
        kernels.push_back({"ModulatedBlend",
                           [m](uint32_t* d, const uint32_t* s, int n) { ModulatedBlend(d, s, n, m); },
                           [m](uint32_t d, uint32_t s) { return ModulatedBlendPixel(d, s, m); }});
    for (PremultipliedModulation m :
         {PremultipliedModulation{255, 255, 255, 255}, PremultipliedModulation{200, 125, 47, 200},
          PremultipliedModulation{128, 128, 128, 255}, PremultipliedModulation{0, 254, 1, 1},
          PremultipliedModulation{0, 0, 0, 0}, PremultipliedModulation{255, 160, 60, 128}})
        kernels.push_back({"ModulatedPremultiplied",
                           [m](uint32_t* d, const uint32_t* s, int n) { ModulatedPremultiplied(d, s, n, m); },
                           [m](uint32_t d, uint32_t s) { return ModulatedPremultipliedPixel(d, s, m); }});
    return kernels;
}

// Runs every kernel over dest and source and compares with its pixel formula.
void ExpectKernelsMatch(const std::vector<uint32_t>& dest, const std::vector<uint32_t>& source) {
    // Source must be at least as long as dest, as both are read by the same index.
    for (const Kernel& k : SourceKernels()) {
        std::vector<uint32_t> want(dest.size());
        for (size_t i = 0; i < dest.size(); ++i)
            want[i] = k.pixel(dest[i], source[i]);
        // Each kernel gets a fresh copy, since it writes over its destination and the next one
        // must start from the same pixels.
        std::vector<uint32_t> out = dest;
        k.row(out.data(), source.data(), static_cast<int>(out.size()));
        // Leaves at the first kernel that differs, and only this function: the caller goes on with
        // its next row.
        ASSERT_EQ(out, want) << k.name << ", length " << dest.size();
    }
}

} // namespace

TEST(BlendKernels, RowKernelsMatchThePixelFormulas) {
    UnderEachInstructionSet([] {
        // Seeded inside the lambda, so each instruction set is given the same pixels and a failure
        // can be repeated.
        std::mt19937 rng(7);
        const uint8_t edges[] = {0, 1, 2, 127, 128, 129, 253, 254, 255};
        // Four pixels fill an SSE2 register and eight an AVX2 one, so the short lengths lie at and
        // around whole blocks, where the leftover pixels are handled. 0 must leave an empty row
        // alone.
        for (int n : {0, 1, 3, 4, 5, 7, 8, 9, 1000}) {
            std::vector<uint32_t> source(n), dest(n);
            for (int i = 0; i < n; ++i) {
                uint32_t r = rng();
                auto channel = [&](int shift) -> uint32_t {
                    // One bit chooses between an edge value and the raw byte, so rounding limits
                    // turn up far more often than chance would give. With r = 16 and shift 0, bit
                    // 4 is set and 16 % 9 = 7 picks edges[7], which is 254.
                    return (r >> (shift + 4)) & 1 ? edges[(r >> shift) % 9] : (r >> shift) & 0xFF;
                };
                source[i] = channel(0) << 24 | channel(8) << 16 | channel(16) << 8 | channel(24);
                dest[i] = rng();
            }
            ExpectKernelsMatch(dest, source);
        }

        // Every alpha against every destination channel value, over opaque and
        // translucent destinations.
        std::vector<uint32_t> source, dest;
        // Makes one row of 256 * 256 = 65536 pixels. Red and green run in opposite directions, so
        // both ends of the channel range meet each source alpha.
        for (uint32_t a = 0; a < 256; ++a)
            for (uint32_t c = 0; c < 256; ++c) {
                source.push_back(a << 24 | (255 - c) << 16 | c << 8 | (c * 7 & 0xFF));
                // Every third column is opaque and the others vary: a = 2, c = 1 gives 2 * 31 + 1
                // = 63, while c = 3 gives 255.
                uint32_t destAlpha = c % 3 == 0 ? 255 : (a * 31 + c) & 0xFF;
                dest.push_back(destAlpha << 24 | c << 16 | (255 - c) << 8 | (c * 13 & 0xFF));
            }
        ExpectKernelsMatch(dest, source);

        // Runs of one alpha class, as sprites have: whole blocks opaque or clear.
        std::vector<uint32_t> runSource, runDest;
        while (runSource.size() < 4000) {
            uint32_t r = rng();
            // The last case stays within 1 to 254, so it never falls into the clear or the opaque
            // class.
            uint32_t alpha = r % 3 == 0 ? 0 : r % 3 == 1 ? 255 : 1 + (r >> 8) % 254;
            // Runs are 1 to 20 pixels long. The longest hold a whole block of eight wherever they
            // start, and the short ones put two classes into one block.
            for (uint32_t k = 0, length = 1 + (r >> 16) % 20; k < length; ++k) {
                runSource.push_back(alpha << 24 | (rng() & 0xFFFFFF));
                runDest.push_back(rng());
            }
        }
        ExpectKernelsMatch(runDest, runSource);
    });
}

TEST(BlendKernels, RowKernelsMatchForEveryPairOfDestinationAndSourceAlpha) {
    // The normal rule's new alpha and weight are worked out per pixel: every pair,
    // clear over clear (0 / 0) and each alpha over a clear destination among them,
    // in rows that mix the pairs as sprite edges do.
    std::vector<uint32_t> source, dest;
    for (uint32_t destAlpha = 0; destAlpha < 256; ++destAlpha)
        for (uint32_t a = 0; a < 256; ++a) {
            // The colour depends on both alphas, so neighbours differ and a pixel taken from the
            // wrong place shows: alphas 1 and 2 give 37 + 22 = 59.
            const uint32_t c = (destAlpha * 37 + a * 11) & 0xFF;
            source.push_back(a << 24 | c << 16 | (255 - c) << 8 | (a ^ c));
            dest.push_back(destAlpha << 24 | (255 - c) << 16 | (c * 7 & 0xFF) << 8 | c);
        }
    // The rows can be shared between the sets because ExpectKernelsMatch works on copies.
    UnderEachInstructionSet([&] { ExpectKernelsMatch(dest, source); });
}

TEST(BlendKernels, FillsMatchTheirPixelFormulas) {
    std::vector<uint32_t> dest;
    // The step of 15 lands on both 0 and 255, giving 18 channel values for each of the 256 alphas,
    // 4608 pixels in all.
    for (uint32_t dA = 0; dA < 256; ++dA)
        for (uint32_t c = 0; c < 256; c += 15)
            dest.push_back(dA << 24 | c << 16 | (255 - c) << 8 | (c * 7 & 0xFF));
    auto expectFill = [&](const char* name, const std::function<void(uint32_t*, int)>& row,
                          const std::function<uint32_t(uint32_t)>& pixel) {
        std::vector<uint32_t> expected(dest.size());
        for (size_t i = 0; i < dest.size(); ++i)
            expected[i] = pixel(dest[i]);
        // The first and last pixels are left out: ragged starts and tails too.
        for (size_t i : {size_t{0}, dest.size() - 3, dest.size() - 2, dest.size() - 1})
            expected[i] = dest[i];
        std::vector<uint32_t> out = dest;
        // Starting one pixel in and stopping three short covers indexes 1 to size - 4. The four
        // pixels outside must keep their old values, which catches a fill that writes past its
        // row.
        row(out.data() + 1, static_cast<int>(out.size()) - 4);
        ASSERT_EQ(out, expected) << name;
    };
    UnderEachInstructionSet([&] {
        for (uint32_t rgb : {0x000000u, 0xFFFFFFu, 0x12F080u}) {
            for (int a = 1; a < 256; a += 3)
                expectFill(
                    "FillBlend", [&](uint32_t* d, int n) { FillBlend(d, n, rgb, a); },
                    [&](uint32_t d) { return FillBlendPixel(d, rgb, a); });
            for (int keep : {1, 2, 56, 128, 255, 256})
                expectFill(
                    "FillKeeping", [&](uint32_t* d, int n) { FillKeeping(d, n, rgb, keep); },
                    [&](uint32_t d) { return FillKeepingPixel(d, rgb, keep); });
            // The kernel gets a colour with 0x7F in its top byte and the formula gets 0 there, so
            // they agree only if the colour's alpha byte does not affect the result.
            expectFill(
                "AddSaturateFill", [&](uint32_t* d, int n) { AddSaturateFill(d, n, rgb | 0x7F000000); },
                [&](uint32_t d) { return AddSaturatePixel(d, rgb); });
            expectFill(
                "Fill", [&](uint32_t* d, int n) { Fill(d, n, rgb | 0xFF000000); },
                [&](uint32_t) { return rgb | 0xFF000000; });
        }
    });
}

TEST(BlendKernels, PremultipliedModulationForEveryAlphaPair) {
    // keep = 256 - A * cA / 255 (0 for A = cA = 255) over every pair of alphas.
    std::vector<uint32_t> source(256), dest(256);
    // The exclusive or maps the 256 values of a onto 256 different destination alphas, so none is
    // repeated; a = 0 gives 0x5A.
    for (uint32_t a = 0; a < 256; ++a) {
        source[a] = a << 24 | ((a * 251) & 0xFF) << 16 | ((a * 7) & 0xFF) << 8 | (255 - a);
        dest[a] = (a ^ 0x5A) << 24 | 0xFF << 16 | ((a * 13) & 0xFF) << 8 | a;
    }
    UnderEachInstructionSet([&] {
        for (int colorAlpha = 0; colorAlpha < 256; ++colorAlpha) {
            // Green follows the alpha, 200 * 128 / 255 = 100 for alpha 128, while red and blue
            // stay fixed and so exceed a low alpha.
            PremultipliedModulation m{255, 200 * colorAlpha / 255, 37, colorAlpha};
            std::vector<uint32_t> expected(dest.size());
            for (size_t i = 0; i < dest.size(); ++i)
                expected[i] = ModulatedPremultipliedPixel(dest[i], source[i], m);
            std::vector<uint32_t> out = dest;
            ModulatedPremultiplied(out.data(), source.data(), static_cast<int>(out.size()), m);
            ASSERT_EQ(out, expected) << "colour alpha " << colorAlpha;
        }
    });
}
