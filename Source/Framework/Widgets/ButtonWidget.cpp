/*
 * Turns mouse events into listener calls and draws the button in its current state. The mouse
 * handlers report to the listener and mark the widget dirty, Update steps the opacity of the over
 * picture, and Draw chooses between the bevelled box and the pictures. overAlpha links these
 * steps: enter and leave prepare it, Update moves it between 0 and 1, and DrawPictures blends with
 * it. A listener may destroy the button during a press, held or release call, so those paths ask a
 * DestructionWatch before touching members again.
 */
#include "Framework/Widgets/ButtonWidget.h"

#include "Framework/Fonts/Font.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Framework/Widgets/WidgetServices.h"

#include <algorithm>

namespace Kit {
namespace {

const int DefaultColors[9][3] = {
    {0, 0, 0},       {0, 0, 0},       {0, 0, 0},     {255, 255, 255}, {132, 132, 132},
    {212, 212, 212}, {255, 255, 255}, {255, 255, 0}, {255, 255, 255},
};

void Fill(Graphics* g, const Color& c, int x, int y, int w, int h) {
    g->SetColor(c);
    g->FillRect(x, y, w, h);
}

} // namespace

ButtonWidget::ButtonWidget(int id, ButtonListener* listener) : id(id), listener(listener) {
    hasAlpha = true;
    SetColorsRgb(DefaultColors, 9);
}

ButtonWidget::~ButtonWidget() = default;

// A source rectangle with a non-zero width always refers to buttonImage, and the image argument is
// then ignored; otherwise the whole image is drawn, or nothing when it is null.
void ButtonWidget::DrawButtonImage(Graphics* g, Image* image, const Rect& source, int px, int py) {
    if (source.width != 0) {
        if (buttonImage)
            g->DrawImageSrc(buttonImage, px, py, source);
    } else if (image) {
        g->DrawImage(image, px, py);
    }
}

void ButtonWidget::SetFont(Font* newFont) {
    font = WidgetServices::Duplicate(newFont);
}

bool ButtonWidget::IsButtonDown() const {
    return isDown && isOver && !disabled;
}

void ButtonWidget::SetDisabled(bool newDisabled) {
    // Marked by the widget when it changes; screens set it at every update.
    Widget::SetDisabled(newDisabled);
}

void ButtonWidget::MarkDirtyIfHoverShows() {
    if (isDown || HasOverImage() || GetColor(1) != GetColor(0))
        MarkDirty();
}

// Without a fade-in speed, an opacity left over from an unfinished fade-out is cleared, so
// DrawPictures takes its plain isOver branch and shows the over picture at full strength at once.
void ButtonWidget::MouseEnter() {
    if (overAlphaFadeInSpeed == 0 && overAlpha > 0)
        overAlpha = 0;
    MarkDirtyIfHoverShows();
    if (listener)
        listener->OnButtonEnter(id);
}

// An over picture shown without a fade-in leaves overAlpha at 0. With a fade-out speed it is
// raised to 1 here, because Update has nothing to lower otherwise.
void ButtonWidget::MouseLeave() {
    if (overAlphaSpeed == 0 && overAlpha > 0)
        overAlpha = 0;
    else if (overAlphaSpeed > 0 && overAlpha == 0)
        overAlpha = 1;
    MarkDirtyIfHoverShows();
    if (listener)
        listener->OnButtonLeave(id);
}

void ButtonWidget::MouseMove(int mx, int my) {
    if (listener)
        listener->OnButtonMouseMove(id, mx, my);
}

void ButtonWidget::MouseDown(int, int, int, int clickCount) {
    DestructionWatch watch(this);
    if (listener)
        listener->OnButtonPress(id, clickCount);
    if (!watch.Destroyed())
        MarkDirty();
}

void ButtonWidget::MouseUp(int, int, int, int) {
    DestructionWatch watch(this);
    bool appFocused = !manager || manager->appHasFocus;
    if (isOver && appFocused && listener)
        listener->OnButtonRelease(id);
    if (!watch.Destroyed())
        MarkDirty();
}

void ButtonWidget::Update() {
    ++updateCount;
    if (isDown && isOver && listener) {
        DestructionWatch watch(this);
        listener->OnButtonHeld(id);
        if (watch.Destroyed())
            return;
    }
    // With overAlphaSpeed 0.25 a full over picture is gone after four updates (1, 0.75, 0.5, 0.25,
    // 0). The fade-out waits while the button is held down, even when the mouse has moved off it.
    if (!isDown && !isOver && overAlpha > 0) {
        overAlpha = overAlphaSpeed == 0 ? 0 : std::max(0.0, overAlpha - overAlphaSpeed);
        MarkDirty();
    } else if (isOver && overAlphaFadeInSpeed > 0 && overAlpha < 1) {
        overAlpha = std::min(1.0, overAlpha + overAlphaFadeInSpeed);
        MarkDirty();
    }
}

void ButtonWidget::EnsureFont(int pointSize, int charSet) {
    if (!font && !label.empty())
        font = WidgetServices::CreateSystemFont(WidgetServices::StockFontFace, pointSize, charSet, false,
                                                false, false);
}

Point ButtonWidget::LabelPosition(int ascentPaddingTaken) const {
    if (!font)
        return Point(0, 0);
    int labelWidth = font->StringWidth(label);
    int lx = labelJustify == 0 ? (width - labelWidth) / 2 : labelJustify == 1 ? width - labelWidth : 0;
    int ascent = font->GetAscent();
    // With ascent 12, height 30 and no padding taken, this gives (12 + 30 - 2 - 0 - 1) / 2 = 19.
    int ly = (ascent + height - ascent / 6 - ascentPaddingTaken - 1) / 2;
    return Point(lx, ly);
}

void ButtonWidget::Draw(Graphics* g) {
    if (btnNoDraw)
        return;
    EnsureFont(10, 0);
    // inverted swaps the two looks: such a button is drawn pressed at rest and raised while held.
    bool pressed = IsButtonDown() != inverted;
    Point labelPos = LabelPosition(0);
    g->SetFont(font.get());
    // An over or disabled picture alone does not count here: without buttonImage and downImage the
    // button is drawn as a box.
    if (!buttonImage && !downImage)
        DrawBevelled(g, pressed, labelPos);
    else
        DrawPictures(g, pressed, labelPos);
}

void ButtonWidget::DrawBevelled(Graphics* g, bool pressed, Point label) {
    if (!frameNoDraw)
        Fill(g, GetColor(8), 0, 0, width, height);
    // Swapping the light and shade colours between the top-left and bottom-right edges is what
    // makes the box look sunken or raised.
    const Color& light = GetColor(pressed ? 5 : 6);
    const Color& shade = GetColor(pressed ? 6 : 5);
    if (!frameNoDraw) {
        Fill(g, light, 0, 0, width - 1, 1);
        Fill(g, light, 0, 0, 1, height - 1);
        Fill(g, shade, 0, height - 1, width, 1);
        Fill(g, shade, width - 1, 0, 1, height);
        if (pressed) {
            Fill(g, GetColor(7), 1, 1, width - 3, 1);
            Fill(g, GetColor(7), 1, 1, 1, height - 3);
        } else {
            Fill(g, GetColor(7), 1, height - 2, width - 2, 1);
            Fill(g, GetColor(7), width - 2, 1, 1, height - 2);
        }
    }
    g->SetColor(GetColor(isOver ? 1 : 0));
    int shift = pressed ? 1 : 0;
    WidgetServices::DrawString(g, this->label, label.x + shift, label.y + shift);
}

void ButtonWidget::DrawPictures(Graphics* g, bool pressed, Point label) {
    // Without a down picture, the over or normal picture stands in, moved by one pixel right and
    // down so that the press still shows.
    if (pressed) {
        if (HasDownImage())
            DrawButtonImage(g, downImage, downRect, 0, 0);
        else if (HasOverImage())
            DrawButtonImage(g, overImage, overRect, 1, 1);
        else if (HasNormalImage())
            DrawButtonImage(g, buttonImage, normalRect, 1, 1);
        g->SetColor(GetColor(1));
        WidgetServices::DrawString(g, this->label, label.x + 1, label.y + 1);
        return;
    }
    if (disabled && HasDisabledImage()) {
        DrawButtonImage(g, disabledImage, disabledRect, 0, 0);
    } else if (overAlpha > 0 && HasOverImage()) {
        // The normal picture is needed underneath only while the over picture is translucent. At
        // overAlpha 0.5 the over picture is drawn with alpha 127.
        if (HasNormalImage() && overAlpha < 1)
            DrawButtonImage(g, buttonImage, normalRect, 0, 0);
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, static_cast<int>(overAlpha * 255)));
        DrawButtonImage(g, overImage, overRect, 0, 0);
        g->SetColorizeImages(false);
    } else if ((isOver || isDown) && HasOverImage()) {
        DrawButtonImage(g, overImage, overRect, 0, 0);
    } else if (HasNormalImage()) {
        DrawButtonImage(g, buttonImage, normalRect, 0, 0);
    }
    g->SetColor(GetColor(isOver ? 1 : 0));
    WidgetServices::DrawString(g, this->label, label.x, label.y);
}

} // namespace Kit
