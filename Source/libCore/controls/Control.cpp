/*
 * Maps control keywords to type numbers and back, hands out ids, and reads the event tables of a
 * control. Both lookups walk one table, so a keyword added there works in both directions. A new
 * type without a widget must also be named in ControlTypeHasWidget.
 */
#include "libCore/controls/Control.h"

#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/Widget.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {
namespace {

struct ControlKeyword {
    const wchar_t* keyword;
    int type;
};

const ControlKeyword ControlTypeTable[] = {
    {L"BUTTON", ControlButton},
    {L"CHECKBOX", ControlCheckbox},
    {L"EDIT", ControlEdit},
    {L"LIST", ControlList},
    {L"SCROLLBAR", ControlScrollbar},
    {L"SLIDER", ControlSlider},
    {L"TEXT", ControlText},
    {L"POLYTYPICLIST", ControlPolytypicList},
    {L"LABEL", ControlLabel},
    {L"HINT", ControlHint},
    {L"PROGRESSBAR", ControlProgressBar},
    {L"IMAGE", ControlImage},
    {L"PAGE", ControlPage},
    {L"ANIIMAGE", ControlAniImage},
    {L"MARKER", ControlMarker},
    {L"GROUPBOX", ControlGroupBox},
    {L"TAB", ControlTab},
    {L"FLASH", ControlFlash},
    {L"GUIRECT", ControlRect},
    {L"EMITTER", ControlEmitter},
    {L"BTNSELECTED", ControlBtnSelected},
    {L"CAKEPLACE", ControlCakePlace},
    {L"WRAPPERPLACE", ControlWrapperPlace},
};

int idCounter = 0;

} // namespace

int ControlTypeFromName(const std::wstring& tag) {
    const std::wstring upper = UpperCaseCopyW(tag);
    for (const ControlKeyword& entry : ControlTypeTable)
        if (upper == entry.keyword)
            return entry.type;
    return ControlNone;
}

std::wstring ControlTypeName(int type) {
    for (const ControlKeyword& entry : ControlTypeTable)
        if (entry.type == type)
            return entry.keyword;
    return std::wstring();
}

bool ControlTypeHasWidget(int type) {
    return type != ControlNone && type != ControlText && type != ControlMarker && type != ControlEmitter;
}

int NextControlId() {
    // Counting starts above 0, so no id equals the -1 of a Control that has not been given one.
    return ++idCounter;
}

std::wstring ControlEventMap::Get(const std::wstring& key) const {
    auto found = entries.find(key);
    return found == entries.end() ? std::wstring() : found->second;
}

void ReadControlEventMap(const TiXmlElement* element, ControlEventMap& map) {
    if (!element)
        return;
    for (const TiXmlElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        // A new text for each child, so one element's text cannot carry over to the next; when a
        // tag occurs twice, the last one wins.
        std::wstring text;
        GetXmlText(child, text);
        map.Set(WidenCString(child->Value()), text);
    }
}

Control::~Control() {
    // The order is set here because members would otherwise be destroyed in reverse order of
    // declaration, the sub-controls before the widget they are parts of.
    widget.reset();
    subControls.clear();
}

} // namespace Kit
