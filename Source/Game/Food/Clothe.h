#pragma once

#include "Framework/Util/Rect.h"
#include "Game/Food/FashionShopHost.h"
#include "Game/Scene/ImageObject.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

class ClothesStack;

// The three pictures of a clothe; animation n of the clothe is view n.
enum class ClotheView : int { Present = 0, Drag = 1, Icon = 2 };

// One piece of clothing of the fashion boutique: on a stack, on the cursor, or as
// a picture in a customer's order. Its type decides which stacks take it; its
// price is looked up by name in the shop's price table; its colour name lets a
// customer ask for "something red".
//
//   <RedDress type="dress" x="0" y="-4" price="PRICE_DRESS" bubbleName="TEXT_RED_DRESS"
//             colorName="red" bubbleColor="Red" sound="SOUND_CLOTH">
//     <Present imageID="IMAGE_RED_DRESS"/> <Drag imageID="IMAGE_RED_DRESS" scale="0.8"/>
//     <Icon imageID="IMAGE_RED_DRESS_ICON" x="2" y="2"/>
//   </RedDress>
class Clothe : public ImageObject {
public:
    struct View {
        std::wstring imageId;
        Point offset;
        float scale = 1.0f;
    };

    Clothe();
    Clothe(const Clothe& other);
    Clothe& operator=(const Clothe&) = delete;
    ~Clothe() override;

    // The clothe element (see the class comment); false only without an element.
    bool LoadExtraFromXml(const TiXmlElement* element) override;
    // Moves to the point plus the clothe's own offset.
    void SetPosition(int x, int y, bool resize) override;
    void SetPositionF(float x, float y, bool resize) override;
    // Every field and the scene-object state; nothing for itself.
    void CopyFrom(const Clothe& other);
    // The three views' pictures (a missing one adds an empty view), the glow, the
    // price from the shop's table, the bubble text; not reserved.
    void LoadImages();
    void ShowView(ClotheView view) { SelectAnimation(static_cast<int>(view)); }

    const std::wstring& GetType() const { return type; }
    void SetType(const std::wstring& value) { type = value; }
    const std::wstring& GetClotheName() const { return name; }
    void SetClotheName(const std::wstring& value) { name = value; }
    const std::wstring& GetSound() const { return sound; }
    bool IsLocked() const { return locked; }
    void SetLocked(bool on) { locked = on; }
    float GetPrice() const { return price; }
    void SetPrice(float value) { price = value; }
    const std::wstring& GetPriceName() const { return priceName; }
    bool IsReserved() const { return reserved; }
    void SetReserved(bool on = true) { reserved = on; }
    void ClearReserved() { reserved = false; }
    ClothesStack* GetStack() const { return stack; }
    void SetStack(ClothesStack* owner) { stack = owner; }
    int GetIndex() const { return index; }
    // A negative index is ignored.
    void SetIndex(int value) {
        if (value >= 0)
            index = value;
    }
    const std::wstring& GetBubbleName() const { return bubbleName; }
    const std::wstring& GetBubbleText() const { return bubbleText; }
    const std::wstring& GetBubbleColor() const { return bubbleColor; }
    const std::wstring& GetColorName() const { return colorName; }
    const Point& GetOffset() const { return offset; }
    const View& GetView(ClotheView view) const { return views[static_cast<size_t>(view)]; }

    // Same type and same name (exact).
    bool IsSameClothe(const Clothe& other) const { return IsSameClotheAs(other.type, other.name); }
    bool IsSameClotheAs(const std::wstring& otherType, const std::wstring& otherName) const {
        return type == otherType && name == otherName;
    }

private:
    std::wstring type;
    std::wstring name;
    Point offset;
    std::wstring colorName;
    std::array<View, 3> views;
    bool locked = false;
    float price = 0.0f;
    std::wstring priceName;
    bool reserved = false;
    ClothesStack* stack = nullptr; // not owned: the stack owns its clothes
    int index = 0;
    std::wstring bubbleName;
    std::wstring bubbleText;
    std::wstring bubbleColor;
    std::wstring sound;
};

// A named set of clothes the player buys in the collection shop and the fashion
// shop puts on its stacks. The element's tag is its key, its children are its
// clothes.
//
//   <Spring price="PRICE_SPRING" name="Spring" id="1" shopPrice="120" opened="TRUE"
//           shopImageID="IMAGE_SPRING" imageOffset="4, 6">Light dresses ...
//     <RedDress .../> <BlueHat .../>
//   </Spring>
class Collection {
public:
    using ClotheMap = std::map<std::wstring, ClotheRef>;

    Collection() = default;
    Collection(const Collection& other) { CopyFrom(other); }
    Collection& operator=(const Collection& other) {
        CopyFrom(other);
        return *this;
    }
    virtual ~Collection() = default;

    // Every field; the clothes are fresh copies of the other's.
    void CopyFrom(const Collection& other);
    // The highest shop price a collection may have.
    static constexpr float kHighestShopPrice = 1e9f;
    // False without an element, and (with the reason in `why`) for a shop price
    // below 0, beyond kHighestShopPrice or not a number; a later clothe of the
    // same name replaces the earlier.
    bool LoadFromXml(const TiXmlElement* element, std::string* why = nullptr);
    // A new copy of the named clothe (exact name); empty when unknown.
    ClotheRef CreateClothe(const std::wstring& clotheName) const;
    const ClotheMap& GetClothes() const { return clothes; }
    // Appends every clothe name, in name order.
    void GetClotheNames(std::vector<std::wstring>& out) const;
    int GetClotheCount() const { return static_cast<int>(clothes.size()); }
    // Every clothe's pictures, then the price of the price name.
    void LoadImages();

    float GetPrice() const { return price; }
    const std::wstring& GetPriceName() const { return priceName; }
    const std::wstring& GetKey() const { return key; }
    const std::wstring& GetName() const { return name; }
    const std::wstring& GetText() const { return text; }
    bool IsOpened() const { return opened; }
    int GetId() const { return id; }
    float GetShopPrice() const { return shopPrice; }
    const std::wstring& GetShopImageId() const { return shopImageId; }
    const Point& GetImageOffset() const { return imageOffset; }

private:
    ClotheMap clothes;
    std::wstring key;
    std::wstring name;
    std::wstring text;
    bool opened = false;
    float price = 0.0f;
    std::wstring priceName;
    int id = 0;
    float shopPrice = 0.0f;
    std::wstring shopImageId;
    Point imageOffset;
};
using CollectionRef = std::shared_ptr<Collection>;

} // namespace Kit
