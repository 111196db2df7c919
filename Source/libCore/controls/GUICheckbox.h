#pragma once

#include "Framework/Widgets/Checkbox.h"

class TiXmlElement;

namespace Kit {

class ControlContainer;
struct Control;

// A check box ("CHECKBOX") drawn from the pictures of its element: each state its
// own picture (or rectangle of one picture), and under the mouse the "Over" and
// "OverChecked" pictures when it has them. Without pictures it is the framework's
// drawn box.
class GUICheckbox : public Checkbox {
public:
    GUICheckbox(int id, CheckboxListener* listener) : Checkbox(nullptr, nullptr, id, listener) {}

    void Draw(Graphics* g) override;
    // The hover look comes from the manager's hover flag; nothing more to do.
    void MouseEnter() override {}
    void MouseLeave() override {}

    Image* overImage = nullptr; // not owned
    Rect overRect;
    Image* overCheckedImage = nullptr;
    Rect overCheckedRect;
};

// Factory operations of "CHECKBOX".
void CreateCheckbox(Control* control, ControlContainer* listener);
bool LoadCheckbox(const TiXmlElement* element, Control* control);

} // namespace Kit
