/*
 * Draws a check box from pictures and fills those pictures, the colours and the sounds from its
 * XML element. CreateCheckbox makes the widget and LoadCheckbox then sets it up, failing when the
 * control holds no such widget. Draw picks a picture from the checked and hover states and falls
 * back to the framework's box.
 */
#include "libCore/controls/GUICheckbox.h"

#include "Framework/Graphics/Graphics.h"
#include "libCore/XmlColor.h"
#include "libCore/controls/Control.h"
#include "libCore/controls/ControlContainer.h"
#include "libCore/controls/ControlReaders.h"
#include "libCore/controls/ControlReport.h"

#include <tinyxml.h>

namespace Kit {
namespace {

// The rectangle of the picture, or the whole picture without one.
void DrawPicture(Graphics* g, Image* image, const Rect& source) {
    // A rectangle with either side 0 counts as not given.
    if (source.width != 0 && source.height != 0)
        g->DrawImageSrc(image, 0, 0, source);
    else
        g->DrawImage(image, 0, 0);
}

// A missing "Colors" element or child leaves the colour as it was, so defaults survive a partial
// list.
void ReadColor(const TiXmlElement* colors, const char* child, Color& out) {
    const TiXmlElement* element = colors ? colors->FirstChildElement(child) : nullptr;
    if (!element)
        return;
    CheckIntText(element);
    GetXmlColorText(element, out);
}

} // namespace

// A hover picture replaces the state's picture instead of being laid over it. Without one for the
// current state, the box looks the same under the mouse as away from it.
void GUICheckbox::Draw(Graphics* g) {
    Image* over = checked ? overCheckedImage : overImage;
    if (isOver && over) {
        const Rect& source = checked ? overCheckedRect : overRect;
        // Unlike the resting pictures, a hover rectangle is stretched to the widget's size; a
        // whole hover image keeps its own size.
        if (source.width != 0)
            g->DrawImageStretchSrc(over, Rect(0, 0, width, height), source);
        else
            g->DrawImage(over, 0, 0);
        return;
    }
    // Each state draws its own picture: a checked picture in a file of its own is
    // not taken from the unchecked one.
    Image* picture = checked ? checkedImage : uncheckedImage;
    if (picture) {
        DrawPicture(g, picture, checked ? checkedRect : uncheckedRect);
        return;
    }
    Checkbox::Draw(g);
}

void CreateCheckbox(Control* control, ControlContainer* listener) {
    if (control && !control->widget)
        control->widget = std::make_unique<GUICheckbox>(control->id, listener);
}

bool LoadCheckbox(const TiXmlElement* element, Control* control) {
    if (!element || !control)
        return false;
    auto* box = control->WidgetAs<GUICheckbox>();
    if (!box)
        return false;
    ReadImageElement(element->FirstChildElement("Unchecked"), box->uncheckedImage, box->uncheckedRect);
    ReadImageElement(element->FirstChildElement("Checked"), box->checkedImage, box->checkedRect);
    // The unchecked picture alone decides the size, so it has to be read before this call.
    SizeFromImage(*box, box->uncheckedImage, box->uncheckedRect);
    const TiXmlElement* colors = element->FirstChildElement("Colors");
    ReadColor(colors, "Outline", box->outlineColor);
    ReadColor(colors, "Bkg", box->backgroundColor);
    ReadColor(colors, "Check", box->checkColor);
    ReadImageElement(element->FirstChildElement("Over"), box->overImage, box->overRect);
    ReadImageElement(element->FirstChildElement("OverChecked"), box->overCheckedImage, box->overCheckedRect);
    ReadInteractiveSettings(element, *box);
    ReadControlEventMap(element->FirstChildElement("Snd"), control->sounds);
    return true;
}

} // namespace Kit
