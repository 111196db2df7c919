// The book shops' trades, equipment offer and page choices, apart from the screen.
#include "Game/Screens/BookShop/BookShopRules.h"
#include "Game/Screens/Shop/ShopRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace Kit;
using namespace Kit::BookShopRules;

namespace {

// Ovens in a line of three, a mixer and its upgrade, a single table.
Catalogue Town() {
    Catalogue c;
    c.Add({L"Oven1", L"oven", L"oven2", 100, 50});
    c.Add({L"oven2", L"oven", L"oven3", 200, 120});
    c.Add({L"oven3", L"oven", L"", 300, 200});
    c.Add({L"mixer1", L"mixer", L"mixer2", 80, 40});
    c.Add({L"mixer2", L"mixer", L"", 160, 90});
    c.Add({L"table1", L"table", L"", 60, 30});
    return c;
}

WorkSpot Spot(std::vector<std::wstring> allow) {
    WorkSpot spot;
    spot.allow = std::move(allow);
    return spot;
}

// Spot 0 takes ovens, 1 mixers, 2 ovens or tables, 3 tables.
std::vector<WorkSpot> Room() {
    return {Spot({L"oven"}), Spot({L"mixer"}), Spot({L"oven", L"table"}), Spot({L"table"})};
}

Ledger WithCash(float cash, EquipmentMap screen = {}) {
    Ledger ledger;
    ledger.cash = cash;
    ledger.screen = std::move(screen);
    return ledger;
}

} // namespace

TEST(BookShopRules, CashIsTruncatedBeforeItIsComparedWithThePrice) {
    struct Case {
        float cash;
        float price;
        bool affordable;
    } cases[] = {{100.0f, 100, true}, {99.9f, 100, false}, {100.9f, 100, true}, {0, 0, true},
                 {50, -1, false},     {NAN, 10, false},    {500, NAN, false}};
    for (const Case& c : cases)
        EXPECT_EQ(CanAfford(c.cash, c.price), c.affordable) << c.cash << " for " << c.price;
}

TEST(BookShopRules, APricedPurchaseChecksTheCashItself) {
    Ledger ledger = WithCash(100.0f);
    EXPECT_EQ(BuyPriced(ledger, 100), Trade::Done);
    EXPECT_FLOAT_EQ(ledger.cash, 0);
    EXPECT_FLOAT_EQ(ledger.spent, 100);

    Ledger short_ = WithCash(99.9f);
    EXPECT_EQ(BuyPriced(short_, 100), Trade::ShortOfCash);
    EXPECT_FLOAT_EQ(short_.cash, 99.9f);
    EXPECT_FLOAT_EQ(short_.spent, 0);
}

TEST(BookShopRules, TheCatalogueAnswersInLowerCaseAndIdOrder) {
    const Catalogue c = Town();
    EXPECT_EQ(c.GroupOf(L"OVEN2"), L"oven");
    EXPECT_EQ(c.FirstOf(L"Oven"), L"oven1");
    EXPECT_EQ(c.UpgradingTo(L"Oven3"), L"oven2");
    EXPECT_EQ(c.UpgradingTo(L"oven1"), L"");
    EXPECT_EQ(c.Groups(), (std::vector<std::wstring>{L"mixer", L"oven", L"table"}));
}

TEST(BookShopRules, ANewModelTakesTheFirstFreeSpotThatAllowsItsGroup) {
    Ledger ledger = WithCash(1000, {{0, L"oven1"}});
    EXPECT_EQ(BuyEquipmentByName(ledger, Room(), Town(), L"table1"), Trade::Done);
    EXPECT_EQ(ledger.screen, (EquipmentMap{{0, L"oven1"}, {2, L"table1"}}));
    EXPECT_FLOAT_EQ(ledger.cash, 940);
    EXPECT_FLOAT_EQ(ledger.spent, 60);
}

TEST(BookShopRules, AnUpgradeReplacesTheLowerModelOnItsSpot) {
    Ledger ledger = WithCash(1000, {{0, L"oven1"}, {1, L"mixer1"}});
    EXPECT_EQ(BuyEquipmentByName(ledger, Room(), Town(), L"oven2"), Trade::Done);
    EXPECT_EQ(ledger.screen, (EquipmentMap{{0, L"oven2"}, {1, L"mixer1"}}));
    EXPECT_FLOAT_EQ(ledger.cash, 800);

    // The lower model on a spot that does not take ovens (a table's): the upgrade
    // takes the first free oven spot, and the lower model leaves all the same.
    Ledger elsewhere = WithCash(1000, {{1, L"mixer1"}, {3, L"oven1"}});
    EXPECT_EQ(BuyEquipmentByName(elsewhere, Room(), Town(), L"oven2"), Trade::Done);
    EXPECT_EQ(elsewhere.screen, (EquipmentMap{{0, L"oven2"}, {1, L"mixer1"}}));
}

TEST(BookShopRules, AnEquipmentPurchaseThatCannotBeMadeChangesNothing) {
    // Short of cash (99.9 for 100), a group no spot takes, an owned piece, an unknown id,
    // and every spot of the group taken by other pieces.
    const EquipmentMap start{{1, L"mixer1"}};
    struct Case {
        float cash;
        std::wstring id;
        EquipmentMap screen;
        Trade expected;
    } cases[] = {{99.9f, L"oven1", start, Trade::ShortOfCash},
                 {1000, L"mixer1", start, Trade::Refused},
                 {1000, L"sofa", start, Trade::Refused},
                 {1000, L"table1", {{2, L"oven1"}, {3, L"table1"}}, Trade::Refused}};
    for (const Case& c : cases) {
        Ledger ledger = WithCash(c.cash, c.screen);
        EXPECT_EQ(BuyEquipmentByName(ledger, Room(), Town(), c.id), c.expected)
            << std::string(c.id.begin(), c.id.end());
        EXPECT_EQ(ledger.screen, c.screen);
        EXPECT_FLOAT_EQ(ledger.cash, c.cash);
        EXPECT_FLOAT_EQ(ledger.spent, 0);
    }
    Ledger noSpot = WithCash(1000, {{0, L"oven1"}, {2, L"oven2"}});
    EXPECT_EQ(
        BuyEquipmentByName(noSpot, {Spot({L"oven"}), Spot({L"mixer"}), Spot({L"oven"})}, Town(), L"table1"),
        Trade::Refused);
}

TEST(BookShopRules, ASaleRemovesExactlyThePieceSold) {
    // Two ovens: selling the better one leaves the other where it is.
    Ledger ledger = WithCash(10, {{0, L"oven1"}, {1, L"mixer1"}, {2, L"oven3"}});
    EXPECT_EQ(SellEquipment(ledger, Town(), {}, L"OVEN3"), Trade::Done);
    EXPECT_EQ(ledger.screen, (EquipmentMap{{0, L"oven1"}, {1, L"mixer1"}}));
    EXPECT_FLOAT_EQ(ledger.cash, 210);
    EXPECT_FLOAT_EQ(ledger.got, 200);

    // The offered upgrade of an owned model sells the owned model.
    EXPECT_EQ(SellEquipment(ledger, Town(), {}, L"mixer2"), Trade::Done);
    EXPECT_EQ(ledger.screen, (EquipmentMap{{0, L"oven1"}}));
    EXPECT_FLOAT_EQ(ledger.got, 240);

    // Nothing owned to sell: nothing credited.
    EXPECT_EQ(SellEquipment(ledger, Town(), {}, L"table1"), Trade::Refused);
    EXPECT_FLOAT_EQ(ledger.cash, 250);

    // The layout starts with an oven: the last oven stays, whatever its model.
    EXPECT_EQ(SellEquipment(ledger, Town(), {{0, L"oven3"}}, L"oven1"), Trade::Refused);
    EXPECT_EQ(ledger.screen, (EquipmentMap{{0, L"oven1"}}));
    EXPECT_FLOAT_EQ(ledger.cash, 250);
}

TEST(BookShopRules, TheOfferHoldsFirstModelsUpgradesAndTheTopOfALine) {
    EXPECT_EQ(BuildEquipmentOffers(Town(), {}), (std::vector<std::wstring>{L"mixer1", L"oven1", L"table1"}));
    EXPECT_EQ(BuildEquipmentOffers(Town(), {{0, L"oven1"}, {1, L"mixer2"}}),
              (std::vector<std::wstring>{L"mixer2", L"oven2", L"table1"}));
}

// The equipment section asks the shops' one rule of every piece to buy, on the
// spot its purchase takes: here the coming day sets up an oven on spot 0 and a
// table on spot 2 itself, and brings the better mixer of its own. A first model
// for such a spot is not listed; the upgrade of an oven the player keeps on
// spot 0 is (the day sets up only free spots); an upgrade not sold leaves the
// model it would replace listed, for sale.
TEST(BookShopRules, TheEquipmentSectionSellsOnlyWhatTheComingDayDoesNotBring) {
    std::vector<WorkSpot> spots = Room();
    for (size_t i = 0; i < spots.size(); ++i)
        spots[i].x = 100 * static_cast<int>(i);
    const std::vector<ShopRules::ComingDay> coming{{{{0, L"oven1"}, {2, L"table1"}}, {L"mixer2"}}};
    std::vector<std::tuple<int, std::wstring, bool>> asked;
    const PurchaseOfferRule rule = [&](int spot, const std::wstring& id, bool held) {
        asked.emplace_back(spot, id, held);
        return ShopRules::IsUsefulOffer(spots, spot, id, coming, held);
    };
    struct Case {
        EquipmentMap screen;
        std::vector<std::wstring> offered;
    } cases[] = {
        {{}, {L"mixer1"}},
        {{{0, L"oven1"}, {1, L"mixer1"}}, {L"mixer1", L"oven2"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildEquipmentOffers(Town(), c.screen, spots, rule), c.offered) << c.screen.size();
    EXPECT_NE(std::find(asked.begin(), asked.end(), std::make_tuple(0, std::wstring(L"oven2"), true)),
              asked.end());
    EXPECT_NE(std::find(asked.begin(), asked.end(), std::make_tuple(2, std::wstring(L"table1"), false)),
              asked.end());
}

TEST(BookShopRules, TheButtonAndTheDialogOfAnEquipmentItem) {
    const EquipmentMap screen{{0, L"oven1"}, {1, L"mixer2"}};
    const EquipmentMap needsAnOven{{0, L"oven1"}};
    struct Case {
        std::wstring id;
        EquipmentMap required;
        EquipmentAction action;
        std::wstring dialog, offered, sold;
    } cases[] = {
        {L"oven1", {}, EquipmentAction::Sell, L"SellEquipmentDialog", L"", L"oven1"},
        {L"oven2", {}, EquipmentAction::Upgrade, L"SellBuyEquipmentDialog", L"oven2", L"oven1"},
        {L"oven3", {}, EquipmentAction::Upgrade, L"BuyEquipmentDialog", L"oven3", L""},
        {L"table1", {}, EquipmentAction::Buy, L"BuyEquipmentDialog", L"table1", L""},
        {L"sofa", {}, EquipmentAction::Buy, L"", L"", L""},
        // The layout's own oven is not for sale: its upgrade is only bought.
        {L"oven1", needsAnOven, EquipmentAction::Sell, L"", L"", L""},
        {L"oven2", needsAnOven, EquipmentAction::Upgrade, L"BuyEquipmentDialog", L"oven2", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id.begin(), c.id.end()) + (c.required.empty() ? "" : " (required)"));
        EXPECT_EQ(ActionFor(Town(), screen, c.id), c.action);
        const EquipmentDialog dialog = DialogFor(Town(), screen, c.required, c.id);
        EXPECT_EQ(dialog.name, c.dialog);
        EXPECT_EQ(dialog.offered, c.offered);
        EXPECT_EQ(dialog.sold, c.sold);
        EXPECT_EQ(CanSell(Town(), screen, c.required, c.id), !c.sold.empty());
    }
}

TEST(BookShopRules, TheBookOpensAtTheLastPageWithSomethingToBuy) {
    EXPECT_EQ(OpeningPage({true, false, true, false}, 0), 2);
    EXPECT_EQ(OpeningPage({false, false}, 1), 1);
    EXPECT_EQ(OpeningPage({}, 0), 0);
}

TEST(BookShopRules, TheNextAvailablePageStaysInTheFirstSection) {
    const std::vector<bool> available{true, false, true, false, false, true};
    EXPECT_EQ(NextAvailablePage(0, 4, available, false), 2);
    EXPECT_EQ(NextAvailablePage(2, 4, available, false), 6) << "no wrap to the start, page 5 is equipment";
    EXPECT_EQ(NextAvailablePage(5, 4, available, false), 5) << "in the equipment section";
    EXPECT_EQ(NextAvailablePage(5, 4, available, true), 0);
}

TEST(BookShopRules, ComponentsAreOfferedAfterTheirDayByUnlockDay) {
    const std::vector<Component> all{
        {L"ham", 3, 40}, {L"cheese", 0, 0}, {L"olive", 1, 20}, {L"basil", 1, 10}};
    auto ids = [](const std::vector<Component>& list) {
        std::vector<std::wstring> out;
        for (const Component& c : list)
            out.push_back(c.id);
        return out;
    };
    EXPECT_EQ(ids(OfferedComponents(all, 1)), (std::vector<std::wstring>{L"cheese"}));
    EXPECT_EQ(ids(OfferedComponents(all, 2)), (std::vector<std::wstring>{L"cheese", L"olive", L"basil"}));
    EXPECT_EQ(ids(OfferedComponents(all, 3)), (std::vector<std::wstring>{L"cheese", L"olive", L"basil"}));
    EXPECT_EQ(ids(OfferedComponents(all, -1)).size(), 4u);
}

TEST(BookShopRules, CollectionsOpenOnePastTheLastOwned) {
    const std::vector<CollectionPage> five{{L"c1", 0}, {L"c2", 10}, {L"c3", 20}, {L"c4", 30}, {L"c5", 40}};
    EXPECT_EQ(CountUnlockedPages(five, {}), 1);
    EXPECT_EQ(CountUnlockedPages(five, {L"c1", L"c2"}), 3);
    EXPECT_EQ(CountUnlockedPages(five, {L"c1", L"c2", L"c3", L"c4", L"c5"}), 5);
    std::vector<CollectionPage> opened = five;
    opened[3].opened = true; // opened by its own rule, not yet bought
    EXPECT_EQ(CountUnlockedPages(opened, {L"C1"}), 4);
    EXPECT_EQ(CountUnlockedPages({}, {}), 0);
    EXPECT_FALSE(AllCollectionsOwned(five, {L"c1", L"c2", L"c3", L"c4"}));
    EXPECT_TRUE(AllCollectionsOwned(five, {L"c5", L"c4", L"c3", L"c2", L"c1"}));
}
