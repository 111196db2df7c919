/*
 * Builds an animated picture control from XML and draws its current cel, tinted and scrolled with
 * wrap-round. LoadAniImage needs the widget that CreateAniImage made and fills in its image,
 * animation, size, actions and start time. Draw turns the inherited clock and scroll offset into a
 * cel time and whole-pixel positions.
 */
#include "libCore/controls/GUIAniImage.h"

#include "Framework/Graphics/Graphics.h"
#include "libCore/XmlHelpers.h"
#include "libCore/controls/Control.h"
#include "libCore/controls/ControlContainer.h"
#include "libCore/controls/ControlReaders.h"
#include "libCore/controls/ControlReport.h"
#include "libCore/controls/SprAni.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace Kit {
namespace {

const int AniImageColors[][4] = {{255, 255, 255, 255}, {255, 255, 255, 255}};

float SignOf(float value) {
    return value > 0 ? 1.0f : value < 0 ? -1.0f : 0.0f;
}

// sign(v) x floor(|v|), or x ceil(|v|), as a position within the coordinate range.
int Position(float value, bool up) {
    if (!std::isfinite(value))
        return 0;
    const float size = up ? std::ceil(std::fabs(value)) : std::floor(std::fabs(value));
    // Converting a float too large for the integer type is undefined, so the size is held to 1e9
    // before the cast.
    return ClampCoordinate(static_cast<long long>(SignOf(value) * std::min(size, 1e9f)));
}

} // namespace

GUIAniImage::GUIAniImage(int id) : id(id) {
    SetColorsRgba(AniImageColors, 2);
}

GUIAniImage::~GUIAniImage() = default;

void GUIAniImage::SetAnimation(SprAni* newAnimation) {
    animation.reset(newAnimation);
}

void GUIAniImage::Draw(Graphics* g) {
    if (!image)
        return;
    // The tint is set on a copy, so g keeps its own colour mode for the outline below.
    Graphics copy(*g);
    copy.SetColorizeImages(true);
    copy.SetColor(GetColor(0));
    const int time = std::isfinite(actionTime) ? ClampCoordinate(static_cast<long long>(actionTime)) : 0;
    const float ox = scrollOffset.x;
    const float oy = scrollOffset.y;
    if (ox != 0 || oy != 0) {
        // The copy that fills the side the scrolling uncovered.
        const float wx = ox - SignOf(ox) * static_cast<float>(width);
        const float wy = oy - SignOf(oy) * static_cast<float>(height);
        // With a width of 100 and ox at 30.5, this copy sits at -69 (69.5 rounded down) and the
        // main one at 31 (30.5 rounded up). The copy ends at 31, so the two meet without a gap or
        // an overlap.
        DrawCelInRect(&copy, image, Rect(Position(wx, false), Position(wy, false), width, height),
                      animation.get(), time);
    }
    DrawCelInRect(&copy, image, Rect(Position(ox, true), Position(oy, true), width, height), animation.get(),
                  time);
    if (drawOutline) {
        g->SetColor(GetColor(1));
        g->DrawRect(0, 0, width - 1, height - 1);
    }
}

void CreateAniImage(Control* control, ControlContainer*) {
    if (control && !control->widget)
        control->widget = std::make_unique<GUIAniImage>(control->id);
}

bool LoadAniImage(const TiXmlElement* element, Control* control) {
    if (!element || !control)
        return false;
    auto* ani = control->WidgetAs<GUIAniImage>();
    if (!ani)
        return false;
    ReadBoolChild(element, "DrawOutline", ani->drawOutline);
    Rect unused;
    ReadImageElement(element->FirstChildElement("Image"), ani->image, unused);
    const TiXmlElement* aniElement = element->FirstChildElement("Ani");
    if (!ani->image || !aniElement)
        return false;
    auto animation = std::make_unique<SprAni>();
    ReadSprAni(aniElement, animation.get());
    ani->SetAnimation(animation.release());
    ani->Resize(ani->x, ani->y, ani->image->GetCelWidth(), ani->image->GetCelHeight());
    LoadActions(element->FirstChildElement("Action"), ani);
    float time = 0;
    CheckNumbersAttribute(aniElement, "time", 1, true);
    // The check above only reports; this test decides. A missing or non-finite time leaves
    // actionTime as it is.
    if (GetXmlFloatAttr(aniElement, "time", time) && std::isfinite(time))
        ani->actionTime = time;
    // Both sides start from the cel size set above, so Width or Height given alone replaces just
    // its own side.
    int w = ani->width;
    int h = ani->height;
    ReadCoordinateChild(element, "Width", w);
    ReadCoordinateChild(element, "Height", h);
    ani->Resize(ani->x, ani->y, w, h);
    ReadPassiveSettings(element, *ani);
    return true;
}

} // namespace Kit
