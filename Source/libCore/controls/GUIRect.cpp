#include "libCore/controls/GUIRect.h"

#include "Framework/Graphics/Graphics.h"
#include "libCore/controls/Control.h"
#include "libCore/controls/ControlContainer.h"
#include "libCore/controls/ControlReaders.h"

#include <tinyxml.h>

namespace Kit {
namespace {

const int RectColors[][4] = {{128, 128, 128, 255}, {255, 255, 255, 255}};

} // namespace

GUIRect::GUIRect(int id) : gui::GUIBase(id) {
    SetColorsRgba(RectColors, 2);
    // Its fill may be see-through (a fader's veil over a paused screen): what lies
    // below is drawn again with it, or the veil would darken its own last picture.
    hasAlpha = true;
}

void GUIRect::Draw(Graphics* g) {
    g->SetColor(GetColor(0));
    g->FillRect(0, 0, width, height);
    if (drawOutline) {
        g->SetColor(GetColor(1));
        g->DrawRect(0, 0, width - 1, height - 1);
    }
}

void CreateRect(Control* control, ControlContainer*) {
    if (control && !control->widget)
        control->widget = std::make_unique<GUIRect>(control->id);
}

bool LoadRect(const TiXmlElement* element, Control* control) {
    if (!element || !control)
        return false;
    auto* rect = control->WidgetAs<GUIRect>();
    if (!rect)
        return false;
    int w = rect->width;
    int h = rect->height;
    ReadCoordinateChild(element, "Width", w);
    ReadCoordinateChild(element, "Height", h);
    rect->Resize(rect->x, rect->y, w, h);
    ReadBoolChild(element, "DrawOutline", rect->drawOutline);
    ReadRectColors(element->FirstChildElement("Colors"), rect);
    ReadPassiveSettings(element, *rect);
    return true;
}

} // namespace Kit
