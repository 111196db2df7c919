/*
 * Turns drawing calls in the caller's coordinates into calls on a destination Image, adding the
 * translation and passing on colour and draw mode. Rectangles, lines and unscaled whole-pixel
 * blits are clipped here, while stretched, rotated, matrix and float blits hand clipRect to the
 * destination. PushState and PopState save and bring back the GraphicsState part of the object,
 * destination included. The cel, box and transform methods only work out positions and source
 * rectangles, then go through the simpler image methods.
 */
#include "Framework/Graphics/Graphics.h"

#include "Framework/Graphics/PixelOps.h"

#include <cmath>
#include <utility>

namespace Kit {

using PixelOps::ClampToInt;

// A null image gives TheBlankImage, so the drawing methods use destination without testing it, and
// is3D is then false.
Graphics::Graphics(Image* image) {
    destination = image ? image : &TheBlankImage;
    is3D = image && image->Is3DDrawSurface();
    clipRect = Rect(0, 0, destination->GetWidth(), destination->GetHeight());
}

// Only the state is copied. The stack starts empty, so PopState on the copy cannot reach states
// pushed on the original.
Graphics::Graphics(const Graphics& other) : GraphicsState(other) {}

Graphics::~Graphics() = default;

Graphics* Graphics::Clone() const {
    return new Graphics(*this);
}

// The translation is added before the conversion to whole pixels, so fractions from TranslateF
// build up: two moves of 0.5 take x = 3 to exactly 4.
int Graphics::MapX(int x) const {
    return ClampToInt(x + translateX);
}

int Graphics::MapY(int y) const {
    return ClampToInt(y + translateY);
}

void Graphics::Translate(int dx, int dy) {
    translateX += dx;
    translateY += dy;
}

void Graphics::TranslateF(float dx, float dy) {
    translateX += dx;
    translateY += dy;
}

// The clip is kept in destination coordinates, so a later Translate does not move it. It can only
// shrink here; getting the old one back takes a PushState before and a PopState after.
void Graphics::ClipRect(int x, int y, int width, int height) {
    clipRect = IntersectRects(clipRect, Rect(MapX(x), MapY(y), width, height));
}

void Graphics::PushState() {
    stack.push_back(*this);
}

// A pop without a matching push is ignored and leaves the state as it is.
void Graphics::PopState() {
    if (stack.empty())
        return;
    static_cast<GraphicsState&>(*this) = stack.back();
    stack.pop_back();
}

// --- Shapes ---------------------------------------------------------------------

void Graphics::FillRect(int x, int y, int width, int height) {
    // A fully transparent colour draws nothing, whatever the draw mode. ClearRect has no such
    // test, as it does not use the colour.
    if (color.alpha == 0)
        return;
    Rect r = IntersectRects(Rect(MapX(x), MapY(y), width, height), clipRect);
    destination->FillRect(r, color, drawMode);
}

void Graphics::ClearRect(int x, int y, int width, int height) {
    destination->ClearRect(IntersectRects(Rect(MapX(x), MapY(y), width, height), clipRect));
}

// The outline includes column x + width and row y + height, so a 4 by 3 rectangle covers 5 by 4
// pixels. It goes to the destination as one call only when the clip cuts nothing off.
void Graphics::DrawRect(int x, int y, int width, int height) {
    if (color.alpha == 0)
        return;
    Rect outline(MapX(x), MapY(y), width + 1, height + 1);
    if (IntersectRects(outline, clipRect) == outline) {
        destination->DrawRect(Rect(outline.x, outline.y, width, height), color, drawMode);
        return;
    }
    // The strips take the untranslated x and y, because FillRect maps them itself. The sides leave
    // out the top and bottom rows, so a translucent colour is not blended twice at the corners.
    FillRect(x, y, width + 1, 1);
    FillRect(x, y + height, width + 1, 1);
    FillRect(x, y + 1, 1, height - 1);
    FillRect(x + width, y + 1, 1, height - 1);
}

// Cuts against the left and right edges with the ends ordered by x, then against the top and
// bottom with the ends ordered by y, so the ends may come back swapped. False means nothing is
// left to draw. A vertical line is either rejected or left uncut in the first half, and a level
// one in the second, so no slope divides by zero.
bool Graphics::ClipLine(double& x1, double& y1, double& x2, double& y2) const {
    const double cx = clipRect.x, cy = clipRect.y;
    const double right = static_cast<double>(clipRect.x) + clipRect.width;
    const double bottom = static_cast<double>(clipRect.y) + clipRect.height;
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (x1 < cx) {
        if (x2 < cx)
            return false;
        y1 += (y2 - y1) / (x2 - x1) * (cx - x1);
        x1 = cx;
    }
    if (x2 >= right) {
        if (x1 >= right)
            return false;
        // The far end lands on the last column inside: with right at 100, a line from (90, 0) to
        // (110, 20) gets y2 = 20 + 1 * (99 - 110) = 9 and x2 = 99.
        y2 += (y2 - y1) / (x2 - x1) * (right - 1 - x2);
        x2 = right - 1;
    }
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (y1 < cy) {
        if (y2 < cy)
            return false;
        x1 += (x2 - x1) / (y2 - y1) * (cy - y1);
        y1 = cy;
    }
    if (y2 >= bottom) {
        // A line starting inside the last row by less than a whole row is dropped.
        if (std::ceil(y1) >= bottom)
            return false;
        x2 += (x2 - x1) / (y2 - y1) * (bottom - 1 - y2);
        y2 = bottom - 1;
    }
    return true;
}

void Graphics::DrawLine(double x1, double y1, double x2, double y2) {
    DrawClippedLine(&Image::DrawLine, x1, y1, x2, y2);
}

void Graphics::DrawLineAA(double x1, double y1, double x2, double y2) {
    DrawClippedLine(&Image::DrawLineAA, x1, y1, x2, y2);
}

// draw points to a virtual method, so the call still reaches the destination's override.
// Translation comes before clipping because clipRect is in destination coordinates.
void Graphics::DrawClippedLine(ImageLineFn draw, double x1, double y1, double x2, double y2) {
    // Translated in double precision, not truncated.
    x1 += translateX;
    y1 += translateY;
    x2 += translateX;
    y2 += translateY;
    if (ClipLine(x1, y1, x2, y2))
        (destination->*draw)(x1, y1, x2, y2, color, drawMode);
}

// --- Images ---------------------------------------------------------------------

void Graphics::DrawImage(Image* image, int x, int y) {
    if (!image)
        return;
    if (scaleX != 1.0f || scaleY != 1.0f) {
        DrawImageSrc(image, x, y, Rect(0, 0, image->GetWidth(), image->GetHeight()));
        return;
    }
    int X = MapX(x), Y = MapY(y);
    // What the clip cuts off is skipped in the source too: a 20 wide image at X = -5 under a wide
    // clip from 0 draws 15 columns, starting at source column 5.
    Rect r = IntersectRects(Rect(X, Y, image->GetWidth(), image->GetHeight()), clipRect);
    if (r.width < 1 || r.height < 1)
        return;
    destination->Blt(image, r.x, r.y, Rect(r.x - X, r.y - Y, r.width, r.height), ImageColor(), drawMode);
}

void Graphics::DrawImageSrc(Image* image, int x, int y, const Rect& source) {
    if (!image)
        return;
    // A source reaching past the right or bottom edge draws nothing at all, not even the part that
    // exists.
    if (source.x + source.width > image->GetWidth() || source.y + source.height > image->GetHeight())
        return;
    int X = MapX(x), Y = MapY(y);
    if (scaleX != 1.0f || scaleY != 1.0f) {
        // Scales about the scale origin, with the position rounded down and the size up: at scale
        // 1.5 and origin 10, X = 13 gives floor(4.5) + 10 = 14, and a width of 5 gives ceil(7.5) =
        // 8.
        float left = std::floor(static_cast<float>((X - scaleOriginX) * scaleX));
        float top = std::floor(static_cast<float>((Y - scaleOriginY) * scaleY));
        Rect dest(ClampToInt(left + scaleOriginX), ClampToInt(top + scaleOriginY),
                  ClampToInt(std::ceil(static_cast<float>(source.width * scaleX))),
                  ClampToInt(std::ceil(static_cast<float>(source.height * scaleY))));
        destination->StretchBlt(image, dest, source, clipRect, ImageColor(), drawMode, fastStretch);
        return;
    }
    Rect r = IntersectRects(Rect(X, Y, source.width, source.height), clipRect);
    if (r.width <= 0 || r.height <= 0)
        return;
    Rect cut(source.x + r.x - X, source.y + r.y - Y, r.width, r.height);
    destination->Blt(image, r.x, r.y, cut, ImageColor(), drawMode);
}

void Graphics::DrawImageF(Image* image, float x, float y, const Rect& source) {
    if (image)
        destination->BltF(image, x + translateX, y + translateY, source, clipRect, ImageColor(), drawMode);
}

void Graphics::DrawImageMirror(Image* image, int x, int y, const Rect& source, bool mirror) {
    if (!mirror) {
        DrawImageSrc(image, x, y, source);
        return;
    }
    if (!image)
        return;
    if (source.x + source.width > image->GetWidth() || source.y + source.height > image->GetHeight())
        return;
    int X = MapX(x), Y = MapY(y);
    // A source 10 wide from column 0, drawn at X = 0 under a clip from 3, leaves r.width = 7 and a
    // cut from 0 + 10 - 3 - 7 = 0. The three hidden columns are source columns 7 to 9.
    Rect r = IntersectRects(Rect(X, Y, source.width, source.height), clipRect);
    if (r.width <= 0 || r.height <= 0)
        return;
    // Flipped left to right: the visible columns come from the other side.
    Rect cut(source.x + source.width - (r.x - X) - r.width, source.y + r.y - Y, r.width, r.height);
    destination->BltMirror(image, r.x, r.y, cut, ImageColor(), drawMode);
}

void Graphics::DrawImageStretched(Image* image, int x, int y, int width, int height) {
    if (!image)
        return;
    destination->StretchBlt(image, Rect(MapX(x), MapY(y), width, height),
                            Rect(0, 0, image->GetWidth(), image->GetHeight()), clipRect, ImageColor(),
                            drawMode, fastStretch);
}

void Graphics::DrawImageStretchSrc(Image* image, const Rect& dest, const Rect& source) {
    if (!image)
        return;
    destination->StretchBlt(image, Rect(MapX(dest.x), MapY(dest.y), dest.width, dest.height), source,
                            clipRect, ImageColor(), drawMode, fastStretch);
}

void Graphics::DrawImageMirrorRect(Image* image, const Rect& dest, const Rect& source, bool mirror) {
    if (!mirror) {
        DrawImageStretchSrc(image, dest, source);
        return;
    }
    if (!image)
        return;
    destination->StretchBltMirror(image, Rect(MapX(dest.x), MapY(dest.y), dest.width, dest.height), source,
                                  clipRect, ImageColor(), drawMode, fastStretch);
}

// The other rotated methods end here and differ in how they pick the centre: for a 5 wide source
// DrawImageRotated uses 2, DrawImageRotatedF 2.5. A null source stands for the whole image.
void Graphics::DrawImageRotatedCore(Image* image, float x, float y, double angle, float centerX,
                                    float centerY, const Rect* source) {
    if (!image)
        return;
    Rect whole(0, 0, image->GetWidth(), image->GetHeight());
    destination->BltRotated(image, x + translateX, y + translateY, source ? *source : whole, clipRect,
                            ImageColor(), drawMode, angle, centerX, centerY);
}

void Graphics::DrawImageRotated(Image* image, int x, int y, double angle, const Rect* source) {
    if (!image)
        return;
    int w = source ? source->width : image->GetWidth();
    int h = source ? source->height : image->GetHeight();
    DrawImageRotatedCore(image, static_cast<float>(x), static_cast<float>(y), angle,
                         static_cast<float>(w / 2), static_cast<float>(h / 2), source);
}

void Graphics::DrawImageRotatedF(Image* image, float x, float y, double angle, const Rect* source) {
    if (!image)
        return;
    float w = static_cast<float>(source ? source->width : image->GetWidth());
    float h = static_cast<float>(source ? source->height : image->GetHeight());
    DrawImageRotatedCore(image, x, y, angle, w * 0.5f, h * 0.5f, source);
}

void Graphics::DrawImageRotatedAt(Image* image, int x, int y, double angle, int centerX, int centerY,
                                  const Rect* source) {
    DrawImageRotatedCore(image, static_cast<float>(x), static_cast<float>(y), angle,
                         static_cast<float>(centerX), static_cast<float>(centerY), source);
}

void Graphics::DrawImageMatrix(Image* image, const Matrix3& matrix, const Rect& source, float x, float y) {
    if (image)
        destination->BltMatrix(image, x + translateX, y + translateY, matrix, clipRect, ImageColor(),
                               drawMode, source, linearBlend);
}

void Graphics::DrawTrianglesTex(Image* image, const Triangle* triangles, int count) {
    destination->BltTrianglesTex(image, triangles, count, clipRect, ImageColor(), drawMode, translateX,
                                 translateY, linearBlend);
}

void Graphics::DrawImageTransform(Image* image, const Transform& transform, float x, float y) {
    if (image)
        DrawImageTransformHelper(image, transform, Rect(0, 0, image->GetWidth(), image->GetHeight()), x, y,
                                 false);
}

void Graphics::DrawImageTransformSrc(Image* image, const Transform& transform, const Rect& source, float x,
                                     float y) {
    DrawImageTransformHelper(image, transform, source, x, y, false);
}

void Graphics::DrawImageTransformF(Image* image, const Transform& transform, const Rect& source, float x,
                                   float y) {
    DrawImageTransformHelper(image, transform, source, x, y, true);
}

// Takes (x, y) as the place of the source's centre and tests the cases in order: matrix, rotation,
// plain copy, mirror, stretch. floatPaths keeps fractional positions in the rotated and plain
// cases, and takes the matrix path on a 3-D surface.
void Graphics::DrawImageTransformHelper(Image* image, const Transform& transform, const Rect& source, float x,
                                        float y, bool floatPaths) {
    if (!image)
        return;
    float hw = source.width * 0.5f;
    float hh = source.height * 0.5f;
    const Transform& t = transform;
    if (t.isComplex || (floatPaths && destination->Is3DDrawSurface())) {
        Transform copy = transform;
        DrawImageMatrix(image, copy.GetMatrix(), source, x, y);
        return;
    }
    if (t.hasRotation) {
        // The shift before the rotation moves the pivot within the picture, not on the
        // destination: for a 20 wide source at x = 100, preTranslateX = 4 gives centerX = 6 and px
        // = 94.5, so the pivot stays at 100.5.
        float centerX = hw - t.preTranslateX;
        float centerY = hh - t.preTranslateY;
        float px = x + t.postTranslateX - centerX + 0.5f;
        float py = y + t.postTranslateY - centerY + 0.5f;
        if (floatPaths)
            DrawImageRotatedCore(image, px, py, t.rotation, centerX, centerY, &source);
        else
            DrawImageRotatedAt(image, ClampToInt(px), ClampToInt(py), t.rotation, ClampToInt(centerX),
                               ClampToInt(centerY), &source);
        return;
    }
    // Goes from the centre to the top-left corner: a 21 wide source at x = 100 with no shifts
    // gives 100 - 10.5 + 0.5 = 90.
    float px = x + t.preTranslateX + t.postTranslateX - hw + 0.5f;
    float py = y + t.preTranslateY + t.postTranslateY - hh + 0.5f;
    if (!t.hasScale) {
        if (floatPaths)
            DrawImageF(image, px, py, source);
        else
            DrawImageSrc(image, ClampToInt(px), ClampToInt(py), source);
        return;
    }
    if (t.scaleX == -1.0f && t.scaleY == 1.0f) {
        DrawImageMirror(image, ClampToInt(px), ClampToInt(py), source, true);
        return;
    }
    bool mirror = t.scaleX == -1.0f;
    float sw = hw * t.scaleX;
    float sh = hh * t.scaleY;
    Rect dest(ClampToInt(x + t.postTranslateX - sw), ClampToInt(y + t.postTranslateY - sh),
              ClampToInt(sw * 2), ClampToInt(sh * 2));
    DrawImageMirrorRect(image, dest, source, mirror);
}

bool Graphics::CelInGrid(const Image* image, int column, int row) const {
    return image && column >= 0 && row >= 0 && column < image->celColumns && row < image->celRows;
}

// Cels are numbered along the rows: with 4 columns, cel 7 is column 3, row 1. A negative cel gives
// a negative column or row, which CelInGrid turns away.
void Graphics::DrawImageCel(Image* image, int x, int y, int cel) {
    if (!image || image->celColumns <= 0)
        return;
    DrawImageCel(image, x, y, cel % image->celColumns, cel / image->celColumns);
}

void Graphics::DrawImageCel(Image* image, int x, int y, int column, int row) {
    if (CelInGrid(image, column, row))
        DrawImageSrc(image, x, y, image->GetCelRectAt(column, row));
}

void Graphics::DrawImageCelInRect(Image* image, const Rect& dest, int cel) {
    if (!image || image->celColumns <= 0)
        return;
    DrawImageCelInRect(image, dest, cel % image->celColumns, cel / image->celColumns);
}

void Graphics::DrawImageCelInRect(Image* image, const Rect& dest, int column, int row) {
    if (CelInGrid(image, column, row))
        DrawImageStretchSrc(image, dest, image->GetCelRectAt(column, row));
}

void Graphics::DrawImageBox(const Rect& source, const Rect& dest, Image* image) {
    int w = source.width, h = source.height;
    if (!image || w < 1 || h < 1)
        return;
    // A 10 wide source has corners of 4 and a middle of 2. In a box 50 wide that leaves dw = 50 -
    // 8 = 42 to stretch over, and the right column starts 46 pixels in.
    int cw = w / 2 - 1, ch = h / 2 - 1;   // corner size
    int mw = w - 2 * cw, mh = h - 2 * ch; // source middle, 2 or 3 pixels
    int dw = dest.width - 2 * cw, dh = dest.height - 2 * ch;
    int middleX = dest.x + cw, rightX = dest.x + cw + dw;
    int middleY = dest.y + ch, bottomY = dest.y + ch + dh;
    // On memory images the stretched middle row sits one pixel further right.
    int shift = destination->IsDisplaySurface() ? 0 : 1;

    DrawImageStretchSrc(image, Rect(middleX + shift, middleY, dw, dh), Rect(cw, ch, mw, mh));
    DrawImageStretchSrc(image, Rect(dest.x + shift, middleY, cw, dh), Rect(0, ch, cw, mh));
    DrawImageStretchSrc(image, Rect(rightX + shift, middleY, cw, dh), Rect(mw + cw, ch, cw, mh));
    DrawImageStretchSrc(image, Rect(middleX, dest.y, dw, ch), Rect(cw, 0, mw, ch));
    DrawImageStretchSrc(image, Rect(middleX, bottomY, dw, ch), Rect(cw, mh + ch, mw, ch));
    // The corners go through DrawImageSrc, so they keep their own size as long as no scale is set.
    DrawImageSrc(image, dest.x, dest.y, Rect(0, 0, cw, ch));
    DrawImageSrc(image, rightX, dest.y, Rect(mw + cw, 0, cw, ch));
    DrawImageSrc(image, dest.x, bottomY, Rect(0, mh + ch, cw, ch));
    DrawImageSrc(image, rightX, bottomY, Rect(mw + cw, mh + ch, cw, ch));
}

void Graphics::DrawImageBoxWhole(const Rect& dest, Image* image) {
    if (image)
        DrawImageBox(Rect(0, 0, image->GetWidth(), image->GetHeight()), dest, image);
}

} // namespace Kit
