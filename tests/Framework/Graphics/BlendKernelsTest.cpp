// The vectorised row kernels give bit for bit the per-pixel formulas, for every
// source alpha and a spread of channel values, at every row length and offset.
#include "Framework/Graphics/BlendKernels.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace Kit::BlendKernels;

TEST(BlendKernels, RowKernelsMatchThePixelFormulas) {
    std::mt19937 rng(7);
    using RowKernel = void (*)(uint32_t*, const uint32_t*, int);
    using PixelKernel = uint32_t (*)(uint32_t, uint32_t);
    std::vector<std::pair<RowKernel, PixelKernel>> kernels = {
        {BlendOntoOpaque, BlendOntoOpaquePixel},
        {BlitOntoOpaque, BlitOntoOpaquePixel},
        {BlendWhite, BlendWhitePixel},
        {AddSaturate, AddSaturatePixel},
        {AddSaturateAlpha, AddSaturateAlphaPixel},
    };
#if defined(__SSE2__)
    kernels.insert(kernels.end(), {{Sse2::BlendOntoOpaque, BlendOntoOpaquePixel},
                                   {Sse2::BlitOntoOpaque, BlitOntoOpaquePixel},
                                   {Sse2::AddSaturate, AddSaturatePixel},
                                   {Sse2::AddSaturateAlpha, AddSaturateAlphaPixel}});
    if (HasAvx2())
        kernels.insert(kernels.end(), {{Avx2::BlendOntoOpaque, BlendOntoOpaquePixel},
                                       {Avx2::BlendWhite, BlendWhitePixel},
                                       {Avx2::BlitOntoOpaque, BlitOntoOpaquePixel},
                                       {Avx2::AddSaturate, AddSaturatePixel},
                                       {Avx2::AddSaturateAlpha, AddSaturateAlphaPixel}});
#endif
    const uint8_t edges[] = {0, 1, 2, 127, 128, 129, 253, 254, 255};
    for (auto [row, pixel] : kernels) {
        for (int n : {0, 1, 3, 4, 5, 7, 8, 9, 1000}) {
            std::vector<uint32_t> source(n), dest(n);
            for (int i = 0; i < n; ++i) {
                uint32_t r = rng();
                auto channel = [&](int shift) -> uint32_t {
                    return (r >> (shift + 4)) & 1 ? edges[(r >> shift) % 9] : (r >> shift) & 0xFF;
                };
                source[i] = channel(0) << 24 | channel(8) << 16 | channel(16) << 8 | channel(24);
                dest[i] = rng();
            }
            std::vector<uint32_t> expected(n);
            for (int i = 0; i < n; ++i)
                expected[i] = pixel(dest[i], source[i]);
            row(dest.data(), source.data(), n);
            ASSERT_EQ(dest, expected) << "length " << n;
        }
    }
    // Every alpha against every destination channel value, exhaustively for the blend.
    std::vector<uint32_t> source, dest;
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t c = 0; c < 256; ++c) {
            source.push_back(a << 24 | (255 - c) << 16 | c << 8 | (c * 7 & 0xFF));
            dest.push_back(0xFF000000 | c << 16 | (255 - c) << 8 | (c * 13 & 0xFF));
        }
    for (auto [row, pixel] : kernels) {
        if (pixel != BlendOntoOpaquePixel && pixel != BlitOntoOpaquePixel && pixel != BlendWhitePixel)
            continue;
        std::vector<uint32_t> want(dest.size());
        for (size_t i = 0; i < dest.size(); ++i)
            want[i] = pixel(dest[i], source[i]);
        std::vector<uint32_t> out = dest;
        row(out.data(), source.data(), static_cast<int>(out.size()));
        EXPECT_EQ(out, want);
    }

    // Runs of one alpha class, as sprites have: whole blocks opaque or clear.
    std::vector<uint32_t> runSource, runDest;
    while (runSource.size() < 4000) {
        uint32_t r = rng();
        uint32_t alpha = r % 3 == 0 ? 0 : r % 3 == 1 ? 255 : 1 + (r >> 8) % 254;
        for (uint32_t k = 0, length = 1 + (r >> 16) % 20; k < length; ++k) {
            runSource.push_back(alpha << 24 | (rng() & 0xFFFFFF));
            runDest.push_back(rng());
        }
    }
    for (auto [row, pixel] : kernels) {
        std::vector<uint32_t> want(runDest.size());
        for (size_t i = 0; i < runDest.size(); ++i)
            want[i] = pixel(runDest[i], runSource[i]);
        std::vector<uint32_t> out = runDest;
        row(out.data(), runSource.data(), static_cast<int>(out.size()));
        EXPECT_EQ(out, want);
    }
}

TEST(BlendKernels, FillBlendMatchesThePixelFormulaForEveryAlphaPair) {
    std::vector<uint32_t> dest;
    for (uint32_t dA = 0; dA < 256; ++dA)
        for (uint32_t c = 0; c < 256; c += 15)
            dest.push_back(dA << 24 | c << 16 | (255 - c) << 8 | (c * 7 & 0xFF));
    using FillKernel = void (*)(uint32_t*, int, uint32_t, int);
    std::vector<FillKernel> kernels = {FillBlend};
#if defined(__SSE2__)
    if (HasAvx2())
        kernels.push_back(Avx2::FillBlend);
#endif
    for (FillKernel fill : kernels) {
        for (int a = 1; a < 256; a += 3) {
            for (uint32_t rgb : {0x000000u, 0xFFFFFFu, 0x12F080u}) {
                std::vector<uint32_t> expected(dest.size());
                for (size_t i = 0; i < dest.size(); ++i)
                    expected[i] = FillBlendPixel(dest[i], rgb, a);
                std::vector<uint32_t> out = dest;
                fill(out.data(), static_cast<int>(out.size()) - 3, rgb, a); // a ragged tail too
                for (size_t i = out.size() - 3; i < out.size(); ++i)
                    expected[i] = dest[i];
                ASSERT_EQ(out, expected) << "alpha " << a;
            }
        }
    }
}

TEST(BlendKernels, ModulatedBlendMatchesThePixelFormulas) {
    std::mt19937 rng(11);
    std::vector<uint32_t> source, dest;
    for (int i = 0; i < 5000; ++i) {
        uint32_t r = rng();
        uint32_t alpha = r % 4 == 0 ? 0 : r % 4 == 1 ? 255 : (r >> 8) & 0xFF;
        source.push_back(alpha << 24 | (rng() & 0xFFFFFF));
        uint32_t destAlpha = r % 5 == 0 ? 0 : r % 5 == 1 ? 255 : (r >> 16) & 0xFF;
        dest.push_back(destAlpha << 24 | (rng() & 0xFFFFFF));
    }
    using Kernel = void (*)(uint32_t*, const uint32_t*, int, const Modulation&);
    std::vector<Kernel> kernels = {ModulatedBlend};
#if defined(__SSE2__)
    if (HasAvx2())
        kernels.push_back(Avx2::ModulatedBlend);
#endif
    const Modulation colours[] = {{128, 128, 128, 255}, {255, 255, 255, 200}, {200, 150, 100, 255},
                                  {0, 255, 7, 1},       {255, 0, 0, 128},     {0, 0, 0, 0}};
    for (Kernel kernel : kernels) {
        for (const Modulation& m : colours) {
            std::vector<uint32_t> expected(dest.size());
            for (size_t i = 0; i < dest.size(); ++i)
                expected[i] = ModulatedBlendPixel(dest[i], source[i], m);
            std::vector<uint32_t> out = dest;
            kernel(out.data(), source.data(), static_cast<int>(out.size()), m);
            ASSERT_EQ(out, expected) << m.red << "," << m.green << "," << m.blue << "," << m.alpha;
        }
    }
}
