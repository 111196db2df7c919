#pragma once

#include "Framework/Graphics/Color.h"
#include "Framework/Resources/SharedImages.h"
#include "Framework/Util/Rect.h"
#include "Game/Scene/ActionTimer.h"

#include <string>

class TiXmlElement;

namespace Kit {

class Font;
class Graphics;
class ItemPrice;

// The shop that shows price papers: told when a paper has faded out, so that it
// drops the paper from its live ones.
class ItemPriceOwner {
public:
    virtual ~ItemPriceOwner() = default;
    virtual void RetireItemPrice(ItemPrice* price) = 0;
};

// A paper with a price on it that fades in over the book when the shop shows an
// item and fades out when the next one comes. The shop loads one from its book
// layout as a prototype and copies it for every new price. The fade counts 0.01 s
// per tick, so the default 0.5 s fade ends on its 51st tick.
class ItemPrice {
public:
    enum State : int { Affordable = 0, NotAffordable = 1, Bought = 2, Unset = 3 };

    explicit ItemPrice(ItemPriceOwner& owner);
    // Every setting, the fade's time, direction and run included; the copy's fade
    // reports its own end.
    ItemPrice(const ItemPrice& other);
    ItemPrice& operator=(const ItemPrice& other) {
        Assign(other);
        return *this;
    }
    virtual ~ItemPrice() = default;

    void Assign(const ItemPrice& other);
    // Nothing without both fonts. The paper and the price (or the bought text) at
    // the fade's strength; the graphics' colour and image colouring come back, the
    // text's font stays set.
    void Draw(Graphics* g);
    // False (and nothing changes) without the element or any of "RecipeTemplate",
    // "Colors", "TextAttributes" and "Paper".
    bool LoadFromXml(const TiXmlElement* element);
    // Clamped to 0..2.
    int SetState(int s);
    void SetPrice(int p) { price = p; }
    void LoadResources();
    // Fades in from nothing.
    void Show();
    // Fades out from full strength, whatever the strength now.
    void Hide();
    // One tick of the fade.
    void Update() { fadeTimer.Update(); }
    void OnFadeFinished();

    // 0..255. A paper whose fade lasts no time is at full strength.
    int GetAlpha() const;
    // The price text as drawn (not the bought text).
    std::wstring GetPriceText() const;
    int GetState() const { return state; }
    int GetPrice() const { return price; }
    const ActionTimer& GetFadeTimer() const { return fadeTimer; }
    const Color& GetColor(int index) const { return colors[index]; }
    const Point& GetPosition() const { return position; }
    const std::wstring& GetBoughtText() const { return boughtText; }
    const std::wstring& GetTemplateId() const { return templateId; }

private:
    void BindFade();

    ItemPriceOwner* owner;
    Point position;
    std::wstring templateId;
    int price = 0;
    Point textOffset;
    Color colors[3] = {Color(0, 0, 0, 255), Color(0, 0, 0, 255), Color(0, 0, 0, 255)};
    int state = Unset;
    std::wstring fontId;
    std::wstring boughtFontId;
    SharedImageRef paperImage;
    std::wstring paperImageId;
    ActionTimer fadeTimer;
    Point paperOffset;
    std::wstring boughtText;
    Font* font = nullptr;
    Font* boughtFont = nullptr;
};

} // namespace Kit
