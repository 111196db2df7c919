#pragma once
// An image that can also live in a display surface in the display's 16- or 32-bit
// format. Every drawing operation picks, per call, where it lands: the ARGB bits
// (the MemoryImage routines) when the image has transparency or alpha, else the
// locked surface memory (the routines of this class), or a surface-to-surface
// copy for plain and colour-keyed copies and fast stretches.
//
// Every routine that writes into the surface keeps its writes inside the surface
// and its reads inside the source, whatever it is given.
#include "Framework/Graphics/MemoryImage.h"
#include "Platform/Surface.h"

namespace Kit {

class D3DInterface;
class DDInterface;

class DDImage : public MemoryImage {
public:
    // On the display of the default image host (none when it has none).
    DDImage();
    explicit DDImage(DDInterface* display);
    ~DDImage() override;
    DDImage& operator=(const DDImage&) = delete;
    DDImage(const DDImage&) = delete;

    // --- Surface life ------------------------------------------------------------
    // Makes the surface from the picture when there is none; true when there is one
    // afterwards. Images with alpha levels get none.
    bool GenerateSurface();
    void EnsureSurface() { GenerateSurface(); }
    // The surface, made first when missing; null when that fails.
    Platform::Surface* GetSurface();
    bool HasSurface() const { return surface != nullptr; }
    // Nested: only the first lock locks the surface, only the last unlock unlocks.
    bool LockSurface();
    bool UnlockSurface();
    // Adopts a surface made elsewhere (the screen and the cursor areas).
    void SetSurface(const Platform::SurfacePtr& newSurface);
    // Gives the surface up; it is read back first when it is the only copy.
    void ReleaseSurface();
    void SetVideoMemory(bool on);
    // After drawing on the surface: change count + 1, the cached forms built from
    // the picture dropped.
    void DeleteDerivedData();
    const Platform::SurfaceDesc& GetLockedDesc() const { return lockedDesc; }
    int GetLockCount() const { return lockCount; }
    DDInterface* GetDisplayObject() const { return display; }

    // --- MemoryImage -------------------------------------------------------------
    uint32_t* GetBits() override;
    // Through the surface when the image draws on it (32 bits a pixel only), as a
    // memory image when it draws in memory; never on the 3-D draw surface.
    bool CopyPixelsOut(const Rect& rect, uint32_t* out) override;
    bool CopyPixelsIn(const Rect& rect, const uint32_t* in) override;
    void PurgeBits() override;
    void DeleteExtraBuffers() override;
    void ReInit() override;
    void BitsChanged() override;
    void CommitBits() override;
    void DeleteNativeData() override;
    void Create(int width, int height) override;
    bool Palletize() override;

    // --- Drawing dispatch ----------------------------------------------------------
    bool PolyFill(const Point* vertices, int count, const Rect& clip, const Color& color, int drawMode,
                  int offsetX, int offsetY, bool convex) override;
    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode) override;
    void FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                   const uint8_t* coverage, int coverageX, int coverageY, int coveragePitch,
                                   int coverageHeight) override;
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
    void BltMirror(Image* source, int x, int y, const Rect& sourceRect, const Color& color,
                   int drawMode) override;
    void StretchBltMirror(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                          const Color& color, int drawMode, bool fastStretch) override;
    bool IsDisplaySurface() const override { return true; }
    // The display renders in 3-D and this image's surface is its draw surface.
    bool Is3DDrawSurface() const override;

    // --- Locked-surface routines ---------------------------------------------------
    virtual void NormalFillRectSurface(const Rect& rect, const Color& color);
    virtual void AdditiveFillRectSurface(const Rect& rect, const Color& color);
    virtual void NormalBltSurface(Image* source, int x, int y, const Rect& sourceRect, const Color& color);
    virtual void AdditiveBltSurface(Image* source, int x, int y, const Rect& sourceRect, const Color& color);
    virtual void NormalDrawLineSurface(double x1, double y1, double x2, double y2, const Color& color);
    virtual void AdditiveDrawLineSurface(double x1, double y1, double x2, double y2, const Color& color);
    virtual void DrawLineAASurface(double x1, double y1, double x2, double y2, const Color& color);
    virtual void AdditiveDrawLineAASurface(double, double, double, double, const Color&) {}
    virtual void NormalBltMirrorSurface(Image* source, int x, int y, const Rect& sourceRect,
                                        const Color& color);
    virtual void AdditiveBltMirrorSurface(Image* source, int x, int y, const Rect& sourceRect,
                                          const Color& color);
    void BltRotatedSurface(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                           const Color& color, int drawMode, double angle, float centerX, float centerY);
    void StretchBltSurface(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                           const Color& color, int drawMode, bool mirrored);
    void FillScanLinesSurface(const Span* spans, int count, const Color& color, const uint8_t* coverage,
                              int coverageX, int coverageY, int coveragePitch, int coverageHeight);

    DDInterface* display = nullptr;
    bool externalSurface = false;
    bool lockForbidden = false;
    bool videoMemory = false;
    bool surfaceWanted = false;

private:
    using SurfaceLine = void (DDImage::*)(double x1, double y1, double x2, double y2, const Color& color);

    bool MemoryCondition() const;
    // Copies rows out of the locked 32-bit surface (into out) or into it (from in,
    // the rows that differ, telling whether any did); false when the surface
    // cannot be locked or is not 32 bits a pixel.
    bool CopySurfaceRows(const Rect& rect, uint32_t* out, const uint32_t* in, bool* changed);
    // The display's 3-D renderer when this image is its drawing target, else null.
    D3DInterface* Renderer3D() const;
    // Coverage spans drawn into a picture of their bounding box, which is then
    // blitted.
    void FillScanLinesThroughImage(const Span* spans, int count, const Color& color, int drawMode,
                                   const uint8_t* coverage, int coverageX, int coverageY, int coveragePitch,
                                   int coverageHeight);
    bool IsCursorImage() const;
    // Unlocks the surface when it is locked and lets it go.
    void DropSurface();
    // The dispatch of DrawLine and DrawLineAA: memory, a fill for axis-parallel
    // lines, else the surface routine of the draw mode.
    void DrawLineThrough(double x1, double y1, double x2, double y2, const Color& color, int drawMode,
                         SurfaceLine normal, SurfaceLine additive);
    // Copies a rectangle of another image's surface into this one's, unlocking
    // this surface around the copy when it is locked. False when the copy (or the
    // re-lock) failed.
    bool SurfaceCopy(DDImage* source, const Platform::SurfaceRect& dest,
                     const Platform::SurfaceRect& sourceRect, bool& relockFailed);
    void ReadBackInto(uint32_t* out);
    void WritePictureToSurface(const uint32_t* pixels, bool withKey);
    // Locks the surface and calls draw(pixels, pitch, pixelFormat, inside) with the
    // clip cut to the surface; nothing when it cannot be locked or the cut is empty.
    template <class Draw> void DrawRasterized(const Rect& clip, Draw draw);
    int SurfaceFormatCode() const;

    Platform::SurfacePtr surface;
    int lockCount = 0;
    Platform::SurfaceDesc lockedDesc;
};

// A grey copy of an image (alpha kept, grey = 0.3 red + 0.59 green + 0.11 blue in
// single precision, truncated) as a new DDImage on the default display; null for
// a null image. The caller owns it.
DDImage* CreateGrayscaleImage(Image* image);

} // namespace Kit
