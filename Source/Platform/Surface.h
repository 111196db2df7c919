#pragma once
// Memory surfaces: the pixel buffers the display draws into and presents. A surface
// has a size, a pixel format (32-bit XRGB with red highest, or 16-bit 5-6-5 or
// 5-5-5), a row pitch, an optional source colour key, and a lock that hands out the
// pixel pointer. Blits copy (and stretch) rectangles between surfaces of the same
// format, skipping source pixels equal to the key when asked.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Platform {

// Result codes of surface operations. They keep the numbers of the display
// layer's result codes, so the framework names them as it names those.
namespace SurfaceResult {
enum : uint32_t {
    Ok = 0,
    Generic = 0x80004005u,
    InvalidParams = 0x80070057u,
    OutOfMemory = 0x8007000Eu,
    InvalidPixelFormat = 0x88760000u | 145,
    InvalidRect = 0x88760000u | 150,
    Busy = 0x88760000u | 430,
    NotLocked = 0x88760000u | 584,
};
}

inline bool SurfaceFailed(uint32_t result) {
    return result != SurfaceResult::Ok;
}

struct PixelFormat {
    int bitDepth = 32;
    uint32_t redMask = 0x00FF0000;
    uint32_t greenMask = 0x0000FF00;
    uint32_t blueMask = 0x000000FF;

    static PixelFormat Xrgb8888() { return {32, 0x00FF0000, 0x0000FF00, 0x000000FF}; }
    static PixelFormat Rgb565() { return {16, 0xF800, 0x07E0, 0x001F}; }
    static PixelFormat Rgb555() { return {16, 0x7C00, 0x03E0, 0x001F}; }

    int BytesPerPixel() const { return bitDepth / 8; }
    // 16 and 32 bits are the depths surfaces are made in.
    bool IsSupported() const { return bitDepth == 16 || bitDepth == 32; }
    bool operator==(const PixelFormat& o) const {
        return bitDepth == o.bitDepth && redMask == o.redMask && greenMask == o.greenMask &&
               blueMask == o.blueMask;
    }
    bool operator!=(const PixelFormat& o) const { return !(*this == o); }
};

// Left, top inclusive; right, bottom exclusive.
struct SurfaceRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// What a surface is; the pixel pointer is set only by Lock.
struct SurfaceDesc {
    int width = 0;
    int height = 0;
    int pitch = 0; // bytes from one row to the next
    PixelFormat format;
    bool videoMemory = false;
    bool hasColorKey = false;
    uint32_t colorKey = 0;
    void* pixels = nullptr;
};

// Blit flags.
namespace BltFlags {
enum : unsigned {
    None = 0,
    KeySource = 1, // skip source pixels equal to the source's colour key
};
}

class Surface {
public:
    // A surface of width x height in the format, zero-filled. pitch 0 picks the
    // packed row size rounded up to 4 bytes; a larger pitch leaves a gap after each
    // row. videoMemory is only recorded (all surfaces live in memory here).
    static uint32_t Create(int width, int height, const PixelFormat& format, bool videoMemory,
                           std::shared_ptr<Surface>& out, int pitch = 0);
    // A surface over memory the caller owns and keeps alive.
    static std::shared_ptr<Surface> Wrap(void* pixels, int width, int height, int pitch,
                                         const PixelFormat& format);

    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int Width() const { return width; }
    int Height() const { return height; }
    int Pitch() const { return pitch; }
    const PixelFormat& Format() const { return format; }
    SurfaceDesc GetDesc() const;

    // Locks the whole surface and describes it with the pixel pointer; Busy when it
    // is locked already.
    uint32_t Lock(SurfaceDesc& desc);
    uint32_t Unlock();
    bool IsLocked() const { return locked; }

    void SetColorKey(uint32_t key);
    void ClearColorKey();
    bool GetColorKey(uint32_t& key) const;

    // Copies source's sourceRect into destRect of this surface (null rectangles
    // mean the whole surface), stretching with nearest samples when the sizes
    // differ. Fails with InvalidRect when a rectangle is empty or not inside its
    // surface, InvalidPixelFormat when the formats differ, Busy when either surface
    // is locked. Overlapping copies within one surface read the source first.
    uint32_t Blt(const SurfaceRect* destRect, Surface* source, const SurfaceRect* sourceRect,
                 unsigned flags = BltFlags::None);
    // Sets every pixel of the rectangle (null: all) to value; Busy while locked.
    uint32_t Fill(const SurfaceRect* rect, uint32_t value);
    // Zero bytes in every row.
    uint32_t Clear() { return Fill(nullptr, 0); }

    // Pixels for reading when the caller knows nothing writes them (presentation
    // under the display's lock).
    const uint8_t* Pixels() const { return pixels; }

private:
    Surface(int width, int height, int pitch, const PixelFormat& format, bool videoMemory);
    bool Contains(const SurfaceRect& r) const;
    uint32_t PixelAt(const uint8_t* row, int x) const;
    void SetPixel(uint8_t* row, int x, uint32_t value) const;

    int width;
    int height;
    int pitch;
    PixelFormat format;
    bool videoMemory;
    bool hasColorKey = false;
    uint32_t colorKey = 0;
    std::atomic<bool> locked{false};
    std::vector<uint8_t> storage;
    uint8_t* pixels = nullptr;
};

using SurfacePtr = std::shared_ptr<Surface>;

} // namespace Platform
