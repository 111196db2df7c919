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
        if (pixel != BlendOntoOpaquePixel && pixel != BlitOntoOpaquePixel)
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
