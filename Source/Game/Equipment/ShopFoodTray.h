#pragma once

#include "Framework/Graphics/Color.h"
#include "Game/Equipment/FoodTray.h"
#include "Game/Scene/ImageObject.h"

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class TiXmlElement;

namespace Kit {

// The food tray of the shops: a plate, a pan, a cup holder, the slot of a blender
// or of a pizza oven, where one food lies. Foods put on a food already there stack
// on it as its add-ons, so one tray carries a whole burger or a pizza with its
// toppings. The tray decides which foods it takes, turns some foods into others on
// entry, places each food, cooks it on a cooker, hands it to the player's cursor
// or to the customers in front of its equipment, and rejects what they refuse.
//
//   <FoodTray id="0" x="10" y="-40" width="90" height="50" itUnderEquipment="false"
//             itDrink="false">
//     <AllowedFood><Dough/><Bun cooked="true"/></AllowedFood>
//     <DeniedFood><Milk/></DeniedFood>
//     <CookingOffset x="0" y="-4"/> <NoFoodBuildings/> <OnlyCollecting/> (or <NotCollecting/>)
//     <MistakePosition x="10" y="-20"/> <TrayImage id="IMAGE_CUP"/>
//     <RecipeCorrection x="0" y="4"/>
//     <AutoCorrectionPoints><Point x="4" y="10" image="IMAGE_LAYER0"/>...</AutoCorrectionPoints>
//     <FoodExchangeMap><ExchangeType FoodToExchange="Dough" FoodAfterExchange="PizzaBase" x="0" y="2"/>
//     </FoodExchangeMap>
//     <AdditionalCorrections><Cheese x="0" y="-3"/></AdditionalCorrections>
//   </FoodTray>
//
// Acceptance by list: a tray with only allowed foods takes only those; with only
// denied foods all but those; with both every food not denied; with neither every
// food; once a food lies on it, stacking is judged by kind alone. The customers,
// the cursor and the screen's registry are reached through TheFoodServiceHost().
// Main thread; time is ticks of 10 ms.
class ShopFoodTray : public FoodTray, public std::enable_shared_from_this<ShopFoodTray> {
public:
    // What the tray takes: food, drink, or (trays made in code) any kind.
    static constexpr int kAnyKind = 2;
    enum CollectingMode { Normal = 0, OnlyCollecting = 1, NotCollecting = 2 };
    struct Exchange {
        std::wstring foodAfter;
        int x = 0;
        int y = 0;
    };
    struct LayerPoint {
        int x = 0;
        int y = 0;
        std::weak_ptr<MemoryImage> image;
    };

    explicit ShopFoodTray(Equipment* owner);
    ShopFoodTray(const ShopFoodTray& other);
    ~ShopFoodTray() override;

    std::shared_ptr<FoodTray> Clone() const override;
    // Everything of the other but its target food and the screen it registers
    // with; its food as a new copy. Nothing for the tray itself.
    void CopyFrom(const ShopFoodTray& other);

    // --- Loading ---------------------------------------------------------------------
    bool Load(const TiXmlElement* element) override;
    bool LoadAutoCorrectionPoints(const TiXmlElement* element);
    bool LoadFoodExchangeMap(const TiXmlElement* element);
    bool LoadAdditionalCorrections(const TiXmlElement* element);

    // --- Rules ---------------------------------------------------------------------------
    void AddAllowedFood(const std::wstring& id, bool cooked) { allowed.insert({id, cooked}); }
    void AddDeniedFood(const std::wstring& id) { denied.insert(id); }
    bool AllowsFoodId(const std::wstring& foodId, bool cooked) const override;
    bool AllowsFood(const Food& food) const { return AllowsFoodId(food.GetId(), food.IsCooked()); }
    bool CanAcceptFood(const FoodRef& food) const override;
    // Some allowed id names a food definition of the food's kind.
    bool HasAllowedKind(const Food& food) const;
    void SetFoodKind(int kind) { foodKind = kind; }
    int GetFoodKind() const { return foodKind; }
    void SetNoFoodBuildings(bool on) { noFoodBuildings = on; }
    bool HasNoFoodBuildings() const { return noFoodBuildings; }
    void SetCollectingMode(int mode) { collectingMode = mode; }
    int GetCollectingMode() const { return collectingMode; }

    // --- Placing ----------------------------------------------------------------------------
    // Places the food on the tray: on the next layer point, against the target's
    // layer, or centred on the tray's bottom edge (see the .cpp). False without
    // owner, past the last layer point, or without the target's layer.
    bool PlaceFood(const FoodRef& food, bool refresh);
    bool PlaceOnLayerPoint(const FoodRef& food);
    // The pizza's topping points for the food's layer as its extra draw offsets.
    bool AssignToppingPoints(const FoodRef& food);
    // The food becomes a new food of its exchange entry (keeping its identity);
    // false without an entry or definition.
    bool ExchangeFood(FoodRef& food);
    // A food of an exchange group becomes a copy of the layer the target expects
    // next, when that layer is of the same group and cooked state.
    void AdoptTargetLayer(FoodRef& food);

    // --- Food ---------------------------------------------------------------------------------
    bool HasFood() const override { return food != nullptr; }
    FoodRef GetFood() const override { return food; }
    FoodRef CopyFood() const override;
    bool IsCooking() const override;
    // Its food bakes behind the owner's oven door (see Equipment::IsInOven).
    bool IsInOwnersOven() const;
    bool IsUnderEquipment() const override { return underEquipment; }
    // The bubbles are told, the food, the target-done flag and the layer tints go.
    void ClearFood() override;
    bool TryAcceptFood(const FoodRef& incoming, bool& takenByCustomer) override;
    bool PutFood(const FoodRef& placed) override;
    FoodRef TakeFood() override;
    bool GiveFood() override;
    bool Click(int x, int y, int button);
    bool MouseOverFood(int x, int y) override;
    bool ReturnHeldFood() override;
    // The tray a food was taken from (its source); empty when none.
    static std::shared_ptr<ShopFoodTray> SourceOf(const FoodRef& food);

    // --- Cooking --------------------------------------------------------------------------------
    bool StartCooking(const FoodRef& food);
    bool StartCookingOwnFood() override;
    // The cooking step, and on the tick the food is done its reports.
    void Update() override;

    // --- Customers --------------------------------------------------------------------------------
    bool HandToSingleCustomer(const FoodRef& incoming, bool& taken);
    void OfferFoodToCustomers(bool quiet) override;
    void NotifyCustomerBubbles(const FoodRef& changed);
    bool CustomersCanReceive() const;
    bool IsOwnerBusy() const;
    bool IsSingleCustomerDude() const;
    bool IsSingleCustomerJack() const;
    // (found, matches) for the first order item of a lone Jack at the equipment.
    std::pair<bool, bool> MatchSingleCustomerOrder(const std::wstring& id, bool cooked) const;
    // The sound and the meters' report of a food put on.
    void OnFoodAdded(const FoodRef& added);
    void RejectFood() override;
    void CreateMistakeImage();
    const ImageObjectRef& GetMistakeImage() const { return mistakeImage; }

    // --- Target ---------------------------------------------------------------------------------------
    void SetTargetFood(const FoodRef& target) override;
    FoodRef GetTargetFood() const override { return targetFood; }
    void ClearTargetFood();
    // 0 empty, 1 no target, 2 the target matches the food with its add-ons, 3 otherwise.
    int GetTargetMatch() const;
    bool IsTargetDone() const { return targetDone; }
    void RegisterWithScreen(bool remove) override;

    // --- Drawing ----------------------------------------------------------------------------------------
    void Draw(Graphics* g) override;
    void DrawLayers(Graphics* g);

    const std::vector<LayerPoint>& GetLayerPoints() const { return layerPoints; }
    const std::vector<Color>& GetLayerColours() const { return layerColours; }
    const Point& GetCookingOffset() const { return cookingOffset; }
    const std::map<std::wstring, Exchange>& GetExchangeMap() const { return exchanges; }

private:
    // The layer of the target a food put on now would be (1 on an empty tray, else
    // one above the stack).
    int NextLayerNumber() const;
    std::wstring Group() const;
    void TakeLastFoodBack();
    // The food remembers this tray as where it came from.
    void MarkSource(const FoodRef& marked);

    FoodRef food;
    FoodRef targetFood;
    std::set<std::pair<std::wstring, bool>> allowed;
    std::set<std::wstring> denied;
    bool noFoodBuildings = false;
    bool targetDone = false;
    int foodKind = kAnyKind;
    ImageObjectRef mistakeImage;
    Point mistakePosition;
    bool underEquipment = false;
    SharedImageRef trayImage;
    int collectingMode = Normal;
    std::vector<LayerPoint> layerPoints;
    std::vector<Color> layerColours;
    Point cookingOffset;
    Point recipeCorrection;
    std::map<std::wstring, Exchange> exchanges;
    std::map<std::wstring, Point> additionalCorrections;
};

} // namespace Kit
