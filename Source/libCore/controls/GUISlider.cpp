/*
 * Creates a slider widget and fills it from an XML element with event maps, pictures, direction,
 * size and settings; its behaviour is left to the framework's Slider.
 */
#include "libCore/controls/GUISlider.h"

#include "libCore/controls/Control.h"
#include "libCore/controls/ControlContainer.h"
#include "libCore/controls/ControlReaders.h"

#include <tinyxml.h>

namespace Kit {

void CreateSlider(Control* control, ControlContainer* listener) {
    if (control && !control->widget)
        control->widget = std::make_unique<GUISlider>(control->id, listener);
}

bool LoadSlider(const TiXmlElement* element, Control* control) {
    if (!element || !control)
        return false;
    auto* slider = control->WidgetAs<GUISlider>();
    if (!slider)
        return false;
    ReadControlEventMap(element->FirstChildElement("Cmd"), control->commands);
    ReadControlEventMap(element->FirstChildElement("Snd"), control->sounds);
    // The size starts as the track picture's rectangle, then Width and Height each replace their
    // own part, so one may be given alone. The thumb's rectangle is read but not kept.
    Rect size;
    ReadImageElement(element->FirstChildElement("Track"), slider->trackImage, size);
    Rect thumbRect;
    ReadImageElement(element->FirstChildElement("Thumb"), slider->thumbImage, thumbRect);
    ReadBoolChild(element, "Horizontal", slider->horizontal);
    ReadCoordinateChild(element, "Width", size.width);
    ReadCoordinateChild(element, "Height", size.height);
    SizeFromImage(*slider, slider->trackImage, size);
    ReadInteractiveSettings(element, *slider);
    return true;
}

} // namespace Kit
