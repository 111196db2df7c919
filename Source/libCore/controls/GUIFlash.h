#pragma once

#include "Framework/Widgets/FlashWidget.h"

class TiXmlElement;

namespace Kit {

class ControlContainer;
struct Control;

// A movie area ("FLASH"): the framework's movie widget, reporting to its container.
class GUIFlash : public FlashWidget {
public:
    GUIFlash(int id, FlashListener* listener) : FlashWidget(id, listener) {}
};

// Factory operations of "FLASH".
void CreateFlash(Control* control, ControlContainer* listener);
bool LoadFlash(const TiXmlElement* element, Control* control);

} // namespace Kit
