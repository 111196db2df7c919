// The book shops' books driven as their screens drive them: opening page, turns
// that hold the buttons, buying through the dialogs, equipment trades, the pizza
// components and the clothes collections, each saved to the player.
#include "Game/Screens/BookShop/ShopBooks.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/HighScores.h"
#include "Game/Progress/PlayerManager.h"

#include <gtest/gtest.h>

#include <set>

using namespace Kit;
using namespace Kit::BookShopRules;

namespace {

// The books are driven from outside as a screen would do it: a visit is opened into a ledger, the
// offer becomes pages, and commands then turn, buy and sell. A turn or a trade shows in three
// places that the tests compare: the book's own buttons and pages, the dialogs and sounds a
// recording host was asked for, and the player's saved money and goods. The ledger is the book's
// working copy, so changing the player's money after the visit has opened does not change the
// cash. Equipment pages are built by the caller and have to be rebuilt after a trade to show the
// new offer.
constexpr int kPizzaLocation = 1;

class RecordingHost : public BookShop::Host {
public:
    bool ShowDialog(const std::wstring& name) override {
        // A refused dialog is not recorded, so shown holds only those that really opened.
        if (missing.count(name))
            return false;
        shown.push_back(name);
        return true;
    }
    std::set<std::wstring> missing; // dialogs the screen's file lacks
    void HideDialog(const std::wstring& name) override { hidden.push_back(name); }
    void PlaySound(const std::string& id) override { sounds.push_back(id); }
    std::vector<std::wstring> shown;
    std::vector<std::wstring> hidden;
    std::vector<std::string> sounds;
};

RecipePageRef NamedPage(const std::wstring& name) {
    auto page = std::make_shared<RecipePage>();
    page->SetName(name);
    return page;
}

// An equipment page listing the ids, each a selectable item.
RecipePageRef EquipmentPage(const std::vector<std::wstring>& ids) {
    // The order of the ids matters: when the page opens, the tests expect the first one to be the
    // current item, and they reach another with SelectByName.
    auto page = std::make_shared<RecipePage>();
    std::deque<RecipeContainerRef> items;
    for (const std::wstring& id : ids) {
        auto item = std::make_shared<RecipeContainer>();
        item->SetName(id);
        item->SetSelectable(true);
        items.push_back(item);
    }
    page->SetItems(items);
    return page;
}

Catalogue Ovens() {
    Catalogue c;
    // The fields are id, kind, the id of the upgrade, the price and the money back on a sale.
    // oven2 has no upgrade, so the chain ends there.
    c.Add({L"oven1", L"oven", L"oven2", 100, 50});
    c.Add({L"oven2", L"oven", L"", 250, 120});
    return c;
}

class Books : public ::testing::Test {
protected:
    Books() {
        players.CreatePlayer(L"Ann");
        players.SetCurrentLocationId(kPizzaLocation);
        players.SetCurrentSublevelId(1);
        players.BeginSublevelRecord(0); // the location's record, which holds its money
        players.SetLocationMoney(100.0f);
    }
    // A pizza book for `day` with one page per offered component, then the ovens' page.
    void OpenPizzaBook(int day, const std::vector<Component>& all) {
        players.SetCurrentSublevelId(day);
        // The ledger takes the location's money as it stands now, so a test that needs another
        // amount sets it before calling this.
        book.SetLedger(OpenVisit(players, levels, kPizzaLocation, day));
        book.SaveToPlayer();
        std::vector<RecipePageRef> list;
        // Prepare returns only what is on offer that day; making the pages from its result keeps
        // them in step with the offer.
        for (const Component& c : book.Prepare(all, kPizzaLocation, day))
            list.push_back(NamedPage(c.id));
        book.catalogue = Ovens();
        WorkSpot oven;
        // A single spot that takes ovens means one oven at a time, kept under key 0 in the
        // equipment map.
        oven.allow = {L"oven"};
        book.spots = {oven};
        book.SetFirstSection(list);
        // The offer depends on what is already on the screen, so the catalogue and the ledger must
        // both be set by now.
        book.SetEquipmentSection(
            {EquipmentPage(BuildEquipmentOffers(book.catalogue, book.GetLedger().screen))});
        book.OpenAt(book.OpeningPage());
    }
    void FinishTurn() {
        // The limit ends the wait if a leaf never settles; the checks that follow then fail
        // instead of the test hanging.
        for (int tick = 0; tick < 200 && book.IsPageTurning(); ++tick)
            book.Update();
    }

    // The order of these members matters: each is built from references to earlier ones and is
    // destroyed before them.
    HSDB scores;
    PlayerManager players{scores};
    LevelManager levels{players}; // no locations: no day brings pieces of its own
    RecordingHost host;
    PizzaComponentBook book{host, players};
};

// Each entry is a name, the first day counted from zero, and a price. The truffle's 4 therefore
// means day 5, and day 1 offers the four before it.
const std::vector<Component> kFour{
    {L"cheese", 0, 0}, {L"olive", 0, 100}, {L"ham", 0, 40}, {L"pepper", 0, 30}, {L"truffle", 4, 500}};

} // namespace

TEST_F(Books, TheBookOpensAtTheLastPageWithSomethingToBuy) {
    OpenPizzaBook(1, kFour);
    ASSERT_EQ(book.FirstEquipmentPage(), 4) << "the truffle is not offered before day 5";
    // The pages are cheese 0, olive 1, ham 2, pepper 3 and the ovens 4. Pepper at 30 is the last
    // component still to buy; the ovens' page also has something to sell, but the book does not
    // open there.
    EXPECT_EQ(book.CurrentPage(), 3);
    EXPECT_TRUE(players.IsComponentBought(L"cheese")) << "a free component is the player's";
    EXPECT_FALSE(book.IsPageAvailable(0));
    // PageCount() is one past the last page and stands for "none found".
    EXPECT_EQ(book.FindNextAvailablePage(false), book.PageCount()) << "no wrap to the start";
}

TEST_F(Books, ButtonsAreHeldWhileALeafTurns) {
    OpenPizzaBook(1, kFour);
    book.OpenAt(0);
    EXPECT_FALSE(book.GetButtons().prev);
    EXPECT_TRUE(book.GetButtons().next);
    ASSERT_TRUE(book.HandleCommand(L"show_next_page", {}));
    ASSERT_TRUE(book.IsPageTurning());
    // The page number changes as the turn starts, not when the leaf has settled, so code that
    // reads it during a turn already sees the new page.
    EXPECT_EQ(book.CurrentPage(), 1);
    const BookShop::Buttons held = book.GetButtons();
    EXPECT_FALSE(held.prev || held.next || held.buy || held.play || held.modes);
    book.HandleCommand(L"show_next_page", {});
    EXPECT_EQ(book.CurrentPage(), 1) << "no second turn while the leaf turns";
    FinishTurn();
    EXPECT_TRUE(book.GetButtons().prev && book.GetButtons().next && book.GetButtons().play);
    EXPECT_TRUE(book.GetButtons().buy) << "the olive costs what the cash holds";

    // The last page is the ovens' page; there the command starts no turn and leaves the page as it
    // is.
    book.OpenAt(book.PageCount() - 1);
    book.HandleCommand(L"show_next_page", {});
    EXPECT_FALSE(book.IsPageTurning());
    EXPECT_EQ(book.CurrentPage(), book.PageCount() - 1);
    EXPECT_FALSE(book.GetButtons().next);
}

TEST_F(Books, BuyingGoesThroughTheConfirmationAndTruncatesTheCash) {
    OpenPizzaBook(1, kFour);
    book.OpenAt(1); // the olive, 100
    ASSERT_EQ(book.CurrentItem(), L"olive");

    book.GetLedger().cash = 99.9f;
    // The cash was changed behind the book's back, so the button is worked out again before it is
    // read.
    book.UpdateBuyButton();
    EXPECT_FALSE(book.GetButtons().buy);
    book.HandleCommand(L"buy_item", {});
    // Without enough cash the command stops before any dialog is asked for, so it does not rely on
    // the button being disabled.
    EXPECT_TRUE(host.shown.empty());
    // A confirmation that arrives anyway (a stale dialog) buys nothing.
    book.HandleCommand(L"confirm_buy", {});
    EXPECT_FALSE(players.IsComponentBought(L"olive"));
    EXPECT_FLOAT_EQ(book.GetLedger().cash, 99.9f);

    book.GetLedger().cash = 100.0f;
    book.UpdateBuyButton();
    EXPECT_TRUE(book.GetButtons().buy);
    book.HandleCommand(L"buy_item", {});
    ASSERT_EQ(host.shown, (std::vector<std::wstring>{L"ConfirmBuyRecipe"}));
    book.HandleCommand(L"confirm_buy", {});
    EXPECT_EQ(host.sounds.back(), "SOUND_BUYEQUIPMENT");
    EXPECT_TRUE(players.IsComponentBought(L"olive"));
    // The money is read from the player, not from the ledger: the trade was saved without a
    // separate call.
    EXPECT_FLOAT_EQ(players.GetLocationMoney(kPizzaLocation), 0);
    EXPECT_FALSE(book.GetButtons().buy) << "bought";
    float spent = 0, got = 0;
    players.GetShopExpenses(spent, got);
    EXPECT_FLOAT_EQ(spent, 100);
}

TEST_F(Books, EquipmentIsBoughtUpgradedAndSoldThroughItsDialogs) {
    players.SetLocationMoney(400.0f);
    OpenPizzaBook(1, kFour);
    book.HandleCommand(L"change_mode_eq", {});
    FinishTurn();
    ASSERT_EQ(book.CurrentPage(), book.FirstEquipmentPage());
    EXPECT_EQ(book.CurrentItem(), L"oven1");
    EXPECT_EQ(book.GetButtons().buyText, L"ID_TEXT__BUY_ITEM");

    book.HandleCommand(L"buy_item", {});
    ASSERT_EQ(host.shown.back(), L"BuyEquipmentDialog");
    // The arguments name the dialogs to close, and they are hidden in the order given.
    book.HandleCommand(L"buy_upgrade", {L"ConfirmBuy", L"BuyEquipmentDialog"});
    EXPECT_EQ(host.hidden, (std::vector<std::wstring>{L"ConfirmBuy", L"BuyEquipmentDialog"}));
    // The oven lands on spot 0, and 400 - 100 leaves 300.
    EXPECT_EQ(book.GetLedger().screen, (EquipmentMap{{0, L"oven1"}}));
    EXPECT_EQ(players.GetScreenEquipment(), (EquipmentMap{{0, L"oven1"}}));
    EXPECT_FLOAT_EQ(players.GetLocationMoney(kPizzaLocation), 300);

    // The section is built anew by its screen; here: the upgrade on offer.
    book.SetEquipmentSection({EquipmentPage(BuildEquipmentOffers(book.catalogue, book.GetLedger().screen))});
    book.OpenAt(book.FirstEquipmentPage());
    // With oven1 in place the offer moves on to its upgrade, which also changes the text of the
    // button.
    EXPECT_EQ(book.CurrentItem(), L"oven2");
    EXPECT_EQ(book.GetButtons().buyText, L"ID_TEXT__UPGRADE_ITEM");
    book.HandleCommand(L"buy_item", {});
    EXPECT_EQ(host.shown.back(), L"SellBuyEquipmentDialog");
    book.HandleCommand(L"buy_upgrade", {L"SellBuyEquipmentDialog"});
    EXPECT_EQ(book.GetLedger().screen, (EquipmentMap{{0, L"oven2"}}));
    // 300 - 250 = 50: the upgrade costs its full price, and the 50 that a sale of oven1 would
    // bring is not added.
    EXPECT_FLOAT_EQ(book.GetLedger().cash, 50);

    book.SetEquipmentSection({EquipmentPage(BuildEquipmentOffers(book.catalogue, book.GetLedger().screen))});
    book.OpenAt(book.FirstEquipmentPage());
    // oven2 has no upgrade, so the page now offers the owned piece itself, for sale.
    EXPECT_EQ(book.GetButtons().buyText, L"ID_TEXT__SELL_ITEM");
    book.HandleCommand(L"buy_item", {});
    EXPECT_EQ(host.shown.back(), L"SellEquipmentDialog");
    book.HandleCommand(L"sell_item", {});
    EXPECT_TRUE(book.GetLedger().screen.empty());
    // 50 in cash plus the 120 for oven2.
    EXPECT_FLOAT_EQ(players.GetLocationMoney(kPizzaLocation), 170);
    // sell_item was given no dialog to hide, yet the book must stop waiting for the one it had
    // opened.
    EXPECT_TRUE(book.OpenDialog().empty());
}

TEST_F(Books, TheModeButtonsFollowTheSectionReachedAndChangeSellModeFlipsTheModeAlone) {
    OpenPizzaBook(1, kFour);
    EXPECT_FALSE(book.GetButtons().equipmentSection);
    book.HandleCommand(L"change_mode", {});
    FinishTurn();
    EXPECT_TRUE(book.IsEquipmentMode());
    EXPECT_TRUE(book.GetButtons().equipmentSection) << "the mode buttons name the other section";
    ASSERT_TRUE(book.HandleCommand(L"change_sell_mode", {}));
    // The mode and the section are separate states: the mode can be flipped alone, while
    // equipmentSection follows the page that was reached.
    EXPECT_FALSE(book.IsEquipmentMode());
    EXPECT_TRUE(book.GetButtons().equipmentSection) << "no button changes";
    EXPECT_EQ(book.CurrentPage(), book.FirstEquipmentPage()) << "no page turns";
}

TEST_F(Books, ADialogThatCannotBeShownLeavesTheBookUsable) {
    players.SetLocationMoney(400.0f);
    OpenPizzaBook(1, kFour);
    book.OpenAt(book.FirstEquipmentPage());
    host.missing = {L"BuyEquipmentDialog"};
    book.HandleCommand(L"buy_item", {});
    // If the name of the refused dialog stayed set, the book would go on waiting for an answer
    // that cannot come.
    EXPECT_TRUE(book.OpenDialog().empty()) << "the book waits for no dialog";
    EXPECT_TRUE(book.GetButtons().buy);
    host.missing.clear();
    // The same command works as soon as the dialog can be shown, so the failed attempt left
    // nothing behind.
    book.HandleCommand(L"buy_item", {});
    EXPECT_EQ(book.OpenDialog(), L"BuyEquipmentDialog");
}

TEST_F(Books, ThePiecesTheLayoutStartsWithAreKept) {
    players.SetLocationMoney(400.0f);
    OpenPizzaBook(1, kFour);
    book.required = {{0, L"oven1"}};
    // The ledger starts with the layout's oven in place, as if the location had come with it.
    book.GetLedger().screen = book.required;
    // The page is put together by hand so that the owned oven can be selected as well as its
    // upgrade; the built offer would list only the upgrade.
    book.SetEquipmentSection({EquipmentPage({L"oven1", L"oven2"})});
    book.OpenAt(book.FirstEquipmentPage());
    ASSERT_EQ(book.CurrentItem(), L"oven1");
    EXPECT_EQ(book.GetButtons().buyText, L"ID_TEXT__SELL_ITEM");
    EXPECT_FALSE(book.GetButtons().buy) << "nothing to do with the layout's own oven";
    book.HandleCommand(L"sell_item", {});
    // The command itself refuses the sale, not just the button, so a sell_item that arrives anyway
    // changes nothing.
    EXPECT_EQ(book.GetLedger().screen, book.required);
    EXPECT_FLOAT_EQ(book.GetLedger().cash, 400);

    // Its upgrade is bought without the sale, and replaces it on its spot.
    book.GetCurrentPage()->SelectByName(L"oven2");
    // A new selection changes the item on sale, so the button has to be worked out again.
    book.UpdateBuyButton();
    ASSERT_EQ(book.CurrentItem(), L"oven2");
    book.HandleCommand(L"buy_item", {});
    // For any other owned oven this would be SellBuyEquipmentDialog; a required piece cannot be
    // sold, so only the purchase is offered.
    EXPECT_EQ(host.shown.back(), L"BuyEquipmentDialog");
    book.HandleCommand(L"buy_upgrade", {L"BuyEquipmentDialog"});
    EXPECT_EQ(book.GetLedger().screen, (EquipmentMap{{0, L"oven2"}}));
    // 400 - 250, with nothing back for the replaced oven.
    EXPECT_FLOAT_EQ(book.GetLedger().cash, 150);
}

TEST_F(Books, TheComponentsTrophyNeedsEveryComponentOfTheShop) {
    book.trophyId = [](const std::wstring& key) {
        return key == L"PIZZASHOPSCREEN_ALL_ITEMS_PURCHASED" ? 7 : -1;
    };
    const std::vector<Component> two{{L"cheese", 0, 0}, {L"olive", 0, 50}};
    // The book opens on the olive, the only component not yet owned, so the purchase below needs
    // no page turn.
    OpenPizzaBook(1, two);
    EXPECT_TRUE(book.CollectTrophies().empty());
    book.HandleCommand(L"buy_item", {});
    book.HandleCommand(L"confirm_buy", {});
    EXPECT_EQ(book.CollectTrophies(), (std::set<int>{7}));
    book.AwardShopTrophies();
    // CollectTrophies returns the ids that are due, and AwardShopTrophies hands them to the
    // player, where they wait as notifies.
    EXPECT_EQ(players.GetTrophyNotifies(), (std::set<int>{7}));
}

TEST_F(Books, CollectionsOpenOneAfterAnotherAndTurnOnToTheEquipment) {
    CollectionBook shop(host, players);
    // Every key gives 9, so this test shows when a trophy is due but not which one was asked for.
    shop.trophyId = [](const std::wstring&) { return 9; };
    shop.SetLedger(OpenVisit(players, levels, kPizzaLocation, 1));
    shop.SaveToPlayer();
    const std::vector<CollectionPage> list{{L"spring", 0}, {L"summer", 60}, {L"autumn", 80}};
    shop.Prepare(list, kPizzaLocation, 1);
    EXPECT_EQ(shop.UnlockedPageCount(), 2) << "the free spring is owned, summer opens";
    shop.SetFirstSection({NamedPage(L"spring"), NamedPage(L"summer"), NamedPage(L"autumn")});
    shop.catalogue = Ovens();
    // The three collections take pages 0 to 2, locked autumn included, so the equipment is page 3.
    shop.SetEquipmentSection({EquipmentPage({L"oven1"})});
    shop.OpenAt(shop.OpeningPage());
    ASSERT_EQ(shop.CurrentPage(), 1);
    EXPECT_FALSE(shop.IsPageAvailable(2)) << "locked";

    // "next" on the last unlocked collection goes on to the equipment, "previous" back.
    shop.HandleCommand(L"show_next_page", {});
    for (int tick = 0; tick < 200 && shop.IsPageTurning(); ++tick)
        shop.Update();
    // The turn goes from page 1 straight to 3 and passes over locked autumn at 2; the way back
    // skips it as well.
    EXPECT_EQ(shop.CurrentPage(), 3);
    shop.HandleCommand(L"show_prev_page", {});
    for (int tick = 0; tick < 200 && shop.IsPageTurning(); ++tick)
        shop.Update();
    EXPECT_EQ(shop.CurrentPage(), 1);

    // Player and ledger hold separate amounts, so both are set to keep them equal before the
    // trade.
    players.SetLocationMoney(60.0f);
    shop.GetLedger().cash = 60.0f; // the price exactly
    shop.HandleCommand(L"buy_item", {});
    shop.HandleCommand(L"confirm_buy", {});
    EXPECT_EQ(shop.UnlockedPageCount(), 3) << "buying the last open collection opens the next";
    EXPECT_TRUE(shop.CollectTrophies().empty());
    // Autumn goes straight to the player without passing through the shop, which shows that the
    // trophy is judged by what the player owns at the time of the call.
    players.AddCollection(L"autumn");
    EXPECT_EQ(shop.CollectTrophies(), (std::set<int>{9}));
}
