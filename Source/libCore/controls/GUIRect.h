#pragma once

#include "libCore/controls/GUIBase.h"

class TiXmlElement;

namespace Kit {

class ControlContainer;
struct Control;

// A filled rectangle ("GUIRECT"); screen faders colour it.
//
// Colours: 0 fill (grey), 1 outline (white).
class GUIRect : public gui::GUIBase {
public:
    explicit GUIRect(int id);
    void Draw(Graphics* g) override;

    bool drawOutline = false;
};

// Factory operations of "GUIRECT".
void CreateRect(Control* control, ControlContainer* listener);
bool LoadRect(const TiXmlElement* element, Control* control);

} // namespace Kit
