#pragma once
#include <string>

namespace Kit {

// The interfaces through which the stock widgets report to their owners. Every
// widget names itself by the integer id it was given at construction; listeners
// are never owned by the widgets that call them. All operations do nothing (or
// allow) by default, so an owner overrides only what it needs.

class ButtonListener {
public:
    virtual ~ButtonListener() = default;
    // The first form passes the click count on to the second.
    virtual void OnButtonPress(int id, int clickCount) {
        (void)clickCount;
        OnButtonPress(id);
    }
    virtual void OnButtonPress(int) {}
    virtual void OnButtonRelease(int) {}
    virtual void OnButtonHeld(int) {}
    virtual void OnButtonEnter(int) {}
    virtual void OnButtonLeave(int) {}
    virtual void OnButtonMouseMove(int, int, int) {}
};

class DialogListener {
public:
    virtual ~DialogListener() = default;
    virtual void OnDialogButtonPress(int, int) {}
    virtual void OnDialogButtonRelease(int, int) {}
};

class EditListener {
public:
    virtual ~EditListener() = default;
    virtual void OnEditText(int, const std::wstring&) {}
    virtual bool AllowEditKey(int, int) { return true; }
    virtual bool AllowEditChar(int, wchar_t) { return true; }
    virtual bool AllowEditText(int, const std::wstring&) { return true; }
};

class ListListener {
public:
    virtual ~ListListener() = default;
    virtual void OnListClick(int, int, int) {}
    virtual void OnListClosed(int) {}
    virtual void OnListHiliteChanged(int, int, int) {}
};

class ScrollListener {
public:
    virtual ~ScrollListener() = default;
    virtual void OnScrollPosition(int, double) {}
};

class SliderListener {
public:
    virtual ~SliderListener() = default;
    virtual void OnSliderValue(int, double) {}
};

class CheckboxListener {
public:
    virtual ~CheckboxListener() = default;
    virtual void OnCheckboxChecked(int, bool) {}
};

class FlashListener {
public:
    virtual ~FlashListener() = default;
    virtual void OnFlashAnimEnded(int) {}
    // Command and arguments as narrow (Latin-1) texts.
    virtual void OnFlashCommand(int, const std::string&, const std::string&) {}
};

} // namespace Kit
