/*
 * Keeps the input state of a widget tree and turns mouse, key and focus events into calls on
 * single widgets. Mouse events go to the enabled widget under the pointer, or to the pressed one
 * while a button is held; key events go to the focused one. Modal layers change the flags of the
 * widgets below them and are undone from the top of a stack. A handler may delete its own widget,
 * so a DestructionWatch guards later uses of it.
 */
#include "Framework/Widgets/WidgetManager.h"

#include "Framework/Graphics/DrawingCallRecorder.h"
#include "Platform/WindowMessages.h"

namespace Kit {
namespace {

void ClearManagerBelow(WidgetContainer* node) {
    for (Widget* child : node->children) {
        child->manager = nullptr;
        ClearManagerBelow(child);
    }
}

} // namespace

WidgetManager::WidgetManager(WidgetHost* host) : host(host) {
    manager = this;
}

WidgetManager::~WidgetManager() {
    // Widgets outlive the manager only when their owners delete them later; they
    // must not find a pointer back to it then.
    ClearManagerBelow(this);
    for (Widget* child : children)
        child->parent = nullptr;
    children.clear();
}

int WidgetManager::BaseFlags() const {
    return appHasFocus ? widgetFlags : lostFocusFlags.Apply(widgetFlags);
}

WidgetFlagState WidgetManager::MakeFlagState() const {
    WidgetFlagState state;
    // The flags below the modal widget derive from those above, so losing the program's focus
    // affects both. Without a base modal widget aboveModal starts true and belowFlags go unused.
    state.aboveFlags = BaseFlags();
    state.belowFlags = belowModalFlags.Apply(state.aboveFlags);
    state.aboveModal = baseModalWidget == nullptr;
    return state;
}

bool WidgetManager::UpdateFrame() {
    WidgetFlagState state = MakeFlagState();
    ++updateCount;
    lastUpdateCount = updateCount;
    UpdateAll(&state);
    return dirty;
}

bool WidgetManager::UpdateFrameF(float fraction) {
    WidgetFlagState state = MakeFlagState();
    UpdateFAll(&state, fraction);
    return dirty;
}

void WidgetManager::SetViewRects(const Rect& dest, const Rect& source) {
    width = dest.width + 2 * dest.x;
    height = dest.height + 2 * dest.y;
    mouseDestRect = dest;
    mouseSourceRect = source;
}

// Multiplies before dividing to keep precision: with a source of x 0 and width 1280 and a dest of
// x 80 and width 640, mx 400 becomes 280.
void WidgetManager::RemapMouse(int& mx, int& my) const {
    // An empty source rectangle would divide by zero; such an axis is left alone.
    if (mouseSourceRect.width != 0)
        mx = (mx - mouseSourceRect.x) * mouseDestRect.width / mouseSourceRect.width + mouseDestRect.x;
    if (mouseSourceRect.height != 0)
        my = (my - mouseSourceRect.y) * mouseDestRect.height / mouseSourceRect.height + mouseDestRect.y;
}

Widget* WidgetManager::EnabledWidgetAt(int mx, int my, int* widgetX, int* widgetY) {
    bool found = false;
    Widget* widget = FindWidgetAt(mx, my, BaseFlags(), &found, widgetX, widgetY);
    // A disabled widget on top yields null; the search does not go on to those under it.
    return widget && !widget->disabled ? widget : nullptr;
}

Widget* WidgetManager::GetWidgetAt(int mx, int my, int* widgetX, int* widgetY) {
    return EnabledWidgetAt(mx, my, widgetX, widgetY);
}

void WidgetManager::EnterWidget(Widget* widget) {
    DestructionWatch watch(widget);
    widget->isOver = true;
    widget->MouseEnter();
    if (!watch.Destroyed() && widget->doFinger)
        widget->ShowFinger(true);
}

void WidgetManager::LeaveWidget(Widget* widget) {
    DestructionWatch watch(widget);
    widget->isOver = false;
    widget->MouseLeave();
    if (!watch.Destroyed() && widget->doFinger)
        widget->ShowFinger(false);
}

void WidgetManager::UpdateMousePosition(int mx, int my) {
    int previousX = lastMouseX;
    int previousY = lastMouseY;
    lastMouseX = mx;
    lastMouseY = my;
    int wx = 0;
    int wy = 0;
    Widget* widget = EnabledWidgetAt(mx, my, &wx, &wy);
    if (widget != overWidget) {
        Widget* old = overWidget;
        // Cleared before LeaveWidget, so that a handler that disables the old widget does not
        // cause a second leave through DisableWidget.
        overWidget = nullptr;
        if (old)
            LeaveWidget(old);
        overWidget = widget;
        if (!widget)
            return;
        DestructionWatch watch(widget);
        EnterWidget(widget);
        if (watch.Destroyed())
            return;
    } else if ((previousX == mx && previousY == my) || !widget) {
        return;
    }
    widget->MouseMove(wx, wy);
}

void WidgetManager::RefreshMouseOver() {
    // While a widget is pressed no other may become the hovered one, so this branch can take the
    // hover away but not give it; MouseDrag gives it back.
    if (lastDownWidget) {
        if (overWidget && EnabledWidgetAt(lastMouseX, lastMouseY, nullptr, nullptr) != lastDownWidget) {
            Widget* old = overWidget;
            overWidget = nullptr;
            LeaveWidget(old);
        }
    } else if (mouseIn) {
        UpdateMousePosition(lastMouseX, lastMouseY);
    }
}

bool WidgetManager::MouseMove(int mx, int my) {
    RecordInput();
    if (downButtons)
        return MouseDrag(mx, my);
    mouseIn = true;
    UpdateMousePosition(mx, my);
    return true;
}

bool WidgetManager::MouseDrag(int mx, int my) {
    RecordInput();
    mouseIn = true;
    lastMouseX = mx;
    lastMouseY = my;
    if (overWidget && overWidget != lastDownWidget) {
        Widget* old = overWidget;
        overWidget = nullptr;
        LeaveWidget(old);
    }
    if (!lastDownWidget)
        return true;
    Widget* pressed = lastDownWidget;
    Point origin = pressed->GetAbsPos();
    pressed->MouseDrag(mx - origin.x, my - origin.y);
    // Looked up after the drag handler, which may have moved the widget or ended the press; hence
    // lastDownWidget is tested again.
    Widget* hovered = EnabledWidgetAt(mx, my, nullptr, nullptr);
    if (lastDownWidget && hovered == lastDownWidget) {
        if (!overWidget) {
            overWidget = lastDownWidget;
            EnterWidget(overWidget);
        }
    } else if (overWidget) {
        Widget* old = overWidget;
        overWidget = nullptr;
        LeaveWidget(old);
    }
    return true;
}

bool WidgetManager::MouseDown(int mx, int my, int clickCode) {
    RecordInput();
    int bit = ButtonBitOfClickCode(clickCode);
    actualDownButtons |= bit;
    UpdateMousePosition(mx, my);
    int wx = 0;
    int wy = 0;
    Widget* widget = EnabledWidgetAt(mx, my, &wx, &wy);
    // A further button pressed during a press goes to the widget already holding it, even with the
    // pointer elsewhere, so the coordinates are worked out from its origin.
    if (lastDownWidget) {
        widget = lastDownWidget;
        Point origin = widget->GetAbsPos();
        wx = mx - origin.x;
        wy = my - origin.y;
    }
    downButtons |= bit;
    lastDownWidget = widget;
    if (!widget)
        return true;
    DestructionWatch watch(widget);
    if (widget->WantsFocus())
        SetFocus(widget);
    if (watch.Destroyed())
        return true;
    widget->isDown = true;
    widget->MouseDownDispatch(wx, wy, clickCode);
    return true;
}

bool WidgetManager::MouseUp(int mx, int my, int clickCode) {
    RecordInput();
    int bit = ButtonBitOfClickCode(clickCode);
    actualDownButtons &= ~bit;
    // A release is delivered if its press was noted; otherwise it just clears the bit. With
    // downButtons 3, releasing bit 2 leaves 1 and the capture stays; the last release ends it
    // before the handler runs.
    if (lastDownWidget && (downButtons & bit)) {
        Widget* widget = lastDownWidget;
        downButtons &= ~bit;
        if (!downButtons)
            lastDownWidget = nullptr;
        widget->isDown = false;
        widget->MouseUpDispatch(mx - widget->x, my - widget->y, clickCode);
    } else {
        downButtons &= ~bit;
    }
    UpdateMousePosition(mx, my);
    return true;
}

// Callers clear downButtons and lastDownWidget first and pass the held bits: 5 delivers code 1 and
// then 3. It stops as soon as a handler deletes the widget.
void WidgetManager::DoMouseUps(Widget* widget, int buttons) {
    static const struct {
        int bit;
        int code;
    } order[] = {{1, 1}, {2, -1}, {4, 3}};
    DestructionWatch watch(widget);
    for (const auto& entry : order) {
        if (!(buttons & entry.bit))
            continue;
        widget->isDown = false;
        widget->MouseUpDispatch(lastMouseX - widget->x, lastMouseY - widget->y, entry.code);
        if (watch.Destroyed())
            return;
    }
}

void WidgetManager::ReleaseMouseCapture() {
    if (!lastDownWidget || !downButtons)
        return;
    // The capture ends before the releases are delivered, so that a widget that
    // reacts by leaving the tree does not get them twice.
    Widget* widget = lastDownWidget;
    int buttons = downButtons;
    downButtons = 0;
    lastDownWidget = nullptr;
    DoMouseUps(widget, buttons);
}

bool WidgetManager::MouseExit(int, int) {
    RecordInput();
    mouseIn = false;
    if (overWidget) {
        Widget* old = overWidget;
        overWidget = nullptr;
        LeaveWidget(old);
    }
    return true;
}

void WidgetManager::MouseWheel(int delta) {
    RecordInput();
    if (focusWidget)
        focusWidget->MouseWheel(delta);
}

bool WidgetManager::KeyDown(int keyCode) {
    RecordInput();
    if (keyCode >= 0 && keyCode <= 254)
        keyDown[keyCode] = true;
    if (focusWidget)
        focusWidget->KeyDown(keyCode);
    return true;
}

bool WidgetManager::KeyUp(int keyCode) {
    RecordInput();
    if (keyCode >= 0 && keyCode <= 254)
        keyDown[keyCode] = false;
    // Tab released with Control held is kept from the focused widget; KeyChar does the same with
    // the character.
    if (keyCode == Platform::VK_TAB && keyDown[Platform::VK_CONTROL])
        return true;
    if (focusWidget)
        focusWidget->KeyUp(keyCode);
    return true;
}

bool WidgetManager::KeyChar(wchar_t ch) {
    RecordInput();
    if (ch == Platform::VK_TAB && keyDown[Platform::VK_CONTROL])
        return true;
    if (focusWidget)
        focusWidget->KeyChar(ch);
    return true;
}

void WidgetManager::SetFocus(Widget* widget) {
    if (widget == focusWidget)
        return;
    Widget* old = focusWidget;
    if (old)
        old->LostFocus();
    // A widget of another manager clears the focus, as null does. While the program lacks the
    // focus, GotFocus is held back until AppGotFocus.
    if (widget && widget->manager == this) {
        focusWidget = widget;
        if (appHasFocus)
            widget->GotFocus();
    } else {
        focusWidget = nullptr;
    }
}

void WidgetManager::AppGotFocus() {
    if (appHasFocus)
        return;
    appHasFocus = true;
    if (focusWidget)
        focusWidget->GotFocus();
}

void WidgetManager::AppLostFocus() {
    if (!appHasFocus)
        return;
    actualDownButtons = 0;
    // Held keys are released while appHasFocus is still true. Codes go upwards, so Tab (9) is
    // reached before Control (17) is cleared and the test for the pair still works.
    for (int key = 0; key <= 254; ++key) {
        if (!keyDown[key])
            continue;
        RecordInput();
        keyDown[key] = false;
        if (focusWidget && !(key == Platform::VK_TAB && keyDown[Platform::VK_CONTROL]))
            focusWidget->KeyUp(key);
    }
    // focusWidget is kept, so AppGotFocus can give the same widget its focus back.
    appHasFocus = false;
    if (focusWidget)
        focusWidget->LostFocus();
}

void WidgetManager::DisableWidget(Widget* widget) {
    if (!widget)
        return;
    // Hover, press, focus and modal role are taken from the widget in turn. Each reference is
    // cleared before its handler runs, and the work ends if a leave or release handler deleted the
    // widget.
    DestructionWatch watch(widget);
    if (widget == overWidget) {
        overWidget = nullptr;
        LeaveWidget(widget);
        if (watch.Destroyed())
            return;
    }
    if (widget == lastDownWidget) {
        lastDownWidget = nullptr;
        int buttons = downButtons;
        downButtons = 0;
        DoMouseUps(widget, buttons);
        if (watch.Destroyed())
            return;
    }
    if (widget == focusWidget) {
        focusWidget = nullptr;
        widget->LostFocus();
    }
    if (widget == baseModalWidget)
        baseModalWidget = nullptr;
}

// Keeps RemoveBaseModal from restoring this widget. Its own layer stays in the stack; a null
// previousBaseModal makes the removal go on to the layer beneath.
void WidgetManager::ForgetModalReferences(const Widget* widget) {
    for (ModalLayer& layer : modalStack) {
        if (layer.previousBaseModal == widget)
            layer.previousBaseModal = nullptr;
        if (layer.previousFocus == widget)
            layer.previousFocus = nullptr;
    }
}

void WidgetManager::SetBaseModal(Widget* widget, const FlagsChange& below) {
    baseModalWidget = widget;
    belowModalFlags = below;
    // The new flags are in place before the handlers below run. Hover, press and focus are taken
    // from a widget below the modal one if the change removes the flag concerned: AllowMouse for
    // the first two, AllowFocus for the focus.
    if (overWidget && (below.remove & WidgetFlagAllowMouse) && IsBelow(overWidget, widget)) {
        Widget* old = overWidget;
        overWidget = nullptr;
        LeaveWidget(old);
    }
    if (lastDownWidget && (below.remove & WidgetFlagAllowMouse) && IsBelow(lastDownWidget, widget)) {
        Widget* pressed = lastDownWidget;
        int buttons = downButtons;
        downButtons = 0;
        lastDownWidget = nullptr;
        DoMouseUps(pressed, buttons);
    }
    if (focusWidget && (below.remove & WidgetFlagAllowFocus) && IsBelow(focusWidget, widget)) {
        Widget* old = focusWidget;
        focusWidget = nullptr;
        old->LostFocus();
    }
}

void WidgetManager::AddBaseModal(Widget* widget) {
    AddBaseModal(widget, defaultBelowModalFlags);
}

void WidgetManager::AddBaseModal(Widget* widget, const FlagsChange& below) {
    // Saves the state before SetBaseModal replaces it; the focus in particular may be taken away
    // by that call.
    modalStack.push_back({widget, baseModalWidget, focusWidget, belowModalFlags});
    SetBaseModal(widget, below);
}

void WidgetManager::RemoveBaseModal(Widget* widget) {
    if (modalStack.empty() || modalStack.back().widget != widget)
        return;
    for (;;) {
        // Copied, since the handlers run by SetBaseModal may change the stack.
        ModalLayer top = modalStack.back();
        // Normally one layer goes. If B was opened over A and A has since been forgotten, B's
        // previousBaseModal is null with two layers left, so the loop pops B and then A's layer,
        // restoring what was saved there.
        bool stopAfter = top.previousBaseModal != nullptr || modalStack.size() == 1;
        SetBaseModal(top.previousBaseModal, top.previousBelowModalFlags);
        // The saved focus returns only if no widget holds the focus now.
        if (!focusWidget) {
            focusWidget = top.previousFocus;
            if (focusWidget)
                focusWidget->GotFocus();
        }
        modalStack.pop_back();
        if (stopAfter || modalStack.empty())
            break;
    }
}

} // namespace Kit
