#pragma once
#include "Framework/Files/ImageLib.h"
#include "Framework/Graphics/CelAnimation.h"
#include "Framework/Graphics/Color.h"
#include "Framework/Util/Matrix.h"
#include "Framework/Util/Rect.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kit {

// One horizontal run of pixels of a scan-converted shape.
struct Span {
    int y = 0;
    int x = 0;
    int width = 0;
};

// A textured, coloured vertex: position in destination pixels, texture position as
// fractions 0..1 of the texture's size, colour 0xAARRGGBB.
struct TriVertex {
    float x = 0;
    float y = 0;
    float u = 0;
    float v = 0;
    uint32_t color = 0;
};

struct Triangle {
    TriVertex v[3];
};

// A picture with an optional grid of cels and a cel animation, and the virtual
// drawing interface the drawing context calls. The base draws nothing.
//
// Blt and BltMirror receive a position and source rectangle the caller has already
// clipped; every other operation receives the clip and applies it itself.
// Coordinates are destination pixels with the translation already added. Every
// operation that reads a source sets the source's drawn flag.
class Image : public ImageLib::Image {
public:
    Image();
    // Copies the size, the cel grid and the animation; not the pixels or the path.
    Image(const Image& other);
    ~Image() override;
    Image& operator=(const Image&) = delete;

    // --- Drawing interface -------------------------------------------------------
    // Returns false when not drawn: the caller must fall back to scan lines.
    virtual bool PolyFill(const Point* vertices, int count, const Rect& clip, const Color& color,
                          int drawMode, int offsetX, int offsetY, bool convex);
    virtual void FillRect(const Rect& rect, const Color& color, int drawMode);
    // Outline w + 1 by h + 1 pixels as four fills.
    virtual void DrawRect(const Rect& rect, const Color& color, int drawMode);
    virtual void ClearRect(const Rect& rect);
    virtual void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
    virtual void DrawLineAA(double x1, double y1, double x2, double y2, const Color& color, int drawMode);
    // A FillRect per span.
    virtual void FillScanLines(const Span* spans, int count, const Color& color, int drawMode);
    virtual void FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                           const uint8_t* coverage, int coverageX, int coverageY,
                                           int coveragePitch, int reserved);
    virtual void Blt(Image* source, int x, int y, const Rect& sourceRect, const Color& color, int drawMode);
    virtual void BltF(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                      const Color& color, int drawMode);
    // Angle in radians; the centre is relative to the source rectangle.
    virtual void BltRotated(Image* source, float x, float y, const Rect& sourceRect, const Rect& clip,
                            const Color& color, int drawMode, double angle, float centerX, float centerY);
    virtual void StretchBlt(Image* source, const Rect& destRect, const Rect& sourceRect, const Rect& clip,
                            const Color& color, int drawMode, bool fastStretch);
    virtual void BltMatrix(Image* source, float x, float y, const Matrix3& matrix, const Rect& clip,
                           const Color& color, int drawMode, const Rect& sourceRect, bool linearBlend);
    virtual void BltTrianglesTex(Image* texture, const Triangle* triangles, int count, const Rect& clip,
                                 const Color& color, int drawMode, float offsetX, float offsetY,
                                 bool linearBlend);
    // As Blt and StretchBlt with the source flipped left to right.
    virtual void BltMirror(Image* source, int x, int y, const Rect& sourceRect, const Color& color,
                           int drawMode);
    virtual void StretchBltMirror(Image* source, const Rect& destRect, const Rect& sourceRect,
                                  const Rect& clip, const Color& color, int drawMode, bool fastStretch);

    // A display surface image (which draws some pieces differently); false here.
    virtual bool IsDisplaySurface() const { return false; }
    // The display's 3-D draw surface; false here.
    virtual bool Is3DDrawSurface() const { return false; }
    // The pixels of a rectangle inside the image copied out as they are, a row of
    // rect.width words after another, and copied back in later; false (and
    // nothing copied) where the image does not keep its pixels as such words.
    virtual bool CopyPixelsOut(const Rect& rect, uint32_t* out);
    virtual bool CopyPixelsIn(const Rect& rect, const uint32_t* in);

    // --- Cels and animation ------------------------------------------------------
    int GetCelWidth() const;
    int GetCelHeight() const;
    // Cels are numbered row by row. Neither checks its arguments against the grid.
    Rect GetCelRect(int cel) const;
    Rect GetCelRectAt(int column, int row) const;
    void CopyCelLayout(const Image& other);
    // 0 without an animation.
    int GetAnimCel(int time) const;

    bool drawn = false; // set each time the image is read by a draw
    std::string filePath;
    int celRows = 1;
    int celColumns = 1;
    std::unique_ptr<CelAnimation> animation;
};

// 0 x 0, no pixels: drawing into it does nothing.
extern Image TheBlankImage;

} // namespace Kit
