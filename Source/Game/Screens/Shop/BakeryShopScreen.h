#pragma once

#include "Game/Screens/Screen.h"
#include "Game/Screens/Shop/ShopRules.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kit {

class CustomEffect;
class Equipment;
class GUIDialog;
class LevelManager;
class PlayerManager;

// The money and equipment a visit of the shop starts with, for the current
// player's day `day` of location `level`: the day's own record when an earlier
// visit saved it (its purchases stay paid for), after what an earlier run of the
// day brought in or spent in the shop went back; the room is the player's
// (LevelManager::StartingEquipment without the day's own pieces).
ShopRules::Ledger OpenShopVisit(PlayerManager& players, const LevelManager& levels, int level, int day);
// The days from `day` on of location `level`, as the shop's offers look at them
// (ShopRules::IsUsefulOffer).
std::vector<ShopRules::ComingDay> ComingDays(const LevelManager& levels, int level, int day);
// The visit as it stands into the current player's record of the current day:
// the cash, the three equipment maps, what the visit spent and took.
void SaveShopVisit(PlayerManager& players, const ShopRules::Ledger& ledger);

// A piece on the shop's floor: what it is, what it costs and on which spot (or
// shoes key) it stands. Ghosts are pieces offered for a spot.
class ShopItem : public ImageObject {
public:
    using ImageObject::ImageObject;

    // Anywhere within the box of its visible pixels: the clear parts of a piece
    // (a glass case, a screen, the gaps of a wire shelf) belong to it as well.
    bool HitTest(int x, int y, int threshold = 0, int unused = -1) override;

    std::wstring itemId; // equipment id, or "shoes<level>"
    std::wstring next;   // the upgrade's id; empty at the top of the line
    std::wstring desc;   // text ids of the dialogs
    std::wstring text;
    std::wstring repairText;
    std::wstring exchangeText;
    int price = 0;
    int sellPrice = 0;
    int repairPrice = 0;
    int sellBrokenPrice = 0;
    ShopRules::ItemState state = ShopRules::ItemState::Owned;
    int key = -1;
    SharedImageRef picture;
};
using ShopItemRef = std::shared_ptr<ShopItem>;

// The bakery's equipment shop between two days. It shows the bakery's room (the
// level's screen folder "Data/Resources/Screens/<level>/": layout, pictures) with
// a piece on each work spot: the one the player owns, a broken one, or a grey
// ghost of one to buy that a coming day stands (ShopRules::IsUsefulOffer). A
// click on a piece opens its dialog beside it (buy, buy the upgrade, sell,
// repair, sell broken; BakeryShopScreen.xml of the dialogs), a click on the
// heroine her shoes' dialog; an owned piece dragged onto another
// spot that takes it swaps places with what stands there (the bin, the
// television and the fridge stay where they are). Every trade saves the cash,
// what the visit spent and took, and the equipment maps to the player at once;
// "load_game_screen" (the Play button) starts the day with them.
//
// Launch arguments: "BakeryShopScreen" (the progress map's "load_shop_screen").
class BakeryShopScreen : public Screen {
public:
    static constexpr int kPressTicks = 50;

    BakeryShopScreen();
    BakeryShopScreen(PlayerManager& players, LevelManager& levels);
    ~BakeryShopScreen() override;

    // --- Loading ----------------------------------------------------------------------
    void ReadArguments() override;
    void LoadScreenFolder(const std::vector<std::string>& imagesToErase) override;
    bool LoadDialogs() override;

    // --- Life ---------------------------------------------------------------------------
    void AddedToManager(WidgetManager* manager) override;
    void Deactivate() override;
    void Update() override;
    void Draw(Graphics* g) override;
    void UpdatePauseState() override;
    void KeyDown(int keyCode) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;

    // --- Commands -------------------------------------------------------------------------
    void RegisterCommands() override;
    void HandleCommand(const std::wstring& name, const std::wstring& argumentText) override;
    void SaveToPlayer() override;
    // The day's own pieces (its AutoBuyEquipment) join what the player owns.
    void AddAutoBuyEquipment() override;
    void AwardTrophies() override;
    std::set<int> CollectTrophies() const;

    // Opens the dialog of a pressed item (or of the heroine); false when none opens.
    bool SelectItem(ImageObject* item);
    bool ShowEquipmentDialog(const ShopItemRef& item);
    bool ShowShoesDialog();

    // --- Reading the room (tests, the demo) ---------------------------------------------------
    const std::wstring& LevelScreenName() const { return levelScreen; }
    const std::map<int, ShopItemRef>& Items() const { return items; }
    const ShopRules::Ledger& GetLedger() const { return ledger; }
    const std::wstring& OpenDialog() const { return openDialog; }
    bool IsDialogOpen() const { return dialogOpen; }
    bool IsFlying() const { return flightItem != nullptr; }
    bool IsDragging() const { return draggedItem != nullptr; }
    // The ghosts shown on the empty spots a dragged item can go to, by spot.
    const std::map<int, ShopItemRef>& DropPreviews() const { return previews; }
    const Rect& HeroineArea() const { return heroineArea; }
    // The point a spot's piece is placed at for an item of that size.
    Point SpotPlacement(int spot, int width, int height) const;
    // What a trade the last command tried came to (the demo's trace and the tests).
    ShopRules::Trade LastTrade() const { return lastTrade; }

private:
    void PrepareVisit();
    void LoadRoomEquipment();
    void PlaceEquipment();
    // Whether the piece is sold on the spot: not what the coming days give or put
    // there themselves (ShopRules::IsUsefulOffer; `held`: an upgrade of the
    // player's piece on it). The one rule of every offer the room makes.
    bool Offers(int spot, const std::wstring& id, bool held = false) const;
    // Offers on a spot the player leaves free, as the room's plan and its trades ask.
    ShopRules::FreeSpotOfferRule FreeSpotRule() const;
    ShopItemRef BuildShopItem(const std::shared_ptr<Equipment>& equipment, int spot, bool ghost);
    ShopItemRef CreateShopItem(const std::wstring& id, int key, bool ghost, bool broken);
    ShopItemRef GetShoesIcon(int level, bool broken);
    void CopyInfo(ShopItem& item) const;
    void PutItem(int key, const ShopItemRef& item);
    void TakeItem(int key);
    int SpotLayer(int spot) const;
    void ShowAutoserverSun(const ShopItemRef& item);
    void PlaceArrow(int x, int y, int rotation);

    // Dialogs.
    bool FillAndShowDialog(const ShopRules::DialogSections& sections, const Rect& itemRect);
    void CloseDialogs(const std::vector<std::wstring>& names);

    // Trades.
    void Buy(const std::vector<std::wstring>& dialogs);
    void Sell(const std::vector<std::wstring>& dialogs, bool broken);
    void Repair(const std::vector<std::wstring>& dialogs);
    std::wstring GhostFor(const ShopItem& item) const;
    void Report(const std::string& line);

    // Dragging and flying.
    void BeginItemDrag(const ShopItemRef& item, int x, int y);
    void ShowDropPreviews();
    void HideDropPreview(int spot);
    int FindDropSpot() const;
    void EndItemDrag();
    void DropDraggedItem(bool refresh);
    void FlyItemToSpot(const ShopItemRef& item, int spot);
    void AdvanceFlight();
    void DropPress();
    ShopItemRef FindItem(const ImageObject* object) const;
    void RefreshCashLabel();

    PlayerManager& players;
    LevelManager& levels;
    std::wstring levelScreen;
    std::wstring characterName;
    std::wstring dayEquipmentFolder;
    ShopRules::Ledger ledger;
    std::vector<ShopRules::ComingDay> comingDays;
    std::map<int, ShopItemRef> items;
    std::map<int, std::shared_ptr<Equipment>> templatesShown;
    Rect itemArea;
    Rect arrowArea;
    Rect heroineArea;
    ShopItemRef draggedItem;
    std::map<int, ShopItemRef> previews;
    Point grabOffset;
    Point pressPoint;
    ShopItemRef upgradeItem;
    ShopItemRef dialogItem;
    ShopItemRef shoesItem;
    ImageObject* pressedItem = nullptr;
    ImageObject* grabItem = nullptr;
    int pressTicks = 0;
    bool dialogOpen = false;
    std::wstring openDialog;
    int originSpot = -1;
    int targetSpot = -1;
    Color upgradePriceColor{0, 0, 0, 0};
    Color repairPriceColor{0, 0, 0, 0};
    std::shared_ptr<CustomEffect> timeToShopEffect;
    ImageObjectRef heroineSun;
    ImageObjectRef autoserverSun;
    ShopItemRef autoserverItem;
    ImageObjectRef arrow;
    // The item flying back to its spot.
    ShopItemRef flightItem;
    int flightSpot = -1;
    std::unique_ptr<ShopRules::Flight> flight;
    float lastCash = -1;
    ShopRules::Trade lastTrade = ShopRules::Trade::Done;
};

} // namespace Kit
