#pragma once
#include "Framework/Graphics/Image.h"
#include "Framework/Graphics/NativeDisplay.h"
#include "Framework/Util/PixelPool.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Kit {

class ImageHost;
class MemoryImage;
struct FRect;

// The 3-D renderer's copy of an image in its textures. The renderer owns it and
// keeps a list of the images it holds copies of; whichever way an image goes, its
// copy is told, so that the renderer never keeps an image it lost.
class TextureCopy {
public:
    // Drops the copy: the renderer forgets the image and clears its textureData.
    virtual void DropTextures(MemoryImage& image) = 0;
    // The image's pixels read back from the textures; false when they are stale.
    virtual bool CopyTexturesToBits(const MemoryImage& image, uint32_t* bits) = 0;

protected:
    ~TextureCopy() = default;
};

// Written after the last pixel each time a pixel array is allocated or copied.
constexpr uint32_t GuardWord = ImageLib::Image::kGuardWord;

// An image whose pixels live in memory as 32-bit ARGB words, with derived forms
// built on demand and cached until the pixels change: a 256-colour palette with an
// index byte per pixel, a premultiplied copy in the display's format (the native
// data) and two run-length tables for the blitters. At any moment the pixels exist
// as ARGB bits, as palette plus indices, or as native data (or textures); whatever
// needs the ARGB bits rebuilds them.
//
// One thread at a time per image: the caches are built lazily by whoever draws.
class MemoryImage : public Image {
public:
    MemoryImage();
    // A null host means the default host (GetDefaultImageHost) at each use.
    explicit MemoryImage(ImageHost* host);
    MemoryImage(const MemoryImage& other);
    ~MemoryImage() override;
    MemoryImage& operator=(const MemoryImage&) = delete;

    // Always the ARGB bits, rebuilt from the palette, the native data or the
    // textures when missing (zeroed when no form exists).
    uint32_t* GetBits() override;
    bool CopyPixelsOut(const Rect& rect, uint32_t* out) override;
    bool CopyPixelsIn(const Rect& rect, const uint32_t* in) override;

    // --- Drawing (software) ------------------------------------------------------
    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    void ClearRect(const Rect& rect) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                   const uint8_t* coverage, int coverageX, int coverageY, int coveragePitch,
                                   int reserved) override;
    void Blt(Image* source, int x, int y, const Rect& sourceRect, const Color& color, int drawMode) override;
    void BltF(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip, const Color& color,
              int drawMode) override;
    void BltRotated(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                    const Color& color, int drawMode, double angle, float centerX, float centerY) override;
    void StretchBlt(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                    const Color& color, int drawMode, bool fastStretch) override;
    void BltMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip,
                   const Color& color, int drawMode, const Rect& sourceRect, bool linearBlend) override;
    void BltTrianglesTex(Image* texture, const Triangle* triangles, int count, const Rect& clip,
                         const Color& color, int drawMode, float offsetX, float offsetY,
                         bool linearBlend) override;

    // The visible part of a stretch: visible = dest intersected with clip, and the float source
    // rectangle that maps onto it. False when nothing is to be drawn. The mirrored
    // form measures the source offset from the right edge.
    static bool GetStretchSourceRect(const Rect& dest, const Rect& source, const Rect& clip, Rect& visible,
                                     FRect& sourceArea);
    static bool GetMirrorStretchSourceRect(const Rect& dest, const Rect& source, const Rect& clip,
                                           Rect& visible, FRect& sourceArea);

    // --- Derived forms -----------------------------------------------------------
    // Premultiplied copy in the display's format (null display: 32-bit 8888);
    // 256 words in palette form, else one word per pixel. Asked for another format
    // than the copy was made in, it is made again.
    virtual uint32_t* GetNativeAlphaData(const NativeDisplay* display);
    // A copy of this many bytes or more holds a frame up (0.3 ms or more with its
    // pages written for the first time): a loader makes such copies ahead where it
    // can. Smaller ones are left to the first draw, so that no copy is made of a
    // picture that is never drawn (the many small ones of a day cost little each).
    static constexpr size_t LargeNativeCopyBytes = size_t{512} << 10;
    // The copies of LargeNativeCopyBytes or more that GetNativeAlphaData has made
    // on the calling thread so far.
    static uint64_t LargeNativeCopiesMadeOnThisThread();

    // A copy in the display's format made apart from the image, so that a thread
    // other than the one that draws may make it (the loading thread, behind the
    // loading fade) and the drawing thread install it (AdoptNativeCopy).
    struct PreparedNativeCopy {
        PixelArray<uint32_t> words;
        NativeDisplay format;
        int changeCount = 0;
        bool fromPalette = false;
    };
    // Reads the ARGB bits or the palette only, and changes nothing; empty when the
    // image has neither (its pixels live in another form).
    PreparedNativeCopy PrepareNativeCopy(const NativeDisplay* display) const;
    // The copy of `count` ARGB pixels that are to be an image's, made before the
    // image has them (a movie's frame, on the thread that draws it); its change
    // count is the caller's to set.
    static PreparedNativeCopy PrepareNativeCopyOf(const uint32_t* pixels, int count,
                                                  const NativeDisplay* display);
    // Installs a prepared copy when the image still wants it: no copy made in the
    // meantime, the pixels unchanged since, in the same form. False (the copy
    // dropped) otherwise.
    bool AdoptNativeCopy(PreparedNativeCopy&& copy);
    // Per pixel, the pixels left in its run of one alpha class (0, 255, other)
    // within its row, capped at 255.
    virtual uint8_t* GetRLAlphaData();
    // The same for the classes "colour of the native word zero / not zero".
    virtual uint8_t* GetRLAdditiveData(const NativeDisplay* display);
    // Drops the pixels, keeping the native data (or, in 3-D, the textures).
    virtual void PurgeBits();
    virtual void DeleteSWBuffers();
    virtual void Delete3DBuffers();
    virtual void DeleteExtraBuffers();
    // Palettizes and purges again what was wanted before.
    virtual void ReInit();
    // After every change of the pixels: change count + 1, flags due, caches dropped.
    virtual void BitsChanged();
    // Makes the pixels at these indices fully transparent, their colour kept, as a
    // change of the pixels; their copy in the display's format, when there is
    // one, is changed in place rather than dropped (a dissolve clears a few
    // thousand pixels of a window-sized picture a frame, and making its 3 MiB
    // copy again each frame would cost more than drawing it). Indices outside
    // the picture are passed over.
    void ClearAlphaOf(const int* indices, size_t count);
    // Recomputes the transparency flags when they are due and not forced.
    virtual void CommitBits();
    virtual void DeleteNativeData();
    virtual void Clear();
    virtual void SetBits(const uint32_t* pixels, int width, int height, bool commit = true);
    // As SetBits with the pixels of a picture just read, taken over rather than
    // copied (their block has the same layout: the pixels and the guard word);
    // decoded is left empty. Not committed.
    void TakeBits(ImageLib::Image& decoded);
    virtual void Create(int width, int height);
    // Fixes the two flags; CommitBits leaves them as set from now on.
    virtual void SetImageMode(bool hasTransparency, bool hasAlpha);
    virtual void SetPaletteBlitHint(bool hint);
    // Turns the image into palette form; false (and unchanged) above 256 colours.
    virtual bool Palletize();

    // --- State -------------------------------------------------------------------
    bool HasTransparency() const { return hasTransparency; }
    bool HasAlpha() const { return hasAlpha; }
    bool IsForcedMode() const { return forcedMode; }
    bool IsPalettized() const { return palette != nullptr; }
    bool GetPaletteBlitHint() const { return paletteBlitHint; }
    // The pixels are to be dropped once another copy holds the picture.
    bool IsPurgeWanted() const { return purgeWanted; }
    int GetChangeCount() const { return changeCount; }
    // Tells images apart for the life of the process: no two images, a copy
    // included, share one, even when one is made where another was freed.
    uint64_t GetSerial() const { return serial; }
    const uint32_t* GetPalette() const { return palette.get(); }
    const uint8_t* GetColorIndices() const { return colorIndices.get(); }
    bool HasBits() const { return bits != nullptr; }
    bool HasNativeData() const { return nativeData != nullptr; }
    // The bytes of the pixel forms held now (the ARGB bits, the palette and its
    // indices, the native data, the run-length tables); not a renderer's textures.
    size_t HeldBytes() const;
    // The given host, else whichever default host is installed at the time of use
    // (so an image may outlive the application that was the host at its creation).
    ImageHost* GetHost() const;

    // Makes the ARGB bits or the palette form available for reading.
    void EnsureReadable();

    int textureHints = 0;               // load options for the texture format (1, 4, 8)
    TextureCopy* textureData = nullptr; // the 3-D back end's copy; not owned here

protected:
    static uint64_t NextSerial();
    // Change count + 1, wrapping round rather than overflowing (the screen's image
    // counts every blit onto it).
    void CountChange() { changeCount = static_cast<int>(static_cast<unsigned>(changeCount) + 1u); }
    int PixelCount() const { return width > 0 && height > 0 ? width * height : 0; }
    uint32_t* AllocatePixels(); // width x height + guard, uninitialised pixels
    void ReleaseBits();         // the pixels only; the size stays
    // ARGB pixels from whichever form exists, into PixelCount() words.
    void BuildBitsInto(uint32_t* out) const;
    PixelArray<uint8_t> BuildRunLengths(bool additive, const NativeDisplay* display);
    static bool StretchSourceRect(const Rect& dest, const Rect& source, const Rect& clip, Rect& visible,
                                  FRect& sourceArea, bool mirrored);
    // The pixel-format code the triangle rasterizer draws this image in.
    int RasterizerFormat() const;

    int changeCount = 0;
    const uint64_t serial = NextSerial();
    std::unique_ptr<uint32_t[]> palette;
    PixelArray<uint8_t> colorIndices;
    bool forcedMode = false;
    bool hasTransparency = false;
    bool hasAlpha = false;
    bool paletteBlitHint = false;
    bool purgeWanted = false;
    bool palettizeWanted = false;
    PixelArray<uint32_t> nativeData;
    NativeDisplay nativeFormat; // the format nativeData is in
    PixelArray<uint8_t> rlAlphaData;
    PixelArray<uint8_t> rlAdditiveData;
    bool alphaDirty = false;
    ImageHost* host = nullptr; // null: the default host
};

// Colours get indices 0, 1, 2, ... in the order they first appear; exact 32-bit
// equality decides. Fails at the 257th colour. An empty picture succeeds.
bool BuildPalette(const uint32_t* pixels, int count, uint8_t* indices, uint32_t* palette);

} // namespace Kit
