// The bakery shop's arithmetic: the dialog an item opens (with the rule that keeps
// the room's own pieces), where the dialog stands, flight times, the heroine's
// click area, the drop target and its previews, the items of the room, each trade on the money and
// the maps (and the trades refused whatever a button showed), and the trophies.
#include "Game/Screens/Shop/ShopRules.h"

#include <gtest/gtest.h>

using namespace Kit;
using namespace Kit::ShopRules;

namespace {

WorkSpot Spot(int x, int y, std::vector<std::wstring> allow) {
    WorkSpot spot;
    spot.x = x;
    spot.y = y;
    spot.allow = std::move(allow);
    return spot;
}

RoomCatalogue Catalogue() {
    RoomCatalogue c;
    c.groupOf = [](const std::wstring& id) -> std::wstring {
        if (id == L"oven" || id == L"oven2")
            return L"oven";
        if (id == L"mixer")
            return L"mixer";
        if (id == L"trash")
            return L"trash";
        if (id == L"displaystand")
            return L"displaystand";
        return L"";
    };
    c.firstOf = [](const std::wstring& group) -> std::wstring {
        if (group == L"oven")
            return L"oven";
        if (group == L"mixer")
            return L"mixer";
        if (group == L"trash")
            return L"trash";
        if (group == L"displaystand")
            return L"displaystand";
        return L"";
    };
    return c;
}

} // namespace

TEST(ShopRules, CashIsComparedByItsWholeNumberPart) {
    EXPECT_TRUE(CanAfford(200.0f, 200));
    EXPECT_FALSE(CanAfford(199.99f, 200));
    EXPECT_FALSE(CanAfford(150.0f, 200));
    EXPECT_TRUE(CanAfford(0.5f, 0));
    EXPECT_FALSE(CanAfford(-0.5f, 1));
    EXPECT_FALSE(CanAfford(500.0f, -10)) << "a negative price from data is no bargain";
}

TEST(ShopRules, EquipmentDialogs) {
    struct Case {
        ItemState state;
        bool upgrade;
        int placed, required;
        ShopDialog dialog;
        bool offer, sale, repair;
    } cases[] = {
        {ItemState::Ghost, false, 0, 0, ShopDialog::Buy, true, false, false},
        {ItemState::Owned, true, 2, 1, ShopDialog::SellBuy, true, true, false},
        {ItemState::Owned, false, 2, 1, ShopDialog::Sell, false, true, false},
        {ItemState::Broken, true, 2, 1, ShopDialog::RepairSell, false, true, true},
        // The layout's one oven, placed once: only its upgrade is offered.
        {ItemState::Owned, true, 1, 1, ShopDialog::Buy, true, false, false},
        // ... and a broken one can only be repaired.
        {ItemState::Broken, true, 1, 1, ShopDialog::Repair, false, false, true},
        // At the top of the line with nothing to sell: no dialog.
        {ItemState::Owned, false, 1, 1, ShopDialog::None, false, false, false},
        {ItemState::Ghost, false, 0, 1, ShopDialog::Buy, true, false, false},
    };
    for (const Case& c : cases) {
        const DialogSections s = ChooseEquipmentDialog(c.state, c.upgrade, c.placed, c.required);
        SCOPED_TRACE(static_cast<int>(c.state) * 100 + c.placed * 10 + c.required);
        EXPECT_EQ(s.dialog, c.dialog);
        EXPECT_EQ(s.offer, c.offer);
        EXPECT_EQ(s.sale, c.sale);
        EXPECT_EQ(s.repair, c.repair);
    }
    EXPECT_EQ(DialogName(ShopDialog::RepairSell), L"RepairSellEquipmentDialog");
    EXPECT_EQ(DialogName(ShopDialog::None), L"");
}

TEST(ShopRules, ShoesDialogs) {
    struct Case {
        int level;
        bool broken;
        ShopDialog dialog;
        int shown, offered;
    } cases[] = {
        {1, false, ShopDialog::Buy, 2, 2},  {3, false, ShopDialog::SellBuy, 3, 4},
        {5, false, ShopDialog::Sell, 5, 0}, {3, true, ShopDialog::RepairSell, 3, 3},
        {1, true, ShopDialog::Buy, 2, 2}, // level 1 shoes never count as broken
    };
    for (const Case& c : cases) {
        const ShoesDialog d = ChooseShoesDialog(c.level, c.broken);
        SCOPED_TRACE(c.level);
        EXPECT_EQ(d.sections.dialog, c.dialog);
        EXPECT_EQ(d.shownLevel, c.shown);
        EXPECT_EQ(d.offerLevel, c.offered);
    }
}

TEST(ShopRules, DialogPlacement) {
    struct Case {
        int w, h;
        Rect item;
        Point at;
    } cases[] = {
        // Far from the centred dialog: it stays centred.
        {300, 200, Rect(20, 400, 60, 80), Point(250, 180)},
        // Covering it, right of the centre: it moves to the item's left.
        {300, 200, Rect(500, 300, 80, 80), Point(200, 180)},
        // Left of the centre: beside at 550, past 790, so at 490 and below the item.
        {300, 200, Rect(300, 100, 80, 80), Point(490, 180)},
        // ... and above the item when the item is low.
        {300, 200, Rect(300, 400, 80, 80), Point(490, 200)},
        // Above, but never above the margin.
        {300, 500, Rect(300, 320, 80, 80), Point(490, 10)},
    };
    for (const Case& c : cases) {
        const Point p = PlaceDialog(c.w, c.h, c.item);
        SCOPED_TRACE(c.item.x * 1000 + c.item.y);
        EXPECT_EQ(p.x, c.at.x);
        EXPECT_EQ(p.y, c.at.y);
    }
}

TEST(ShopRules, FlightTimesAndTheHeroinesArea) {
    EXPECT_FLOAT_EQ(FlightSeconds(1000), 0.3f);
    EXPECT_FLOAT_EQ(FlightSeconds(600), 0.3f);
    EXPECT_FLOAT_EQ(FlightSeconds(200), 0.2f);
    EXPECT_FLOAT_EQ(FlightSeconds(10), 0.01f);
    EXPECT_LT(FlightSeconds(8), 0.0f);
    EXPECT_LT(FlightSeconds(9), 0.0f);
    const Rect area = HeroineClickArea(400, 580);
    EXPECT_EQ(area.x, 375);
    EXPECT_EQ(area.y, 475);
    EXPECT_EQ(area.width, 50);
    EXPECT_EQ(area.height, 210);
}

TEST(ShopRules, AFlightLandsByItselfOnItsSpot) {
    // Nothing but the flight's own time puts the item down: no sparkle is waited for.
    Flight far(0, 0, 200, 0);
    EXPECT_EQ(far.Ticks(), 20);
    float x = -1, y = -1;
    for (int tick = 1; tick < 20; ++tick)
        ASSERT_FALSE(far.Advance(x, y));
    EXPECT_FLOAT_EQ(x, 190);
    EXPECT_TRUE(far.Advance(x, y));
    EXPECT_FLOAT_EQ(x, 200);
    EXPECT_FLOAT_EQ(y, 0);

    Flight near(0, 0, 6, 6);
    EXPECT_TRUE(near.Landed()) << "8 pixels: put down at once";
    EXPECT_TRUE(near.Advance(x, y));
    EXPECT_FLOAT_EQ(x, 6);
    EXPECT_EQ(Flight(0, 0, 0, 1000).Ticks(), 30);
}

TEST(ShopRules, DropTargetIsTheNearestWithinReach) {
    const std::vector<DropCandidate> spots{{3, Point(100, 100)}, {5, Point(130, 100)}, {7, Point(90, 100)}};
    EXPECT_EQ(NearestDropSpot(Point(110, 100), 50, spots), 3) << "3 and 7 tie at 10: the first wins";
    EXPECT_EQ(NearestDropSpot(Point(128, 100), 50, spots), 5);
    EXPECT_EQ(NearestDropSpot(Point(500, 500), 50, spots), -1);
    EXPECT_EQ(NearestDropSpot(Point(500, 500), 0, spots), 5) << "no reach: any distance";
    EXPECT_EQ(NearestDropSpot(Point(0, 0), 0, {}), -1);
}

TEST(ShopRules, PreviewsShowOnTheEmptySpotsThatTakeTheDraggedPiece) {
    // 0: the oven's own spot; 1: an empty oven spot; 2: an oven spot with a piece;
    // 3: an empty mixer spot; 4: an empty spot taking anything (no allow list).
    const std::vector<WorkSpot> spots{Spot(100, 400, {L"oven"}), Spot(300, 400, {L"Oven", L"mixer"}),
                                      Spot(500, 400, {L"oven"}), Spot(700, 400, {L"mixer"}),
                                      Spot(900, 400, {})};
    const std::map<int, ItemState> states{{0, ItemState::Owned},  {1, ItemState::Ghost},
                                          {2, ItemState::Broken}, {3, ItemState::Ghost},
                                          {4, ItemState::Ghost},  {9, ItemState::Ghost}};
    EXPECT_EQ(DropPreviewSpots(spots, states, 0, L"oven"), std::vector<int>{1});
    EXPECT_EQ(DropPreviewSpots(spots, states, 1, L"oven"), std::vector<int>{}) << "not on its own spot";
    EXPECT_EQ(DropPreviewSpots(spots, states, -1, L"mixer"), (std::vector<int>{1, 3}));
    EXPECT_EQ(DropPreviewSpots(spots, states, 0, L"tv"), std::vector<int>{});
}

TEST(ShopRules, RoomOnTheFirstVisitOffersAGhostPerSpot) {
    const std::vector<WorkSpot> spots{Spot(100, 400, {L"mixer"}), Spot(300, 400, {L"oven"}),
                                      Spot(500, 400, {L"customer"}), Spot(300, 400, {L"trash"}),
                                      Spot(700, 400, {L"trash"})};
    EquipmentMap screen{{0, L"mixer"}}, possible, broken{{0, L"mixer"}};
    const auto items = PlanRoom(spots, screen, possible, broken, Catalogue());
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].id, L"mixer");
    EXPECT_FALSE(items[0].ghost);
    EXPECT_TRUE(items[0].broken);
    EXPECT_EQ(items[1].spot, 1);
    EXPECT_TRUE(items[1].ghost);
    EXPECT_EQ(items[2].spot, 4) << "spot 3 shares the oven's place";
    EXPECT_EQ(possible, (EquipmentMap{{1, L"oven"}, {4, L"trash"}}));

    // A later visit shows the offers as saved, not the first pieces again.
    EquipmentMap later{{0, L"mixer"}, {1, L"oven2"}}, offers{{4, L"trash"}};
    const auto again = PlanRoom(spots, later, offers, {}, Catalogue(), 0);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].id, L"oven2");
    EXPECT_EQ(again[1].spot, 4);
    EXPECT_EQ(offers.size(), 1u);

    EquipmentMap none, nothing;
    EXPECT_TRUE(PlanRoom(spots, none, nothing, {}, Catalogue()).empty());
}

TEST(ShopRules, TradesMoveMoneyAndMaps) {
    Ledger l;
    l.cash = 500;
    l.screen = {{2, L"oven"}, {1003, L"shoes"}};
    l.broken = {{2, L"oven"}};

    EXPECT_EQ(Repair(l, 2, 90, false), Trade::Done);
    EXPECT_TRUE(l.broken.empty());
    EXPECT_EQ(Buy(l, 2, L"Oven2", 300, false), Trade::Done);
    EXPECT_EQ(l.screen.at(2), L"oven2");
    EXPECT_FLOAT_EQ(l.cash, 110);
    EXPECT_FLOAT_EQ(l.spent, 390);

    EXPECT_EQ(Sell(l, 2, 225, L"Oven", false, nullptr), Trade::Done);
    EXPECT_EQ(l.screen.count(2), 0u);
    EXPECT_EQ(l.possible.at(2), L"oven");
    EXPECT_FLOAT_EQ(l.cash, 335);
    EXPECT_FLOAT_EQ(l.got, 225);

    EXPECT_EQ(Buy(l, 1004, L"shoes", 100, true), Trade::Done);
    EXPECT_EQ(l.screen.count(1003), 0u);
    EXPECT_EQ(l.screen.at(1004), L"shoes");
    EXPECT_EQ(ShoesKey(l.screen), 1004);
    l.broken[1004] = L"shoes";
    EXPECT_EQ(SellBroken(l, 1004, 20, L"", true, nullptr), Trade::Done);
    EXPECT_EQ(ShoesKey(l.screen), 0);
    EXPECT_TRUE(l.broken.empty());
}

TEST(ShopRules, RefusedTradesChangeNothing) {
    Ledger l;
    l.cash = 150.9f;
    l.screen = {{1, L"mixer"}};
    l.broken = {{1, L"mixer"}};
    const Ledger before = l;
    auto same = [&before](const Ledger& now) {
        EXPECT_FLOAT_EQ(now.cash, before.cash);
        EXPECT_FLOAT_EQ(now.spent, before.spent);
        EXPECT_FLOAT_EQ(now.got, before.got);
        EXPECT_EQ(now.screen, before.screen);
        EXPECT_EQ(now.possible, before.possible);
        EXPECT_EQ(now.broken, before.broken);
    };
    // Posted from the console past a disabled button: the cash never goes below zero.
    EXPECT_EQ(Buy(l, 1, L"mixer2", 151, false), Trade::ShortOfCash);
    same(l);
    EXPECT_EQ(Repair(l, 1, 200, false), Trade::ShortOfCash);
    same(l);
    // No piece to offer on the spot again: no money for a piece that stays.
    EXPECT_EQ(Sell(l, 1, 60, L"", false, nullptr), Trade::Refused);
    same(l);
    EXPECT_EQ(SellBroken(l, 1, 20, L"", false, nullptr), Trade::Refused);
    same(l);
}

TEST(ShopRules, Trophies) {
    auto top = [](const std::wstring& id) { return id == L"oven2" || id == L"mixer2" || id == L"trash"; };
    struct Case {
        EquipmentMap screen, possible;
        bool purchased, upgraded;
    } cases[] = {
        {{{1, L"mixer"}, {1003, L"shoes"}}, {{22, L"AutoServer"}}, true, false},
        {{{1, L"mixer2"}, {2, L"oven2"}, {1005, L"shoes"}}, {{22, L"autoserver"}}, true, true},
        {{{1, L"mixer2"}, {2, L"oven2"}, {1004, L"shoes"}}, {}, true, false},
        {{{1, L"mixer2"}, {2, L"oven2"}}, {}, false, false},
        {{{1, L"mixer2"}, {1005, L"shoes"}}, {{4, L"trash"}}, false, false},
        {{{1, L"mixer2"}, {3, L"unknown"}, {1005, L"shoes"}}, {}, true, false},
    };
    for (const Case& c : cases) {
        const TrophyCheck t = CheckTrophies(c.screen, c.possible, top);
        SCOPED_TRACE(c.screen.size() * 10 + c.possible.size());
        EXPECT_EQ(t.allPurchased, c.purchased);
        EXPECT_EQ(t.allUpgraded, c.upgraded);
    }
}
