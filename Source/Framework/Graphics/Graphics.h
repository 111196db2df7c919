#pragma once
#include "Framework/Graphics/Color.h"
#include "Framework/Graphics/Image.h"
#include "Framework/Util/Matrix.h"
#include "Framework/Util/Rect.h"

#include <vector>

namespace Kit {

class Font;

// Everything a drawing context saves and restores.
struct GraphicsState {
    Image* destination = nullptr; // not owned
    float translateX = 0;
    float translateY = 0;
    float scaleX = 1.0f; // scale of DrawImage and DrawImageSrc
    float scaleY = 1.0f;
    float scaleOriginX = 0; // fixed point of that scale
    float scaleOriginY = 0;
    Rect clipRect;        // destination coordinates (already translated)
    Color color;          // fill, line and text colour
    Font* font = nullptr; // not owned
    int drawMode = DrawMode::Normal;
    bool colorizeImages = false; // image draws are modulated by the colour
    bool fastStretch = false;    // stretched draws take the nearest pixel
    bool writeColorCodes = true; // text output honours colour codes
    bool linearBlend = false;    // matrix and triangle draws sample bilinearly
    bool is3D = false;           // the destination is the display's 3-D draw surface
};

// The drawing context: a destination image with translation, clip, colour, draw
// mode and switches, turning each request into one call of the image's drawing
// interface. Coordinates map as X = truncate(x + translateX) (toward zero); widths
// and heights are never scaled or translated. Image draws are modulated by the
// colour only when colorize-images is on; fills and lines always use it.
class Graphics : public GraphicsState {
public:
    // Null draws into TheBlankImage.
    explicit Graphics(Image* destination = nullptr);
    // Copies the state; the copy's stack starts empty.
    Graphics(const Graphics& other);
    Graphics& operator=(const Graphics&) = delete;
    virtual ~Graphics();

    // A heap copy made by the copy constructor; the caller owns it.
    Graphics* Clone() const;

    // --- State -------------------------------------------------------------------
    void SetColor(const Color& c) { color = c; }
    const Color& GetColor() const { return color; }
    void SetFont(Font* f) { font = f; }
    Font* GetFont() const { return font; }
    void SetDrawMode(int mode) { drawMode = mode; }
    int GetDrawMode() const { return drawMode; }
    void SetColorizeImages(bool on) { colorizeImages = on; }
    bool GetColorizeImages() const { return colorizeImages; }
    void SetFastStretch(bool on) { fastStretch = on; }
    void SetLinearBlend(bool on) { linearBlend = on; }
    void Translate(int dx, int dy);
    void TranslateF(float dx, float dy);
    // Narrows the clip to its intersection with the (translated) rectangle.
    void ClipRect(int x, int y, int width, int height);
    void ClipRectFromRect(const Rect& r) { ClipRect(r.x, r.y, r.width, r.height); }
    void PushState();
    // Restores the last pushed state; nothing on an empty stack.
    void PopState();
    size_t GetStateDepth() const { return stack.size(); }

    // --- Shapes ------------------------------------------------------------------
    void FillRect(int x, int y, int width, int height);
    void FillRectFromRect(const Rect& r) { FillRect(r.x, r.y, r.width, r.height); }
    void ClearRect(int x, int y, int width, int height);
    void ClearRectFromRect(const Rect& r) { ClearRect(r.x, r.y, r.width, r.height); }
    // Outline covering width + 1 by height + 1 pixels.
    void DrawRect(int x, int y, int width, int height);
    void DrawLine(double x1, double y1, double x2, double y2);
    void DrawLineAA(double x1, double y1, double x2, double y2);
    // Clips a line to the clip rectangle in place; false when nothing is left. The
    // endpoints come back ordered top to bottom.
    bool ClipLine(double& x1, double& y1, double& x2, double& y2) const;

    // --- Images ------------------------------------------------------------------
    void DrawImage(Image* image, int x, int y);
    void DrawImageSrc(Image* image, int x, int y, const Rect& source);
    void DrawImageF(Image* image, float x, float y, const Rect& source);
    void DrawImageMirror(Image* image, int x, int y, const Rect& source, bool mirror);
    void DrawImageStretched(Image* image, int x, int y, int width, int height);
    void DrawImageStretchSrc(Image* image, const Rect& dest, const Rect& source);
    void DrawImageMirrorRect(Image* image, const Rect& dest, const Rect& source, bool mirror);
    // Angle in radians; the centre is relative to the source's top-left corner.
    // A null source means the whole image.
    void DrawImageRotatedCore(Image* image, float x, float y, double angle, float centerX, float centerY,
                              const Rect* source);
    void DrawImageRotated(Image* image, int x, int y, double angle, const Rect* source = nullptr);
    void DrawImageRotatedF(Image* image, float x, float y, double angle, const Rect* source = nullptr);
    void DrawImageRotatedAt(Image* image, int x, int y, double angle, int centerX, int centerY,
                            const Rect* source = nullptr);
    void DrawImageMatrix(Image* image, const Matrix3& matrix, const Rect& source, float x, float y);
    void DrawTrianglesTex(Image* image, const Triangle* triangles, int count);
    void DrawImageTransform(Image* image, const Transform& transform, float x, float y);
    void DrawImageTransformSrc(Image* image, const Transform& transform, const Rect& source, float x,
                               float y);
    void DrawImageTransformF(Image* image, const Transform& transform, const Rect& source, float x, float y);
    void DrawImageTransformHelper(Image* image, const Transform& transform, const Rect& source, float x,
                                  float y, bool floatPaths);
    void DrawImageCel(Image* image, int x, int y, int cel);
    void DrawImageCel(Image* image, int x, int y, int column, int row);
    void DrawImageCelInRect(Image* image, const Rect& dest, int cel);
    void DrawImageCelInRect(Image* image, const Rect& dest, int column, int row);
    // Nine-piece box: corners drawn as they are, edges and centre stretched. Only
    // the source's size is used; the pieces come from the image's top-left corner.
    void DrawImageBox(const Rect& source, const Rect& dest, Image* image);
    void DrawImageBoxWhole(const Rect& dest, Image* image);

private:
    using ImageLineFn = void (Image::*)(double, double, double, double, const Color&, int);
    void DrawClippedLine(ImageLineFn draw, double x1, double y1, double x2, double y2);
    int MapX(int x) const;
    int MapY(int y) const;
    // The colour image draws are modulated by.
    const Color& ImageColor() const { return colorizeImages ? color : ColorWhite; }
    bool CelInGrid(const Image* image, int column, int row) const;

    std::vector<GraphicsState> stack;
};

} // namespace Kit
