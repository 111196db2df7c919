/*
 * Shows what a fashion-shop customer has ordered inside its bubble, with the layout, fonts and
 * colours read from XML. LoadTemplate fills the options; RefreshOrder then copies the owner's
 * current clothes and modes, and LayoutItems and BuildColorLines turn them into placed pictures or
 * counted colour lines. DrawOrder works from that prepared state, so a change in the customer's
 * order stays invisible until RefreshOrder runs again. Pictures hold absolute positions and are
 * laid out anew after a move, while text is placed from the bubble's position at drawing time.
 */
#include "Game/Customers/ShopBubble.h"

#include "Framework/Fonts/Font.h"
#include "Framework/Graphics/Graphics.h"
#include "Game/Customers/ShopCustomer.h"
#include "libCore/CounterFormat.h"
#include "libCore/FontManager.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {
namespace {

constexpr int kBubblePicture = static_cast<int>(ClotheView::Icon);

// Starts from opaque black, so no colour of an earlier load survives: an element that gives just
// red="200" ends as 200, 0, 0 with alpha 255.
void ReadBubbleColor(const TiXmlElement* element, Color& color) {
    color = Color(0, 0, 0, 255);
    GetXmlIntAttr(element, "red", color.red);
    GetXmlIntAttr(element, "green", color.green);
    GetXmlIntAttr(element, "blue", color.blue);
    GetXmlIntAttr(element, "alpha", color.alpha);
}

// A clip rectangle from -100000 to 100000 on both axes, wide enough that bubble text is never cut
// at screen coordinates.
const Rect& Everywhere() {
    static const Rect all(-100000, -100000, 200000, 200000);
    return all;
}

void Write(Graphics& g, Font& font, int x, int y, const std::wstring& text, const Color& color) {
    // The points are a line's top; the font draws from its baseline.
    font.DrawString(g, x, y + font.ascent, text, color, Everywhere());
}

} // namespace

ShopBubble::~ShopBubble() = default;

std::shared_ptr<CustomerBubble> ShopBubble::CloneBubble() const {
    auto copy = std::make_shared<ShopBubble>(*this);
    copy->LoadImages();
    return copy;
}

// The common part is copied from whatever bubble is given. The shop part follows when the source
// really is a ShopBubble; with another kind, this bubble keeps its own shop fields.
void ShopBubble::Assign(const Bubble& other) {
    Bubble::Assign(other);
    if (const auto* shop = dynamic_cast<const ShopBubble*>(&other))
        AssignShop(*shop);
}

void ShopBubble::AssignShop(const ShopBubble& other) {
    if (&other == this)
        return;
    orderPositions = other.orderPositions;
    items = other.items;
    textMode = other.textMode;
    textFontId = other.textFontId;
    textFont = other.textFont;
    textColor = other.textColor;
    textPoints = other.textPoints;
    waitingForWrap = other.waitingForWrap;
    textTemplate = other.textTemplate;
    colorOptions = other.colorOptions;
    colorLines = other.colorLines;
    colorMode = other.colorMode;
}

// --- The file ----------------------------------------------------------------------------------

bool ShopBubble::LoadTemplate(const TiXmlElement* element) {
    // The results of the two option loaders are dropped because both elements are optional: a
    // bubble that shows pictures needs neither.
    LoadTextOptions(element);
    LoadColorOrderOptions(element);
    const bool common = Bubble::LoadTemplate(element);
    // Read into its own variable before the test, so the positions are loaded even when the common
    // part failed; a direct && of the two calls would skip them.
    const bool positions = LoadOrderPositions(element);
    return common && positions;
}

bool ShopBubble::LoadTextOptions(const TiXmlElement* element) {
    textFontId.clear();
    textPoints.clear();
    textColor = Color(0, 0, 0, 255);
    const TiXmlElement* options = element ? element->FirstChildElement("TextOptions") : nullptr;
    if (!options)
        return false;
    GetXmlStringAttr(options, "font", textFontId);
    ReadBubbleColor(options, textColor);
    // The children's tag names don't matter, their order does: the first point takes the first
    // text line, the second point the second. Lines beyond the last point aren't drawn.
    for (const TiXmlElement* p = options->FirstChildElement(); p; p = p->NextSiblingElement()) {
        Point point;
        GetXmlPoint(p, point.x, point.y);
        textPoints.push_back(point);
    }
    return true;
}

bool ShopBubble::LoadColorOrderOptions(const TiXmlElement* element) {
    colorOptions.clear();
    textTemplate.clear();
    const TiXmlElement* options = element ? element->FirstChildElement("ColorOrderOptions") : nullptr;
    if (!options)
        return false;
    std::wstring templateId;
    if (GetXmlStringAttr(options, "text_template", templateId) && !templateId.empty())
        textTemplate = Texts().GetText(templateId);
    for (const TiXmlElement* e = options->FirstChildElement(); e; e = e->NextSiblingElement()) {
        ColorOrderOption option;
        // An option lacking its text or its font is dropped whole, and pieces of that colour then
        // get no line in BuildColorLines.
        if (!GetXmlStringAttr(e, "text", option.text) || !GetXmlStringAttr(e, "font", option.fontId))
            continue;
        ReadBubbleColor(e, option.color);
        const std::string name = e->Value();
        // The tag name becomes the key that BuildColorLines looks up with a clothe's colour name,
        // so the two must agree exactly, letter case included.
        colorOptions[std::wstring(name.begin(), name.end())] = option;
    }
    return true;
}

bool ShopBubble::LoadOrderPositions(const TiXmlElement* element) {
    orderPositions.clear();
    const TiXmlElement* positions = element ? element->FirstChildElement("OrderPositions") : nullptr;
    if (!positions)
        return false;
    for (const TiXmlElement* e = positions->FirstChildElement(); e; e = e->NextSiblingElement()) {
        int count = 0;
        GetXmlIntAttr(e, "count", count);
        // The key is the number of pieces the layout is for. When two elements give the same count
        // the later one replaces the earlier, because the list is cleared before it is filled.
        std::deque<Point>& points = orderPositions[count];
        points.clear();
        for (const TiXmlElement* p = e->FirstChildElement("Point"); p; p = p->NextSiblingElement("Point")) {
            Point point;
            GetXmlPoint(p, point.x, point.y);
            points.push_back(point);
        }
    }
    return true;
}

// --- The order ---------------------------------------------------------------------------------

void ShopBubble::RefreshOrder() {
    items.clear();
    const CustomerRef owner = GetOwner();
    const auto* customer = dynamic_cast<const ShopCustomer*>(owner.get());
    if (customer)
        for (const ClotheRef& clothe : customer->GetCurrentClotheOrder())
            if (clothe)
                items.push_back(std::make_shared<Clothe>(*clothe));
    // These are copies of the ordered clothes, so choosing the bubble picture and moving it leaves
    // the customer's own clothes as they are.
    for (const ClotheRef& item : items) {
        item->SetExtraListFlag(false);
        item->SelectAnimation(kBubblePicture);
    }
    textFont = textFontId.empty() ? nullptr : GetFontById(textFontId);
    // Without an owner the modes stay as they were, so values given through SetModes last through
    // a refresh.
    if (owner) {
        textMode = owner->GetProperties().useText;
        colorMode = owner->GetProperties().useColor;
    }
    LayoutItems();
    BuildColorLines();
}

void ShopBubble::LayoutItems() {
    if (textMode || colorMode)
        return;
    // The lookup wants the exact number of pieces: three clothes need an entry with count 3, and
    // the entry for 2 isn't used in its place. With no entry the pictures stay where they are.
    const auto entry = orderPositions.find(static_cast<int>(items.size()));
    if (entry == orderPositions.end())
        return;
    for (size_t i = 0; i < items.size() && i < entry->second.size(); ++i) {
        Clothe& item = *items[i];
        item.SelectAnimation(kBubblePicture);
        const Point& point = entry->second[i];
        // The point is the picture's centre: with a point at x 40 and a picture 20 wide, the left
        // edge lands 30 to the right of the bubble's. Naming ImageObject in the call bypasses any
        // override in Clothe. The animation is chosen above, before the size is read, so that the
        // centring fits the picture shown.
        item.ImageObject::SetPositionF(
            GetXF() + static_cast<float>(point.x) - static_cast<float>(item.GetWidth()) / 2,
            GetYF() + static_cast<float>(point.y) - static_cast<float>(item.GetHeight()) / 2, true);
    }
}

void ShopBubble::BuildColorLines() {
    if (!colorMode || textMode || items.empty())
        return;
    colorLines.clear();
    for (const ClotheRef& item : items) {
        const std::wstring& colour = item->GetColorName();
        const auto option = colour.empty() ? colorOptions.end() : colorOptions.find(colour);
        if (option == colorOptions.end())
            continue;
        // The entry is created with a count of 0 at the first piece of a colour and found again
        // for the next. Each piece rewrites the text with one more: two red pieces write the line
        // for 1, then for 2, and the second text stays.
        ColorOrderOption& line = colorLines[colour];
        line.font = GetFontById(option->second.fontId);
        if (!line.font)
            line.font = GetFontById(L"FONT_SYSTEM12");
        line.color = option->second.color;
        // The template comes from the strings file: only its one count and one text
        // are filled in, anything else is shown as written.
        line.text = FormatCountAndText(textTemplate, line.count + 1, Texts().GetText(option->second.text));
        ++line.count;
    }
}

// The pictures don't follow the bubble by themselves, so both position setters lay them out again
// once the base class has moved.
void ShopBubble::SetPosition(int x, int y, bool resize) {
    Bubble::SetPosition(x, y, resize);
    LayoutItems();
}

void ShopBubble::SetPositionF(float x, float y, bool resize) {
    Bubble::SetPositionF(x, y, resize);
    LayoutItems();
}

void ShopBubble::Update() {
    Bubble::Update();
    for (const ClotheRef& item : items)
        item->ImageObject::Update();
}

// --- Drawing -----------------------------------------------------------------------------------

void ShopBubble::DrawOrder(Graphics* g) {
    // The first way that returns true hides the rest: the wrapping icon, then the text, then the
    // colour lines, and the pictures last. Text mode without a font returns false and falls
    // through to the next way.
    if (DrawWrapIcon(g) || DrawTextOrder(g) || DrawColorOrder(g))
        return;
    for (const ClotheRef& item : items)
        item->ImageObject::Draw(g);
}

bool ShopBubble::DrawWrapIcon(Graphics* g) {
    if (!waitingForWrap)
        return false;
    if (wrapIcon && g)
        g->DrawImage(wrapIcon.get(), GetX() + wrapIconPoint.x, GetY() + wrapIconPoint.y);
    return true; // the order stays hidden, icon or not
}

bool ShopBubble::DrawTextOrder(Graphics* g) {
    if (!textMode || !textFont)
        return false;
    for (size_t i = 0; i < items.size() && i < textPoints.size() && g; ++i)
        Write(*g, *textFont, GetX() + textPoints[i].x, GetY() + textPoints[i].y, items[i]->GetBubbleText(),
              textColor);
    return true;
}

bool ShopBubble::DrawColorOrder(Graphics* g) {
    if (!colorMode)
        return false;
    size_t k = 0;
    // The map is sorted by colour name, so "blue" takes the first point and "red" the second,
    // whatever the order of the pieces.
    for (const auto& [colour, line] : colorLines) {
        if (k >= textPoints.size())
            break;
        const Point& point = textPoints[k++];
        // The point was already taken above, so a line without a font leaves a gap and the
        // following lines keep their places.
        if (!line.font || !g)
            continue;
        const int x = GetX() + point.x, y = GetY() + point.y;
        // A half-transparent grey copy, one pixel right and down, is written first so that it lies
        // under the text as its shadow.
        Write(*g, *line.font, x + 1, y + 1, line.text, Color(180, 180, 180, 180));
        Write(*g, *line.font, x, y, line.text, line.color);
    }
    // Back to opaque white, so that the last text colour doesn't tint what is drawn next.
    if (g)
        g->SetColor(Color(255, 255, 255, 255));
    return true;
}

Rect ShopBubble::GetShopOrderBounds() const {
    Rect bounds;
    bool any = false;
    // The first rectangle is taken as it is, since joining it to the default one could stretch the
    // bounds. Later ones grow it: (10, 10, 20, 20) joined with (40, 5, 10, 10) gives (10, 5, 40,
    // 25).
    auto widen = [&](const Rect& r) {
        if (!any) {
            bounds = r;
            any = true;
            return;
        }
        const int left = std::min(bounds.x, r.x), top = std::min(bounds.y, r.y);
        const int right = std::max(bounds.x + bounds.width, r.x + r.width);
        const int bottom = std::max(bounds.y + bounds.height, r.y + r.height);
        bounds = Rect(left, top, right - left, bottom - top);
    };
    if (!textMode) {
        for (const ClotheRef& item : items)
            widen(Rect(item->GetX(), item->GetY(), item->GetWidth(), item->GetHeight()));
        return bounds;
    }
    if (!textFont)
        return bounds;
    size_t k = 0;
    for (const auto& [colour, line] : colorLines) {
        if (k >= textPoints.size())
            break;
        const Point& point = textPoints[k++];
        widen(Rect(GetX() + point.x, GetY() + point.y, textFont->StringWidth(line.text),
                   textFont->GetHeight()));
    }
    return bounds;
}

} // namespace Kit
