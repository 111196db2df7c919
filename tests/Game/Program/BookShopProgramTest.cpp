// The pizza shop's component shop in the game's own program on the sample data:
// a component bought shows its page in grey at once; its equipment section shows
// the shop's pieces with their pictures, and a piece is bought through the
// equipment dialog, its labels filled, onto the work spot the pizza shop's layout
// has for it.

#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/BookShop/BookShopScreens.h"
#include "Game/Shell/ScreenManager.h"
#include "SampleGame.h"
#include "libCore/CommandListener.h"
#include "libCore/GameSession.h"
#include "libCore/ShellServices.h"
#include "libCore/controls/GUIButton.h"
#include "libCore/controls/GUIImage.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"

#include <gtest/gtest.h>

namespace {

using namespace Kit;
using Kit::SampleGame::RunUntil;

constexpr int kPizzaShop = 1;
constexpr int kCoolerSpot = 28; // the cooler's spot on the pizza shop's layout

constexpr int kDay = 3;

// A player who won the pizza shop's first two days with $100 each, before its third.
void PreparePlayer() {
    PlayerManager& players = PlayerManager::Instance();
    players.CreatePlayer(L"Ann");
    players.SetTownUpgrades({{L"Bakery", 2}, {L"PizzaShop", 2}});
    players.SetCurrentLocationId(kPizzaShop);
    for (int day = 1; day < kDay; ++day) {
        players.SetCurrentSublevelId(day);
        players.SetSublevelResult(kPizzaShop, day, 100, 100, false);
    }
    players.SetCurrentSublevelId(kDay);
}

// Every pixel of the picture is grey (red, green and blue alike).
bool IsGrey(MemoryImage* picture) {
    const uint32_t* bits = picture ? picture->GetBits() : nullptr;
    if (!bits)
        return false;
    for (int i = 0; i < picture->width * picture->height; ++i) {
        const uint32_t p = bits[i];
        if (((p >> 16) & 0xFF) != (p & 0xFF) || ((p >> 8) & 0xFF) != (p & 0xFF))
            return false;
    }
    return true;
}

RecipeShopScreenBase* ActiveShop(GameApp& app) {
    ManagedScreen* active = app.Screens().GetActiveScreen();
    return active ? dynamic_cast<RecipeShopScreenBase*>(active->GetScreen()) : nullptr;
}

// The game for the player, started into the component shop as the pizza shop's
// map opens it before the day it plays (ActiveShop is null when that failed).
std::unique_ptr<GameApp> StartInTheComponentShop() {
    std::unique_ptr<GameApp> app =
        SampleGame::Start([](GameApp& game) { game.Startup().Add(StartupStep::Progress, PreparePlayer); });
    SampleGame::LoadToMainMenu(*app);
    EXPECT_TRUE(app->loaded);
    if (!app->loaded || !LevelManager::Instance().SelectLevelAndSublevel(kPizzaShop, kDay))
        return app;
    CommandListener::Instance().PostCommand(L"load_screen(PizzaShopScreen)");
    RunUntil(*app, [&] { return ActiveShop(*app) != nullptr; });
    return app;
}

std::wstring LabelText(GUIDialog& dialog, const wchar_t* name) {
    GUILabel* label = dialog.GetLabel(name);
    return label ? label->GetText() : L"(no label)";
}

// The shop's page is still until something on it moves: a tick of a still shop
// marks nothing, a page turning marks every tick of the turn.
TEST(BookShopProgram, TheComponentShopMarksItselfForDrawingOnlyWhileItsBookMoves) {
    SampleGame::Folders folders;
    GameSession session;
    GameSession::Scope scope(session);
    std::unique_ptr<GameApp> app = StartInTheComponentShop();
    ASSERT_NE(ActiveShop(*app), nullptr);
    RecipeShopScreenBase& shop = *ActiveShop(*app);
    const int start = app->updateCount;
    ASSERT_TRUE(RunUntil(*app, [&] { return app->updateCount > start + 300; })) << "settling";
    ASSERT_FALSE(shop.Book().IsPageTurning());
    const auto marksOnATick = [&] {
        shop.dirty = false;
        shop.Update();
        return shop.dirty;
    };
    for (int tick = 0; tick < 50; ++tick)
        ASSERT_FALSE(marksOnATick()) << "still, tick " << tick;

    ASSERT_TRUE(shop.Book().GetButtons().next);
    CommandListener::Instance().PostCommand(L"show_next_page");
    ASSERT_TRUE(RunUntil(*app, [&] { return shop.Book().IsPageTurning(); }));
    int ticks = 0;
    for (; shop.Book().IsPageTurning() && ticks < 10000; ++ticks)
        ASSERT_TRUE(marksOnATick()) << "turning, tick " << ticks;
    EXPECT_GT(ticks, 1);
    app->Shutdown();
}

// The sample kitchen gives every component the book lists (their bowls stand in
// it, the cookie oven comes with the evening): each page is the player's, grey,
// with nothing to buy. The equipment section sells the cooler's upgrade.
TEST(BookShopProgram, TheComponentShopSellsNoComponentTheKitchenHasAndSellsTheCoolersUpgrade) {
    SampleGame::Folders folders;
    GameSession session;
    GameSession::Scope scope(session);
    std::unique_ptr<GameApp> app = StartInTheComponentShop();
    ASSERT_NE(ActiveShop(*app), nullptr);
    RecipeShopScreenBase& shop = *ActiveShop(*app);
    BookShop& book = shop.Book();
    PlayerManager& players = PlayerManager::Instance();

    ASSERT_GT(book.FirstEquipmentPage(), 0) << "the book lists components";
    for (int page = 0; page < book.FirstEquipmentPage(); ++page) {
        book.OpenAt(page);
        const std::wstring component = book.CurrentItem();
        EXPECT_TRUE(players.IsComponentBought(component, -1, -1)) << AsciiForLog(component);
        EXPECT_TRUE(IsGrey(book.Page(page)->GetLeftImage().get())) << AsciiForLog(component);
        book.UpdateBuyButton();
        EXPECT_FALSE(book.GetButtons().buy) << AsciiForLog(component) << " is on sale";
    }

    // The layout's pieces are the shop's: the cooler stands on its spot, and the
    // section offers its upgrade in its place.
    ASSERT_EQ(book.GetLedger().screen.count(kCoolerSpot), 1u);
    EXPECT_EQ(book.GetLedger().screen.at(kCoolerSpot), L"colacooler");
    int fridgePage = -1;
    for (int page = book.FirstEquipmentPage(); page < book.PageCount() && fridgePage < 0; ++page)
        for (const RecipeContainerRef& item : book.Page(page)->GetItems())
            if (item->GetName() == L"ColaFridge")
                fridgePage = page;
    ASSERT_GE(fridgePage, 0) << "the fridge is not on offer";
    book.OpenAt(fridgePage);
    book.GetCurrentPage()->SelectByName(L"ColaFridge");
    book.UpdateBuyButton();
    EXPECT_EQ(book.GetButtons().buyText, L"ID_TEXT__UPGRADE_ITEM");
    ASSERT_TRUE(book.GetButtons().buy);

    CommandListener::Instance().PostCommand(L"buy_item");
    GUIDialog* dialog = DialogsManager::Instance().GetDialog(L"BuyEquipmentDialog");
    ASSERT_NE(dialog, nullptr) << "the shop's dialog file lacks the dialog";
    ASSERT_TRUE(RunUntil(*app, [&] { return dialog->IsShown(); }));
    EXPECT_EQ(LabelText(*dialog, L"upgrade_name"), L"Cola fridge");
    EXPECT_EQ(LabelText(*dialog, L"upgrade_price"), L"$40");
    EXPECT_NE(LabelText(*dialog, L"upgrade_text").find(L"glass door"), std::wstring::npos);
    GUIImage* picture = dialog->GetImage(L"upgrade_image");
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(picture->normalImage, nullptr) << "the fridge's picture did not load";
    ASSERT_NE(dialog->GetButton(L"buy_upgrade"), nullptr);
    EXPECT_FALSE(dialog->GetButton(L"buy_upgrade")->disabled);

    const float cash = players.GetLocationMoney(kPizzaShop);
    ASSERT_GE(cash, 40.0f);
    CommandListener::Instance().PostCommand(L"buy_upgrade(BuyEquipmentDialog)");
    ASSERT_TRUE(RunUntil(*app, [&] { return !dialog->IsShown(); }));
    EXPECT_EQ(players.GetScreenEquipment().at(kCoolerSpot), L"colafridge");
    EXPECT_EQ(players.GetScreenEquipment().count(16), 1u) << "the layout's ovens stay";
    EXPECT_FLOAT_EQ(players.GetLocationMoney(kPizzaShop), cash - 40);
    EXPECT_TRUE(book.OpenDialog().empty());
    app->Shutdown();
}

} // namespace
