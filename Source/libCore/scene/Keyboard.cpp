/*
 * Turns key input into pointer moves and replayed mouse events. Bindings loaded from XML are
 * searched in order by OnKeyChar or OnKeyCode, and the match goes to RunKeyBinding, which posts a
 * command, warps the pointer or clicks a widget, finding controls through virtual lookups that the
 * owner overrides. All pointer moves share one replaceable warp function, held for the whole
 * process; while it is empty, the application's window moves the pointer.
 */
#include "libCore/scene/Keyboard.h"

#include "Framework/App/AppBase.h"
#include "Framework/Widgets/Widget.h"
#include "libCore/CommandListener.h"
#include "libCore/XmlHelpers.h"
#include "libCore/controls/Control.h"

#include <tinyxml.h>

namespace Kit {
namespace {

// The static is built on first call, so it is ready however early a warp is installed. It starts
// empty, which WarpPointer takes as the sign to use the application's window.
PointerWarp& InstalledWarp() {
    static PointerWarp warp;
    return warp;
}

void WarpApplicationPointer(int x, int y) {
    if (!TheAppBase || TheAppBase->demoPlayback)
        return;
    if (Platform::Window* window = TheAppBase->GetMainWindow())
        window->WarpMouse(x, y);
}

int IntChild(const TiXmlElement* key, const char* name, int fallback) {
    int value = fallback;
    GetXmlIntText(key->FirstChildElement(name), value, fallback);
    return value;
}

} // namespace

bool Keyboard::LoadBindings(const TiXmlElement* element) {
    if (!element)
        return false;
    for (const TiXmlElement* key = element->FirstChildElement("Key"); key;
         key = key->NextSiblingElement("Key")) {
        KeyBinding binding;
        binding.clickCount = IntChild(key, "ClickCount", 1);
        binding.btnNum = IntChild(key, "BtnNum", 0);
        GetXmlTextChar(key->FirstChildElement("KeyChar"), binding.keyChar, 0);
        binding.keyCode = IntChild(key, "KeyCode", 0);
        binding.action = IntChild(key, "Action", 0);
        GetXmlText(key->FirstChildElement("Cmd"), binding.command);
        GetXmlText(key->FirstChildElement("Bind"), binding.bind);
        if (binding.keyChar != 0 || binding.keyCode != 0)
            bindings.push_back(binding);
    }
    return true;
}

// Zero has to be turned away too: a binding made for a key code alone holds keyChar 0 and would
// otherwise match.
bool Keyboard::OnKeyChar(wchar_t character) {
    // Characters arrive as signed bytes in the key records bindings were made for:
    // nothing from 0x80 on can equal a stored character.
    if (character <= 0 || character >= 0x80)
        return false;
    for (const KeyBinding& binding : bindings)
        if (binding.keyChar == character)
            return RunKeyBinding(&binding);
    return false;
}

bool Keyboard::OnKeyCode(int keyCode) {
    // The search stops at the first match, so a binding added earlier hides a later one with the
    // same code.
    for (const KeyBinding& binding : bindings)
        if (binding.keyCode == keyCode)
            return RunKeyBinding(&binding);
    return false;
}

bool Keyboard::ClickControl(const std::wstring& name, int button, int clickCount) {
    Control* control = name.empty() ? nullptr : GetControlByName(name);
    if (!control || !control->widget)
        return false;
    Widget& widget = *control->widget;
    // The pointer may really be elsewhere, so the widget is marked as under it just for this call
    // and gets its old state back afterwards.
    const bool wasOver = widget.isOver;
    widget.isOver = true;
    // The release can run a handler that deletes the widget; the watch keeps the flag from being
    // written to freed memory.
    DestructionWatch watch(&widget);
    widget.MouseUp(-1, -1, button, clickCount);
    if (!watch.Destroyed())
        widget.isOver = wasOver;
    return true;
}

bool Keyboard::RunKeyBinding(const KeyBinding* binding) {
    if (!binding)
        return false;
    // The binding may belong to a list that the command or the click changes.
    const KeyBinding run = *binding;
    switch (run.action) {
    case PostCommand:
        CommandListener::Instance().PostCommand(run.command, 0);
        // An empty bind makes this a no-op, so a binding can post its command without clicking
        // anything.
        ClickControl(run.bind, run.btnNum, run.clickCount);
        break;
    case PointerToPrevious:
    case PointerToNext: {
        Point offset;
        Widget* widget = run.action == PointerToNext ? FocusNext(offset) : FocusPrevious(offset);
        if (widget)
            MovePointerToWidget(*widget);
        break;
    }
    case ClickUnderPointer: {
        int kind = NoClick;
        int x = 0;
        int y = 0;
        Widget* widget = GetControlUnderMouse(kind, x, y);
        if (!widget)
            break;
        // NoClick matches neither branch: nothing is replayed, yet the key still counts as
        // handled.
        if (kind == ClickRelease)
            widget->MouseUp(x, y, run.btnNum, run.clickCount);
        else if (kind == ClickPress)
            widget->MouseDown(x, y, run.btnNum, run.clickCount);
        break;
    }
    default:
        break;
    }
    return true;
}

void SetPointerWarp(PointerWarp warp) {
    InstalledWarp() = std::move(warp);
}

void WarpPointer(int x, int y) {
    if (InstalledWarp())
        InstalledWarp()(x, y);
    else
        WarpApplicationPointer(x, y);
}

void MovePointerToWidget(const Widget& widget) {
    // With x 100 and width 51 the pointer goes to 100 + 25 = 125.
    WarpPointer(widget.x + widget.width / 2, widget.y + widget.height / 2);
}

} // namespace Kit
