/*
 * Supplies the default behaviour of a widget: changes to its state, and input hooks that mostly do
 * nothing until overridden. A setter that finds a real change marks the widget dirty through its
 * container, and changes to visibility or bounds also make the manager work out again what is
 * under the mouse. Mouse presses and releases arrive as click codes at the Dispatch methods, which
 * decode them for MouseDown and MouseUp.
 */
#include "Framework/Widgets/Widget.h"

#include "Framework/Widgets/WidgetManager.h"
#include "Platform/WindowMessages.h"

namespace Kit {
namespace {

const Color OpaqueBlack(0, 0, 0, 255);

// Screens set their controls' colours at every update: only a change marks the
// widget, so that a still screen is not drawn again for it. True when it changed.
bool ReplaceColors(std::vector<Color>& colors, std::vector<Color> set) {
    if (set == colors)
        return false;
    colors = std::move(set);
    return true;
}

} // namespace

// The 3 must be caught first, or it would fall through as three left clicks. A negative code holds
// its count negated: -2 gives button 1, count 2.
ClickButton ButtonOfClickCode(int clickCode) {
    if (clickCode == 3)
        return {2, 1};
    if (clickCode < 0)
        return {1, -clickCode};
    return {0, clickCode};
}

int ButtonBitOfClickCode(int clickCode) {
    if (clickCode < 0)
        return 2;
    if (clickCode == 3)
        return 4;
    return 1;
}

Widget::Widget() = default;

// Derived parts are already gone here, so virtual calls made on this widget during the removal run
// the versions of Widget or its base.
Widget::~Widget() {
    // A widget destroyed while still in a tree would leave its container and the
    // manager pointing at freed memory; take it out first.
    if (parent)
        parent->RemoveWidget(this);
}

void Widget::OrderInManagerChanged() {}

void Widget::SetVisible(bool newVisible) {
    if (visible == newVisible)
        return;
    visible = newVisible;
    if (visible)
        MarkDirty();
    else
        MarkDirtyFull();
    if (manager)
        manager->RefreshMouseOver();
}

void Widget::SetColorsRgba(const int rows[][4], int count) {
    std::vector<Color> set;
    for (int i = 0; i < count; ++i)
        set.emplace_back(rows[i][0], rows[i][1], rows[i][2], rows[i][3]);
    if (ReplaceColors(colors, std::move(set)))
        MarkDirty();
}

void Widget::SetColorsRgb(const int rows[][3], int count) {
    std::vector<Color> set;
    for (int i = 0; i < count; ++i)
        set.emplace_back(rows[i][0], rows[i][1], rows[i][2], 255);
    if (ReplaceColors(colors, std::move(set)))
        MarkDirty();
}

void Widget::SetColor(int index, const Color& color) {
    if (index < 0)
        return;
    if (static_cast<size_t>(index) < colors.size() && colors[static_cast<size_t>(index)] == color)
        return;
    // Skipped slots become opaque black: index 5 on a table of two fills 2 to 4, for which
    // GetColorOr then returns black and not its fallback.
    if (static_cast<size_t>(index) >= colors.size())
        colors.resize(static_cast<size_t>(index) + 1, OpaqueBlack);
    colors[static_cast<size_t>(index)] = color;
    MarkDirty();
}

Color Widget::GetColorOr(int index, const Color& fallback) const {
    if (index < 0 || static_cast<size_t>(index) >= colors.size())
        return fallback;
    return colors[static_cast<size_t>(index)];
}

// The reference may point into the table, so use it before the colours change again.
const Color& Widget::GetColor(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= colors.size())
        return OpaqueBlack;
    return colors[static_cast<size_t>(index)];
}

void Widget::SetDisabled(bool newDisabled) {
    if (disabled == newDisabled)
        return;
    disabled = newDisabled;
    if (disabled && manager)
        manager->DisableWidget(this);
    MarkDirty();
    // A widget enabled under a resting mouse gets the last position again, without waiting for a
    // move.
    if (!disabled && manager && Contains(manager->lastMouseX, manager->lastMouseY))
        manager->UpdateMousePosition(manager->lastMouseX, manager->lastMouseY);
}

void Widget::ShowFinger(bool on) {
    if (manager && manager->host)
        manager->host->SetCursor(on ? 1 : 0);
}

void Widget::ResizeRect(const Rect& rect) {
    Resize(rect.x, rect.y, rect.width, rect.height);
}

void Widget::Resize(int newX, int newY, int newWidth, int newHeight) {
    if (x == newX && y == newY && width == newWidth && height == newHeight)
        return;
    // Must come before the new bounds are stored, so that the old area and what lies under it are
    // redrawn; the MarkDirty below covers the new area.
    MarkDirtyFull();
    x = newX;
    y = newY;
    width = newWidth;
    height = newHeight;
    MarkDirty();
    if (manager)
        manager->RefreshMouseOver();
}

// Goes through the virtual Resize, so an override of that also runs on a plain move.
void Widget::Move(int newX, int newY) {
    Resize(newX, newY, width, height);
}

bool Widget::WantsFocus() const {
    return wantsFocus;
}

void Widget::DrawOverlayPriority(Graphics* g, int) {
    DrawOverlay(g);
}

void Widget::DrawOverlay(Graphics*) {}

void Widget::GotFocus() {
    hasFocus = true;
}

void Widget::LostFocus() {
    hasFocus = false;
}

void Widget::KeyChar(wchar_t) {}

// Tab follows the tab links, backwards with Shift, and a null link leaves the focus alone. An
// override that does not call this loses that.
void Widget::KeyDown(int keyCode) {
    if (keyCode != Platform::VK_TAB || !manager)
        return;
    Widget* target = manager->keyDown[Platform::VK_SHIFT] ? tabPrev : tabNext;
    if (target)
        manager->SetFocus(target);
}

void Widget::KeyUp(int) {}
void Widget::MouseEnter() {}
void Widget::MouseLeave() {}
void Widget::MouseMove(int, int) {}
void Widget::MouseDown(int, int, int, int) {}

void Widget::MouseDownDispatch(int mx, int my, int clickCode) {
    ClickButton b = ButtonOfClickCode(clickCode);
    MouseDown(mx, my, b.button, b.clickCount);
}

void Widget::MouseUp(int, int, int, int) {}

void Widget::MouseUpDispatch(int mx, int my, int clickCode) {
    // MouseRelease may destroy the widget, and MouseUp must then not be called on it.
    DestructionWatch self(this);
    MouseRelease(mx, my);
    if (self.Destroyed())
        return;
    ClickButton b = ButtonOfClickCode(clickCode);
    MouseUp(mx, my, b.button, b.clickCount);
}

void Widget::MouseRelease(int, int) {}
void Widget::MouseDrag(int, int) {}
void Widget::MouseWheel(int) {}

// Where an override returns false, FindWidgetAt goes on to the widgets beneath.
bool Widget::IsPointVisible(int, int) {
    return true;
}

// Zero and negative numbers give 1. The power is a long long because for numbers from 1000000000
// up it reaches 10000000000, too large for a 32-bit int.
int Widget::GetNumDigits(int number) const {
    int digits = 1;
    for (long long power = 10; power <= number; power *= 10)
        ++digits;
    return digits;
}

bool Widget::Contains(int px, int py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
}

Rect Widget::GetInsetRect() const {
    return Rect(x + insetLeft, y + insetTop, width - insetLeft - insetRight, height - insetTop - insetBottom);
}

} // namespace Kit
