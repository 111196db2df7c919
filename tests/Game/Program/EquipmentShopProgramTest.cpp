// The bakery's equipment shop in the game's own program on the sample data: at
// rest it marks itself for drawing only at the ticks its look changes (the suns
// turning behind the heroine), not at every tick, and at every tick while its
// banner flies in.

#include "Game/Levels/LevelManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/Shop/BakeryShopScreen.h"
#include "Game/Shell/ScreenManager.h"
#include "SampleGame.h"
#include "libCore/CommandListener.h"
#include "libCore/GameSession.h"

#include <gtest/gtest.h>

// Named apart: the tests of this folder are compiled as one unit.
namespace EquipmentShopTest {
namespace {

using namespace Kit;
using Kit::SampleGame::RunUntil;

constexpr int kBakery = 0;
constexpr int kDay = 2;

// A player who won the bakery's first day, before its second.
void PreparePlayer() {
    PlayerManager& players = PlayerManager::Instance();
    players.CreatePlayer(L"Ann");
    players.SetTownUpgrades({{L"Bakery", 2}});
    players.SetCurrentLocationId(kBakery);
    players.SetCurrentSublevelId(1);
    players.SetSublevelResult(kBakery, 1, 900, 900, true);
    players.SetCurrentSublevelId(kDay);
}

BakeryShopScreen* ActiveShop(GameApp& app) {
    ManagedScreen* active = app.Screens().GetActiveScreen();
    return active ? dynamic_cast<BakeryShopScreen*>(active->GetScreen()) : nullptr;
}

TEST(EquipmentShopProgram, TheShopMarksItselfForDrawingOnlyWhenItsLookChanges) {
    SampleGame::Folders folders;
    GameSession session;
    GameSession::Scope scope(session);
    std::unique_ptr<GameApp> app =
        SampleGame::Start([](GameApp& game) { game.Startup().Add(StartupStep::Progress, PreparePlayer); });
    SampleGame::LoadToMainMenu(*app);
    ASSERT_TRUE(app->loaded);
    ASSERT_TRUE(LevelManager::Instance().SelectLevelAndSublevel(kBakery, kDay));
    CommandListener::Instance().PostCommand(L"load_screen(BakeryShopScreen)");
    ASSERT_TRUE(RunUntil(*app, [&] { return ActiveShop(*app) != nullptr; }));
    BakeryShopScreen& shop = *ActiveShop(*app);
    const auto marksOnATick = [&] {
        shop.dirty = false;
        shop.Update();
        return shop.dirty;
    };
    const auto marksIn100Ticks = [&] {
        int marks = 0;
        for (int tick = 0; tick < 100; ++tick)
            marks += marksOnATick() ? 1 : 0;
        return marks;
    };
    // The banner and its sparkles fly in as the shop opens: most ticks move them.
    EXPECT_GE(marksIn100Ticks(), 40) << "the banner flying";
    const int start = app->updateCount;
    ASSERT_TRUE(RunUntil(*app, [&] { return app->updateCount > start + 1000; })) << "settling";
    // At rest the suns turn five times a second (and the heroine's shoes tap now
    // and then): a tick in twenty, at most a few more, but some.
    const int marks = marksIn100Ticks();
    EXPECT_GE(marks, 3);
    EXPECT_LE(marks, 30);
    app->Shutdown();
}

} // namespace
} // namespace EquipmentShopTest
