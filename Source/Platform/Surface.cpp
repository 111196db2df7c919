/*
 * Keeps a rectangle of 16-bit or 32-bit pixels in memory and copies, scales and fills it. Create
 * makes a surface with storage of its own and Wrap puts one over the caller's memory; from then on
 * both work through the same pixel pointer and pitch. Lock hands out that pointer, and until
 * Unlock, Blt and Fill answer Busy for the surface. Rectangles are checked whole and refused
 * rather than clipped.
 */
#include "Platform/Surface.h"

#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace Platform {

Surface::Surface(int width, int height, int pitch, const PixelFormat& format, bool videoMemory)
    : width(width), height(height), pitch(pitch), format(format), videoMemory(videoMemory) {}

uint32_t Surface::Create(int width, int height, const PixelFormat& format, bool videoMemory, SurfacePtr& out,
                         int pitch) {
    // Emptied first, so that the caller holds no surface after any failure.
    out.reset();
    if (!format.IsSupported())
        return SurfaceResult::InvalidPixelFormat;
    if (width <= 0 || height <= 0)
        return SurfaceResult::InvalidParams;
    // Rows are rounded up to a multiple of four bytes: three pixels of two bytes take 6, and (6 +
    // 3) / 4 * 4 gives 8. A pitch of 0 asks for this size; one given must be at least as large,
    // which also refuses negative ones.
    int64_t packed = (static_cast<int64_t>(width) * format.BytesPerPixel() + 3) / 4 * 4;
    int64_t rowBytes = pitch == 0 ? packed : pitch;
    // Worked out in 64 bits, where the product of two int-sized numbers cannot overflow. A surface
    // of exactly 2^31 bytes still passes.
    if (rowBytes < packed || rowBytes > std::numeric_limits<int>::max() ||
        rowBytes * height > (int64_t{1} << 31))
        return SurfaceResult::InvalidParams;
    SurfacePtr surface(new Surface(width, height, static_cast<int>(rowBytes), format, videoMemory));
    try {
        surface->storage.assign(static_cast<size_t>(rowBytes * height), 0);
    } catch (const std::bad_alloc&) {
        return SurfaceResult::OutOfMemory;
    }
    surface->pixels = surface->storage.data();
    out = std::move(surface);
    return SurfaceResult::Ok;
}

// Storage stays empty here, so the memory remains the caller's and must outlive the surface. Its
// contents are kept, and unlike in Create the pitch needs no rounding to four bytes, only room for
// a row.
SurfacePtr Surface::Wrap(void* pixels, int width, int height, int pitch, const PixelFormat& format) {
    if (!pixels || !format.IsSupported() || width <= 0 || height <= 0 ||
        static_cast<int64_t>(pitch) < static_cast<int64_t>(width) * format.BytesPerPixel())
        return nullptr;
    SurfacePtr surface(new Surface(width, height, pitch, format, false));
    surface->pixels = static_cast<uint8_t*>(pixels);
    return surface;
}

SurfaceDesc Surface::GetDesc() const {
    SurfaceDesc desc;
    desc.width = width;
    desc.height = height;
    desc.pitch = pitch;
    desc.format = format;
    desc.videoMemory = videoMemory;
    desc.hasColorKey = hasColorKey;
    desc.colorKey = colorKey;
    return desc;
}

uint32_t Surface::Lock(SurfaceDesc& desc) {
    bool expected = false;
    // The exchange tests and takes the lock in one step, so of two callers one gets Busy, with its
    // desc untouched. Locks do not nest.
    if (!locked.compare_exchange_strong(expected, true))
        return SurfaceResult::Busy;
    desc = GetDesc();
    desc.pixels = pixels;
    return SurfaceResult::Ok;
}

uint32_t Surface::Unlock() {
    bool expected = true;
    return locked.compare_exchange_strong(expected, false) ? SurfaceResult::Ok : SurfaceResult::NotLocked;
}

void Surface::SetColorKey(uint32_t key) {
    hasColorKey = true;
    // PixelAt returns 16-bit pixels with the upper half zero, so a key with bits there would match
    // nothing: 0x1234F81F is kept as 0xF81F. A 32-bit key is compared in full, its top byte
    // included.
    colorKey = format.bitDepth == 16 ? key & 0xFFFF : key;
}

void Surface::ClearColorKey() {
    hasColorKey = false;
    colorKey = 0;
}

bool Surface::GetColorKey(uint32_t& key) const {
    key = colorKey;
    return hasColorKey;
}

// Right and bottom lie just outside the rectangle, so they may equal the width and height. Empty
// and reversed rectangles are refused.
bool Surface::Contains(const SurfaceRect& r) const {
    return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && r.left < r.right &&
           r.top < r.bottom;
}

uint32_t Surface::PixelAt(const uint8_t* row, int x) const {
    if (format.bitDepth == 16) {
        uint16_t v;
        // memcpy because a wrapped buffer or its pitch may leave pixels unaligned for a direct
        // read.
        std::memcpy(&v, row + x * 2, 2);
        return v;
    }
    uint32_t v;
    std::memcpy(&v, row + x * 4, 4);
    return v;
}

void Surface::SetPixel(uint8_t* row, int x, uint32_t value) const {
    if (format.bitDepth == 16) {
        uint16_t v = static_cast<uint16_t>(value);
        std::memcpy(row + x * 2, &v, 2);
    } else {
        std::memcpy(row + x * 4, &value, 4);
    }
}

uint32_t Surface::Blt(const SurfaceRect* destRect, Surface* source, const SurfaceRect* sourceRect,
                      unsigned flags) {
    if (!source)
        return SurfaceResult::InvalidParams;
    // Pixels are copied without conversion, so both formats must be equal.
    if (source->format != format)
        return SurfaceResult::InvalidPixelFormat;
    SurfaceRect d = destRect ? *destRect : SurfaceRect{0, 0, width, height};
    SurfaceRect s = sourceRect ? *sourceRect : SurfaceRect{0, 0, source->width, source->height};
    if (!Contains(d) || !source->Contains(s))
        return SurfaceResult::InvalidRect;
    if (locked || source->locked)
        return SurfaceResult::Busy;

    const int bpp = format.BytesPerPixel();
    // The flag has no effect on a source without a colour key, which leaves the plain copy below
    // open to it.
    bool keyed = (flags & BltFlags::KeySource) && source->hasColorKey;
    uint32_t key = source->colorKey;

    // A copy within one surface reads a snapshot of the source rows.
    std::vector<uint8_t> snapshot;
    const uint8_t* sourceBase = source->pixels;
    int sourcePitch = source->pitch;
    if (source == this) {
        // Without the copy, overlapping rectangles would make memcpy undefined and let a scaled or
        // keyed copy read pixels it has just written.
        snapshot.assign(source->pixels, source->pixels + static_cast<size_t>(pitch) * height);
        sourceBase = snapshot.data();
    }

    const int dw = d.Width(), dh = d.Height(), sw = s.Width(), sh = s.Height();
    // Equal sizes without a key need no look at single pixels, so whole rows are copied.
    if (dw == sw && dh == sh && !keyed) {
        const size_t rowBytes = static_cast<size_t>(dw) * bpp;
        for (int row = 0; row < dh; ++row) {
            uint8_t* out = pixels + static_cast<size_t>(d.top + row) * pitch + d.left * bpp;
            const uint8_t* in = sourceBase + static_cast<size_t>(s.top + row) * sourcePitch + s.left * bpp;
            std::memcpy(out, in, rowBytes);
        }
        return SurfaceResult::Ok;
    }
    for (int row = 0; row < dh; ++row) {
        // Takes the nearest source row at or before the scaled position: 2 rows stretched to 4 are
        // read as 0, 0, 1, 1, and 4 shrunk to 2 as 0, 2. As row stays below dh, the result stays
        // inside the source rectangle; the 64-bit product cannot overflow. Columns work alike.
        int sy = s.top + static_cast<int>(static_cast<int64_t>(row) * sh / dh);
        const uint8_t* in = sourceBase + static_cast<size_t>(sy) * sourcePitch;
        uint8_t* out = pixels + static_cast<size_t>(d.top + row) * pitch;
        for (int col = 0; col < dw; ++col) {
            int sx = s.left + static_cast<int>(static_cast<int64_t>(col) * sw / dw);
            uint32_t value = PixelAt(in, sx);
            if (keyed && value == key)
                continue;
            SetPixel(out, d.left + col, value);
        }
    }
    return SurfaceResult::Ok;
}

uint32_t Surface::Fill(const SurfaceRect* rect, uint32_t value) {
    SurfaceRect r = rect ? *rect : SurfaceRect{0, 0, width, height};
    if (!Contains(r))
        return SurfaceResult::InvalidRect;
    if (locked)
        return SurfaceResult::Busy;
    for (int y = r.top; y < r.bottom; ++y) {
        uint8_t* row = pixels + static_cast<size_t>(y) * pitch;
        // Zero has the same bytes at either depth, so memset can clear the row's part at once.
        // Padding and pixels outside the rectangle stay as they are.
        if (value == 0) {
            std::memset(row + r.left * format.BytesPerPixel(), 0,
                        static_cast<size_t>(r.Width()) * format.BytesPerPixel());
            continue;
        }
        for (int x = r.left; x < r.right; ++x)
            SetPixel(row, x, value);
    }
    return SurfaceResult::Ok;
}

} // namespace Platform
