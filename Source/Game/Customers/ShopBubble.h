#pragma once

#include "Framework/Graphics/Color.h"
#include "Framework/Util/Rect.h"
#include "Game/Customers/Bubble.h"
#include "Game/Food/Clothe.h"

#include <deque>
#include <map>
#include <string>

class TiXmlElement;

namespace Kit {

class Font;

// How the fashion bubble writes the pieces of one colour: a text id, a font and
// a colour; a line counts its pieces.
struct ColorOrderOption {
    std::wstring fontId;
    Font* font = nullptr; // the application's, not owned
    Color color{0, 0, 0, 255};
    int count = 0;
    std::wstring text;
};

// The fashion-shop customer's order bubble, in one of three ways chosen by the
// customer: the pictures of the ordered clothes (placed by how many there are),
// one text line per piece (its bubble text), or one line per colour asked for
// ("2 red pieces", from a template of Strings.xml). While the order waits for
// gift-wrapping it shows the wrapping station's icon instead.
//
//   <Bubble ...the common bubble...>
//     <TextOptions font="FONT_BUBBLE" red="60" green="40" blue="30"><P x="20" y="20"/><P x="20"
//     y="40"/></TextOptions> <ColorOrderOptions text_template="TEXT_COLOR_LINE">
//       <red text="TEXT_RED" font="FONT_BUBBLE" red="200"/> <blue text="TEXT_BLUE" font="FONT_BUBBLE"
//       blue="200"/>
//     </ColorOrderOptions>
//     <OrderPositions><Order count="1"><Point x="40" y="30"/></Order> ...</OrderPositions>
//   </Bubble>
class ShopBubble : public Bubble {
public:
    ShopBubble() = default;
    ShopBubble(const ShopBubble& other) : Bubble(other) { AssignShop(other); }
    ~ShopBubble() override;

    std::shared_ptr<CustomerBubble> CloneBubble() const override;
    void Assign(const Bubble& other) override;

    // The text and colour options, the common part, the order positions; true when
    // the common part and the positions read.
    bool LoadTemplate(const TiXmlElement* element) override;
    bool LoadOrderPositions(const TiXmlElement* element);
    bool LoadTextOptions(const TiXmlElement* element);
    bool LoadColorOrderOptions(const TiXmlElement* element);

    // Copies of the customer's current clothes, its modes, the pictures placed and
    // the colour lines written.
    void RefreshOrder() override;
    void SetPosition(int x, int y, bool resize) override;
    void SetPositionF(float x, float y, bool resize) override;
    void Update() override;
    void DrawOrder(Graphics* g) override;

    void LayoutItems();
    void BuildColorLines();
    void SetWaitingForWrap(bool on) { waitingForWrap = on; }
    void SetWrapIcon(const SharedImageRef& image, const Point& point) {
        wrapIcon = image;
        wrapIconPoint = point;
    }
    // The pictures' union, or in text mode the lines' (see the source).
    Rect GetShopOrderBounds() const;

    const ClotheList& GetItems() const { return items; }
    const std::map<std::wstring, ColorOrderOption>& GetColorLines() const { return colorLines; }
    const std::map<int, std::deque<Point>>& GetOrderPositions() const { return orderPositions; }
    const std::deque<Point>& GetTextPoints() const { return textPoints; }
    const std::wstring& GetTextTemplate() const { return textTemplate; }
    bool IsTextMode() const { return textMode; }
    bool IsColorMode() const { return colorMode; }
    // For tests and tools: the modes without a customer.
    void SetModes(bool text, bool colour) {
        textMode = text;
        colorMode = colour;
    }
    void SetItems(const ClotheList& clothes) { items = clothes; }

private:
    void AssignShop(const ShopBubble& other);
    bool DrawWrapIcon(Graphics* g);
    bool DrawTextOrder(Graphics* g);
    bool DrawColorOrder(Graphics* g);

    std::map<int, std::deque<Point>> orderPositions;
    ClotheList items;
    bool textMode = false;
    bool colorMode = false;
    std::wstring textFontId;
    Font* textFont = nullptr; // the application's, not owned
    Color textColor{0, 0, 0, 255};
    std::deque<Point> textPoints;
    Point wrapIconPoint;
    SharedImageRef wrapIcon;
    bool waitingForWrap = false;
    std::wstring textTemplate;
    std::map<std::wstring, ColorOrderOption> colorOptions;
    std::map<std::wstring, ColorOrderOption> colorLines;
};

} // namespace Kit
