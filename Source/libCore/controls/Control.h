#pragma once

#include "Framework/Util/Rect.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

class Widget;

// The control keywords of container elements. An element is a control when its
// tag, upper-cased, equals a keyword exactly. 18 is not used.
enum ControlType : int {
    ControlNone = 0,
    ControlButton = 1,
    ControlCheckbox = 2,
    ControlEdit = 3,
    ControlList = 4,
    ControlScrollbar = 5,
    ControlSlider = 6,
    ControlText = 7,
    ControlPolytypicList = 8,
    ControlLabel = 9,
    ControlHint = 10,
    ControlProgressBar = 11,
    ControlImage = 12,
    ControlPage = 13,
    ControlAniImage = 14,
    ControlMarker = 15,
    ControlGroupBox = 16,
    ControlTab = 17,
    ControlFlash = 19,
    ControlRect = 20,
    ControlEmitter = 21,
    ControlBtnSelected = 22,
    ControlCakePlace = 23,
    ControlWrapperPlace = 24,
};

// The type of a tag ("button", "Button" and "BUTTON" give ControlButton), or
// ControlNone.
int ControlTypeFromName(const std::wstring& tag);
// The keyword of a type, or an empty text.
std::wstring ControlTypeName(int type);
// "TEXT", "MARKER" and "EMITTER" stand in the list without a widget.
bool ControlTypeHasWidget(int type);

// The process-wide id counter of containers, controls, sub-controls and dialogs:
// each call hands out the next number, the first being 1; ids are never reused.
int NextControlId();

// Event name -> command text, or event name -> sound alias. Names are compared
// exactly, letter case included.
class ControlEventMap {
public:
    // Assigns one entry, replacing an existing one.
    void Set(const std::wstring& key, const std::wstring& value) { entries[key] = value; }
    // The entry, or an empty text when there is none.
    std::wstring Get(const std::wstring& key) const;
    bool Has(const std::wstring& key) const { return entries.count(key) != 0; }
    size_t Size() const { return entries.size(); }

private:
    std::map<std::wstring, std::wstring> entries;
};

// Each child element of a "Cmd" or "Snd" element is one entry: its tag -> its
// text. Existing keys are overwritten; nothing for a missing element.
void ReadControlEventMap(const TiXmlElement* element, ControlEventMap& map);

// One control made from one element of a container: its widget (owned; absent for
// the types without one), its offset from the container's position, and what its
// events post and play.
struct Control {
    Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    // Deletes the widget, then every sub-control.
    virtual ~Control();

    // The widget viewed as T, or null.
    template <class T> T* WidgetAs() const { return dynamic_cast<T*>(widget.get()); }

    std::wstring name;
    int type = ControlNone;
    int id = -1;
    // Another control of the same container, shown while the mouse is over this one.
    std::wstring hint;
    // Centred on its offset at every placement (its widget had no size at load).
    bool centered = false;
    ControlEventMap commands;
    ControlEventMap sounds;
    std::unique_ptr<Widget> widget;
    // Parts of the widget that are controls of their own (a list's scrollbar, a
    // label's page buttons). Their offsets are relative to the container too.
    std::vector<std::unique_ptr<Control>> subControls;
    // When not empty, the only characters the container lets its edit control take.
    std::wstring allowedChars;
    Point offset;
};

} // namespace Kit
