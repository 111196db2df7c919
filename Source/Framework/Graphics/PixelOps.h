#pragma once
// Channel helpers and the compositing rules shared by the software drawing
// routines. Pixels are 0xAARRGGBB words.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Kit {
namespace PixelOps {

inline int AlphaOf(uint32_t p) {
    return p >> 24;
}
inline int RedOf(uint32_t p) {
    return (p >> 16) & 0xFF;
}
inline int GreenOf(uint32_t p) {
    return (p >> 8) & 0xFF;
}
inline int BlueOf(uint32_t p) {
    return p & 0xFF;
}

inline uint32_t Pack(int a, int r, int g, int b) {
    return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) |
           (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}

// The additive sum of two channels, saturating at 255 (and never below 0).
inline int Saturate(int sum) {
    return std::clamp(sum, 0, 255);
}

// New alpha of the normal rule: A' = dA + (255 - dA) * a / 255.
inline int CoveredAlpha(int dA, int a) {
    return dA + (255 - dA) * a / 255;
}

// The new alpha and the source weight of the normal rule: A' = dA + (255 - dA) * a
// / 255 and w = a * 255 / A'. False (the pixel stays as it is, the rule's result
// for a = 0) when a or A' is 0 or less: nothing is divided by a new alpha of 0.
// The rule's results for every destination alpha and every effective alpha 1..255,
// so that the pixel loops need no division.
struct NormalWeightTable {
    uint8_t newAlpha[256][256];
    uint8_t weight[256][256];
    // newAlpha | weight << 8, for vector gathers (which read 4 bytes: hence the pad).
    uint16_t packed[256][256];
    uint16_t pad[2];
    NormalWeightTable();
};
const NormalWeightTable& TheNormalWeightTable();

inline bool NormalWeight(int dA, int a, int& newAlpha, int& w) {
    if (a <= 0)
        return false;
    if (a <= 255 && dA >= 0 && dA <= 255) {
        static const NormalWeightTable& table = TheNormalWeightTable();
        newAlpha = table.newAlpha[dA][a];
        w = table.weight[dA][a];
        return true;
    }
    newAlpha = CoveredAlpha(dA, a);
    if (newAlpha <= 0)
        return false;
    w = a * 255 / newAlpha;
    return true;
}

// The normal compositing rule: a source colour with effective alpha a covers the
// destination. With splitBlue the blue channel sums two separately truncated
// products (the blits); otherwise all channels use one formula (fills, lines).
template <bool splitBlue> inline uint32_t BlendNormal(uint32_t d, int sR, int sG, int sB, int a) {
    int newAlpha, w;
    if (!NormalWeight(AlphaOf(d), a, newAlpha, w))
        return d;
    int iw = 256 - w;
    int r = (RedOf(d) * iw + sR * w) >> 8;
    int g = (GreenOf(d) * iw + sG * w) >> 8;
    int b = splitBlue ? ((BlueOf(d) * iw) >> 8) + ((sB * w) >> 8) : (BlueOf(d) * iw + sB * w) >> 8;
    return Pack(newAlpha, r, g, b);
}

// Converts a double to an int, clamping values outside the int range (and NaN to 0)
// so that no conversion is undefined.
inline int ClampToInt(double v) {
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(v);
}

inline int64_t ClampToInt64(double v) {
    if (!(v == v))
        return 0;
    constexpr double limit = 4611686018427387904.0; // 2^62
    if (v >= limit)
        return static_cast<int64_t>(limit);
    if (v <= -limit)
        return -static_cast<int64_t>(limit);
    return static_cast<int64_t>(v);
}

// Copies n pixels onto a row only where the row does not hold them already,
// so that a row that shows them is only read; true when it wrote.
inline bool CopyRowIfDiffers(uint32_t* dest, const uint32_t* source, int n) {
    const size_t bytes = static_cast<size_t>(n) * 4;
    if (std::memcmp(dest, source, bytes) == 0)
        return false;
    std::memcpy(dest, source, bytes);
    return true;
}

} // namespace PixelOps
} // namespace Kit
