/*
 * Composes a bar picture in an off-screen image that serves as the scene object's own image. Each
 * change of the fill redraws the whole picture: clear, background, then the filling clipped to its
 * filled width. The image is made on the first redraw and kept until it is dropped, while a reset
 * or a new bar colour only changes state that the next redraw picks up.
 */
#include "Game/Screens/PowerUps/ProgressBar.h"

#include "Framework/Geometry/Geometry.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Game/Scene/SceneImages.h"

#include <cmath>

namespace Kit {
namespace {

const Rect kDefaultBackground(0, 0, 280, 30);
const Rect kDefaultFilling(12, 11, 253, 9);
const Color kChargingBlue(0, 0, 255, 255);
// A filling picture is not recoloured; while charging it is drawn a little darker.
const Color kChargingShade(230, 230, 230, 255);

} // namespace

ProgressBar::ProgressBar() : ImageObject(DesignArea()) {
    SetDrawMode(SceneDraw::Image | SceneDraw::RenderTarget);
}

ProgressBar::~ProgressBar() = default;

void ProgressBar::Reset() {
    fill = 0;
}

void ProgressBar::SetBarColor(int r, int g, int b, int a) {
    barColor = Color(r, g, b, a);
}

void ProgressBar::SetFill(float value) {
    // NaN becomes an empty bar, 1.7 becomes 1 and -0.2 becomes 0, so the clip width in
    // RebuildImage stays within the filling.
    fill = std::isnan(value) ? 0.0f : std::fmin(std::fmax(value, 0.0f), 1.0f);
    RebuildImage();
}

void ProgressBar::DropBarImage() {
    if (GetRenderTarget())
        SetRenderTarget(nullptr);
}

void ProgressBar::RebuildImage() {
    MemoryImage* background = GetAnimationImage(0);
    MemoryImage* filling = GetAnimationImage(1);
    const Rect backRect =
        background ? Rect(0, 0, background->GetWidth(), background->GetHeight()) : kDefaultBackground;
    Rect fillRect = kDefaultFilling;
    if (filling) {
        const ImageConfig& config = *GetAnimations()[1];
        fillRect = Rect(config.offsetX, config.offsetY, filling->GetWidth(), filling->GetHeight());
    }
    // An existing target keeps the size it was made with, so a new background needs DropBarImage
    // first. When no image can be made, the next rebuild tries again.
    if (!GetRenderTarget()) {
        SharedImageRef target = NewSceneImage(backRect.width, backRect.height);
        if (!target)
            return;
        SetRenderTarget(target);
    }
    MemoryImage* target = GetRenderTarget().get();
    Graphics g(target);
    g.ClearRect(0, 0, target->GetWidth(), target->GetHeight());
    g.SetColor(Color(255, 255, 255, 255));
    if (background)
        g.DrawImage(background, 0, 0);
    else
        g.FillRectFromRect(backRect);
    // Set after the background is drawn, so only the filling is cut. The default box at fill 0.5
    // gives 253 x 0.5 = 126.5, truncated to 126 pixels.
    g.ClipRect(fillRect.x, fillRect.y, TruncToInt(static_cast<float>(fillRect.width) * fill),
               fillRect.height);
    if (filling) {
        g.SetColorizeImages(true);
        // The bar colour doubles as the phase marker: only this exact blue picks the shade, and
        // any other colour leaves the white set above.
        if (barColor == kChargingBlue)
            g.SetColor(kChargingShade);
        g.DrawImage(filling, fillRect.x, fillRect.y);
    } else {
        g.SetColor(barColor);
        g.FillRectFromRect(fillRect);
    }
    target->BitsChanged();
    target->CommitBits();
}

} // namespace Kit
