/*
 * Reads the settings shared by many control types out of XML elements and writes them into widgets
 * or caller variables, and draws cels and three-slice strips. Readers of optional values leave the
 * target alone when the child is absent, so callers preload it with their default. Malformed
 * content is reported through the Check functions or ReportControlProblem, and reading then
 * carries on. Most colour readers share ReadColorList and differ only in their slot tables;
 * buttons need fallbacks and have their own pass.
 */
#include "libCore/controls/ControlReaders.h"

#include "Framework/Fonts/Font.h"
#include "Framework/Graphics/CelAnimation.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/Widget.h"
#include "Framework/Widgets/WidgetServices.h"
#include "libCore/FontManager.h"
#include "libCore/TextureDesc.h"
#include "libCore/TextureManager.h"
#include "libCore/XmlColor.h"
#include "libCore/XmlHelpers.h"
#include "libCore/controls/ControlReport.h"

#include <tinyxml.h>

#include <algorithm>

namespace Kit {
namespace {

struct ColorSlot {
    const char* child;
    int index;
};

// The result tells an absent colour from one that was read, which the button fallbacks depend on.
bool ReadColorChild(const TiXmlElement* colors, const char* child, Color& out) {
    const TiXmlElement* element = colors->FirstChildElement(child);
    if (!element)
        return false;
    CheckIntText(element);
    return GetXmlColorText(element, out);
}

// Taking the table by array reference lets the compiler deduce its length, so a slot can be added
// to a table without updating a count.
template <size_t N>
bool ReadColorList(const TiXmlElement* element, Widget* widget, const ColorSlot (&slots)[N]) {
    if (!element || !widget)
        return false;
    for (const ColorSlot& slot : slots) {
        Color color;
        if (ReadColorChild(element, slot.child, color))
            widget->SetColor(slot.index, color);
    }
    return true;
}

// The flag `interactive` is only the default for both children; an element can still override
// either one.
void ReadCommonSettings(const TiXmlElement* element, Widget& widget, bool interactive) {
    bool doFinger = interactive;
    ReadBoolChild(element, "DoFinger", doFinger);
    widget.doFinger = doFinger;
    bool allowMouse = interactive;
    ReadBoolChild(element, "AllowMouse", allowMouse);
    // Only a false value touches the flags. The bit is set in the removal mask and cleared from
    // the addition mask, so the two never disagree about it. A true value leaves both masks as the
    // widget had them.
    if (!allowMouse) {
        widget.flagsRemove |= WidgetFlagAllowMouse;
        widget.flagsAdd &= ~WidgetFlagAllowMouse;
    }
    widget.visible = GetXmlBoolAttr(element, "visible", widget.visible);
    widget.clip = GetXmlBoolAttr(element, "clip", widget.clip);
}

} // namespace

// Limits both signs, so negative sizes stay negative: 3000000 becomes 1048576 and -3000000 becomes
// -1048576. The long long parameter lets a caller pass a sum wider than int and have it limited
// before narrowing.
int ClampCoordinate(long long value) {
    return static_cast<int>(std::clamp<long long>(value, -MaxCoordinate, MaxCoordinate));
}

Point ClampCoordinates(const Point& point) {
    return Point(ClampCoordinate(point.x), ClampCoordinate(point.y));
}

Rect ClampCoordinates(const Rect& rect) {
    return Rect(ClampCoordinate(rect.x), ClampCoordinate(rect.y), ClampCoordinate(rect.width),
                ClampCoordinate(rect.height));
}

bool ReadImageElement(const TiXmlElement* element, Image*& image, Rect& rect) {
    if (!element)
        return false;
    TextureDesc desc;
    ReadTextureDesc(element, desc);
    image = TextureManager::Instance().LoadTexture(desc);
    // `image` has already been overwritten with null here, so the rectangle is emptied too and no
    // stale source area outlives the old picture.
    if (!image) {
        ReportControlProblem(element, desc.imageId.empty() ? std::wstring(L"names no image")
                                                           : L"no image \"" + desc.imageId + L"\"");
        rect = Rect();
        return false;
    }
    CheckNumbersAttribute(element, "rect", 4);
    // The rectangle is limited to the coordinate range but not to the image's own bounds.
    if (GetXmlRectAttr(element, L"rect", rect))
        rect = ClampCoordinates(rect);
    else
        rect = Rect(0, 0, image->GetWidth(), image->GetHeight());
    return true;
}

// Only the width decides. A 0x20 rectangle with a 64x32 image gives 64x32, while a 50x0 rectangle
// gives 50x0. With zero width and no image the widget keeps its size.
void SizeFromImage(Widget& widget, Image* image, const Rect& rect) {
    if (rect.width != 0) {
        widget.width = rect.width;
        widget.height = rect.height;
    } else if (image) {
        widget.width = image->GetWidth();
        widget.height = image->GetHeight();
    }
}

// True means that the element had text, not that the word was recognised: an unknown word is
// reported, leaves `mode` alone and still gives true.
bool ReadRenderMode(const TiXmlElement* element, int& mode) {
    std::wstring text;
    if (!element || !GetXmlText(element, text) || text.empty())
        return false;
    const std::wstring word = UpperCaseCopyW(text);
    if (word == L"NORMAL")
        mode = RenderNormal;
    else if (word == L"BOX")
        mode = RenderBox;
    else if (word == L"STRETCH")
        mode = RenderStretch;
    else
        ReportControlProblem(element, L"\"" + text + L"\" is no render mode (NORMAL, STRETCH or BOX)");
    return true;
}

bool ReadFontElement(const TiXmlElement* element, std::unique_ptr<Font>& font) {
    std::wstring id;
    if (!element || !GetXmlText(element, id) || id.empty())
        return false;
    Font* found = GetFontById(id);
    if (!found)
        ReportControlProblem(element, L"no font \"" + id + L"\"");
    // Runs for an unknown id as well, so the font held before is given up even after the report.
    // The unique_ptr owns the copy, leaving the application's font untouched.
    font = WidgetServices::Duplicate(found);
    return true;
}

bool ReadIntChild(const TiXmlElement* parent, const char* name, int& out) {
    const TiXmlElement* child = parent ? parent->FirstChildElement(name) : nullptr;
    if (!child)
        return false;
    CheckIntText(child);
    return GetXmlIntTextNoDefault(child, out);
}

bool ReadCoordinateChild(const TiXmlElement* parent, const char* name, int& out) {
    if (!ReadIntChild(parent, name, out))
        return false;
    // Reached only after a successful read, so a default preloaded by the caller is never clamped
    // here.
    out = ClampCoordinate(out);
    return true;
}

bool ReadFloatChild(const TiXmlElement* parent, const char* name, float& out) {
    const TiXmlElement* child = parent ? parent->FirstChildElement(name) : nullptr;
    if (!child)
        return false;
    CheckFloatText(child);
    return GetXmlFloatText(child, out, out);
}

bool ReadBoolChild(const TiXmlElement* parent, const char* name, bool& out) {
    const TiXmlElement* child = parent ? parent->FirstChildElement(name) : nullptr;
    if (!child)
        return false;
    CheckBoolText(child);
    // The current value goes in as the default. The result reports only that the child exists, not
    // that its text was well formed.
    out = GetXmlBoolText(child, out);
    return true;
}

// --- Colour lists ----------------------------------------------------------------------

bool ReadButtonColors(const TiXmlElement* element, Widget* widget) {
    static const ColorSlot slots[] = {{"Text", 0},         {"TextHilite", 1},    {"TextPressed", 2},
                                      {"TextDisabled", 3}, {"TextSelected", 4},  {"DarkOutline", 5},
                                      {"LightOutline", 6}, {"MediumOutline", 7}, {"Bkg", 8}};
    if (!element || !widget)
        return false;
    Color read[9];
    bool present[9] = {};
    // All children are read before any colour is written, because the fallbacks below need to know
    // which ones were present.
    for (const ColorSlot& slot : slots)
        present[slot.index] = ReadColorChild(element, slot.child, read[slot.index]);
    // Suppose only "TextHilite" is given, as yellow: entries 1 and 2 become yellow, and entries 3
    // and 4 become black. Entry 0 is not written, since black serves there only as a fallback
    // source.
    const Color black(0, 0, 0, 255);
    const Color text = present[0] ? read[0] : black;
    if (!present[2])
        read[2] = present[1] ? read[1] : text;
    if (!present[3])
        read[3] = text;
    if (!present[4])
        read[4] = text;
    for (int index = 0; index < 9; ++index)
        if (present[index] || (index >= 2 && index <= 4))
            widget->SetColor(index, read[index]);
    return true;
}

bool ReadEditColors(const TiXmlElement* element, Widget* widget) {
    static const ColorSlot slots[] = {
        {"Bkg", 0}, {"Outline", 1}, {"Text", 2}, {"HiLite", 3}, {"HiLiteText", 4}};
    return ReadColorList(element, widget, slots);
}

bool ReadListColors(const TiXmlElement* element, Widget* widget) {
    static const ColorSlot slots[] = {{"Bkg", 0},    {"Outline", 1}, {"Text", 2},
                                      {"HiLite", 3}, {"Select", 4},  {"SelectText", 5}};
    return ReadColorList(element, widget, slots);
}

bool ReadLabelColors(const TiXmlElement* element, Widget* widget) {
    static const ColorSlot slots[] = {{"Bkg", 0}, {"Outline", 1}, {"Text", 2}};
    return ReadColorList(element, widget, slots);
}

bool ReadProgressColors(const TiXmlElement* element, Widget* widget) {
    static const ColorSlot slots[] = {{"Bkg", 0}, {"Bar", 1}, {"Outline", 2}, {"Text", 3}};
    return ReadColorList(element, widget, slots);
}

bool ReadPageColors(const TiXmlElement* element, Widget* widget) {
    static const ColorSlot slots[] = {{"Bkg", 0}, {"Outline", 1}};
    return ReadColorList(element, widget, slots);
}

bool ReadRectColors(const TiXmlElement* element, Widget* widget) {
    static const ColorSlot slots[] = {{"Bkg", 0}, {"Outline", 1}};
    return ReadColorList(element, widget, slots);
}

bool ReadPanelColors(const TiXmlElement* element, Widget* widget) {
    // TinyXML matches tag names by exact letter case, so the capital L in "OutLine" matters; the
    // "Outline" of the other tables would not be found here.
    static const ColorSlot slots[] = {{"Header", 0}, {"Lines", 1}, {"Footer", 2}, {"Bkg", 3}, {"OutLine", 4}};
    return ReadColorList(element, widget, slots);
}

// --- Common settings ---------------------------------------------------------------

void ReadInteractiveSettings(const TiXmlElement* element, Widget& widget) {
    ReadCommonSettings(element, widget, true);
}

void ReadPassiveSettings(const TiXmlElement* element, Widget& widget) {
    ReadCommonSettings(element, widget, false);
}

// --- Drawing helpers -----------------------------------------------------------------

void DrawCelInRect(Graphics* g, Image* image, const Rect& dest, const CelAnimation* animation, int time) {
    if (!g || !image)
        return;
    g->DrawImageCelInRect(image, dest, animation ? animation->GetCel(time) : 0);
}

void DrawThreeSliceImage(Graphics* g, Image* image, const Point& destSize, const Rect& source,
                         bool horizontal) {
    if (!g || !image)
        return;
    // A source smaller than three pixels along the axis has no thirds to repeat.
    const int third = (horizontal ? source.width : source.height) / 3;
    if (third <= 0)
        return;
    if (horizontal) {
        // Centres the strip: a 20 pixel source in a height of 40 starts at 10. A source taller
        // than the destination gives a negative start.
        const int y = (destSize.y - source.height) / 2;
        g->DrawImageSrc(image, 0, y, Rect(source.x, source.y, third, source.height));
        // The clip goes on a copy, because the far end slice is drawn through `g` afterwards and
        // lies outside the middle area.
        Graphics middle(*g);
        middle.ClipRect(third, y, destSize.x - 2 * third, source.height);
        // Rounds up the number of tiles needed to fill the gap. With a third of 10 and a width of
        // 95, the gap runs from 10 to 85 and 84 / 10 gives 8 tiles; the last covers 80 to 90 and
        // is clipped at 85. At a width of 20 or less the count is not positive, so no middle is
        // drawn.
        const int repeats = (destSize.x - third - 1) / third;
        for (int i = 1; i <= repeats; ++i)
            middle.DrawImageSrc(image, i * third, y, Rect(source.x + third, source.y, third, source.height));
        g->DrawImageSrc(image, destSize.x - third, y,
                        Rect(source.x + 2 * third, source.y, third, source.height));
    } else {
        g->DrawImageSrc(image, 0, 0, Rect(source.x, source.y, source.width, third));
        Graphics middle(*g);
        middle.ClipRect(0, third, source.width, destSize.y - 2 * third);
        // The same rounding as in the horizontal case, along y: a third of 10 and a height of 100
        // give 8 tiles, starting at 10 and ending exactly at 90, where the bottom slice begins.
        const int repeats = (destSize.y - third - 1) / third;
        for (int i = 1; i <= repeats; ++i)
            middle.DrawImageSrc(image, 0, i * third, Rect(source.x, source.y + third, source.width, third));
        g->DrawImageSrc(image, 0, destSize.y - third,
                        Rect(source.x, source.y + 2 * third, source.width, third));
    }
}

} // namespace Kit
