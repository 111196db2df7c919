#pragma once

#include "Game/Screens/Book/BookLayout.h"
#include "Game/Screens/Book/BookPages.h"
#include "Game/Screens/Book/ComponentCreators.h"
#include "Game/Screens/Book/PriceBox.h"
#include "Game/Screens/BookShop/FlyingPrices.h"
#include "Game/Screens/BookShop/RecipePhoto.h"
#include "Game/Screens/BookShop/ShopBooks.h"
#include "Game/Screens/Screen.h"

#include <memory>
#include <string>
#include <vector>

namespace Kit {

class CSceneManager;
class Layer;
class LevelManager;

// The book shops between days: an open book on the desk whose left page lists
// what the shop sells (one component or collection per page, then the shop's
// equipment) and whose right page describes it, a price box for the page, and
// the buttons "PrevPage", "NextPage", "BuyItem", "ModeButton" and "PlayGame" of the
// layer "MainLayer". The book itself (pages, turns, trades, the visit saved to the
// player) is a BookShop; this screen loads it from the shop's folder
// "Data/Resources/Screens/<id>/" (the scene file, "BookPages.xml" with the page
// shapes, creators and price box, "PageAnimation.xml"), draws it and hands it the
// mouse and the commands.
//
// A shop whose book layout has an "ItemPrice" paper also shows the photo of the
// shown item beside the book (the one photo file of every such shop) with the
// item's price on a paper: the photo cross-fades to a new item of the same page
// and flies out and back when the page changes. The pizza and collection shops
// show their price in the price box instead.
class RecipeShopScreenBase : public Screen, public BookShop::Host {
public:
    RecipeShopScreenBase(const std::wstring& screenId, PlayerManager& players, LevelManager& levels);
    ~RecipeShopScreenBase() override;

    void ReadArguments() override;
    void LoadScreenFolder(const std::vector<std::string>& imagesToErase) override;
    bool LoadDialogs() override;
    void Update() override;
    void Draw(Graphics* g) override;
    // The book turns with its buttons, not with the keys.
    void KeyDown(int /*keyCode*/) override {}
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void RegisterCommands() override;
    void HandleCommand(const std::wstring& name, const std::wstring& argumentText) override;
    void SaveToPlayer() override;
    void AwardTrophies() override;
    // The day's own equipment (its AutoBuyEquipment) joins the visit's screen
    // equipment, which the day is laid out from.
    void AddAutoBuyEquipment() override;

    // BookShop::Host
    bool ShowDialog(const std::wstring& name) override;
    bool ShowEquipmentDialog(const BookShopRules::EquipmentDialog& trade) override;
    void HideDialog(const std::wstring& name) override;
    void PlaySound(const std::string& id) override;
    void Report(const std::string& line) override { Note(line); }
    void TurnStarted(int from, int to, bool forward) override;

    BookShop& Book() { return *book; }
    const PriceBox& GetPriceBox() const { return priceBox; }
    // The equipment section anew from the offer (after a trade).
    void BuildPages();
    bool ShowsPhoto() const { return photoShown; }
    const RecipePhoto& Photo() const { return photo; }
    const FlyingPrices& ItemPrices() const { return itemPrices; }

protected:
    // The shop's own section (its components or collections), built from its
    // creator prototype.
    virtual std::vector<RecipePageRef> BuildRecipePages() = 0;
    virtual RecipeComponentCreator& Creator() = 0;
    // A page picture on its side of the book, as a page of the book shows it (in
    // grey when the player owns its item).
    RecipePageRef MakeWholePage(const std::wstring& name, const SharedImageRef& left,
                                const SharedImageRef& right, bool owned);
    void UpdatePriceBox();
    void ApplyButtons();
    // The mode buttons name the section shown ("ModeButtonEq", "ModeButtonRc") and
    // the other one ("ModeButton").
    void UpdateModeButtons(Layer& main);
    // The location's equipment: its descriptions and pictures.
    void LoadEquipmentDescriptions();
    void LoadEquipmentPictures(const std::string& folder);
    // The work spots of the location's own layout, where what is bought stands in
    // the day, and the pieces the layout starts with (kept by the shop, and the
    // visit's equipment when it has none yet).
    void LoadLocationWorkSpots();
    // The shop's picture of a piece of equipment: its shop picture, else its own.
    SharedImageRef MakeEquipmentPicture(const std::wstring& id) const;
    // The right page of an equipment item: its name and what it does.
    SharedImageRef RenderItemTitle(RecipeComponentCreator& block);
    // A page of the shop's own section in grey: its item is the player's.
    void RefreshPageImages(int page);
    // The photo and its paper follow the shown item; `traded` shows the item
    // anew (a sale or a purchase changes what its paper says).
    void FollowShownItem(bool traded = false);
    // What the screen itself draws that changes over the ticks: a page turning or
    // the photo fading or flying (moving), the price papers' strengths.
    struct Look {
        bool turning = false;
        bool moving = false;
        std::vector<int> paperAlphas;
        bool operator==(const Look& o) const {
            return turning == o.turning && moving == o.moving && paperAlphas == o.paperAlphas;
        }
    };
    Look CurrentLook() const;

    PlayerManager& players;
    LevelManager& levels;
    std::unique_ptr<BookShop> book;
    BookLayout layout;
    EquipmentComponentCreator equipmentCreator;
    PriceBox priceBox;
    std::unique_ptr<BookPages> equipmentBook;
    std::wstring levelName;
    int level = -1;
    int day = -1;
    SharedImageRef leafFront;
    SharedImageRef leafBack;
    float shownCash = -1;
    RecipePhoto photo{players};
    // The pictures the open equipment dialog shows, and its price label's own colour.
    SharedImageRef upgradePicture;
    SharedImageRef sellPicture;
    Color upgradePriceColor{0, 0, 0, 0};
    Color sellPriceColor{0, 0, 0, 0};
    int modeButtonsShown = -1; // the section the mode buttons' texts are for
    FlyingPrices itemPrices;
    bool photoShown = false;
    int photoPage = -1;
};

// The pizza shop's component shop ("PizzaShopScreen"): one page per pizza
// component of the pizza shop's foods offered on the day.
class PizzaShopScreen : public RecipeShopScreenBase {
public:
    static constexpr const wchar_t* kFoods = L"Data/Resources/Screens/PizzaShop/FoodDefinition.xml";
    PizzaShopScreen();
    PizzaShopScreen(PlayerManager& players, LevelManager& levels);
    PizzaComponentBook& Components() { return static_cast<PizzaComponentBook&>(*book); }

protected:
    std::vector<RecipePageRef> BuildRecipePages() override { return BuildComponentPages(); }
    RecipeComponentCreator& Creator() override { return creator; }

private:
    // One page per component offered on the day.
    std::vector<RecipePageRef> BuildComponentPages();

    FoodComponentCreator creator;
};

// The boutique's collection shop ("CollectionShopScreen"): one page per clothes
// collection of the given source (the boutique's collections, by default those
// of its collections file), unlocked one after another.
class CollectionShopScreen : public RecipeShopScreenBase {
public:
    static constexpr const wchar_t* kCollections = L"Data/Resources/Screens/FashionShop/Collections.xml";
    struct Entry {
        BookShopRules::CollectionPage page;
        std::shared_ptr<BookCollection> collection;
    };
    using Source = std::function<std::vector<Entry>()>;

    // The boutique's collections file: every child of its root is a collection,
    // on sale at its "shopPrice" (0: free from the first day). The pages follow
    // the collections' ids; a later collection of the same id replaces the
    // earlier, one that does not load is left out, and a missing file gives none.
    static std::vector<Entry> LoadCollections(const std::wstring& path = kCollections);

    CollectionShopScreen();
    CollectionShopScreen(PlayerManager& players, LevelManager& levels, Source source);
    // The book's folder, then the boutique's pictures (its collections and clothes).
    void LoadScreenFolder(const std::vector<std::string>& imagesToErase) override;
    CollectionBook& Collections() { return static_cast<CollectionBook&>(*book); }

protected:
    std::vector<RecipePageRef> BuildRecipePages() override { return BuildCollectionPages(); }
    RecipeComponentCreator& Creator() override { return creator; }

private:
    // One page per collection, the owned ones in grey.
    std::vector<RecipePageRef> BuildCollectionPages();

    CollComponentCreator creator;
    Source source;
};

// "PizzaShopScreen" and "CollectionShopScreen" join the screen manager's
// factories, so that the pizza shop's and the boutique's progress maps open them
// before the shops' later days.
void RegisterBookShopScreens(CSceneManager& manager);

} // namespace Kit
