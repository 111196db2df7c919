#pragma once

#include "Framework/Widgets/Checkbox.h"

class TiXmlElement;

namespace Kit {

class ControlContainer;
struct Control;

// A slider ("SLIDER"): the framework's, with its track and thumb pictures from the
// element. Without "Width" and "Height" it is as large as the track's rectangle.
class GUISlider : public Slider {
public:
    GUISlider(int id, SliderListener* listener) : Slider(nullptr, nullptr, id, listener) {}
};

// Factory operations of "SLIDER".
void CreateSlider(Control* control, ControlContainer* listener);
bool LoadSlider(const TiXmlElement* element, Control* control);

} // namespace Kit
