/*
 * Paints push buttons on top of ButtonWidget, which supplies their size, state and label. A dialog
 * button stretches its picture over the whole widget, with the look chosen from the pressed, over
 * and disabled state, and then draws the label; without a picture it leaves the drawing to the
 * base class. A scroll bar arrow is built from filled rectangles alone and needs no picture or
 * font.
 */
#include "Framework/Widgets/DialogButton.h"

#include "Framework/Fonts/Font.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Widgets/WidgetServices.h"

namespace Kit {
namespace {

const int DialogButtonColors[9][3] = {
    {255, 255, 255}, {255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {132, 132, 132},
    {212, 212, 212}, {0, 0, 0},       {0, 0, 0}, {7, 0, 0},
};

void FillButtonRect(Graphics* g, const Color& c, int x, int y, int w, int h) {
    g->SetColor(c);
    g->FillRect(x, y, w, h);
}

} // namespace

DialogButton::DialogButton(Image* componentImage, int id, ButtonListener* listener)
    : ButtonWidget(id, listener), componentImage(componentImage) {
    SetColorsRgb(DialogButtonColors, 9);
    doFinger = true;
}

void DialogButton::Draw(Graphics* g) {
    if (btnNoDraw)
        return;
    if (!componentImage) {
        ButtonWidget::Draw(g);
        return;
    }
    EnsureFont(12, 1);
    bool pressed = IsButtonDown();
    const Rect whole(0, 0, width, height);
    // A normalRect of zero width means there are no rectangles per state. The one picture then
    // serves them all, so it is shifted together with the label to show the press.
    if (normalRect.width == 0) {
        if (pressed)
            g->Translate(translateX, translateY);
        g->DrawImageBoxWhole(whole, componentImage);
    } else {
        // A disabled button without a usable disabledRect falls through and is drawn like an
        // enabled one.
        if (disabled && disabledRect.width >= 1 && disabledRect.height >= 1) {
            g->DrawImageBox(disabledRect, whole, componentImage);
        } else if (pressed) {
            g->DrawImageBox(downRect, whole, componentImage);
        } else if (overAlpha <= 0) {
            g->DrawImageBox(isOver ? overRect : normalRect, whole, componentImage);
        } else {
            // During a fade the normal look lies beneath and the over look is blended on top:
            // overAlpha 0.5 gives alpha 127. At 1 the over look is drawn alone.
            if (overAlpha < 1)
                g->DrawImageBox(normalRect, whole, componentImage);
            g->SetColorizeImages(true);
            g->SetColor(Color(255, 255, 255, static_cast<int>(overAlpha * 255)));
            g->DrawImageBox(overRect, whole, componentImage);
            g->SetColorizeImages(false);
        }
        // The shift comes after the picture here, since downRect already shows the pressed look
        // and just the label has to move.
        if (pressed)
            g->Translate(translateX, translateY);
    }
    if (font) {
        g->SetFont(font.get());
        g->SetColor(GetColor(isOver ? 1 : 0));
        Point pos = LabelPosition(font->GetAscentPadding());
        WidgetServices::DrawString(g, label, textOffsetX + pos.x, textOffsetY + pos.y);
    }
    // Undoes the one shift made above, so the caller gets its Graphics back with the origin
    // unchanged.
    if (pressed)
        g->Translate(-translateX, -translateY);
}

ScrollbuttonWidget::ScrollbuttonWidget(int id, ButtonListener* listener, int arrowType)
    : ButtonWidget(id, listener), arrowType(arrowType) {}

void ScrollbuttonWidget::Draw(Graphics* g) {
    const Color face(212, 212, 212);
    const Color gray(132, 132, 132);
    const Color black(0, 0, 0, 255);
    FillButtonRect(g, face, 0, 0, width, height);
    bool pressed = IsButtonDown();
    int shift = 0;
    if (!pressed) {
        FillButtonRect(g, Color(255, 255, 255), 1, 1, width - 2, 1);
        FillButtonRect(g, Color(255, 255, 255), 1, 1, 1, height - 2);
        FillButtonRect(g, black, 0, height - 1, width, 1);
        FillButtonRect(g, black, width - 1, 0, 1, height);
        FillButtonRect(g, gray, 1, height - 2, width - 2, 1);
        FillButtonRect(g, gray, width - 2, 1, 1, height - 2);
    } else {
        g->SetColor(gray);
        g->DrawRect(0, 0, width - 1, height - 1);
        shift = 1;
    }
    g->SetColor(disabled ? gray : black);
    bool vertical = !horizontal && arrowType != 3 && arrowType != 4;
    // The arrow is four strips, 1, 3, 5 and 7 pixels long, centred on the button. For an up arrow
    // on a 16 by 16 button, i = 0 fills one pixel at x 7, row 6, and i = 3 fills seven pixels from
    // x 4 in row 9. Down and right arrows count from the far side, which puts the tip there.
    for (int i = 0; i < 4; ++i) {
        if (vertical) {
            bool up = id == 0 || arrowType == 1;
            int row = up ? (height - 4) / 2 + i : (height - 4) / 2 + 3 - i;
            g->FillRect(width / 2 - i - 1 + shift, row + shift, 2 * i + 1, 1);
        } else {
            bool left = id == 0 || arrowType == 3;
            int column = left ? (width - 4) / 2 + i : (width - 4) / 2 + 3 - i;
            g->FillRect(column + shift, height / 2 - i - 1 + shift, 1, 2 * i + 1);
        }
    }
}

} // namespace Kit
