/*
 * Checks the pixel surfaces in plain memory: creation, locking, copying, filling and clearing,
 * each judged by its result code and by the pixels left behind. A test makes its surfaces through
 * one helper or wraps its own buffer, writes known values under a lock or with a fill, then reads
 * single pixels back at row times pitch. Rectangles are left, top, right, bottom, with the right
 * and bottom edges excluded.
 */
#include "Platform/Surface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Platform;

namespace {

// Reads without a lock and without a bounds check, so x and y must lie inside a surface of 4-byte
// pixels. The copy through memcpy needs no alignment of the address.
uint32_t Pixel32(Surface& s, int x, int y) {
    uint32_t v;
    std::memcpy(&v, s.Pixels() + y * s.Pitch() + x * 4, 4);
    return v;
}

uint16_t Pixel16(Surface& s, int x, int y) {
    uint16_t v;
    std::memcpy(&v, s.Pixels() + y * s.Pitch() + x * 2, 2);
    return v;
}

// A failed creation is recorded but does not stop the test, so pass only arguments that Create
// accepts; refusals are tested by calling Create directly.
SurfacePtr Make(int w, int h, const PixelFormat& f, int pitch = 0) {
    SurfacePtr s;
    EXPECT_EQ(Surface::Create(w, h, f, false, s, pitch), SurfaceResult::Ok);
    return s;
}

} // namespace

TEST(Surface, CreateDescribesFormatPitchAndZeroPixels) {
    SurfacePtr s = Make(5, 3, PixelFormat::Rgb565());
    SurfaceDesc d = s->GetDesc();
    EXPECT_EQ(d.width, 5);
    EXPECT_EQ(d.height, 3);
    EXPECT_EQ(d.pitch, 12); // 10 bytes rounded up to 4
    EXPECT_EQ(d.format, PixelFormat::Rgb565());
    EXPECT_EQ(d.pixels, nullptr);
    EXPECT_EQ(Pixel16(*s, 4, 2), 0);

    SurfacePtr bad;
    EXPECT_EQ(Surface::Create(4, 4, PixelFormat{24, 0xFF0000, 0xFF00, 0xFF}, false, bad),
              SurfaceResult::InvalidPixelFormat);
    EXPECT_EQ(Surface::Create(0, 4, PixelFormat::Xrgb8888(), false, bad), SurfaceResult::InvalidParams);
    // A given pitch must hold a whole row: 4 pixels of 4 bytes need 16, so 8 is refused.
    EXPECT_EQ(Surface::Create(4, 4, PixelFormat::Xrgb8888(), false, bad, 8), SurfaceResult::InvalidParams);
    // Each side fits an int, but the pixels would take 2^42 bytes.
    EXPECT_EQ(Surface::Create(1 << 20, 1 << 20, PixelFormat::Xrgb8888(), false, bad),
              SurfaceResult::InvalidParams);
    EXPECT_EQ(bad, nullptr);
}

TEST(Surface, LockIsExclusiveAndGivesThePixels) {
    SurfacePtr s = Make(4, 4, PixelFormat::Xrgb8888());
    SurfaceDesc d;
    ASSERT_EQ(s->Lock(d), SurfaceResult::Ok);
    EXPECT_NE(d.pixels, nullptr);
    SurfaceDesc again;
    EXPECT_EQ(s->Lock(again), SurfaceResult::Busy);
    // Blits and fills refuse a locked surface.
    SurfacePtr other = Make(4, 4, PixelFormat::Xrgb8888());
    EXPECT_EQ(other->Blt(nullptr, s.get(), nullptr), SurfaceResult::Busy);
    EXPECT_EQ(s->Fill(nullptr, 1), SurfaceResult::Busy);
    EXPECT_EQ(s->Unlock(), SurfaceResult::Ok);
    // Locks do not nest: the refused second Lock added nothing, so one Unlock released the
    // surface.
    EXPECT_EQ(s->Unlock(), SurfaceResult::NotLocked);
}

TEST(Surface, BltCopiesStretchesAndHonoursTheSourceKey) {
    SurfacePtr src = Make(2, 2, PixelFormat::Xrgb8888());
    const uint32_t values[4] = {0x111111, 0x00FF00, 0x333333, 0x444444};
    SurfaceDesc d;
    src->Lock(d);
    for (int i = 0; i < 4; ++i)
        std::memcpy(static_cast<uint8_t*>(d.pixels) + (i / 2) * d.pitch + (i % 2) * 4, &values[i], 4);
    src->Unlock();

    SurfacePtr dst = Make(6, 6, PixelFormat::Xrgb8888());
    dst->Fill(nullptr, 0xABCDEF);
    SurfaceRect to{2, 2, 4, 4};
    ASSERT_EQ(dst->Blt(&to, src.get(), nullptr), SurfaceResult::Ok);
    EXPECT_EQ(Pixel32(*dst, 2, 2), 0x111111u);
    EXPECT_EQ(Pixel32(*dst, 3, 3), 0x444444u);
    EXPECT_EQ(Pixel32(*dst, 1, 2), 0xABCDEFu);

    // Stretch 2x2 into 4x4: every source pixel becomes a 2x2 block; key skips green.
    src->SetColorKey(0x00FF00);
    dst->Fill(nullptr, 0xABCDEF);
    SurfaceRect big{0, 0, 4, 4};
    ASSERT_EQ(dst->Blt(&big, src.get(), nullptr, BltFlags::KeySource), SurfaceResult::Ok);
    EXPECT_EQ(Pixel32(*dst, 1, 1), 0x111111u);
    // Source pixel (1, 0) holds the key and covers x 2 to 3, y 0 to 1, so the background stays
    // there.
    EXPECT_EQ(Pixel32(*dst, 2, 0), 0xABCDEFu);
    EXPECT_EQ(Pixel32(*dst, 3, 1), 0xABCDEFu);
    EXPECT_EQ(Pixel32(*dst, 3, 3), 0x444444u);
}

TEST(Surface, BltRefusesRectanglesOutsideAndOtherFormats) {
    SurfacePtr a = Make(4, 4, PixelFormat::Xrgb8888());
    SurfacePtr b = Make(4, 4, PixelFormat::Xrgb8888());
    SurfacePtr c = Make(4, 4, PixelFormat::Rgb565());
    // In order: left of the surface, too wide, empty, below the last row, and right edge before
    // left.
    const SurfaceRect outside[] = {{-1, 0, 2, 2}, {0, 0, 5, 1}, {3, 3, 3, 3}, {0, 4, 1, 5}, {2, 2, 1, 3}};
    for (const SurfaceRect& r : outside) {
        EXPECT_EQ(a->Blt(&r, b.get(), nullptr), SurfaceResult::InvalidRect);
        EXPECT_EQ(a->Blt(nullptr, b.get(), &r), SurfaceResult::InvalidRect);
        EXPECT_EQ(a->Fill(&r, 0), SurfaceResult::InvalidRect);
    }
    EXPECT_EQ(a->Blt(nullptr, c.get(), nullptr), SurfaceResult::InvalidPixelFormat);
    EXPECT_EQ(a->Blt(nullptr, nullptr, nullptr), SurfaceResult::InvalidParams);
}

TEST(Surface, OverlappingCopyWithinOneSurfaceReadsTheSourceFirst) {
    SurfacePtr s = Make(4, 1, PixelFormat::Rgb555());
    SurfaceDesc d;
    s->Lock(d);
    uint16_t* p = static_cast<uint16_t*>(d.pixels);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint16_t>(i + 1);
    s->Unlock();
    // The ranges share pixels 1 and 2. From 1 2 3 4 the result must be 1 1 2 3; copying pixel by
    // pixel from the left would spread the 1 everywhere.
    SurfaceRect from{0, 0, 3, 1}, to{1, 0, 4, 1};
    ASSERT_EQ(s->Blt(&to, s.get(), &from), SurfaceResult::Ok);
    EXPECT_EQ(Pixel16(*s, 0, 0), 1);
    EXPECT_EQ(Pixel16(*s, 1, 0), 1);
    EXPECT_EQ(Pixel16(*s, 2, 0), 2);
    EXPECT_EQ(Pixel16(*s, 3, 0), 3);
}

TEST(Surface, ClearAndFillLeaveThePitchGapAlone) {
    // A surface over caller memory with a 4-byte gap after each 3-pixel row.
    std::vector<uint8_t> memory(16 * 2, 0x5A);
    SurfacePtr s = Surface::Wrap(memory.data(), 3, 2, 16, PixelFormat::Xrgb8888());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Clear(), SurfaceResult::Ok);
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(memory[row * 16 + i], i < 12 ? 0 : 0x5A) << row << " " << i;
    // Covers bytes 20 to 27, the last two pixels of row 1; the gap after them is bytes 28 to 31.
    SurfaceRect r{1, 1, 3, 2};
    s->Fill(&r, 0x01020304);
    EXPECT_EQ(Pixel32(*s, 2, 1), 0x01020304u);
    EXPECT_EQ(Pixel32(*s, 0, 1), 0u);
    EXPECT_EQ(memory[31], 0x5A);
    // Five pixels need 20 bytes, more than the pitch of 16.
    EXPECT_EQ(Surface::Wrap(memory.data(), 5, 1, 16, PixelFormat::Xrgb8888()), nullptr);
}
