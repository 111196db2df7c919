#pragma once
// Shared pieces of the rasterizer tests: a destination with a guard band, a
// drawer that records its calls, and helpers that fill a square with one drawer.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Framework/SwTri/SwTri.h"
#include "Framework/SwTri/SwTriTypes.h"

namespace Kit::SwTriTest {

constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// A width x height destination in the middle of a larger block whose border
// (the guard band) must never be written.
class GuardedSurface {
public:
    static constexpr int kGuard = 8;
    static constexpr uint8_t kGuardByte = 0xA5;

    GuardedSurface(int width, int height, int pixelFormat)
        : mWidth(width), mHeight(height), mPixelSize(pixelFormat == 0x565 || pixelFormat == 0x555 ? 2 : 4),
          mPitch((width + 2 * kGuard) * mPixelSize),
          mBytes(size_t(mPitch) * (height + 2 * kGuard), kGuardByte) {
        Fill(0);
    }

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int Pitch() const { return mPitch; }
    void* Bits() { return &mBytes[size_t(kGuard) * mPitch + size_t(kGuard) * mPixelSize]; }
    Rect Clip() const { return Rect(0, 0, mWidth, mHeight); }

    uint32_t Get(int x, int y) const {
        uint32_t value = 0;
        std::memcpy(&value, &mBytes[Offset(x, y)], size_t(mPixelSize));
        return value;
    }
    void Set(int x, int y, uint32_t value) { std::memcpy(&mBytes[Offset(x, y)], &value, size_t(mPixelSize)); }
    void Fill(uint32_t value) {
        for (int y = 0; y < mHeight; ++y)
            for (int x = 0; x < mWidth; ++x)
                Set(x, y, value);
    }
    // True when every byte outside the width x height area still holds the guard.
    bool GuardIntact() const {
        for (int row = 0; row < mHeight + 2 * kGuard; ++row)
            for (int column = 0; column < mPitch; ++column) {
                const bool inside = row >= kGuard && row < kGuard + mHeight &&
                                    column >= kGuard * mPixelSize && column < (kGuard + mWidth) * mPixelSize;
                if (!inside && mBytes[size_t(row) * mPitch + column] != kGuardByte)
                    return false;
            }
        return true;
    }
    int CountNot(uint32_t value) const {
        int n = 0;
        for (int y = 0; y < mHeight; ++y)
            for (int x = 0; x < mWidth; ++x)
                n += Get(x, y) != value;
        return n;
    }

private:
    size_t Offset(int x, int y) const {
        return size_t(kGuard + y) * mPitch + size_t(kGuard + x) * mPixelSize;
    }

    int mWidth;
    int mHeight;
    int mPixelSize;
    int mPitch;
    std::vector<uint8_t> mBytes;
};

// A texture of one texel value, or of given texels.
struct TestTexture {
    std::vector<uint32_t> texels;
    int width;
    int height;
    TestTexture(int w, int h, uint32_t value) : texels(size_t(w) * h, value), width(w), height(h) {}
    SwTriTexels Texels() const {
        SwTriTexels t;
        t.bits = texels.data();
        t.width = uint32_t(width);
        t.height = uint32_t(height);
        t.texelCount = uint32_t(texels.size());
        return t;
    }
    SwTriTexture View(bool hasTransparency = false, bool hasAlpha = false) const {
        SwTriTexture t;
        t.bits = texels.data();
        t.width = width;
        t.height = height;
        t.hasTransparency = hasTransparency;
        t.hasAlpha = hasAlpha;
        return t;
    }
};

inline SwTriDrawVertex DrawVertex(int32_t x, int32_t y, int32_t u = 0, int32_t v = 0, uint32_t color = 0) {
    return SwTriDrawVertex{x,
                           y,
                           int32_t(((color >> 24) & 0xFF) << 16),
                           int32_t(((color >> 16) & 0xFF) << 16),
                           int32_t(((color >> 8) & 0xFF) << 16),
                           int32_t((color & 0xFF) << 16),
                           u,
                           v};
}

// Calls a drawer for the two triangles of the square [0, size) x [0, size) with
// constant u, v (16.16 texels) and one vertex colour at every corner.
inline void FillSquare(SwTriDrawer drawer, GuardedSurface& surface, int size, const SwTriTexels& texels,
                       const SwTriColor& color, int32_t u, int32_t v, uint32_t vertexColor) {
    const int32_t s = size << 16;
    const SwTriDrawVertex corners[4] = {
        DrawVertex(0, 0, u, v, vertexColor), DrawVertex(s, 0, u, v, vertexColor),
        DrawVertex(0, s, u, v, vertexColor), DrawVertex(s, s, u, v, vertexColor)};
    const SwTriDrawVertex first[3] = {corners[0], corners[1], corners[2]};
    const SwTriDrawVertex second[3] = {corners[1], corners[3], corners[2]};
    const SwTriClipRect clip{0, 0, surface.Width(), surface.Height()};
    auto* bits = static_cast<uint8_t*>(surface.Bits());
    drawer(first, bits, uint32_t(surface.Pitch()), texels, color, clip);
    drawer(second, bits, uint32_t(surface.Pitch()), texels, color, clip);
}

inline int SlotOf(int pixelFormat, int key) {
    return SwTriFormatGroup(pixelFormat) + key;
}

// Records every drawer call: the three records and the texture record.
struct DrawerCall {
    SwTriDrawVertex vertices[3];
    SwTriTexels texels;
};

inline std::vector<DrawerCall>& RecordedCalls() {
    static std::vector<DrawerCall> calls;
    return calls;
}

inline void RecordingDrawer(const SwTriDrawVertex* state, uint8_t*, uint32_t, const SwTriTexels& texels,
                            const SwTriColor&, const SwTriClipRect&) {
    RecordedCalls().push_back(DrawerCall{{state[0], state[1], state[2]}, texels});
}

// Puts the recording drawer in every slot of both tables while it lives.
class RecordingTables {
public:
    RecordingTables() {
        SwTriInitDrawers();
        std::memcpy(mSaved, SwTriDrawerTable, sizeof(mSaved));
        std::memcpy(mSavedAdditive, SwTriAdditiveDrawerTable, sizeof(mSavedAdditive));
        for (int i = 0; i < kSwTriSlots; ++i)
            SwTriDrawerTable[i] = SwTriAdditiveDrawerTable[i] = &RecordingDrawer;
        RecordedCalls().clear();
    }
    ~RecordingTables() {
        std::memcpy(SwTriDrawerTable, mSaved, sizeof(mSaved));
        std::memcpy(SwTriAdditiveDrawerTable, mSavedAdditive, sizeof(mSavedAdditive));
    }
    // Only `slot` records; every other slot draws nothing.
    void OnlySlot(int slot) {
        for (int i = 0; i < kSwTriSlots; ++i)
            SwTriDrawerTable[i] = i == slot ? &RecordingDrawer : &SwTriDrawNothing;
    }

private:
    SwTriDrawer mSaved[kSwTriSlots];
    SwTriDrawer mSavedAdditive[kSwTriSlots];
};

} // namespace Kit::SwTriTest
