/*
 * Handles a two-state box and a slider whose value stays between 0 and 1. A click flips the
 * checkbox, tells its listener and requests a redraw. The slider starts a drag when the thumb is
 * hit and jumps to the clicked place otherwise; MouseDrag then follows the mouse, and MouseRelease
 * reports the final value. Thumb drawing, hit testing and the start of a drag all go through
 * ThumbPosition, so they agree on where the thumb is.
 */
#include "Framework/Widgets/Checkbox.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Widgets/WidgetServices.h"

#include <algorithm>

namespace Kit {

// ---- Checkbox ----------------------------------------------------------------

Checkbox::Checkbox(Image* unchecked, Image* checked, int id, CheckboxListener* listener)
    : listener(listener), id(id), uncheckedImage(unchecked), checkedImage(checked) {
    doFinger = true;
}

// The new state is stored before the listener runs, so IsChecked already returns it inside the
// callback. The listener may destroy the checkbox, hence the watch before MarkDirty.
void Checkbox::SetChecked(bool newChecked, bool tellListener) {
    checked = newChecked;
    DestructionWatch watch(this);
    if (tellListener && listener)
        listener->OnCheckboxChecked(id, checked);
    if (!watch.Destroyed())
        MarkDirty();
}

void Checkbox::MouseDown(int, int, int, int) {
    checked = !checked;
    DestructionWatch watch(this);
    if (listener)
        listener->OnCheckboxChecked(id, checked);
    if (!watch.Destroyed())
        MarkDirty();
}

void Checkbox::Draw(Graphics* g) {
    // The width of checkedRect selects the mode: zero needs both pictures, non-zero cuts both
    // states out of uncheckedImage. With a single picture and no rectangle nothing is drawn.
    if (checkedRect.width == 0 && uncheckedImage && checkedImage) {
        g->DrawImage(checked ? checkedImage : uncheckedImage, 0, 0);
    } else if (checkedRect.width != 0 && uncheckedImage) {
        g->DrawImageSrc(uncheckedImage, 0, 0, checked ? checkedRect : uncheckedRect);
    } else if (!uncheckedImage && !checkedImage) {
        g->SetColor(outlineColor);
        g->FillRect(0, 0, width, height);
        g->SetColor(backgroundColor);
        g->FillRect(1, 1, width - 2, height - 2);
        if (checked) {
            g->SetColor(checkColor);
            g->DrawLine(1, 1, width - 2, height - 2);
            g->DrawLine(width - 1, 1, 1, height - 2);
        }
    }
}

// ---- Slider ------------------------------------------------------------------

Slider::Slider(Image* track, Image* thumb, int id, SliderListener* listener)
    : listener(listener), id(id), trackImage(track), thumbImage(thumb) {}

void Slider::SetValue(double newValue) {
    value = std::clamp(newValue, 0.0, 1.0);
    MarkDirtyFull();
}

// The value is spread over the track length minus the thumb, so the thumb stays inside at both
// ends. For width 200, a thumb of 20 and value 0.5, x is 90.
Point Slider::ThumbPosition() const {
    int tw = thumbImage ? thumbImage->GetWidth() : 0;
    int th = thumbImage ? thumbImage->GetHeight() : 0;
    if (horizontal)
        return Point(static_cast<int>((width - tw) * value), (height - th) / 2);
    return Point((width - tw) / 2, static_cast<int>((height - th) * value));
}

// Only the position along the track is tested, so a click above or below a horizontal thumb still
// grabs it.
bool Slider::OnThumb(int mx, int my) const {
    if (!thumbImage)
        return false;
    Point thumb = ThumbPosition();
    if (horizontal)
        return mx >= thumb.x && mx < thumb.x + thumbImage->GetWidth();
    return my >= thumb.y && my < thumb.y + thumbImage->GetHeight();
}

void Slider::MouseDownDispatch(int mx, int my, int) {
    if (!thumbImage)
        return;
    if (OnThumb(mx, my)) {
        WidgetServices::SetCursor(*this, 2);
        Point thumb = ThumbPosition();
        // Remembers where inside the thumb it was grabbed, so that MouseDrag moves it without a
        // jump.
        relX = mx - thumb.x;
        relY = my - thumb.y;
        dragging = true;
    } else if (horizontal) {
        // A click on the track uses the whole width: x 50 of 200 gives 0.25. SetValue stays
        // silent, so the listener hears of it in MouseRelease, and dragging is not set.
        SetValue(width > 0 ? static_cast<double>(mx) / width : 0.0);
    } else {
        SetValue(height > 0 ? static_cast<double>(my) / height : 0.0);
    }
}

void Slider::MouseDrag(int mx, int my) {
    if (!dragging || !thumbImage)
        return;
    // A thumb as long as the track leaves no room to move: the value stays.
    int room = horizontal ? width - thumbImage->GetWidth() : height - thumbImage->GetHeight();
    if (room <= 0)
        return;
    // For width 200, a thumb of 20 and a grab offset of 5, a mouse at 95 gives 90 / 180 = 0.5, the
    // inverse of ThumbPosition.
    double moved = horizontal ? static_cast<double>(mx - relX) / room : static_cast<double>(my - relY) / room;
    double newValue = std::clamp(moved, 0.0, 1.0);
    if (newValue == value)
        return;
    value = newValue;
    DestructionWatch watch(this);
    if (listener)
        listener->OnSliderValue(id, value);
    if (!watch.Destroyed())
        MarkDirtyFull();
}

void Slider::MouseRelease(int, int) {
    dragging = false;
    WidgetServices::SetCursor(*this, 0);
    // The listener comes last because it may destroy the slider; no member is used after it.
    if (listener)
        listener->OnSliderValue(id, value);
}

void Slider::MouseMove(int mx, int my) {
    if (thumbImage)
        WidgetServices::SetCursor(*this, OnThumb(mx, my) ? 2 : 0);
}

// During a drag the cursor is kept even when the mouse leaves the slider; MouseRelease resets it.
void Slider::MouseLeave() {
    if (!dragging)
        WidgetServices::SetCursor(*this, 0);
}

// The track picture is split into thirds along its length: two end caps and a middle piece
// repeated between them. A picture with less than 3 pixels in that direction draws nothing, which
// also avoids a division by zero.
void Slider::DrawTrack(Graphics* g) {
    if (horizontal) {
        int a = trackImage->GetWidth() / 3;
        int b = trackImage->GetHeight();
        if (a <= 0)
            return;
        int ty = (height - b) / 2;
        g->DrawImageSrc(trackImage, 0, ty, Rect(0, 0, a, b));
        {
            // The clip is set on a copy, so it does not cut off the end cap drawn through g
            // afterwards.
            Graphics middle(*g);
            middle.ClipRect(a, ty, width - 2 * a, b);
            // Rounded so that the tiles cover the whole gap: with width 105 and a = 10, nine tiles
            // reach from 10 to 100 and the clip cuts the last one at 95.
            int count = (width - a - 1) / a;
            for (int i = 0; i < count; ++i)
                middle.DrawImageSrc(trackImage, a * (i + 1), ty, Rect(a, 0, a, b));
        }
        g->DrawImageSrc(trackImage, width - a, ty, Rect(2 * a, 0, a, b));
    } else {
        int a = trackImage->GetWidth();
        int b = trackImage->GetHeight() / 3;
        if (b <= 0)
            return;
        g->DrawImageSrc(trackImage, 0, 0, Rect(0, 0, a, b));
        {
            Graphics middle(*g);
            middle.ClipRect(0, b, a, height - 2 * b);
            int count = (height - b - 1) / b;
            for (int i = 0; i < count; ++i)
                middle.DrawImageSrc(trackImage, 0, b * (i + 1), Rect(0, b, a, b));
        }
        g->DrawImageSrc(trackImage, 0, height - b, Rect(0, 2 * b, a, b));
    }
}

void Slider::Draw(Graphics* g) {
    if (trackImage)
        DrawTrack(g);
    if (thumbImage) {
        Point thumb = ThumbPosition();
        g->DrawImage(thumbImage, thumb.x, thumb.y);
    }
}

} // namespace Kit
