// The draw passes of a scene object and its extra looks: grey copy, glow, render
// target and the box of its visible pixels.

#include "Framework/Geometry/Geometry.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Graphics/StretchCoverage.h"
#include "Game/Scene/ImageObject.h"
#include "Game/Scene/ImagePixels.h"
#include "Game/Scene/SceneImages.h"

#include <algorithm>
#include <cstdint>

namespace Kit {

namespace {

// The largest glow made into one picture: a screen of 2,048 x 2,048.
constexpr int64_t MaxComposedGlowPixels = int64_t{2048} * 2048;

Rect TruncRect(const FloatRect& r) {
    return Rect(TruncToInt(r.x), TruncToInt(r.y), TruncToInt(r.width), TruncToInt(r.height));
}

FloatRect ToFloatRect(const IntRect4& r) {
    return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
            static_cast<float>(r.height)};
}

// Every pixel's colour replaced, its alpha kept.
template <typename PixelFn> void RecolourPixels(MemoryImage& image, PixelFn fn) {
    // The loop covers the whole image with all its cels, not just the cel being shown.
    uint32_t* bits = image.GetBits();
    const int count = image.GetWidth() * image.GetHeight();
    for (int i = 0; i < count; ++i)
        bits[i] = fn(bits[i]);
    // The pixels were written through the raw pointer, so the image has to be told of the change
    // before it commits its bits.
    image.BitsChanged();
    image.CommitBits();
}

// A stretch to the cel's own size is drawn as the plain copy it is: the blit is
// exact (the stretch samples between pixels) and many times faster.
void StretchOrBlit(Graphics* g, MemoryImage* source, const Rect& dest, const Rect& celSource) {
    if (dest.width == celSource.width && dest.height == celSource.height)
        g->DrawImageSrc(source, dest.x, dest.y, celSource);
    else
        g->DrawImageStretchSrc(source, dest, celSource);
}

} // namespace

// The three weights add up to 1, so the clamp only catches rounding at the ends. Example:
// 0x80FF0000 gives 0.299 x 255 = 76.2, cut to 76 (0x4C), and the result is 0x804C4C4C.
uint32_t GrayPixel(uint32_t argb) {
    const float red = static_cast<float>((argb >> 16) & 0xff);
    const float green = static_cast<float>((argb >> 8) & 0xff);
    const float blue = static_cast<float>(argb & 0xff);
    const float weighted = 0.587f * green + 0.299f * red + 0.114f * blue;
    const uint32_t g = static_cast<uint32_t>(std::clamp(TruncToInt(weighted), 0, 255));
    return (argb & 0xff000000u) | (g << 16) | (g << 8) | g;
}

// --- Draw passes -----------------------------------------------------------------------

void ImageObject::Draw(Graphics* g) {
    // An object faded to alpha 0 shows neither its glow nor its grey copy, whatever alpha their
    // own colours have.
    if (!g || color.alpha < 1)
        return;
    g->SetColorizeImages(true);
    g->SetColor(color);
    // The order of the passes is the layering: glow at the bottom, grey copy over it, the image on
    // top. The glow and grey passes set their own colour and put `color` back, which the image
    // pass relies on for its tint.
    if (drawMode & SceneDraw::Glow)
        DrawGlow(g);
    if (drawMode & SceneDraw::GrayCopy)
        DrawGrayCopy(g);
    if (drawMode & SceneDraw::Image)
        DrawImageInRect(g, image, scaledRect);
    // Colorizing is left off for the caller, whatever it was on entry, while the object's colour
    // stays set.
    g->SetColor(color);
    g->SetColorizeImages(false);
}

// The degree value only decides whether there is a turn at all; the radian value below is what
// reaches the draw calls. The two fields must therefore be kept in step, or a turn is dropped or
// drawn with angle 0.
float ImageObject::PathAngleDegreesDrawn() const {
    return orientationMode == OrientTurn ? static_cast<float>(pathAngleDegrees) : 0.0f;
}

float ImageObject::PathAngleRadiansDrawn() const {
    return orientationMode == OrientTurn ? pathAngleRadians : 0.0f;
}

// The shared route of the image, the grey copy and the glow: it cuts out the current cel and picks
// one kind of draw. The first match wins, in the order repeated offsets, mirror, plain or rotated
// draw, transform. The same `cel` number is applied to each source, so a source without that cel
// draws nothing.
void ImageObject::DrawImageInRect(Graphics* g, MemoryImage* source, const FloatRect& rect) {
    if (!g || !source)
        return;
    const int celWidth = source->GetCelWidth();
    const int celHeight = source->GetCelHeight();
    // A cel the image does not have (a frame list naming too many cels, a negative
    // frame from data) draws nothing.
    int celX = 0;
    int celY = 0;
    if (!CelOrigin(*source, cel, celWidth, celHeight, celX, celY))
        return;
    const Rect celSource(celX, celY, celWidth, celHeight);
    // Tested before the size check below, so repeated draws do not pass through it.
    if (drawAtExtraOffsets) {
        DrawRepeated(g, source, celSource, rect);
        return;
    }
    const Rect dest = TruncRect(rect);
    // A box that truncates to nothing, say 0.9 pixels wide, is dropped here even for the draws
    // further down that use the float rectangle.
    if (dest.width < 1 || dest.height < 1)
        return;
    // A mirrored object leaves here, so its rotation, flips and transform have no effect on the
    // drawing.
    if (mirrored) {
        g->DrawImageMirrorRect(source, dest, celSource, true);
        return;
    }
    const bool floatPosition = drawMode & SceneDraw::FloatPosition;
    const float angleDegrees = static_cast<float>(rotationDegrees) + PathAngleDegreesDrawn();
    const double angle = PathAngleRadiansDrawn() + rotationRadians;
    // The flip modes need negative scales, which only the transform path below can give.
    if (!useTransform && orientationMode < OrientFlipX) {
        if (angleDegrees != 0.0f) {
            // The rotated and float-position calls get a place and a cel but no target size; only
            // StretchOrBlit fits the cel to the width and height of the rectangle.
            if (floatPosition)
                g->DrawImageRotatedF(source, rect.x, rect.y, angle, &celSource);
            else
                g->DrawImageRotated(source, dest.x, dest.y, angle, &celSource);
        } else if (floatPosition) {
            g->DrawImageF(source, rect.x, rect.y, celSource);
        } else {
            StretchOrBlit(g, source, dest, celSource);
        }
        return;
    }
    Transform transform;
    // The turn goes in before the scale. With unequal scales on the two axes the two steps do not
    // commute, so swapping them would change the shape drawn.
    if (angleDegrees != 0.0f)
        transform.RotateRadians(static_cast<float>(angle));
    // With area scaling each axis gets its own factor: a rectangle 50 wide over a cel 100 wide
    // gives 0.5. The divisor is never zero, because CelOrigin refuses cels smaller than one pixel.
    float sx = areaScaling ? rect.width / static_cast<float>(celSource.width) : scale;
    float sy = areaScaling ? rect.height / static_cast<float>(celSource.height) : scale;
    // A flip is a negative scale, and it needs both a mode that covers the axis and the flag for
    // it. At scale 1 this makes sx -1, so the test for 1 below still lets the flip through.
    if ((orientationMode == OrientFlipX || orientationMode == OrientFlipXY) && flipX)
        sx = -sx;
    if ((orientationMode == OrientFlipY || orientationMode == OrientFlipXY) && flipY)
        sy = -sy;
    if (sx != 1.0f || sy != 1.0f)
        transform.Scale(sx, sy);
    if (floatPosition)
        g->DrawImageTransformF(source, transform, celSource, rect.x, rect.y);
    else
        g->DrawImageTransformSrc(source, transform, celSource, rect.x, rect.y);
}

// Draws the cel once per entry of extraOffsets, each moved from the same rectangle. The unmoved
// place is not drawn unless the list holds a zero offset, and an empty list draws nothing.
void ImageObject::DrawRepeated(Graphics* g, MemoryImage* source, const Rect& celSource,
                               const FloatRect& rect) {
    const Rect dest = TruncRect(rect);
    const bool floatPosition = drawMode & SceneDraw::FloatPosition;
    const float angleDegrees = static_cast<float>(rotationDegrees) + PathAngleDegreesDrawn();
    const double angle = PathAngleRadiansDrawn() + rotationRadians;
    for (const Point& offset : extraOffsets) {
        // The integer and the float place are both worked out, as the calls below take one or the
        // other. The integer sum is held at the ends of the int range instead of wrapping.
        const Rect moved(SumToInt(dest.x, offset.x), SumToInt(dest.y, offset.y), dest.width, dest.height);
        const float fx = rect.x + static_cast<float>(offset.x);
        const float fy = rect.y + static_cast<float>(offset.y);
        if (mirrored) {
            g->DrawImageMirrorRect(source, moved, celSource, true);
        } else if (useTransform) {
            Transform transform;
            if (angleDegrees != 0.0f)
                transform.RotateRadians(static_cast<float>(angle));
            // Here a scale other than 1 takes precedence over area scaling: scale 2 doubles both
            // axes whatever the rectangle's size.
            if (scale != 1.0f)
                transform.Scale(scale, scale);
            else if (areaScaling)
                transform.Scale(rect.width / static_cast<float>(celSource.width),
                                rect.height / static_cast<float>(celSource.height));
            if (floatPosition)
                g->DrawImageTransformF(source, transform, celSource, fx, fy);
            else
                g->DrawImageTransformSrc(source, transform, celSource, fx, fy);
        } else if (angleDegrees != 0.0f) {
            if (floatPosition)
                g->DrawImageRotatedF(source, fx, fy, angle, &celSource);
            else
                g->DrawImageRotated(source, moved.x, moved.y, angle, &celSource);
        } else if (floatPosition) {
            g->DrawImageF(source, fx, fy, celSource);
        } else {
            StretchOrBlit(g, source, moved, celSource);
        }
    }
}

void ImageObject::DrawGrayCopy(Graphics* g) {
    if (!g || !grayImage)
        return;
    const bool wasColorizing = g->GetColorizeImages();
    g->SetColorizeImages(true);
    Color tint = grayTint;
    // The lower alpha wins, so the copy fades out with its object: object alpha 100 and tint alpha
    // 255 give 100.
    tint.alpha = std::min(color.alpha, grayTint.alpha);
    g->SetColor(tint);
    DrawImageInRect(g, grayImage.get(), ToFloatRect(scaledRectInt));
    // Draw goes on to the image pass after this and expects the object's own colour.
    g->SetColor(color);
    g->SetColorizeImages(wasColorizing);
}

// Draws the glow either as one picture in a single rectangle or as a stack of widening passes, and
// then restores the colour and colorizing state that Draw relies on.
void ImageObject::DrawGlow(Graphics* g) {
    if (!g || !glowImage)
        return;
    const bool wasColorizing = g->GetColorizeImages();
    g->SetColorizeImages(true);
    int alpha = std::min(color.alpha, glowColor.alpha);
    if (glowSingle) {
        FloatRect r;
        if (glowExactRect) {
            // A glow in the exact rectangle follows the object's alpha alone; the alpha of
            // glowColor is not used.
            alpha = color.alpha;
            r = scaledRect;
        } else {
            // The single picture is centred on the middle of the drawn rectangle. Example: 3
            // passes and a right bound of 61 give w = 64; over a rectangle at x 10 with width 100
            // the middle is 60, so the glow starts at 60 - 32 = 28.
            const int w = glowPasses + glowBounds.right;
            const int h = glowPasses + glowBounds.bottom;
            r = {scaledRect.width * 0.5f + scaledRect.x - static_cast<float>(w / 2),
                 scaledRect.height * 0.5f + scaledRect.y - static_cast<float>(h / 2), static_cast<float>(w),
                 static_cast<float>(h)};
        }
        g->SetColor(Color(glowColor.red, glowColor.green, glowColor.blue, alpha));
        DrawImageInRect(g, glowImage.get(), r);
    } else if (scaledRectInt.width > 0 && scaledRectInt.height > 0) {
        DrawGlowPasses(g, alpha);
    }
    g->SetColor(color);
    g->SetColorizeImages(wasColorizing);
}

// Pass i is 2 x i pixels wider and higher than the object: 40 pixels with 3 passes give 42, 44 and
// 46. The passes are blended into one cached picture where that is possible, and otherwise drawn
// one by one. DrawGlow calls this only for a drawn size of at least 1 x 1, which the divisions
// below need.
void ImageObject::DrawGlowPasses(Graphics* g, int alpha) {
    const int drawnW = scaledRectInt.width;
    const int drawnH = scaledRectInt.height;
    const int spanX = glowBounds.right - glowBounds.left;
    const int spanY = glowBounds.bottom - glowBounds.top;
    std::vector<FloatRect> places;
    for (int i = 1; i <= glowPasses; ++i) {
        const int w = drawnW + 2 * i;
        const int h = drawnH + 2 * i;
        // Keeps each wider pass centred on the visible pixels.
        const int ox = TruncToInt(static_cast<float>((spanX + 0.5) * 0.5 + glowBounds.left) *
                                  (static_cast<float>(w) / static_cast<float>(drawnW))) -
                       spanX / 2 - glowBounds.left;
        // Example: drawnH 40, top 10 and bottom 29 give spanY 19 and a middle of 19.75. For h = 42
        // that scales to 20.7, cut to 20, and 20 - 9 - 10 = 1, so the pass starts one pixel
        // higher. For h = 46 it is 22 - 19 = 3.
        const int oy = TruncToInt(static_cast<float>((spanY + 0.5) * 0.5 + glowBounds.top) *
                                  (static_cast<float>(h) / static_cast<float>(drawnH))) -
                       spanY / 2 - glowBounds.top;
        places.push_back({scaledRect.x - static_cast<float>(ox), scaledRect.y - static_cast<float>(oy),
                          static_cast<float>(w), static_cast<float>(h)});
    }
    Rect box;
    std::vector<Rect> passes;
    for (const FloatRect& place : places) {
        const Rect dest = TruncRect(place);
        if (!dest.IsEmpty())
            box = box.IsEmpty() ? dest : box.BoundingUnion(dest);
        // Empty passes are kept in the list although they do not widen the box, because a pass's
        // position in the list decides its alpha.
        passes.push_back(dest);
    }
    if (box.IsEmpty())
        return;
    int celX = 0;
    int celY = 0;
    const int celWidth = glowImage->GetCelWidth();
    const int celHeight = glowImage->GetCelHeight();
    // A glow larger than any screen (an object scaled up by its data) is not made
    // into a picture of that size: its passes are drawn, clipped, one by one.
    const bool fits = static_cast<int64_t>(box.width) * box.height <= MaxComposedGlowPixels;
    // CelOrigin comes last since it also fills in celX and celY, which are used only when all
    // three tests succeed.
    if (!fits || !GlowPassesCompose(*g) || !CelOrigin(*glowImage, cel, celWidth, celHeight, celX, celY)) {
        for (size_t i = 0; i < places.size(); ++i) {
            // Each wider pass is fainter, which makes the glow fall off outwards: alpha 200 gives
            // 200, 100 and 66.
            g->SetColor(
                Color(glowColor.red, glowColor.green, glowColor.blue, alpha / static_cast<int>(i + 1)));
            DrawImageInRect(g, glowImage.get(), places[i]);
        }
        return;
    }
    // The passes are stored relative to the corner of the box, so an object that only moves can
    // keep its composed picture as long as the relative places stay equal.
    for (Rect& pass : passes) {
        pass.x -= box.x;
        pass.y -= box.y;
    }
    const Rect celSource(celX, celY, celWidth, celHeight);
    const ComposedGlow& made = composedGlow;
    // Whatever shapes the composed picture is compared here, and a new input to ComposeGlow has to
    // be added both here and to the stored record. Alpha is part of it, so a fading glow is
    // composed again at each new alpha value.
    if (!made.image || made.passes != passes || made.serial != glowImage->GetSerial() ||
        made.changeCount != glowImage->GetChangeCount() || made.celSource != celSource ||
        made.color != glowColor || made.alpha != alpha || made.mirrored != mirrored)
        ComposeGlow(box, passes, alpha, celSource);
    // Colour and alpha are already in the composed pixels; with colorizing on, the picture would
    // be tinted a second time. DrawGlow puts the state back afterwards.
    g->SetColorizeImages(false);
    g->DrawImage(composedGlow.image.get(), box.x, box.y);
}

bool ImageObject::GlowPassesCompose(const Graphics& g) const {
    // The passes are the software path's nearest-sample stretches (what
    // DrawImageInRect draws without a turn, a transform or a float position)
    // blended normally; a 3-D device draws its smooth stretches itself.
    if (!g.fastStretch || g.is3D || g.GetDrawMode() != DrawMode::Normal || drawAtExtraOffsets)
        return false;
    // A mirrored object qualifies whatever its turn or transform, because DrawImageInRect takes
    // the mirror draw before it looks at them. These conditions must follow the branches there, or
    // the composed glow would differ from the drawn one.
    return mirrored || (!useTransform && orientationMode < OrientFlipX && rotationDegrees == 0 &&
                        PathAngleDegreesDrawn() == 0.0f && rotationRadians == 0 &&
                        !(drawMode & SceneDraw::FloatPosition));
}

// Blends the passes into a new picture the size of the box and stores it with the values it was
// made from. The passes must already be relative to the box.
void ImageObject::ComposeGlow(const Rect& box, const std::vector<Rect>& passes, int alpha,
                              const Rect& celSource) {
    SharedImageRef image = NewSceneImage(box.width, box.height);
    std::vector<FadedStretch> stretches;
    // The same division as in the one-by-one drawing, so both ways give pass i the same alpha.
    for (size_t i = 0; i < passes.size(); ++i)
        stretches.push_back({passes[i], alpha / static_cast<int>(i + 1)});
    ComposeStretchCoverage(*image, *glowImage, celSource, stretches, mirrored, glowColor);
    composedGlow = {image, passes,  glowImage->GetSerial(), glowImage->GetChangeCount(), celSource, glowColor,
                    alpha, mirrored};
}

// --- Grey copy and glow ----------------------------------------------------------------

void ImageObject::RenderSelfInto(MemoryImage& target, int atX, int atY) {
    // The object is moved to the wanted place, drawn through its normal Draw and moved back. Draw
    // works from the object's current rectangles and colour, so the move and the update have to
    // come first.
    const float oldX = x;
    const float oldY = y;
    SetPosition(atX, atY, true);
    Update();
    Graphics g(&target);
    Draw(&g);
    SetPosition(TruncToInt(oldX), TruncToInt(oldY), true);
}

void ImageObject::BuildGrayCopy(const Color& tint, int atX, int atY) {
    const int w = GetWidth();
    const int h = GetHeight();
    // An object without a size keeps the grey copy it had.
    if (w < 1 || h < 1)
        return;
    grayImage = NewSceneImage(w, h);
    grayTint = tint;
    SharedImageRef target = grayImage; // kept alive should the render replace it
    RenderSelfInto(*target, atX, atY);
    // Recolouring comes after the render, so what turns grey is the finished look of the object
    // with its tint and passes.
    RecolourPixels(*target, GrayPixel);
}

void ImageObject::ShowGrayCopy() {
    if (!grayImage)
        return;
    // `image` only borrows the picture; grayImage has to go on holding it for as long as it is
    // shown.
    image = grayImage.get();
    SetColor(grayTint);
}

void ImageObject::RedrawGrayIntoTarget() {
    if (!renderTarget || !grayImage)
        return;
    // Without the clear, the copy would be blended over what the target held before.
    renderTarget->Clear();
    Graphics g(renderTarget.get());
    g.SetColorizeImages(true);
    g.SetColor(color);
    // The transform is an identity, and the point given is the centre of the drawing: for a drawn
    // size of 80 x 60 that is 40, 30.
    g.DrawImageTransform(grayImage.get(), Transform(), static_cast<float>(scaledRectInt.width) * 0.5f,
                         static_cast<float>(scaledRectInt.height) * 0.5f);
}

void ImageObject::BuildGlowImage(const Color& glow, int passes, int atX, int atY) {
    const int w = GetWidth();
    const int h = GetHeight();
    if (w < 1 || h < 1)
        return;
    glowImage = NewSceneImage(w, h);
    SharedImageRef target = glowImage;
    const bool wasMirrored = mirrored;
    // The mirror is switched off for the render because DrawImageInRect mirrors the glow picture
    // when it is drawn; otherwise the two would cancel out.
    mirrored = false;
    RenderSelfInto(*target, atX, atY);
    mirrored = wasMirrored;
    // There are at least three passes: 1 gives 3, while 4 and above are taken as they are.
    glowPasses = passes < 4 ? 3 : passes;
    glowBounds = GetOpaqueBounds();
    // The glow becomes a white shape with its alpha kept, 0x80123456 turning into 0x80FFFFFF, so
    // that glowColor alone decides the colour when it is drawn.
    RecolourPixels(*target, [](uint32_t argb) { return argb | 0x00ffffffu; });
    glowColor = glow;
}

// A null picture changes nothing and so does not remove a glow. The picture is drawn once in the
// object's own rectangle, tinted with the red, green and blue of the current glowColor.
void ImageObject::SetGlowImage(const SharedImageRef& glow) {
    if (!glow)
        return;
    glowImage = glow;
    glowSingle = true;
    glowExactRect = true;
}

void ImageObject::SetGlowImageWithColor(const SharedImageRef& glow, const Color& glowTint, int passes) {
    if (!glow)
        return;
    glowImage = glow;
    glowColor = glowTint;
    glowPasses = passes < 4 ? 3 : passes;
    // The bounds are read from the image shown at this moment, and their right and bottom give the
    // size DrawGlow uses, so the object's image has to be set before this call.
    glowBounds = GetOpaqueBounds();
    const Point centre = GetOpaqueCenter();
    glowBounds.left = centre.x;
    glowBounds.top = centre.y;
    glowSingle = true;
}

// --- Render target ---------------------------------------------------------------------

void ImageObject::SetRenderTarget(const SharedImageRef& target) {
    renderTarget = target;
    if (renderTarget) {
        // The pointer is borrowed from renderTarget, which keeps the picture alive.
        image = renderTarget.get();
        depthOffset = renderTarget->GetHeight() / 2;
        drawMode |= SceneDraw::Image | SceneDraw::RenderTarget;
    } else {
        // Without a target the object goes back to the image of its current animation, or to none
        // if it has no animations.
        image = animations.empty() ? nullptr : animations[static_cast<size_t>(animationIndex)]->image.get();
    }
    // The drawn rectangle has to follow the switch to another image.
    UpdateDrawnRect();
}

void ImageObject::RenderIntoTarget(Image* source) {
    if (!renderTarget || !source)
        return;
    renderTarget->Clear();
    Graphics g(renderTarget.get());
    g.DrawImage(source, 0, 0);
    renderTarget->CommitBits();
}

namespace {

// The scale applies to the size and not to the offset: an image 64 wide at scale 0.5 is drawn 32
// wide, still at offsetX.
void DrawConfigInto(Graphics& g, const ImageObject::ImageConfig& config) {
    if (!config.image)
        return;
    g.DrawImageStretched(config.image.get(), config.offsetX, config.offsetY,
                         TruncToInt(static_cast<float>(config.image->GetWidth()) * config.scale),
                         TruncToInt(static_cast<float>(config.image->GetHeight()) * config.scale));
}

} // namespace

void ImageObject::RenderLastAnimationIntoTarget() {
    if (!renderTarget || animations.empty())
        return;
    // The target is not cleared, so the animation is drawn over what is already there.
    Graphics g(renderTarget.get());
    DrawConfigInto(g, *animations.back());
    renderTarget->CommitBits();
}

void ImageObject::RenderAnimationsIntoTarget(int count) {
    // With three animations the counts 0 to 2 are accepted; 3 or a negative count leaves the
    // target as it was.
    if (!renderTarget || count < 0 || count >= AnimationTotal())
        return;
    Graphics g(renderTarget.get());
    // Drawn in list order, so a later animation covers an earlier one.
    for (int i = 0; i < count; ++i)
        DrawConfigInto(g, *animations[static_cast<size_t>(i)]);
    renderTarget->CommitBits();
}

// --- Opaque bounds ---------------------------------------------------------------------

OpaqueBounds ImageObject::GetOpaqueBounds() const {
    if (!image)
        return {};
    const int celWidth = image->GetCelWidth();
    const int celHeight = image->GetCelHeight();
    OpaqueBounds whole{0, 0, celWidth, celHeight};
    if (celWidth == 0 || celHeight == 0)
        return whole;
    image->CommitBits();
    if (!image->HasAlpha())
        return whole;
    int originX = 0;
    int originY = 0;
    if (!CelOrigin(*image, cel, celWidth, celHeight, originX, originY))
        return whole;
    // The scan visits every pixel of the cel, so its result is reused until the image, its change
    // count or the cel number differs.
    if (opaqueScan.made && opaqueScan.serial == image->GetSerial() &&
        opaqueScan.changeCount == image->GetChangeCount() && opaqueScan.cel == cel)
        return opaqueScan.bounds;
    opaqueScan = {image->GetSerial(), image->GetChangeCount(), cel, true, ScanOpaqueBounds(originX, originY)};
    return opaqueScan.bounds;
}

OpaqueBounds ImageObject::ScanOpaqueBounds(int originX, int originY) const {
    const int celWidth = image->GetCelWidth();
    const int celHeight = image->GetCelHeight();
    PixelReader pixels(*image);
    // If no pixel is visible this start value is returned, with right below left and bottom below
    // top; CenterOpaqueAt tests for exactly that.
    OpaqueBounds found{celWidth, celHeight, 0, 0};
    bool any = false;
    for (int row = 0; row < celHeight; ++row)
        for (int column = 0; column < celWidth; ++column) {
            // Any alpha above 0 counts as visible. Right and bottom name the last visible pixel:
            // columns 3 to 7 give left 3 and right 7.
            if ((pixels.At((originY + row) * image->GetWidth() + originX + column) >> 24) == 0)
                continue;
            if (!any) {
                found = {column, row, column, row};
                any = true;
            }
            found.left = std::min(found.left, column);
            found.top = std::min(found.top, row);
            found.right = std::max(found.right, column);
            found.bottom = std::max(found.bottom, row);
        }
    return found;
}

void ImageObject::UpdateOpaqueBounds(bool force) {
    if (!trackOpaqueBounds)
        return;
    // While a box exists only its position follows the object. After a change of picture or cel
    // the caller has to pass `force` to have it measured again.
    if (force || opaqueScreenRect.width < 1 || opaqueScreenRect.height < 1) {
        opaqueBounds = GetOpaqueBounds();
        opaqueScreenRect =
            Rect(SumToInt(opaqueBounds.left, scaledRectInt.x), SumToInt(opaqueBounds.top, scaledRectInt.y),
                 opaqueBounds.right - opaqueBounds.left, opaqueBounds.bottom - opaqueBounds.top);
    } else {
        opaqueScreenRect.x = SumToInt(opaqueBounds.left, scaledRectInt.x);
        opaqueScreenRect.y = SumToInt(opaqueBounds.top, scaledRectInt.y);
    }
}

Point ImageObject::GetOpaqueCenter() const {
    const OpaqueBounds b = GetOpaqueBounds();
    // Example: bounds 10 to 30 in a rectangle at x 100 give 100 + 10 + 10 = 120.
    return Point(SumToInt(scaledRectInt.x, (b.right - b.left) / 2 + b.left),
                 SumToInt(scaledRectInt.y, (b.bottom - b.top) / 2 + b.top));
}

void ImageObject::CenterOpaqueAt(float atX, float atY, bool resize) {
    const OpaqueBounds shown = GetOpaqueBounds();
    // A cel without visible pixels has no middle, so the object stays where it is.
    if (shown.right < shown.left || shown.bottom < shown.top)
        return;
    // The bounds name their last pixel: the middle of left..right is (left + right + 1) / 2.
    const FloatRect& drawn = GetScaledRect();
    const float scale = GetScale();
    // Example: left 2, right 5 and scale 2 in a rectangle at x 100 give 100 + 2 x 8 / 2 = 108.
    const float middleX = drawn.x + scale * static_cast<float>(shown.left + shown.right + 1) / 2.0f;
    const float middleY = drawn.y + scale * static_cast<float>(shown.top + shown.bottom + 1) / 2.0f;
    // The object moves by the distance between the wanted and the present middle: from 108 to 200
    // adds 92 to its position.
    SetPositionF(GetXF() + atX - middleX, GetYF() + atY - middleY, resize);
}

} // namespace Kit
