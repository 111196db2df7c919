/*
 * Attaches a movie widget to a control and reads its size and common settings; creation has to
 * come first, because loading returns false for a control without that widget.
 */
#include "libCore/controls/GUIFlash.h"

#include "libCore/controls/Control.h"
#include "libCore/controls/ControlContainer.h"
#include "libCore/controls/ControlReaders.h"

#include <tinyxml.h>

namespace Kit {

void CreateFlash(Control* control, ControlContainer* listener) {
    if (control && !control->widget)
        control->widget = std::make_unique<GUIFlash>(control->id, listener);
}

bool LoadFlash(const TiXmlElement* element, Control* control) {
    if (!element || !control)
        return false;
    auto* flash = control->WidgetAs<GUIFlash>();
    if (!flash)
        return false;
    // Both sides start from the current size, and the position goes back unchanged.
    int w = flash->width;
    int h = flash->height;
    ReadCoordinateChild(element, "Width", w);
    ReadCoordinateChild(element, "Height", h);
    flash->Resize(flash->x, flash->y, w, h);
    ReadPassiveSettings(element, *flash);
    return true;
}

} // namespace Kit
