// Drawing of the widget tree: a node draws itself, then its visible children, each
// on its own copy of the drawing context translated to the child's origin.
#include "Framework/Graphics/DrawSignature.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/Image.h"
#include "Framework/Widgets/WidgetManager.h"

namespace Kit {

void WidgetContainer::DrawAll(WidgetFlagState* state, Graphics* g) {
    const int savedAbove = state->aboveFlags;
    const int savedBelow = state->belowFlags;
    state->aboveFlags = ApplyOwnFlags(savedAbove);
    state->belowFlags = ApplyOwnFlags(savedBelow);
    struct Restore {
        WidgetFlagState* state;
        int above;
        int below;
        ~Restore() {
            state->aboveFlags = above;
            state->belowFlags = below;
        }
    } restore{state, savedAbove, savedBelow};

    if (clip && (state->Active() & WidgetFlagClip))
        g->ClipRect(0, 0, width, height);
    if (children.empty()) {
        if (state->Active() & WidgetFlagDraw)
            Draw(g);
        return;
    }
    if (state->Active() & WidgetFlagDraw) {
        g->PushState();
        Draw(g);
        g->PopState();
    }
    for (Widget* child : children) {
        if (!child->visible)
            continue;
        if (manager && child == manager->baseModalWidget)
            state->aboveModal = true;
        Graphics copy(*g);
        copy.Translate(child->x, child->y);
        child->DrawAll(state, &copy);
        child->dirty = false;
    }
}

void Widget::WriteNumberFromStrip(Graphics* g, int number, int px, int py, Image* strip, int spacing) {
    if (!strip)
        return;
    const int digitWidth = strip->GetWidth() / 10;
    const int stripHeight = strip->GetHeight();
    int divisor = 1;
    for (int digits = GetNumDigits(number); digits > 1; --digits)
        divisor *= 10;
    int advance = 0;
    for (; divisor > 0; divisor /= 10) {
        int digit = number / divisor % 10;
        Graphics cel(*g);
        cel.ClipRect(px + advance, py, digitWidth, stripHeight);
        cel.DrawImage(strip, px + advance - digitWidth * digit, py);
        advance += digitWidth + spacing;
    }
}

bool WidgetManager::AnyDirty() const {
    if (!image)
        return false;
    for (const Widget* widget : children)
        if (widget->dirty)
            return true;
    return false;
}

bool WidgetManager::DrawScreen() {
    if (!AnyDirty())
        return false;
    WidgetFlagState state = MakeFlagState();

    const bool is3D = host && host->Is3DMode();
    const uint64_t signature = compareFrames ? FrameSignature(is3D) : 0;
    if (compareFrames && hasDrawnSignature && signature == drawnSignature && signedImage == image) {
        // What is marked would draw the frame the image holds: nothing to draw.
        for (Widget* widget : children)
            if (widget->visible)
                widget->dirty = false;
        return false;
    }

    Graphics g(image);
    bool drewSomething = false;
    Graphics screen(g);
    screen.Translate(-mouseDestRect.x, -mouseDestRect.y);
    for (Widget* widget : children) {
        if (widget == baseModalWidget)
            state.aboveModal = true;
        if (!widget->dirty || !widget->visible)
            continue;
        Graphics copy(screen);
        copy.SetFastStretch(!is3D);
        copy.SetLinearBlend(is3D);
        copy.Translate(widget->x, widget->y);
        widget->DrawAll(&state, &copy);
        drewSomething = true;
        widget->dirty = false;
    }
    hasDrawnSignature = compareFrames;
    drawnSignature = signature;
    signedImage = image;
    return drewSomething;
}

uint64_t WidgetManager::FrameSignature(bool is3D) {
    if (!signatureImage || signatureImage->width != image->width || signatureImage->height != image->height)
        signatureImage = std::make_unique<DrawSignatureImage>(image->width, image->height);
    signatureImage->Reset();
    WidgetFlagState state = MakeFlagState();
    Graphics g(signatureImage.get());
    Graphics screen(g);
    screen.Translate(-mouseDestRect.x, -mouseDestRect.y);
    for (Widget* widget : children) {
        if (widget == baseModalWidget)
            state.aboveModal = true;
        if (!widget->visible)
            continue;
        Graphics copy(screen);
        copy.SetFastStretch(!is3D);
        copy.SetLinearBlend(is3D);
        copy.Translate(widget->x, widget->y);
        widget->DrawAll(&state, &copy);
    }
    // The image drawn on by its serial: a new screen image where a freed one lay
    // holds none of the frame.
    return signatureImage->Signature() ^ (is3D ? 0x9e3779b97f4a7c15ull : 0) ^
           PictureIdentity(image) * 0xff51afd7ed558ccdull;
}

void WidgetManager::MarkAllDirty() {
    hasDrawnSignature = false;
    WidgetContainer::MarkAllDirty();
}

void WidgetManager::DrawWidgetsTo(Graphics* g) {
    WidgetFlagState state = MakeFlagState();
    for (Widget* widget : children) {
        if (!widget->visible)
            continue;
        Graphics copy(*g);
        copy.SetFastStretch(true);
        copy.Translate(widget->x, widget->y);
        widget->DrawAll(&state, &copy);
    }
}

} // namespace Kit
