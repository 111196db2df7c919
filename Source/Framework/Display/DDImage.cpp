// DDImage: surface life and the per-call choice of where each drawing lands.
#include "Framework/Display/DDImage.h"

#include "Framework/Display/D3DInterface.h"
#include "Framework/Display/DDInterface.h"
#include "Framework/Display/StretchedPictures.h"
#include "Framework/Display/SurfaceLock.h"
#include "Framework/Display/SurfacePixels.h"
#include "Framework/Graphics/FRect.h"
#include "Framework/Graphics/ImageHost.h"
#include "Framework/Graphics/PixelOps.h"
#include "Framework/Util/DXResult.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Kit {

using SurfacePixels::Target;

namespace {

// Null when the default host's display is of another type; HostOf then falls back to the default
// host, so the image still gets one.
DDInterface* DefaultDisplay() {
    return dynamic_cast<DDInterface*>(GetDefaultImageHost()->GetDisplay());
}

ImageHost* HostOf(DDInterface* display) {
    return display ? display->GetImageHost() : GetDefaultImageHost();
}

} // namespace

DDImage::DDImage() : DDImage(DefaultDisplay()) {}

DDImage::DDImage(DDInterface* display) : MemoryImage(HostOf(display)), display(display) {}

DDImage::~DDImage() {
    DropSurface();
}

// --- Surface life ----------------------------------------------------------------

bool DDImage::LockSurface() {
    // The 3-D drawing target is reached through the renderer, so neither this method nor
    // UnlockSurface touches the lock count for it.
    if (Is3DDrawSurface())
        return false;
    // Locks nest: the first one locks the surface and fills lockedDesc, later ones just count up.
    // Each successful call needs its own UnlockSurface.
    if (lockCount == 0) {
        lockedDesc = Platform::SurfaceDesc();
        // GenerateSurface calls back into this method to fill the new surface. That does not loop,
        // because it stores the surface first, and it releases its lock before the outer one is
        // taken below.
        if (!surface && !GenerateSurface())
            return false;
        if (!surface || surface->Lock(lockedDesc) != DD_OK)
            return false;
    }
    ++lockCount;
    return true;
}

bool DDImage::UnlockSurface() {
    if (Is3DDrawSurface())
        return false;
    // An unlock too many is accepted and leaves the count at 0.
    if (lockCount <= 0)
        return true;
    if (--lockCount == 0 && surface)
        surface->Unlock();
    return true;
}

void DDImage::SetSurface(const Platform::SurfacePtr& newSurface) {
    // The old surface has to be unlocked while it is still held here; the count then starts again
    // at 0 for the new one.
    if (surface && lockCount > 0)
        surface->Unlock();
    lockCount = 0;
    surface = newSurface;
    externalSurface = true;
    lockForbidden = false;
    // The image takes the size of the surface it adopts; a null surface leaves the old size.
    if (surface) {
        width = surface->Width();
        height = surface->Height();
    }
    // The surface is the picture from now on.
    ReleaseBits();
    palette.reset();
    colorIndices.reset();
    nativeData.reset();
    rlAlphaData.reset();
    rlAdditiveData.reset();
}

Platform::Surface* DDImage::GetSurface() {
    // The result is still null when no surface can be made, for example for an image with alpha or
    // without a display.
    if (!surface)
        GenerateSurface();
    return surface.get();
}

void DDImage::ReleaseSurface() {
    if (!surface)
        return;
    // The surface may hold the sole copy of the picture, so it is read into memory first unless a
    // palette, pixels or texture data are there.
    if (!palette && !bits && !textureData)
        GetBits();
    DropSurface();
}

// Discards the surface without reading it back, for callers whose picture is held elsewhere or is
// being replaced. ReleaseSurface is the variant that saves the pixels first. An outstanding lock
// is given back and its count cleared.
void DDImage::DropSurface() {
    if (!surface)
        return;
    if (lockCount > 0)
        surface->Unlock();
    lockCount = 0;
    surface.reset();
}

void DDImage::SetVideoMemory(bool on) {
    if (on == videoMemory)
        return;
    videoMemory = on;
    // The pixels are fetched before the surface goes, so the next GenerateSurface can build one
    // from them with the new memory setting.
    GetBits();
    ReleaseSurface();
}

void DDImage::DeleteDerivedData() {
    // The pixels changed on the surface: whatever was made from them (a glow, the
    // opaque bounds, a draw fingerprint) is out of date.
    CountChange();
    if (bits)
        nativeData.reset();
    rlAdditiveData.reset();
    rlAlphaData.reset();
    palette.reset();
    colorIndices.reset();
}

// Builds the surface from the memory picture: create, lock, convert, unlock. The display's lock is
// held from the creation to the end. After a false result the image has no surface and its picture
// is still the one in memory.
bool DDImage::GenerateSurface() {
    if (surface)
        return true;
    CommitBits();
    // A surface stores transparency as a colour key, which cannot hold graded alpha, so pictures
    // with alpha stay in memory.
    if (hasAlpha || !display)
        return false;
    // Set before the attempt, so that ReInit and PurgeBits try again even if this one fails.
    surfaceWanted = true;
    if (palette)
        MemoryImage::GetBits();
    CriticalSectionLock lock(display->GetLock());
    SurfaceRequest request{width, height, videoMemory};
    Platform::SurfacePtr made;
    // A true answer from CheckResult is the failure case.
    if (display->CheckResult(display->CreateSurface(request, made), "CreateSurface"))
        return false;
    surface = made;
    // A surface that could not be filled must not stay, or later calls would take it for the
    // picture.
    if (!LockSurface()) {
        surface.reset();
        return false;
    }
    // The base version is needed: the surface exists by now but is still unfilled, and this
    // class's GetBits would read it back if no pixels were in memory.
    const uint32_t* pixels = MemoryImage::GetBits();
    WritePictureToSurface(pixels, true);
    UnlockSurface();
    return true;
}

// Converts ARGB pixels into the locked surface; with transparency the pixels below
// alpha 255 become a colour key no opaque pixel uses.
void DDImage::WritePictureToSurface(const uint32_t* pixels, bool withKey) {
    // Works through lockedDesc, so the caller must hold the surface lock.
    Target t(lockedDesc);
    if (!t.Valid() || !pixels)
        return;
    const SurfacePixels::Channel& r = t.channel[0];
    const SurfacePixels::Channel& g = t.channel[1];
    const SurfacePixels::Channel& b = t.channel[2];
    // Moves the top bits of each 8-bit channel to the surface's place for it; the mask removes
    // what the neighbouring channels leave behind. In 565, 0xFFFF8040 has red 255 >> 3 = 31, green
    // 128 >> 2 = 32 and blue 64 >> 3 = 8, which gives 0xFC08.
    auto convert = [&](uint32_t p) {
        return (((p >> (8 - b.bits)) << b.shift) & b.mask) | (((p >> (16 - g.bits)) << g.shift) & g.mask) |
               (((p >> (24 - r.bits)) << r.shift) & r.mask);
    };
    const int count = PixelCount();
    bool keyed = withKey && hasTransparency;
    uint32_t key = 0;
    if (t.depth == 16) {
        std::vector<uint32_t> converted(count);
        bool found = false;
        // The first candidate for the key is the converted colour of the first pixel below alpha
        // 255. Without such a pixel the key stays 0, and an opaque black pixel counts as a
        // collision like any other.
        for (int i = 0; i < count; ++i) {
            converted[i] = convert(pixels[i]) & 0xFFFF;
            if (!found && (pixels[i] >> 24) < 255) {
                key = converted[i];
                found = true;
            }
        }
        if (keyed) {
            // Conversion drops low bits, so an opaque pixel can land on the key although its ARGB
            // colour differs: with 5 bits, blue 1 and blue 2 both become 0. Such a pixel would
            // turn transparent.
            bool collides = false;
            for (int i = 0; i < count && !collides; ++i)
                collides = (pixels[i] >> 24) == 255 && converted[i] == key;
            if (collides) {
                std::vector<bool> used(65536, false);
                // Pixels of alpha 0 do not reserve their colour, since they are written as the key
                // anyway.
                for (int i = 0; i < count; ++i)
                    if ((pixels[i] >> 24) >= 1)
                        used[converted[i]] = true;
                // The lowest free colour of the highest block of 32 that has one.
                for (int block = 65536 - 32; block >= 0; block -= 32) {
                    // The first block starts at 65504, so when nothing from there up is in use the
                    // key is 65504, not 65535.
                    int free = -1;
                    for (int c = block; c < block + 32 && free < 0; ++c)
                        if (!used[c])
                            free = c;
                    if (free >= 0) {
                        key = static_cast<uint32_t>(free);
                        break;
                    }
                }
            }
        }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int i = y * width + x;
                t.Set(x, y, keyed && (pixels[i] >> 24) < 255 ? key : converted[i]);
            }
    } else {
        // Same choice of key as for 16 bits, but made on the picture's own colours, with the alpha
        // byte masked out of the comparisons.
        for (int i = 0; i < count; ++i)
            if ((pixels[i] >> 24) < 255) {
                key = pixels[i];
                break;
            }
        if (keyed) {
            bool collides = false;
            for (int i = 0; i < count && !collides; ++i)
                collides = (pixels[i] >> 24) == 255 && (pixels[i] & 0xFFFFFF) == (key & 0xFFFFFF);
            if (collides) {
                // The table of 2^24 flags is built just when there is a collision. The search
                // takes the lowest free colour: if 0x000000 and 0x000001 are in use and 0x000002
                // is not, the key becomes 0x000002.
                std::vector<bool> used(1u << 24, false);
                for (int i = 0; i < count; ++i)
                    if ((pixels[i] >> 24) >= 1)
                        used[pixels[i] & 0xFFFFFF] = true;
                uint32_t c = 0;
                while (c < (1u << 24) && used[c])
                    ++c;
                key = c & 0xFFFFFF;
            }
        }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint32_t p = pixels[y * width + x];
                t.Set(x, y, keyed && (p >> 24) < 255 ? key : convert(p));
            }
    }
    // A picture without transparency clears a key left on the surface, so that none of its pixels
    // count as holes. With withKey false the surface keeps the key it has.
    if (keyed)
        surface->SetColorKey(key);
    else if (withKey)
        surface->ClearColorKey();
}

void DDImage::ReadBackInto(uint32_t* out) {
    Target t(lockedDesc);
    if (!t.Valid())
        return;
    // Just the part that image and surface share is written, with rows spaced by the image's
    // width. GetBits zeroes the buffer first, so the remainder is defined.
    const int w = std::min(width, t.width);
    const int h = std::min(height, t.height);
    // Pixels of the colour key were transparent: they read back with alpha 0, so
    // that a picture kept only in a keyed surface keeps its holes.
    uint32_t key = 0;
    const bool keyed = surface->GetColorKey(key);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t p = t.Get(x, y);
            uint32_t argb = keyed && p == key ? 0u : 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                const SurfacePixels::Channel& ch = t.channel[c];
                // Narrow channels are shifted up and their low bits stay 0: a 5-bit red of 31
                // becomes 31 << 3 = 248, not 255. The last shift puts red at bit 16, green at 8
                // and blue at 0.
                argb |= ((((p & ch.mask) >> ch.shift) << (8 - ch.bits)) & 0xFF) << (16 - 8 * c);
            }
            out[y * width + x] = argb;
        }
}

uint32_t* DDImage::GetBits() {
    // An adopted surface is the only truth: it is read afresh each time.
    if (bits && !(externalSurface && surface))
        return bits;
    if (!surface)
        return MemoryImage::GetBits();
    if (D3DInterface* renderer = Renderer3D()) {
        // The frame lives in the renderer's drawing target.
        if (!bits)
            AllocatePixels();
        // The buffer is laid out for this image's size, so a frame of another size is not read
        // into it. That case and a failed read both give zeros.
        if (width != renderer->width || height != renderer->height || !renderer->ReadFrame(bits))
            std::fill(bits, bits + PixelCount(), 0u);
        return bits;
    }
    // Pixels can be present here just for an adopted surface, because the first test returned them
    // otherwise. If the surface cannot be read, those older pixels are returned as they are.
    if (lockForbidden || !LockSurface()) {
        // Nothing can be read: the callers still get pixels (zeros) to work on.
        if (!bits) {
            AllocatePixels();
            std::fill(bits, bits + PixelCount(), 0u);
        }
        return bits;
    }
    if (!bits)
        AllocatePixels();
    std::fill(bits, bits + PixelCount(), 0u);
    ReadBackInto(bits);
    UnlockSurface();
    return bits;
}

void DDImage::PurgeBits() {
    if (externalSurface)
        return;
    // Remembered so that ReInit can repeat the purge.
    purgeWanted = true;
    CommitBits();
    // On a 3-D display the picture is first brought back from the surface into memory, and the
    // base class then does the purge.
    if (display && display->is3D) {
        if (surface) {
            GetBits();
            ReleaseSurface();
        }
        MemoryImage::PurgeBits();
        return;
    }
    // The surface now holds the picture, so the copies in memory can go. A later GetBits reads it
    // back, with the holes restored from the colour key; on a 16-bit surface the low colour bits
    // are lost.
    if (surfaceWanted && GenerateSurface()) {
        ReleaseBits();
        colorIndices.reset();
        palette.reset();
        return;
    }
    MemoryImage::PurgeBits();
}

void DDImage::ReInit() {
    // The surface comes last because the two steps before it can drop it: Palletize does so on
    // success, and PurgeBits does so on a 3-D display.
    if (palettizeWanted)
        Palletize();
    if (purgeWanted)
        PurgeBits();
    if (surfaceWanted)
        GenerateSurface();
}

void DDImage::BitsChanged() {
    MemoryImage::BitsChanged();
    if (!surface)
        return;
    if (externalSurface) {
        // An adopted surface stays bound: the changed pixels go back into it.
        if (bits && LockSurface()) {
            // The pixels go in as plain colours, transparent ones too, and the surface's own
            // colour key is left alone.
            WritePictureToSurface(bits, false);
            UnlockSurface();
        }
        return;
    }
    // The surface shows the old pixels, so it is dropped without being read back; GenerateSurface
    // makes a new one when it is next asked for.
    DropSurface();
}

// Does nothing while a surface exists, so the drawing methods can call it without testing for one.
void DDImage::CommitBits() {
    if (!surface)
        MemoryImage::CommitBits();
}

void DDImage::DeleteNativeData() {
    if (externalSurface)
        return;
    // The picture must be in memory as pixels or palette indices before the other forms made from
    // it are thrown away.
    if (!bits && !colorIndices)
        GetBits();
    nativeData.reset();
    rlAdditiveData.reset();
    ReleaseSurface();
}

void DDImage::DeleteExtraBuffers() {
    if (externalSurface)
        return;
    DeleteSWBuffers();
    Delete3DBuffers();
    ReleaseSurface();
}

bool DDImage::Palletize() {
    if (!MemoryImage::Palletize())
        return false;
    // The palette and its indices hold the picture after a successful conversion, so the surface
    // can go unread.
    DropSurface();
    return true;
}

void DDImage::Create(int newWidth, int newHeight) {
    ReleaseBits();
    palette.reset();
    colorIndices.reset();
    width = std::max(newWidth, 0);
    height = std::max(newHeight, 0);
    // The pixels were released above, so this writes nothing into an adopted surface; a surface of
    // the image's own is dropped here.
    BitsChanged();
    if (externalSurface && surface) {
        // The adopted surface no longer describes this image.
        DropSurface();
        externalSurface = false;
    }
}

// --- Dispatch --------------------------------------------------------------------

bool DDImage::Is3DDrawSurface() const {
    // True for an image whose surface is the 3-D display's current drawing target. The drawing
    // methods ask this through Renderer3D and hand their work to the renderer when it gives one.
    return display && display->is3D && surface && surface.get() == display->GetDrawSurface();
}

D3DInterface* DDImage::Renderer3D() const {
    return Is3DDrawSurface() ? display->GetRenderer3D() : nullptr;
}

// Decides between the memory pixels and the surface for drawings the renderer does not take. The
// surface is chosen for an opaque picture on a display without 3-D, or for an opaque one that has
// a surface and no display.
bool DDImage::MemoryCondition() const {
    // Without a display and a surface the image is a plain memory image.
    return hasTransparency || hasAlpha || (display && display->is3D) || (!display && !surface);
}

// Copies a rectangle between the surface and tightly packed rows of rect.width pixels. A non-null
// in makes it a write, otherwise the rows go to out. Changed is set to true when a row differed
// and is not reset here, so the caller starts it at false.
bool DDImage::CopySurfaceRows(const Rect& rect, uint32_t* out, const uint32_t* in, bool* changed) {
    if ((!out && !in) || lockForbidden || rect.width <= 0 || rect.height <= 0)
        return false;
    SurfacePixels::SurfaceLock lock(*this);
    if (!lock.Valid())
        return false;
    const SurfacePixels::Target t = lock.Get();
    // The widths are compared by subtraction because rect.x + rect.width could overflow an int.
    // Everything is checked before the first row, so a refused rectangle copies nothing.
    if (t.depth != 32 || rect.x < 0 || rect.y < 0 || rect.width > t.width - rect.x ||
        rect.height > t.height - rect.y)
        return false;
    const size_t bytes = static_cast<size_t>(rect.width) * 4;
    for (int row = 0; row < rect.height; ++row) {
        uint8_t* surfaceRow = t.Row(rect.y + row) + static_cast<size_t>(rect.x) * 4;
        const size_t offset = static_cast<size_t>(row) * rect.width;
        // A row that holds these pixels already is only read, so that putting
        // back what the image holds leaves its change count as it is.
        if (!in) {
            std::memcpy(out + offset, surfaceRow, bytes);
        } else if (PixelOps::CopyRowIfDiffers(reinterpret_cast<uint32_t*>(surfaceRow), in + offset,
                                              rect.width)) {
            if (changed)
                *changed = true;
        }
    }
    return true;
}

bool DDImage::CopyPixelsOut(const Rect& rect, uint32_t* out) {
    if (Is3DDrawSurface() || (display && display->is3D))
        return false;
    // Opaque pictures are served from the surface. The line below lets the base class answer just
    // for an image with neither display nor surface; a transparent picture on a display gets
    // false.
    if (!MemoryCondition())
        return out && CopySurfaceRows(rect, out, nullptr, nullptr);
    return !display && !surface && MemoryImage::CopyPixelsOut(rect, out);
}

bool DDImage::CopyPixelsIn(const Rect& rect, const uint32_t* in) {
    if (Is3DDrawSurface() || (display && display->is3D))
        return false;
    if (!MemoryCondition()) {
        bool changed = false;
        if (!in || !CopySurfaceRows(rect, nullptr, in, &changed))
            return false;
        // Writing back the same pixels leaves the derived data and the change count as they were.
        if (changed)
            DeleteDerivedData();
        return true;
    }
    return !display && !surface && MemoryImage::CopyPixelsIn(rect, in);
}

bool DDImage::IsCursorImage() const {
    // The display's two cursor-area images are the only ones that draw into the
    // 36 x 39 areas; they are told apart by their adopted surfaces.
    return externalSurface && width == DDInterface::CursorAreaWidth &&
           height == DDInterface::CursorAreaHeight;
}

bool DDImage::PolyFill(const Point* vertices, int count, const Rect& clip, const Color& color, int drawMode,
                       int offsetX, int offsetY, bool) {
    // Polygons are filled only by the 3-D renderer; elsewhere the caller falls back
    // to spans.
    D3DInterface* renderer = Renderer3D();
    if (!renderer)
        return false;
    renderer->FillPoly(vertices, count, &clip, color, drawMode, offsetX, offsetY);
    return true;
}

void DDImage::FillRect(const Rect& rect, const Color& color, int drawMode) {
    if (D3DInterface* renderer = Renderer3D()) {
        renderer->FillRect(rect, color, drawMode);
        return;
    }
    // The renderer was asked first; what remains goes to memory or to the surface. On the surface
    // a draw mode other than Normal and Additive fills nothing, yet the derived data is still
    // dropped.
    CommitBits();
    if (MemoryCondition()) {
        MemoryImage::FillRect(rect, color, drawMode);
        return;
    }
    if (drawMode == DrawMode::Normal)
        NormalFillRectSurface(rect, color);
    else if (drawMode == DrawMode::Additive)
        AdditiveFillRectSurface(rect, color);
    DeleteDerivedData();
}

namespace {

// A horizontal or vertical line as the rectangle of its pixels; false otherwise.
bool AxisLineRect(double x1, double y1, double x2, double y2, Rect& rect) {
    using PixelOps::ClampToInt;
    // Both end pixels belong to the line, hence the + 1: from (2, 3) to (5, 3) gives left 2, width
    // 5 - 2 + 1 = 4 and height 1. A single point gives 1 x 1.
    if (y1 == y2) {
        int left = ClampToInt(std::min(x1, x2));
        rect = Rect(left, ClampToInt(y1), ClampToInt(std::max(x1, x2)) - left + 1, ClampToInt(y2 - y1 + 1));
        return true;
    }
    // The ends may come in either order: (4, 9) to (4, 6) gives top 6, height 9 - 6 + 1 = 4 and
    // width 1.
    if (x1 == x2) {
        int top = ClampToInt(std::min(y1, y2));
        rect = Rect(ClampToInt(x1), top, ClampToInt(x2 - x1 + 1), ClampToInt(std::max(y1, y2)) - top + 1);
        return true;
    }
    return false;
}

} // namespace

void DDImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
    DrawLineThrough(x1, y1, x2, y2, color, drawMode, &DDImage::NormalDrawLineSurface,
                    &DDImage::AdditiveDrawLineSurface);
}

void DDImage::DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) {
    DrawLineThrough(x1, y1, x2, y2, color, drawMode, &DDImage::DrawLineAASurface,
                    &DDImage::AdditiveDrawLineAASurface);
}

// Shared path of DrawLine and DrawLineAA, which differ just in the two surface routines they pass
// in. The renderer and the memory image get the same call for both.
void DDImage::DrawLineThrough(double x1, double y1, double x2, double y2, const Color& color, int drawMode,
                              SurfaceLine normal, SurfaceLine additive) {
    if (D3DInterface* renderer = Renderer3D()) {
        renderer->DrawLine(x1, y1, x2, y2, color, drawMode);
        return;
    }
    // Both kinds of line land in memory as plain lines.
    if (MemoryCondition()) {
        MemoryImage::DrawLine(x1, y1, x2, y2, color, drawMode);
        return;
    }
    Rect rect;
    // Horizontal and vertical lines become rectangles for both kinds of line. FillRect drops the
    // derived data itself, hence the return.
    if (AxisLineRect(x1, y1, x2, y2, rect)) {
        FillRect(rect, color, drawMode);
        return;
    }
    CommitBits();
    if (drawMode == DrawMode::Normal)
        (this->*normal)(x1, y1, x2, y2, color);
    else if (drawMode == DrawMode::Additive)
        (this->*additive)(x1, y1, x2, y2, color);
    DeleteDerivedData();
}

void DDImage::FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                        const uint8_t* coverage, int coverageX, int coverageY,
                                        int coveragePitch, int coverageHeight) {
    if (count <= 0)
        return;
    // The renderer does not take spans with coverage directly here, so they go through an image.
    if (Renderer3D()) {
        FillScanLinesThroughImage(spans, count, color, drawMode, coverage, coverageX, coverageY,
                                  coveragePitch, coverageHeight);
        return;
    }
    // This is narrower than MemoryCondition: an image with a display takes the surface routine
    // even if it is transparent or the display is 3-D.
    if (!display && !surface) {
        MemoryImage::FillScanLinesWithCoverage(spans, count, color, drawMode, coverage, coverageX, coverageY,
                                               coveragePitch, coverageHeight);
        return;
    }
    FillScanLinesSurface(spans, count, color, coverage, coverageX, coverageY, coveragePitch, coverageHeight);
}

void DDImage::Blt(Image* source, int x, int y, const Rect& sourceRect, const Color& color, int drawMode) {
    if (source)
        source->drawn = true;
    CommitBits();
    if (D3DInterface* renderer = Renderer3D()) {
        renderer->Blt(dynamic_cast<MemoryImage*>(source), static_cast<float>(x), static_cast<float>(y),
                      sourceRect, color, drawMode, false);
        return;
    }
    bool is3D = display && display->is3D;
    // This is MemoryCondition with one exception: on a 3-D display the cursor-area images still
    // draw on their adopted surfaces. In memory, draw modes other than Normal and Additive draw
    // nothing.
    if (hasAlpha || hasTransparency || (is3D && !IsCursorImage()) || (!display && !surface)) {
        if (drawMode == DrawMode::Normal || drawMode == DrawMode::Additive)
            MemoryImage::Blt(source, x, y, sourceRect, color, drawMode);
        return;
    }
    if (drawMode == DrawMode::Normal)
        NormalBltSurface(source, x, y, sourceRect, color);
    else if (drawMode == DrawMode::Additive)
        AdditiveBltSurface(source, x, y, sourceRect, color);
    DeleteDerivedData();
}

void DDImage::BltF(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                   const Color& color, int drawMode) {
    if (D3DInterface* renderer = Renderer3D()) {
        auto* picture = dynamic_cast<MemoryImage*>(source);
        const FRect whole(x, y, static_cast<float>(sourceRect.width), static_cast<float>(sourceRect.height));
        const FRect visible = FRect(static_cast<float>(clip.x), static_cast<float>(clip.y),
                                    static_cast<float>(clip.width), static_cast<float>(clip.height))
                                  .Intersection(whole);
        // An intersection of full size means the clip cuts nothing, so the plain blit will do. A
        // 64 x 64 picture at x = -10 with a clip starting at 0 has a visible width of 54 and takes
        // the clipped call; with nothing visible no call is made.
        if (visible.width == whole.width && visible.height == whole.height)
            renderer->Blt(picture, x, y, sourceRect, color, drawMode, true);
        else if (visible.width > 0 && visible.height > 0)
            renderer->BltClipF(picture, x, y, sourceRect, clip, color, drawMode);
        return;
    }
    // Without the renderer a fractional position is handled as a rotation by angle 0.
    BltRotated(source, x, y, sourceRect, clip, color, drawMode, 0.0, 0, 0);
}

void DDImage::BltRotated(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                         const Color& color, int drawMode, double angle, float centerX, float centerY) {
    // With locking forbidden the whole call is skipped, the renderer's path included.
    if (lockForbidden)
        return;
    CommitBits();
    if (D3DInterface* renderer = Renderer3D()) {
        renderer->BltRotated(dynamic_cast<MemoryImage*>(source), x, y, clip, color, drawMode, angle, centerX,
                             centerY, sourceRect);
        return;
    }
    if (MemoryCondition()) {
        MemoryImage::BltRotated(source, x, y, sourceRect, clip, color, drawMode, angle, centerX, centerY);
        return;
    }
    BltRotatedSurface(source, x, y, sourceRect, clip, color, drawMode, angle, centerX, centerY);
}

void DDImage::StretchBlt(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                         const Color& color, int drawMode, bool fastStretch) {
    CommitBits();
    if (D3DInterface* renderer = Renderer3D()) {
        renderer->StretchBlt(dynamic_cast<MemoryImage*>(source), destRect, sourceRect, clip, color, drawMode,
                             fastStretch, false);
        return;
    }
    // Just the smooth stretch can go to memory; a fast one uses the surface routine below whatever
    // the picture's transparency.
    if (!fastStretch && MemoryCondition()) {
        MemoryImage::StretchBlt(source, destRect, sourceRect, clip, color, drawMode, false);
        return;
    }
    if (source)
        source->drawn = true;
    if (fastStretch) {
        StretchBltSurface(source, destRect, sourceRect, clip, color, drawMode, false);
        return;
    }
    // A smooth stretch into a picture of the part on the image, then a blit of
    // what the clip lets show of it with the colour and draw mode: the pixels
    // follow from the stretch's place on the image, never from the clip. A
    // stretch wholly on the image of a picture drawn at this size before blits
    // the picture kept from then.
    Rect whole;
    FRect area;
    // Whole becomes the part of destRect that lies on the image. A false result means there is
    // nothing to draw.
    if (!GetStretchSourceRect(destRect, sourceRect, Rect(0, 0, width, height), whole, area))
        return;
    const Rect visible = IntersectRects(whole, clip);
    if (visible.IsEmpty())
        return;
    // The visible part measured from the corner of the stretched picture. On a 640 x 480 image, a
    // destination of (600, 10, 100, 50) gives whole (600, 10, 40, 50); a clip of (620, 0, 20, 480)
    // leaves visible (620, 10, 20, 50) and shown (20, 0, 20, 50).
    const Rect shown(visible.x - whole.x, visible.y - whole.y, visible.width, visible.height);
    auto* picture = dynamic_cast<MemoryImage*>(source);
    // A kept picture holds the complete stretch, so it fits just when no part of the destination
    // falls off the image. Without one the stretch is worked out below.
    if (picture && whole == destRect) {
        if (MemoryImage* stretched = FindStretchedPicture(*picture, sourceRect, whole.width, whole.height)) {
            Blt(stretched, visible.x, visible.y, shown, color, drawMode);
            return;
        }
    }
    MemoryImage temporary;
    temporary.Create(whole.width, whole.height);
    // The full destination is kept, moved so that whole starts at 0, which leaves the scale
    // unchanged. A destination at x = -20 gives a placed.x of -20, and the temporary cuts off the
    // first 20 columns.
    Rect placed(destRect.x - whole.x, destRect.y - whole.y, destRect.width, destRect.height);
    // White and Normal leave the colours as they are; the caller's colour and draw mode are
    // applied once, in the blit that follows.
    temporary.StretchBlt(source, placed, sourceRect, Rect(0, 0, whole.width, whole.height), ColorWhite,
                         DrawMode::Normal, false);
    Blt(&temporary, visible.x, visible.y, shown, color, drawMode);
}

void DDImage::StretchBltMirror(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                               const Color& color, int drawMode, bool fastStretch) {
    if (source)
        source->drawn = true;
    CommitBits();
    if (D3DInterface* renderer = Renderer3D()) {
        renderer->StretchBlt(dynamic_cast<MemoryImage*>(source), destRect, sourceRect, clip, color, drawMode,
                             fastStretch, true);
        return;
    }
    // There is no memory branch here: without the renderer a mirrored stretch uses the surface
    // routine for transparent pictures too.
    StretchBltSurface(source, destRect, sourceRect, clip, color, drawMode, true);
}

void DDImage::BltMirror(Image* source, int x, int y, const Rect& sourceRect, const Color& color,
                        int drawMode) {
    if (source)
        source->drawn = true;
    CommitBits();
    if (D3DInterface* renderer = Renderer3D()) {
        renderer->BltMirror(dynamic_cast<MemoryImage*>(source), static_cast<float>(x), static_cast<float>(y),
                            sourceRect, color, drawMode, false);
        return;
    }
    // As in the mirrored stretch, memory is not considered; the surface routines serve whatever
    // the renderer does not take.
    if (drawMode == DrawMode::Normal)
        NormalBltMirrorSurface(source, x, y, sourceRect, color);
    else if (drawMode == DrawMode::Additive)
        AdditiveBltMirrorSurface(source, x, y, sourceRect, color);
    DeleteDerivedData();
}

bool DDImage::SurfaceCopy(DDImage* source, const Platform::SurfaceRect& dest,
                          const Platform::SurfaceRect& sourceRect, bool& relockFailed) {
    relockFailed = false;
    Platform::Surface* from = source->GetSurface();
    Platform::Surface* to = GetSurface();
    // GetSurface may have made either surface just now. A source that is locked is refused, while
    // a lock on this image is lifted for the copy and taken again.
    if (!from || !to || source->lockCount > 0)
        return false;
    bool wasLocked = lockCount > 0;
    if (wasLocked)
        surface->Unlock();
    // With KeySource, source pixels in the colour key are skipped, so the holes of the picture let
    // the destination show through.
    unsigned flags = source->HasTransparency() ? Platform::BltFlags::KeySource : Platform::BltFlags::None;
    uint32_t result = to->Blt(&dest, from, &sourceRect, flags);
    // Locking again refills lockedDesc, so row pointers taken before the call must not be used
    // afterwards. The return value speaks of the copy alone: it can be true while relockFailed is
    // set, and then the caller's lock no longer exists.
    if (wasLocked && surface->Lock(lockedDesc) != DD_OK) {
        // The lock is lost: the count goes with it.
        relockFailed = true;
        lockCount = 0;
    }
    return result == DD_OK;
}

// Reads lockedDesc, so the answer belongs to the latest lock. Any 32-bit format counts as 0x888 by
// its depth alone, while 16-bit formats must match exactly; 0 stands for every other format.
int DDImage::SurfaceFormatCode() const {
    const Platform::PixelFormat& f = lockedDesc.format;
    if (f.bitDepth == 32)
        return 0x888;
    if (f == Platform::PixelFormat::Rgb565())
        return 0x565;
    if (f == Platform::PixelFormat::Rgb555())
        return 0x555;
    return 0;
}

} // namespace Kit
