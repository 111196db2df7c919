#pragma once

#include "Framework/Util/Rect.h"

#include <memory>

class TiXmlElement;

namespace Kit {

class Font;
class Graphics;
class Image;
class Widget;
struct CelAnimation;

// How buttons, progress bars and images draw their pictures into their rectangle.
enum ButtonRenderMode : int {
    RenderNormal = 0,  // the source rectangle as it is
    RenderStretch = 1, // the whole image stretched
    RenderBox = 2,     // a stretchable box: corners kept, edges and centre stretched
};

// --- Coordinates -------------------------------------------------------------------
// Positions, offsets and sizes read from data stay within +-MaxCoordinate, so that
// every sum of placement stays far inside the int range whatever a file says.
constexpr int MaxCoordinate = 1 << 20;
int ClampCoordinate(long long value);
Point ClampCoordinates(const Point& point);
Rect ClampCoordinates(const Rect& rect);

// --- Element readers -----------------------------------------------------------------
// An image element: its text is the image's resource id ("alpha", "managed", "col"
// and "row" as for every texture description), its "rect" the source rectangle
// within the image (the whole image when absent). A missing element leaves both
// unchanged and gives false; otherwise the image found (possibly null) replaces
// `image`, the rectangle is empty without an image, and the result tells whether
// there is one.
bool ReadImageElement(const TiXmlElement* element, Image*& image, Rect& rect);
// The rectangle's size when its width is not 0, else the image's size when there
// is one; written directly, the next placement applies it.
void SizeFromImage(Widget& widget, Image* image, const Rect& rect);
// "NORMAL", "STRETCH" or "BOX" in any letter case; another word leaves the mode.
// False for a missing element or an empty text.
bool ReadRenderMode(const TiXmlElement* element, int& mode);
// When the element has text: the font held is replaced by a private copy of the
// application's font of that id (none when the id names no font); true. Otherwise
// false and the font is kept.
bool ReadFontElement(const TiXmlElement* element, std::unique_ptr<Font>& font);

// The text of the child element `name` when there is one. Each reports a text that
// does not read as its kind (and then reads it by the data conventions anyway).
bool ReadIntChild(const TiXmlElement* parent, const char* name, int& out);
bool ReadFloatChild(const TiXmlElement* parent, const char* name, float& out);
bool ReadBoolChild(const TiXmlElement* parent, const char* name, bool& out);
// An int child that is a width, a height or a position: clamped by ClampCoordinate.
bool ReadCoordinateChild(const TiXmlElement* parent, const char* name, int& out);

// --- Colour lists ----------------------------------------------------------------------
// Each child of a "Colors" element holds one packed colour value (0xAARRGGBB) and
// sets one entry of the widget's colour table; absent children leave their entry.
// False only for a missing element or widget.
//
// Buttons: "Text" 0, "TextHilite" 1, "TextPressed" 2, "TextDisabled" 3,
// "TextSelected" 4, "DarkOutline" 5, "LightOutline" 6, "MediumOutline" 7, "Bkg" 8.
// Entries 2, 3 and 4 are always written: "TextPressed" falls back to "TextHilite",
// then "Text"; the other two to "Text"; then opaque black.
bool ReadButtonColors(const TiXmlElement* element, Widget* widget);
// "Bkg" 0, "Outline" 1, "Text" 2, "HiLite" 3, "HiLiteText" 4.
bool ReadEditColors(const TiXmlElement* element, Widget* widget);
// "Bkg" 0, "Outline" 1, "Text" 2, "HiLite" 3, "Select" 4, "SelectText" 5.
bool ReadListColors(const TiXmlElement* element, Widget* widget);
// Labels and hints: "Bkg" 0, "Outline" 1, "Text" 2.
bool ReadLabelColors(const TiXmlElement* element, Widget* widget);
// "Bkg" 0, "Bar" 1, "Outline" 2, "Text" 3.
bool ReadProgressColors(const TiXmlElement* element, Widget* widget);
// Page controls: "Bkg" 0, "Outline" 1.
bool ReadPageColors(const TiXmlElement* element, Widget* widget);
// Rectangle controls and polytypic lists: "Bkg" 0, "Outline" 1.
bool ReadRectColors(const TiXmlElement* element, Widget* widget);
// The dialog panel: "Header" 0, "Lines" 1, "Footer" 2, "Bkg" 3, "OutLine" 4.
bool ReadPanelColors(const TiXmlElement* element, Widget* widget);

// --- Common settings ---------------------------------------------------------------
// Every control load ends with one of these. Child "DoFinger" (bool): the finger
// cursor over the widget; child "AllowMouse" (bool): false takes the mouse away
// through the widget's flags; attributes "visible" and "clip" (bools, default the
// widget's own), written directly. Interactive controls default both children to
// true, passive ones (labels, images, ...) to false, so that clicks pass through
// them unless the element says otherwise.
void ReadInteractiveSettings(const TiXmlElement* element, Widget& widget);
void ReadPassiveSettings(const TiXmlElement* element, Widget& widget);

// --- Drawing helpers -----------------------------------------------------------------
// One cel of the image stretched into the rectangle: the animation's cel at that
// time, or cel 0 without an animation.
void DrawCelInRect(Graphics* g, Image* image, const Rect& dest, const CelAnimation* animation, int time);
// Stretches an image along one axis by keeping its two end thirds and repeating
// its middle third (clipped to the space between them). Horizontal strips are
// centred vertically in the destination size; vertical ones start at x 0.
void DrawThreeSliceImage(Graphics* g, Image* image, const Point& destSize, const Rect& source,
                         bool horizontal);

} // namespace Kit
