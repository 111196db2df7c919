/*
 * Runs a message box with a header, wrapped text, a footer and up to two buttons. The dialog owns
 * the buttons, but they sit beside it in the widget manager, so adding, removing, reordering,
 * resizing and recolouring the dialog must each be repeated for them. A button release is stored
 * in result and passed to the dialog listener; WaitForResult runs application steps until that
 * value appears. GetPreferredHeight and Draw lay out the same parts in the same order and need to
 * be changed together.
 */
#include "Framework/Widgets/Dialog.h"

#include "Framework/Fonts/Font.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Widgets/DialogButton.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Framework/Widgets/WidgetServices.h"

#include <algorithm>

namespace Kit {
namespace {

const int DialogColors[7][3] = {{255, 255, 255}, {255, 255, 0}, {255, 255, 255}, {255, 255, 255},
                                {255, 255, 255}, {80, 80, 80},  {255, 255, 255}};

// One hook shared by all dialogs. When it returns true, Kill leaves the dialog untouched.
Dialog::KillHook killHook = nullptr;

// Margin the plain panel keeps around its face and shadow.
constexpr int PlainMargin = 12;
// Distance a dragged dialog may leave the manager's area.
constexpr int DragOverhang = 8;

} // namespace

void Dialog::SetKillHook(KillHook hook) {
    killHook = hook;
}

Dialog::Dialog(Image* componentImage, Image* buttonComponentImage, int id, bool isModal,
               const std::wstring& header, const std::wstring& lines, const std::wstring& footer,
               int buttonMode)
    : componentImage(componentImage), dialogHeader(header), dialogFooter(footer), dialogLines(lines),
      buttonMode(buttonMode), id(id), isModal(isModal) {
    if (WidgetHost* host = GetDefaultWidgetHost())
        dialogListener = host->GetDefaultDialogListener();
    hasTransparencies = true;
    hasAlpha = true;
    priority = 1;
    if (buttonComponentImage)
        buttonHeight = buttonComponentImage->GetHeight();
    const wchar_t* yesLabel = nullptr;
    const wchar_t* noLabel = nullptr;
    if (buttonMode == 1) {
        yesLabel = L"YES";
        noLabel = L"NO";
    } else if (buttonMode == 2) {
        yesLabel = L"OK";
        noLabel = L"CANCEL";
    }
    // Modes 1 and 2 make two buttons, mode 3 makes one labelled with the footer text, and other
    // modes make none. This is why measuring and drawing skip the footer in mode 3.
    if (buttonMode >= 1 && buttonMode <= 3) {
        yesButton = std::make_unique<DialogButton>(buttonComponentImage, YesButtonId, this);
        yesButton->label = buttonMode == 3 ? footer : yesLabel;
    }
    if (noLabel) {
        noButton = std::make_unique<DialogButton>(buttonComponentImage, NoButtonId, this);
        noButton->label = noLabel;
    }
    SetColorsRgb(DialogColors, 7);
    // Without a button picture the labels become black. SetColor passes entries 3 and 4 on to the
    // buttons, so they must exist before this point.
    if (!buttonComponentImage) {
        SetColor(3, Color(0, 0, 0));
        SetColor(4, Color(0, 0, 0));
    }
}

// The button pointers are still valid while this body runs; the buttons are freed afterwards, when
// the members are destroyed, so no manager may hold them by then.
Dialog::~Dialog() {
    // The buttons live in the manager beside the dialog; take them out with it.
    if (parent)
        parent->RemoveWidget(this);
    for (DialogButton* button : {yesButton.get(), noButton.get()})
        if (button && button->parent)
            button->parent->RemoveWidget(button);
}

void Dialog::SetButtonFont(Font* font) {
    if (yesButton)
        yesButton->SetFont(font);
    if (noButton)
        noButton->SetFont(font);
}

void Dialog::SetHeaderFont(Font* font) {
    headerFont = WidgetServices::Duplicate(font);
}

void Dialog::SetLinesFont(Font* font) {
    linesFont = WidgetServices::Duplicate(font);
}

// Fills in missing fonts just before measuring or drawing, so fonts set earlier by the caller are
// kept.
void Dialog::EnsureFonts() {
    if (!headerFont)
        headerFont =
            WidgetServices::CreateSystemFont(WidgetServices::StockFontFace, 14, 0, false, false, false);
    if (!linesFont)
        linesFont =
            WidgetServices::CreateSystemFont(WidgetServices::StockFontFace, 12, 0, false, false, false);
}

void Dialog::AddedToManager(WidgetManager* newManager) {
    Widget::AddedToManager(newManager);
    // The buttons share the dialog's place in the drawing order, so that they land
    // just in front of it whatever its zOrder.
    for (DialogButton* button : {yesButton.get(), noButton.get()}) {
        if (!button)
            continue;
        button->zOrder = zOrder;
        newManager->AddWidget(button);
    }
}

// The buttons leave the manager but stay owned by the dialog, so adding it again brings back the
// same ones.
void Dialog::RemovedFromManager(WidgetManager* oldManager) {
    Widget::RemovedFromManager(oldManager);
    if (yesButton)
        oldManager->RemoveWidget(yesButton.get());
    if (noButton)
        oldManager->RemoveWidget(noButton.get());
}

void Dialog::OrderInManagerChanged() {
    if (!manager)
        return;
    for (DialogButton* button : {noButton.get(), yesButton.get()}) {
        if (!button)
            continue;
        button->zOrder = zOrder;
        manager->PutInFront(button, this);
    }
}

// Entries 3 and 4 are the buttons' label colours, normal and under the mouse; they become colours
// 0 and 1 of each button.
void Dialog::SetColor(int index, const Color& color) {
    Widget::SetColor(index, color);
    for (DialogButton* button : {yesButton.get(), noButton.get()}) {
        if (!button)
            continue;
        if (index == 3)
            button->SetColor(0, color);
        else if (index == 4)
            button->SetColor(1, color);
    }
}

// Buttons are placed in the coordinates of the dialog's parent, so nx and ny are added in. Two
// buttons share the inner width: for w 300, insets totalling 60, side padding 10 and spacing 20,
// each is (300 - 60 - 20 - 20) / 2 = 100 wide.
void Dialog::Resize(int nx, int ny, int w, int h) {
    Widget::Resize(nx, ny, w, h);
    if (!yesButton)
        return;
    const int inner =
        backgroundInsets.left + backgroundInsets.right + contentInsets.left + contentInsets.right;
    const int buttonY = ny + h - backgroundInsets.bottom - contentInsets.bottom - buttonHeight;
    const int left = nx + contentInsets.left + backgroundInsets.left;
    if (noButton) {
        int bw = (w - inner - 2 * buttonSidePadding - buttonHorzSpacing) / 2;
        yesButton->Resize(left + buttonSidePadding, buttonY, bw, buttonHeight);
        noButton->Resize(yesButton->x + bw + buttonHorzSpacing, buttonY, bw, buttonHeight);
    } else {
        yesButton->Resize(left, buttonY, w - inner, buttonHeight);
    }
}

// Adds up the parts that are present for a dialog of width w. The buttons come last: with a
// buttonHeight of 24 they add 40 below other content, or 32 when they stand alone.
int Dialog::GetPreferredHeight(int w) {
    EnsureFonts();
    int h = contentInsets.top + contentInsets.bottom + backgroundInsets.top + backgroundInsets.bottom;
    bool anything = false;
    if (!dialogHeader.empty() && headerFont) {
        h += headerFont->GetHeight() - headerFont->GetAscentPadding();
        anything = true;
    }
    if (!dialogLines.empty() && linesFont) {
        if (!dialogHeader.empty())
            h += spaceAfterHeader;
        Graphics measure;
        measure.SetFont(linesFont.get());
        // The 4 pixels match the narrower body rectangle in Draw; a different width here would
        // wrap the text differently and give the wrong height.
        int textWidth =
            w - backgroundInsets.right - backgroundInsets.left - contentInsets.right - contentInsets.left - 4;
        h += GetWordWrappedHeight(&measure, textWidth, dialogLines,
                                  linesFont->GetLineSpacing() + lineSpacingOffset);
        anything = true;
    }
    if (!dialogFooter.empty() && buttonMode != 3 && headerFont) {
        if (anything)
            h += 8;
        h += headerFont->GetLineSpacing();
        anything = true;
    }
    if (yesButton) {
        if (anything)
            h += 8;
        h += 8 + buttonHeight;
    }
    return h;
}

void Dialog::Draw(Graphics* g) {
    EnsureFonts();
    if (componentImage) {
        Rect panel(contentInsets.left, contentInsets.top, width - contentInsets.right - contentInsets.left,
                   height - contentInsets.bottom - contentInsets.top);
        g->DrawImageBoxWhole(panel, componentImage);
    } else {
        g->SetColor(GetColorOr(6, Color(255, 255, 255)));
        g->DrawRect(PlainMargin, PlainMargin, width - 2 * PlainMargin - 1, height - 2 * PlainMargin - 1);
        g->SetColor(GetColorOr(5, Color(80, 80, 80)));
        g->FillRect(PlainMargin + 1, PlainMargin + 1, width - 2 * PlainMargin - 2,
                    height - 2 * PlainMargin - 2);
        // The two shadow strips meet without overlapping, since overlap would darken the
        // translucent colour. In a 200 by 100 dialog the right strip covers y 24 to 88 and the
        // bottom one starts at y 88.
        g->SetColor(Color(0, 0, 0, 128));
        g->FillRect(width - PlainMargin, 2 * PlainMargin, PlainMargin, height - 3 * PlainMargin);
        g->FillRect(2 * PlainMargin, height - PlainMargin, width - 2 * PlainMargin, PlainMargin);
    }
    int ty = backgroundInsets.top + contentInsets.top;
    if (!dialogHeader.empty() && headerFont) {
        // Moves the text up by the font's ascent padding. With ty 20, padding 3 and ascent 15 the
        // baseline is 32; the body then starts at 17 plus the font height plus spaceAfterHeader.
        int baseline = ty - headerFont->GetAscentPadding() + headerFont->GetAscent();
        g->SetFont(headerFont.get());
        g->SetColor(GetColor(0));
        WriteCenteredLine(g, baseline, dialogHeader);
        ty = baseline - headerFont->GetAscent() + headerFont->GetHeight() + spaceAfterHeader;
    }
    int bodyHeight = 0;
    if (linesFont) {
        g->SetFont(linesFont.get());
        g->SetColor(GetColor(1));
        // The height of 0 is not a measurement: the space used comes back from WriteWordWrapped
        // and positions the footer below.
        Rect body(contentInsets.left + 2 + backgroundInsets.left, ty,
                  width - backgroundInsets.right - contentInsets.left - backgroundInsets.left -
                      contentInsets.right - 4,
                  0);
        bodyHeight = WriteWordWrapped(g, body, dialogLines, linesFont->GetLineSpacing() + lineSpacingOffset,
                                      linesJustification);
    }
    if (!dialogFooter.empty() && buttonMode != 3 && headerFont) {
        g->SetFont(headerFont.get());
        g->SetColor(GetColor(2));
        WriteCenteredLine(g, ty + bodyHeight + 8 + headerFont->GetLineSpacing(), dialogFooter);
    }
}

void Dialog::OnButtonPress(int buttonId) {
    if ((buttonId == YesButtonId || buttonId == NoButtonId) && dialogListener)
        dialogListener->OnDialogButtonPress(id, buttonId);
}

// The result is stored before the listener is called, so the listener can read it, and nothing is
// touched afterwards in case the dialog is destroyed there.
void Dialog::OnButtonRelease(int buttonId) {
    if (buttonId != YesButtonId && buttonId != NoButtonId)
        return;
    result = buttonId;
    if (dialogListener)
        dialogListener->OnDialogButtonRelease(id, buttonId);
}

// Just a click count of 1 starts a drag. The grab point is kept relative to the dialog's own
// corner.
void Dialog::MouseDown(int mx, int my, int, int clickCount) {
    if (clickCount != 1)
        return;
    WidgetServices::SetCursor(*this, 2);
    dragging = true;
    dragMouseX = mx;
    dragMouseY = my;
}

void Dialog::MouseDrag(int mx, int my) {
    if (!dragging)
        return;
    const int areaWidth = manager ? manager->width : 0;
    const int areaHeight = manager ? manager->height : 0;
    // std::max first so that a dialog wider than the area stays at the left limit.
    int newX = std::max(-DragOverhang, std::min(x + mx - dragMouseX, areaWidth - width + DragOverhang));
    // In an area 600 high, a dialog 200 high can be placed from y -8 to 408.
    int newY = std::max(-DragOverhang, std::min(y + my - dragMouseY, areaHeight - height + DragOverhang));
    // While the dialog moves freely this yields the old grab point again. At a limit the mouse
    // slides over the dialog, so the grab point is taken anew, kept at least 8 pixels from the
    // left and top edges. It must be computed before Move changes x and y.
    dragMouseX = std::clamp(mx + x - newX, DragOverhang, std::max(DragOverhang, width - 9));
    dragMouseY = std::clamp(my + y - newY, DragOverhang, std::max(DragOverhang, height - 9));
    Move(newX, newY);
}

void Dialog::MouseUp(int, int, int, int) {
    if (!dragging)
        return;
    WidgetServices::SetCursor(*this, 0);
    dragging = false;
}

// Takes the dialog out of its parent, ends its modal state and hands it to the host for deletion.
// The deletion request comes last, so no member is used after it.
void Dialog::Kill() {
    if (killHook && killHook(this))
        return;
    // Kept in a local because removal from the parent can clear manager, which is still needed to
    // end the modal state.
    WidgetManager* owner = manager;
    if (parent)
        parent->RemoveWidget(this);
    if (owner && isModal)
        owner->RemoveBaseModal(this);
    if (WidgetHost* host = WidgetServices::HostOf(*this))
        host->SafeDeleteWidget(this);
}

// Blocks by running application steps itself. It ends when a button sets result, the dialog leaves
// its manager, the host stops, or the dialog is destroyed; without a button release it can
// therefore return NoResult.
int Dialog::WaitForResult(bool autoKill) {
    WidgetHost* host = WidgetServices::HostOf(*this);
    DestructionWatch watch(this);
    int last = result;
    while (host && manager && result == NoResult) {
        bool updated = false;
        // The step can destroy the dialog, so the watch is asked before result is read again. In
        // that case the caller gets the value seen after the last completed step.
        if (!host->UpdateAppStep(&updated) || watch.Destroyed())
            break;
        last = result;
    }
    if (watch.Destroyed())
        return last;
    // Copied before Kill, after which the dialog may no longer exist.
    last = result;
    if (autoKill)
        Kill();
    return last;
}

} // namespace Kit
