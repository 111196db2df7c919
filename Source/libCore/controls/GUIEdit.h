#pragma once

#include "Framework/Widgets/EditWidget.h"

#include <string>

class TiXmlElement;

namespace Kit {

class ControlContainer;
struct Control;

// A one-line edit ("EDIT"): the framework's, drawn over a stretchable background
// picture, with characters it refuses ("DenyChars") or the only ones it takes
// ("AllowChars"); refused characters are dropped silently. Without a font it makes
// itself the 10-point system font at its first draw.
//
// Colours: 0 background, 1 outline, 2 text, 3 selection and caret, 4 selected text.
class GUIEdit : public EditWidget {
public:
    GUIEdit(int id, EditListener* listener) : EditWidget(id, listener) {}

    // False for a denied character, and for one outside the allowed characters when
    // there are any.
    virtual bool AllowChar(wchar_t c) const;

    void KeyChar(wchar_t ch) override;
    void Draw(Graphics* g) override;

    Image* backgroundImage = nullptr; // not owned
    Rect backgroundRect;
    bool drawOutline = false;
    std::wstring denyChars;
    std::wstring allowChars;
};

// Factory operations of "EDIT".
void CreateEdit(Control* control, ControlContainer* listener);
bool LoadEdit(const TiXmlElement* element, Control* control);

} // namespace Kit
