#pragma once

#include "Framework/Graphics/Color.h"
#include "Framework/Util/Rect.h"
#include "Game/Food/FoodSmoke.h"
#include "Game/Food/Product.h"
#include "Game/Scene/ImageRef.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

class Food;
using FoodRef = std::shared_ptr<Food>;
using FoodList = std::vector<FoodRef>;

// The one empty food every look-up that finds nothing returns (an empty pointer);
// callers test for it.
const FoodRef& NullFood();

// A cookable, servable item of the shops: an ingredient, a drink, a topping, a
// cookie. Each kind of food is defined once in a definitions file (LoadDefinition)
// and kept by the food manager; equipment, trays and customers work on copies
// (CloneFood).
//
// Pictures. A food has ten image slots, in this order, which are also the indexes
// of its animations (ShowImage selects one):
//   0 raw, 1 drag, 2 cooked drag, 3 cooked, 4 preparing (a strip played over the
//   cooking time, one cel per row), 5 icon, 6 cooked icon, 7 bubble pictogram,
//   8 present, 9 pizza oven.
// It shows 0 when loaded, 4 while cooking and 3 once cooked.
//
// Stacks. A food can carry another on top of it (its add-on), which can carry
// another, and so on: a pizza is a dough with sauce, cheese and toppings stacked on
// it. Price, drawing, position, matching and copying follow the stack. A food owns
// its add-on; the links down (`below`, and `base`, the bottom of the stack) are
// weak, so a stack lives as long as its bottom food is held (or any pointer that
// CloneFood and NewFoodCopy hand out, which hold the new bottom). Holding only a
// food higher up keeps that food and the ones above it.
//
// Cooking counts 0.01 s a tick in single precision: a food cooked for 5 s is done
// on the 500th update after StartCooking.
class Food : public Product {
public:
    // Food kinds.
    enum Kind : int { PlainFood = 0, Drink = 1, Holder = 2 };
    // Image slots.
    enum Slot : int {
        RawImage = 0,
        DragImage = 1,
        CookedDragImage = 2,
        CookedImage = 3,
        PreparingImage = 4,
        IconImage = 5,
        IconImageCooked = 6,
        BubblePictogram = 7,
        PresentImage = 8,
        POvenImage = 9,
        SlotCount = 10,
    };
    static constexpr int kNoImageState = 10;

    // A holder (kind 2) of that id with no pictures.
    explicit Food(const std::wstring& id = std::wstring());
    // A food made with start values and then CopyStateFrom(other): not its stack.
    Food(const Food& other);
    Food& operator=(const Food&) = delete;
    ~Food() override;

    // --- Definition ---------------------------------------------------------------
    // Reads a food definition element (its name is the id). Never fails; missing
    // parts keep their defaults, a definition without a readable `RawImage` gives a
    // food without pictures.
    bool LoadDefinition(const TiXmlElement* element);
    // The ten slots from the `Images` child; false without it or without a readable
    // `RawImage` (then the food has no pictures).
    bool LoadImages(const TiXmlElement* foodElement);
    bool LoadTransformColor(const TiXmlElement* element);
    bool LoadDefOffset(const TiXmlElement* element);
    bool LoadSmoke(const TiXmlElement* foodElement);
    bool LoadFoodTrayOffset(const TiXmlElement* foodElement);
    bool LoadExchangeGroup(const TiXmlElement* foodElement);
    bool LoadDoneAnimationPos(const TiXmlElement* foodElement);
    bool LoadPizzaShopType(const TiXmlElement* foodElement);
    bool LoadShopScreenDetails(const TiXmlElement* foodElement);
    void LoadSmokeImages();

    // --- Scene object -------------------------------------------------------------
    // Every food of the stack at (x, y) plus its own offset.
    void SetPosition(int x, int y, bool resize) override;
    void SetPositionF(float x, float y, bool resize) override;
    // The same for one coordinate: every food of the stack at the value plus its
    // own offset.
    void SetXF(float value) override;
    void SetYF(float value) override;
    // The food, then its add-on, then its smokes.
    void Draw(Graphics* g) override;
    // The food alone.
    void DrawImageOnly(Graphics* g);
    // One tick: the scene object, cooking, smokes, then the add-on.
    void Update() override;
    // Also the add-on's and the done animation's alpha.
    void SetAlpha(int alpha) override;
    // The price plus the whole stack above it.
    float GetPrice() const override { return GetPriceWithAddon(); }
    float GetPriceWithAddon() const;
    // The match predicate of foods as scene objects: a food that Matches this one.
    bool MatchesObject(const ImageObject& other) const;

    // --- Identity -----------------------------------------------------------------
    void SetId(const std::wstring& value) { id = value; }
    const std::wstring& GetId() const { return id; }
    bool IsCookie() const { return id == L"Cookie"; }
    // Negative prices are ignored.
    void SetPrice(float value);
    // 0, 1 or 2; other values are ignored.
    void SetKind(int value);
    // A holder with an add-on answers for its add-on.
    int GetKind() const;
    bool IsDrink() const;
    bool IsPlainFood() const;
    bool IsHolder() const { return kind == Holder; }
    bool SameDrinkClass(const Food& other) const;
    // Ignored while the variant is negative (a negative variant locks it).
    void SetVariant(int value);
    int GetVariant() const { return variant; }
    void SetTagged(bool on) { tagged = on; }
    bool IsTagged() const { return tagged; }

    // --- Stack --------------------------------------------------------------------
    FoodRef GetBelow() const { return below.lock(); }
    const FoodRef& GetAddon() const { return addon; }
    bool HasAddon() const { return static_cast<bool>(addon); }
    // The topmost food above this one; empty without an add-on.
    FoodRef GetTopAddon() const;
    // The add-ons from the first up, bottom first (not this food).
    FoodList GetAddonList() const;
    // 0: empty; 1: the add-on; n: the add-on's n - 1.
    FoodRef GetAddonAt(int n) const;
    // Empty without an add-on; the add-on when the other has none; else the
    // add-on's answer for the same other food.
    FoodRef GetAddonPast(const Food& other) const;
    // The number of foods from this one to the top.
    int GetStackHeight() const;
    FoodRef GetBase() const { return base.lock(); }
    bool SetBelow(const FoodRef& food);
    bool SetAddon(const FoodRef& food);
    void SetBase(const FoodRef& food) { base = food; }
    void ClearBelow() { below.reset(); }
    void ClearAddon() { addon.reset(); }
    void ClearLinks();
    // The offset from the base's position; with a base other than this food, the
    // food moves to the base's coordinate plus the offset.
    void SetOffsetX(float value);
    void SetOffsetY(float value);
    float GetOffsetX() const { return offsetX; }
    float GetOffsetY() const { return offsetY; }
    Point GetOffset() const;
    void CopyOffsets(const Food& other);
    // CopyOffsets for this food and the other, then for their add-ons, and so on.
    void CopyOffsetsWithAddons(const Food& other);
    // A point kept for the whole stack, by its base.
    Food& SetStackPoint(int x, int y);
    Point GetStackPoint() const;

    // --- Cooking ------------------------------------------------------------------
    // Starts showing the preparing strip over `seconds`; false (nothing changes)
    // when cooking or cooked already, or for seconds not above 0. True otherwise,
    // also when the food has no preparing picture or the time is below 1 ms: it
    // then shows the preparing slot and never cooks.
    bool StartCooking(float seconds);
    void CookingTick();
    bool IsCooking() const { return cooking; }
    float GetCookTime() const { return cookTime; }
    float GetCookElapsed() const { return cookElapsed; }
    // Cooked at once: shows the cooked picture.
    void SetCooked();
    bool IsCooked() const { return cooked; }
    // The cooked state alone, the picture left as it is.
    void SetCookedFlag(bool on) { cooked = on; }
    // The done animation (a copy of the object; null empties it) and where it plays,
    // relative to the food.
    void SetDoneAnimation(const ImageObject* animation);
    const ImageObjectRef& GetDoneAnimation() const { return doneAnimation; }
    void PlayDoneAnimation();

    // --- Smoke --------------------------------------------------------------------
    void AddSmoke(const FoodSmokeRef& smoke) { smokes.push_back(smoke); }
    const std::vector<FoodSmokeRef>& GetSmokes() const { return smokes; }
    void StartSmoke();
    void StopSmoke();
    // On the cursor the smoke fades out; back on a cooker a food still cooking
    // smokes again.
    void SetSmokeCarried(bool carried);
    void UpdateSmoke();
    void DrawSmoke(Graphics* g);

    // --- Pictures -----------------------------------------------------------------
    // Shows a slot; a cooked food shows its cooked drag (or, without one, cooked)
    // picture for 1 and its cooked icon for 5.
    void ShowImage(int index);
    // ShowImage and remembers the slot (0 to 9; larger values are ignored).
    void SetImageState(int value);
    int GetImageState() const { return imageState; }
    const ImageRef& GetImageRef(int slot) const { return images[static_cast<size_t>(slot)]; }
    bool HasCookedDragImage() const { return hasCookedDragImage; }
    bool AddImageAnimation(const ImageRef& ref, int offsetX, int offsetY, float scale, bool allFrames);
    // Moves one animation's picture (ignored outside the animation list).
    void SetImageOffset(int index, int x, int y);
    void ResetImageOffsets();
    // Clears the animations of this food and every food above it.
    void ClearStackAnimations();
    // ClearStackAnimations, then takes the other's animations and shows its picture.
    void CopyAnimationsFrom(const Food& other);
    bool HasTransformColor() const { return hasTransformColor; }
    const Color& GetTransformColor() const { return transformColor; }

    // --- Bounds (x, y the truncated position; the current cel's size) --------------
    Rect GetOwnBounds() const;
    // Own bounds with a picture; else the add-on's; else an empty rectangle here.
    Rect GetImageBounds() const;
    // Own bounds with the first add-on's.
    Rect GetBoundsWithAddon() const;
    // Own bounds with the whole stack above.
    Rect GetStackBounds() const;

    // --- Matching -----------------------------------------------------------------
    // Same id (exactly), price field, kind field and variant; for a food that is not
    // a drink whose stack has a pizza-shop type, also the same cooked state.
    bool Matches(const Food& other) const;
    bool MatchesShared(const FoodRef& other) const { return other && Matches(*other); }
    // The foods above match item for item (both stacks end together).
    bool AddonChainMatches(const Food& other) const;
    bool BelowChainMatches(const Food& other) const;
    // Matches and the whole stack above matches.
    bool MatchesOrder(const Food& other) const;
    // Matches, and the add-ons match as far as both stacks go.
    bool MatchesWithAddons(const Food& other) const;

    // --- Copying ------------------------------------------------------------------
    // Takes the other's state (see the list in Food.cpp), new copies of its smokes
    // owned by this food and of its done animation; not its stack, display name,
    // tray flag or decoration. Nothing when the other is this food.
    void CopyStateFrom(const Food& other);
    // Takes the other's identity: id, price, kind, variant, cooked state, the
    // scene object's user texts, ready image and image state.
    void CopyDefinitionFrom(const Food& other);
    void CopyMouseOffsetsAndKind(const Food& other);

    // --- Data for the food's users -------------------------------------------------
    void SetMouseXOffset(float value) { mouseXOffset = value; }
    void SetMouseYOffset(float value) { mouseYOffset = value; }
    float GetMouseXOffset() const { return mouseXOffset; }
    float GetMouseYOffset() const { return mouseYOffset; }
    std::vector<std::weak_ptr<ImageObject>>& GetLinkedObjects() { return linkedObjects; }
    const std::wstring& GetDisplayName() const { return displayName; }
    void SetDisplayName(const std::wstring& value) { displayName = value; }
    // The holder the food was taken from (a food tray), to give a carried food
    // back; held weakly, and known by type only to the holder's own code.
    void SetSource(const std::weak_ptr<void>& holder) { source = holder; }
    std::shared_ptr<void> GetSource() const { return source.lock(); }
    const Point& GetFoodTrayOffset() const { return foodTrayOffset; }
    bool HasExchangeGroup() const { return !exchangeGroup.empty(); }
    const std::wstring& GetExchangeGroup() const { return exchangeGroup; }
    const Point& GetDoneAnimationPos() const { return doneAnimationPos; }
    const std::wstring& GetRecipeBookName() const { return recipeBookName; }
    void SetRecipeBookName(const std::wstring& value) { recipeBookName = value; }
    // The stack's pizza-shop type: the base's, or this food's without a base.
    std::wstring GetPizzaShopType() const;
    bool HasPizzaShopType() const { return !GetPizzaShopType().empty(); }
    // The ready image of the finished dish and its position, kept by the base.
    std::wstring GetReadyImage() const;
    void SetReadyImage(const std::wstring& value);
    Point GetReadyImagePos() const;
    void SetDefOffset(int x, int y);
    const Point& GetDefOffset() const { return defOffset; }
    bool HasDefOffset() const { return hasDefOffset; }
    void ClearDefOffset() { hasDefOffset = false; }
    const std::wstring& GetShopScreenName() const { return shopScreenName; }
    const std::wstring& GetShopScreenDesc() const { return shopScreenDesc; }
    float GetShopPrice() const { return shopPrice; }
    int GetUnlockAfter() const { return unlockAfter; }

private:
    // The base when it is set and is another food; else null.
    FoodRef OtherBase() const;

    std::wstring id;
    std::weak_ptr<Food> below;
    FoodRef addon;
    bool cooked = false;
    int kind = Holder;
    int variant = 0;
    std::weak_ptr<Food> base;
    float offsetX = 0;
    float offsetY = 0;
    float mouseXOffset = 0;
    float mouseYOffset = 0;
    int imageState = kNoImageState;
    std::array<ImageRef, SlotCount> images;
    Point stackPoint;
    bool cooking = false;
    float cookTime = 0;
    float cookElapsed = 0;
    bool hasTransformColor = false;
    Color transformColor{0, 0, 0, 255};
    std::vector<std::weak_ptr<ImageObject>> linkedObjects;
    std::wstring displayName;
    std::weak_ptr<void> source;
    std::vector<FoodSmokeRef> smokes;
    Point foodTrayOffset;
    std::wstring exchangeGroup;
    ImageObjectRef doneAnimation;
    Point doneAnimationPos;
    std::wstring recipeBookName;
    bool hasDefOffset = false;
    Point defOffset;
    std::wstring pizzaShopType;
    std::wstring readyImage;
    Point readyImagePos;
    std::wstring shopScreenName;
    std::wstring shopScreenDesc;
    float shopPrice = 0;
    int unlockAfter = 0;
    bool tagged = false;
    bool hasCookedDragImage = false;
};

// --- Stacks of shared foods -------------------------------------------------------
// Puts `upper` on top of `lower`: the links both ways, and the stack's bottom as the
// base of both. Positions change at the next SetPosition or SetOffset. True.
bool AttachFood(const FoodRef& lower, const FoodRef& upper);
// Follows the links down (up) to the end; empty for empty.
FoodRef GetStackBottom(const FoodRef& food);
FoodRef GetStackTop(const FoodRef& food);
// The food itself for 0, else its add-on n.
FoodRef GetStackItem(const FoodRef& food, int n);

// --- Copies -----------------------------------------------------------------------
// One food without its stack.
FoodRef NewSingleFoodCopy(const Food& food);
// NullFood for empty.
FoodRef CopySingleFood(const FoodRef& food);
// A deep copy with the whole stack, below and above; the pointer is to the copy of
// `food` and holds the copy of the stack's bottom, so the whole copy lives as long
// as it is held.
FoodRef NewFoodCopy(const Food& food);
// NullFood for empty.
FoodRef CloneFood(const FoodRef& food);
// Replaces the target's stack above (below) by single copies of the source's.
void CloneAddonChain(const FoodRef& target, const Food& source);
// Returns the new bottom of the target's stack, which the caller must hold.
FoodRef CloneBelowChain(const FoodRef& target, const Food& source);

} // namespace Kit
