#pragma once

#include "Framework/Graphics/Color.h"
#include "Framework/Resources/SharedImages.h"
#include "Framework/Util/Rect.h"

#include <memory>
#include <string>

class TiXmlElement;

namespace Kit {

class Font;
class Food;
class Graphics;

// The price label of the current page: the price, the price in another colour
// when the cash does not reach it, or the bought text.
class PriceBox {
public:
    virtual ~PriceBox() = default;

    void Assign(const PriceBox& other) { *this = other; }
    // The background, then the bought text, the locked price or the price; the
    // graphics' colour is left at the text's.
    void Draw(Graphics* g) const;
    // From the "PriceBox" child of the parent; false (nothing changes) without it.
    bool LoadFromXml(const TiXmlElement* parent);
    // A component bought earlier (at the current location and day) is shown
    // bought with the price and lock of before; otherwise the food's shop price,
    // locked when the cash is below it.
    void SetItem(const Food& food, float cash);
    void SetState(float newPrice, bool isBought, bool isLocked);
    float GetPrice() const { return price; }
    bool IsBought() const { return bought; }
    bool IsLocked() const { return locked; }
    // The text Draw writes.
    std::wstring GetShownText() const;

private:
    Color priceColor{0, 0, 0, 255};
    Color lockedColor{0, 0, 0, 255};
    Color boughtColor{0, 0, 0, 255};
    Font* font = nullptr;
    Point position;
    std::wstring priceText;
    std::wstring lockedText;
    std::wstring boughtText;
    float price = 0;
    bool bought = false;
    bool locked = false;
    SharedImageRef image;
    Point imageOffset;
};

} // namespace Kit
