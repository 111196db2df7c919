#pragma once

#include "Framework/Util/Rect.h"

#include <functional>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

class Widget;
struct Control;

// One key binding of a "Keyboard" element: a character or a virtual key code and
// what it does.
struct KeyBinding {
    wchar_t keyChar = 0; // 0: none
    int keyCode = 0;     // 0: none
    int action = 0;      // Keyboard::Action
    int btnNum = 0;      // button of the replayed mouse event
    int clickCount = 1;  // click count of the replayed mouse event
    std::wstring command;
    std::wstring bind; // the control that action 0 clicks
};

// Key bindings read from XML, mixed into scenes and dialogs. Keyboard use of the
// dialogs works by steering the real mouse pointer between controls and replaying
// mouse events on them, not through a keyboard focus of its own.
//
// The owner calls OnKeyCode from its key-up handling (bindings fire on release) and
// OnKeyChar from its character handling. Actions 1 to 3 and the control click of
// action 0 need the owner's control lookups; the defaults here find nothing, so
// those actions do nothing (a scene keeps them).
class Keyboard {
public:
    enum Action : int {
        PostCommand = 0,       // post the command, then click the bound control
        PointerToPrevious = 1, // move the pointer to the previous control that takes steps
        PointerToNext = 2,     // the same, forwards
        ClickUnderPointer = 3, // replay the control's click kind on the control under the pointer
    };
    // What a click on a control under the pointer replays.
    enum ClickKind : int { NoClick = 0, ClickRelease = 1, ClickPress = 2 };

    virtual ~Keyboard() = default;

    // Appends one binding per "Key" child ("ClickCount", "BtnNum", "KeyChar",
    // "KeyCode", "Action", "Cmd", "Bind"); a key with neither character nor key
    // code is dropped. False for a missing element.
    bool LoadBindings(const TiXmlElement* element);
    void AddBinding(const KeyBinding& binding) { bindings.push_back(binding); }
    const std::vector<KeyBinding>& GetBindings() const { return bindings; }

    // False for a null binding; every other binding counts as handled, whatever
    // its action did.
    virtual bool RunKeyBinding(const KeyBinding* binding);
    // The first binding of that character (only characters below 0x80 can match),
    // run; false when none.
    virtual bool OnKeyChar(wchar_t character);
    // The first binding of that key code, run; false when none.
    virtual bool OnKeyCode(int keyCode);
    // The named control's release replayed as a click of the button (over it for
    // the moment, as a binding's bound control is clicked); false without it.
    bool ClickControl(const std::wstring& name, int button = 0, int clickCount = 1);

    // The widget of the next (previous) control that can take keyboard steps, and
    // the owner's position in `offset`; null when there is none.
    virtual Widget* FocusNext(Point& offset) { return nullptr; }
    virtual Widget* FocusPrevious(Point& offset) { return nullptr; }
    // The control widget under the pointer with its click kind and the pointer's
    // position relative to it; null when there is none.
    virtual Widget* GetControlUnderMouse(int& clickKind, int& x, int& y) { return nullptr; }
    virtual Control* GetControlByName(const std::wstring& name) { return nullptr; }

protected:
    std::vector<KeyBinding> bindings;
};

// Moves the system's mouse pointer to a point of the widget manager (the
// application's window coordinates). The program's window then reports the move
// like any other, so controls show their hover state. Without an installed warp
// the application's window moves the pointer, except while a demo plays back
// (its recorded moves stand for the warp).
using PointerWarp = std::function<void(int x, int y)>;
// Null puts the default back.
void SetPointerWarp(PointerWarp warp);
void WarpPointer(int x, int y);
// The pointer to the widget's centre (integer halves).
void MovePointerToWidget(const Widget& widget);

} // namespace Kit
