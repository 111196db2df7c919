/*
 * Draws a bar filled in proportion to where a position lies between a minimum and a maximum.
 * Loading sets the pictures, size, colours and range; Draw then asks FillLength for the filled
 * pixels and paints back, fill and outline in that order. FillLength and Draw choose the bar's
 * extent by the same test, so the two must change together.
 */
#include "libCore/controls/GUIProgressBar.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Widgets/Listeners.h"
#include "libCore/XmlHelpers.h"
#include "libCore/controls/Control.h"
#include "libCore/controls/ControlContainer.h"
#include "libCore/controls/ControlReport.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

namespace Kit {
namespace {

const int ProgressColors[][4] = {
    {128, 128, 128, 255}, {255, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}};

Rect WholeImage(Image* image) {
    return image ? Rect(0, 0, image->GetWidth(), image->GetHeight()) : Rect();
}

// An infinite or not-a-number value becomes 0, so the loader hands SetRange finite numbers only.
double ReadValue(const TiXmlElement* value, const char* name) {
    const TiXmlElement* element = value->FirstChildElement(name);
    CheckFloatText(element);
    double out = 0;
    GetXmlDoubleText(element, out, 0);
    return std::isfinite(out) ? out : 0;
}

} // namespace

GUIProgressBar::GUIProgressBar(int id, ButtonListener* listener) : gui::GUIBase(id), listener(listener) {
    SetColorsRgba(ProgressColors, 4);
}

// The minimum is lowered to the maximum first because std::clamp needs its bounds in order. With
// 10, 5 and 7 the minimum becomes 5 and the position 5, an empty range that FillLength answers
// with 0.
void GUIProgressBar::SetRange(double newMinimum, double newMaximum, double newPosition) {
    minimum = std::min(newMinimum, newMaximum);
    maximum = newMaximum;
    position = std::clamp(newPosition, minimum, maximum);
    MarkDirty();
}

int GUIProgressBar::FillLength() const {
    if (maximum == minimum)
        return 0;
    const bool barExtent = barImage && renderMode != RenderBox;
    const int extentWidth = barExtent ? barImage->GetWidth() : width;
    const int extentHeight = barExtent ? barImage->GetHeight() : height;
    const int length = horizontal ? extentWidth : extentHeight;
    // A 200 pixel bar with range 0 to 50 and position 20 fills 200 * 20 / 50 = 80 pixels. Extreme
    // ranges can still overflow to infinity or not-a-number, which gives 0, and the clamp keeps
    // the value within an int before the cast.
    const double fill = length * (position - minimum) / (maximum - minimum);
    return std::isfinite(fill) ? static_cast<int>(std::clamp(fill, -1e9, 1e9)) : 0;
}

void GUIProgressBar::Draw(Graphics* g) {
    if (!backImage) {
        g->SetColor(GetColor(0));
        g->FillRect(0, 0, width, height);
    } else if (renderMode == RenderBox) {
        DrawThreeSliceImage(g, backImage, Point(width, height), WholeImage(backImage), horizontal);
    } else {
        g->DrawImage(backImage, 0, 0);
    }

    const bool barExtent = barImage && renderMode != RenderBox;
    const int extentWidth = barExtent ? barImage->GetWidth() : width;
    const int extentHeight = barExtent ? barImage->GetHeight() : height;
    const int fill = FillLength();
    if (fill > 0) {
        // With a height of 100 and a fill of 30 the vertical rectangle starts at 70.
        const Rect filled = horizontal ? Rect(0, 0, fill, extentHeight)
                                       : Rect(0, extentHeight - fill, extentWidth, fill); // from the bottom
        if (!barImage) {
            g->SetColor(GetColor(1));
            g->FillRectFromRect(filled);
        } else if (renderMode == RenderBox) {
            // The bar is drawn at full size through a clipped copy, so its end pieces stay put as
            // the fill grows and the outline drawn with g later is not cut.
            Graphics clipped(*g);
            clipped.ClipRectFromRect(filled);
            DrawThreeSliceImage(&clipped, barImage, Point(width, height), WholeImage(barImage), horizontal);
        } else {
            // The rectangle gives both source and target, so the visible part sits where it would
            // in the whole picture.
            g->DrawImageSrc(barImage, filled.x, filled.y, filled);
        }
    }
    if (drawOutline) {
        g->SetColor(GetColor(2));
        g->DrawRect(0, 0, width - 1, height - 1);
    }
}

void GUIProgressBar::MouseEnter() {
    gui::GUIBase::MouseEnter();
    if (listener)
        listener->OnButtonEnter(id);
}

void GUIProgressBar::MouseLeave() {
    gui::GUIBase::MouseLeave();
    if (listener)
        listener->OnButtonLeave(id);
}

void CreateProgressBar(Control* control, ControlContainer* listener) {
    if (control && !control->widget)
        control->widget = std::make_unique<GUIProgressBar>(control->id, listener);
}

bool LoadProgressBar(const TiXmlElement* element, Control* control) {
    if (!element || !control)
        return false;
    auto* bar = control->WidgetAs<GUIProgressBar>();
    if (!bar)
        return false;
    Rect unused;
    ReadImageElement(element->FirstChildElement("Back"), bar->backImage, unused);
    ReadImageElement(element->FirstChildElement("Bar"), bar->barImage, unused);
    int w = 0;
    int h = 0;
    ReadCoordinateChild(element, "Width", w);
    ReadCoordinateChild(element, "Height", h);
    ReadBoolChild(element, "DrawOutline", bar->drawOutline);
    ReadBoolChild(element, "Horizontal", bar->horizontal);
    ReadRenderMode(element->FirstChildElement("RenderMode"), bar->renderMode);
    // Both sizes must be given and not zero; otherwise the bar picture sets both, so it has to be
    // read before this.
    if (w != 0 && h != 0)
        bar->Resize(bar->x, bar->y, w, h);
    else if (bar->barImage)
        bar->Resize(bar->x, bar->y, bar->barImage->GetWidth(), bar->barImage->GetHeight());
    ReadProgressColors(element->FirstChildElement("Colors"), bar);
    if (const TiXmlElement* value = element->FirstChildElement("Value"))
        bar->SetRange(ReadValue(value, "Min"), ReadValue(value, "Max"), ReadValue(value, "Pos"));
    ReadPassiveSettings(element, *bar);
    ReadControlEventMap(element->FirstChildElement("Snd"), control->sounds);
    return true;
}

} // namespace Kit
