#pragma once

#include "Game/Customers/CustomerFoodService.h"
#include "Game/Food/Food.h"
#include "Game/Screens/Play/PlayingScreen.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Kit {

class CSceneManager;
class FoodTray;

// The playing screen of the shops served with the cursor (the pizza shop): the
// player picks a food up from the equipment, the food follows the mouse, and the
// player drops it on a tray or hands it to a customer. The screen keeps the held
// food (drawn on top of everything), a registry of the trays assembling a
// layered dish (so that it can tell which held food is the next layer a tray
// needs), the combo and break power-ups, and installs the food service through
// which trays and equipment reach the customers and the cursor.
class FPSGameScreen : public PlayingScreen {
public:
    static constexpr int kPointerCursor = 0;
    static constexpr int kHandCursor = 1;
    static constexpr int kGrabCursor = 2;

    FPSGameScreen(const std::wstring& name, DayServices services);
    ~FPSGameScreen() override;

    // --- Loading ---
    // The customer manager of the kind, its manifests and groups, the screen.
    void LoadResources(const std::vector<std::string>& imagesToErase) override;
    // The shop's foods, its equipment, the combo meter, the logos and dialogs.
    bool LoadProducts() override;
    // The equipment of these shops works on foods, not on the heroine's products.
    void LoadEquipmentTemplates(const std::wstring& path, bool keep) override;

    // --- Screen ---
    void Update() override;
    void Draw(Graphics* g) override;
    void KeyDown(int keyCode) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;
    // As the walking heroine's screens: the cash and goal labels set up and shown.
    void AddedToManager(WidgetManager* manager) override;
    void Deactivate() override;
    void RegisterCommands() override;
    void HandleCommand(const std::wstring& name, const std::wstring& argumentText) override;
    void SaveDayResult() override;

    // --- The held food ---
    // The food goes onto the cursor, its smoke fading, at the mouse less the point
    // where it was grabbed; one held before goes back to its tray when that tray
    // is empty (smoking again on a cooker), else it is dropped. The customer
    // manager lights the bubbles that want it and lets them find it.
    virtual void SetHeldFood(const FoodRef& food);
    // The held food may leave the cursor for another: it has no tray to go back
    // to (a raw food from a bowl, a drink from the cooler) or its tray is free
    // for it (not holding the cookie oven's next cookie, not baking one).
    bool CanHeldFoodGoBack() const;
    // The cursor lets its food go; the bubbles forget it.
    virtual void ReleaseHeldFood();
    const FoodRef& GetHeldFood() const { return heldFood; }
    FoodRef CopyHeldFood() const { return heldFood ? CloneFood(heldFood) : nullptr; }
    bool IsHoldingFood() const { return heldFood != nullptr; }
    bool IsHoldingCookie() const;
    void MoveHeldFood(int x, int y);
    // While a dialog or another widget takes the mouse's moves, the held food is
    // moved to the mouse all the same (each tick).
    void KeepHeldFoodUnderMouse();
    // The food lies in a cookie oven that is baking.
    static bool IsHeldFoodInBusyMicrowave(const FoodRef& food);
    void HideHeldFood() { heldFoodHidden = true; }
    bool IsHeldFoodHidden() const { return heldFoodHidden; }

    // --- Trays assembling a dish ---
    // Registers (or renews) a tray's current and target food; nothing without target.
    void RegisterTray(FoodTray& tray, const FoodRef& current, const FoodRef& target);
    void UnregisterTray(FoodTray& tray);
    void ClearTrays() { trays.clear(); }
    size_t GetTrayCount() const { return trays.size(); }
    // Whether the food is the next layer the target needs on what a tray built.
    static bool IsNextLayer(const FoodRef& food, const FoodRef& current, const FoodRef& target);
    // The held food is the next layer the target needs on what a tray built.
    bool IsNextLayerForTray(const FoodRef& current, const FoodRef& target) const {
        return IsNextLayer(heldFood, current, target);
    }
    // The held food is a raw layer some registered, idle tray needs next.
    bool CanHeldFoodGoOnATray() const;
    // A food lying on the equipment of the held food's tray that is the next layer
    // of some registered tray; empty when none.
    FoodRef FindFoodForTrays(const FoodRef& food) const;

    // The food service the screen installs while it lives.
    CustomerFoodService& FoodService() { return foodService; }
    // The cursor-served screen shown now; null when none.
    static FPSGameScreen* Current();

protected:
    bool TakesClicks() const;
    // The shop's customer manager becomes the current one, with its commands.
    CustomerManager* SelectManager();
    // The customer manager of the shop ("pizzashop", "fpsshop").
    virtual std::wstring CustomerManagerKind() const { return L"fpsshop"; }
    // The combo meter's configuration file.
    virtual std::wstring ComboConfigPath() const;

    FoodRef heldFood;
    int cursorX = 0;
    int cursorY = 0;
    bool heldFoodHidden = false;

private:
    struct TrayFoods {
        FoodRef current;
        FoodRef target;
    };
    // Ordered by the tray (the registry's key order).
    std::map<FoodTray*, TrayFoods> trays;
    CustomerFoodService foodService;
};

// The pizza shop ("PizzaShop"): the pizza customer manager, the pizza combo
// chain, and the day's orders drawn from random channel 2 seeded by the day, so
// that a replayed day brings the same orders.
class PizzaShop : public FPSGameScreen {
public:
    static constexpr int kOrderChannel = 2;

    explicit PizzaShop(DayServices services = DayServices::Program());
    ~PizzaShop() override;

    void StartLevelPlay() override;

protected:
    std::wstring CustomerManagerKind() const override { return L"pizzashop"; }
    std::wstring ComboConfigPath() const override;
};

// Registers "PizzaShop" with the screen manager's factory.
void RegisterPizzaShopScreen(CSceneManager& manager);

} // namespace Kit
