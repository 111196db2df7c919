// The bakery's day on the screen base: the driver after the screen's tick, the
// walking-heroine commands, scheduled breakdowns, the charge for products left
// over, the end pose, the fridge and the floor clicks.
#include "PlayTestSupport.h"

#include "Game/Customers/CustomerManagers.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/Player.h"
#include "Game/Screens/PowerUps/BreakTime.h"
#include "Game/Screens/PowerUps/ProgressMeter.h"

#include <algorithm>
#include <filesystem>

namespace Kit::PlayTest {
namespace {

// Plays whole or partial days of the bakery against a scratch town and checks what the screen, its
// day and the player's records hold afterwards. The fixture's Load builds a screen that records
// posted commands, sounds and load notes as strings, so most checks search those records instead
// of drawing anything. Tests reach the day through HandleCommand and Update, or set fields of
// Day() directly to skip the steps leading there. Table-driven tests load a new screen for each
// case and tear it down at the end of the pass. Some state lives in singletons and in the player
// list, so tests that change it put it back or delete the player.
class BakeryDay : public BakeryFixture {};

TEST_F(BakeryDay, EachTickRunsTheScreenThenTheDayWhichRoutesItsCommands) {
    RecordingBakery& screen = Load();
    // Loading alone makes the third-person manager the current one; this is checked before the
    // first tick so that Update cannot be what set it.
    EXPECT_EQ(CurrentCustomerManager(), &TPSCustomerManager::Instance());
    screen.Update();
    EXPECT_TRUE(screen.updatedOnce);
    // One tick is enough for both halves: the day asks for the fade that leads to the intro
    // dialog, and the command is posted through the screen, where the record picks it up.
    EXPECT_TRUE(screen.Has("post:fadein_command(start_intro_dialog)"));
    EXPECT_EQ(screen.Day().GetPhase(), PlayingDay::Phase::Intro);

    // The intro's start button reaches the day through the screen's handler, and
    // play starts there and on the screen.
    screen.HandleCommand(L"intro_dialog", L"");
    // The day and the screen each hold a levelRunning flag of their own. Both must turn on from
    // the one button, or one half would play while the other still waits.
    EXPECT_TRUE(screen.Day().levelRunning);
    EXPECT_TRUE(screen.levelRunning);
    // The screen's own commands still go to the base.
    screen.HandleCommand(L"close_place", L"");
    EXPECT_EQ(screen.Day().GetPhase(), PlayingDay::Phase::Closed);
}

// The next day's equipment bought on the way to it: an entry for a work spot the
// screen has not, or naming equipment nothing defines, is told with the day file
// and the element.
TEST_F(BakeryDay, AutoBoughtEquipmentThatCannotStandIsToldWithItsDayFile) {
    MakeTown([](int) {
        return std::string(R"(<AutoBuyEquipment><Mixer workspot="1"/><NoSuchOven workspot="2"/>)"
                           R"(<Mixer2 workspot="99999"/></AutoBuyEquipment>)");
    });
    RecordingBakery& screen = Load(1);
    AddEquipment(L"Mixer", L"mixer");
    AddEquipment(L"Mixer2", L"mixer");
    // Three spots, numbered 0 to 2, make each bad entry fail for one reason. NoSuchOven names spot
    // 2, which exists, so its name is at fault; Mixer2 is defined, so its spot 99999 is. Mixer on
    // spot 1 passes both checks and must leave no note.
    screen.workSpots.resize(3);
    screen.AddAutoBuyEquipment();
    // The prefix with the day file and the element is part of the search, so a note with the right
    // reason but without its source does not count.
    auto told = [&](const std::string& what) {
        return std::any_of(screen.loadNotes.begin(), screen.loadNotes.end(), [&](const std::string& note) {
            return note.find("day1.xml: AutoBuyEquipment " + what) != std::string::npos;
        });
    };
    EXPECT_TRUE(told("NoSuchOven (work spot 2): no equipment of that name"));
    EXPECT_TRUE(told("Mixer2 (work spot 99999): the screen has work spots 0 to 2"));
    EXPECT_FALSE(told("Mixer (work spot 1)"));
}

// A day whose file is damaged or gone is not played, nor another day in its
// place: the screen says which day and why and does not load (the player is told
// as for any screen that cannot load), and the days after it keep their numbers.
TEST_F(BakeryDay, ADayWhoseFileIsDamagedOrGoneIsNotPlayedAndSaysWhy) {
    town.AddLocation("Bakery", 0, 4);
    // Day 2 is cut off in the middle of an attribute and day 3 has no file, while day 4 stays
    // whole. Playing day 4 afterwards shows that the gap does not shift the numbers: it must still
    // load with id 4, not as the second playable day.
    town.WriteDay("Bakery", 2, "<Sublevel id=\"2\" name=");
    std::filesystem::remove(town.folder.Path() / "Bakery" / "day3.xml");
    const struct {
        int day;
        const char* said; // empty: the day plays
    } cases[] = {{2, "day 2 of Bakery cannot be played: "},
                 {3, "day 3 of Bakery cannot be played: no day file holds it"},
                 {4, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE("day " + std::to_string(c.day));
        RecordingBakery& screen = Load(c.day);
        screen.LoadResources({});
        const auto told =
            std::find_if(screen.loadNotes.begin(), screen.loadNotes.end(), [](const std::string& note) {
                return note.find("cannot be played") != std::string::npos;
            });
        if (*c.said == '\0') {
            // The message after << is built only when the check fails, and then told points at a
            // real note, so the end iterator is not dereferenced here.
            EXPECT_EQ(told, screen.loadNotes.end()) << *told;
            // A missing sublevel counts as 0, so the check fails with a readable number instead of
            // reading through a null pointer.
            EXPECT_EQ(screen.Day().currentSublevel ? screen.Day().currentSublevel->GetId() : 0, 4);
            continue;
        }
        EXPECT_TRUE(screen.IsUnusable());
        ASSERT_NE(told, screen.loadNotes.end());
        // Position 0 means that the note opens with the day and the location. For day 2 the table
        // holds just that opening, and the reason after the colon is checked separately below.
        EXPECT_EQ(told->find(c.said), 0u) << *told;
        if (c.day == 2) {
            EXPECT_NE(told->find("day2.xml is damaged"), std::string::npos) << *told;
        }
    }
}

TEST_F(BakeryDay, ADayInAnInteriorOfItsOwnAddsThatFoldersProductTypes) {
    TemporaryFolder interior("interior");
    DayTest::WriteFile(interior.Path() / "Equipment.xml",
                       "<Equipment><Cup productType=\"Drink\" foodDefinition=\"Tea\"/></Equipment>");
    MakeTown([&](int day) {
        return day == 2 ? "<InteriorFolder>" + interior.Path().generic_string() + "</InteriorFolder>"
                        : std::string();
    });
    EquipmentManager& equipment = EquipmentManager::Instance();
    // The equipment manager is a singleton that outlives this test, so its hooks are copied here
    // and set again at the end. Without that, later tests would run with the third-person style
    // chosen below.
    const EquipmentManagerHooks before = equipment.GetHooks();
    EquipmentManagerHooks hooks = before;
    hooks.customerManagerStyle = [] { return CustomerManagerStyle::ThirdPerson; };
    equipment.SetHooks(hooks);
    // Day 1 names no interior folder and must not know the type; day 2 names the temporary one and
    // must have it once. The file writes Drink, but the type is looked up in lower case as drink.
    for (int day : {1, 2}) {
        Load(day).LoadProducts();
        EXPECT_EQ(equipment.GetProductTypes().count(L"drink"), day == 2 ? 1u : 0u) << day;
        bakery.reset();
    }
    equipment.SetHooks(before);
}

TEST_F(BakeryDay, PowerUpCommandsNeedTheirArgumentAndTheirMeter) {
    RecordingBakery& screen = Load();
    ASSERT_TRUE(screen.rushSlot);
    // Nothing, a blank and a lone comma all leave the command without a usable name, and none of
    // them may add to the rush charge.
    for (const wchar_t* argument : {L"", L" ", L","}) {
        screen.HandleCommand(L"served_plus", argument);
        EXPECT_EQ(screen.rushSlot->GetCharge(), 0) << Narrow(argument);
    }
    // Without its configuration the rush meter is gone: start_rush posts nothing.
    screen.rushSlot.reset();
    screen.HandleCommand(L"start_rush", L"");
    screen.HandleCommand(L"served_plus", L"Served");
    EXPECT_EQ(screen.Count("post:activate_tutorial"), 0);
    // The break meter's points are read just before the command because the check is relative:
    // without an argument the command may leave them as they are, but must not lower them.
    const int points = screen.breakSlot->GetPoints();
    screen.HandleCommand(L"cutomer_hearts", L"");
    EXPECT_GE(screen.breakSlot->GetPoints(), points);
}

TEST_F(BakeryDay, BreakingEquipmentDelaysTheDriverWhateverItFinds) {
    struct Case {
        const char* what;
        const wchar_t* id;
        bool heroine;
        bool alreadyBroken;
        bool breaks;
        bool sound;
    };
    // The last three columns are the state before, the mixer's state after, and whether the crash
    // is heard. A mixer that was already broken ends broken but silent, so the sound marks a new
    // break. The shoes sound without touching the mixer, and just when the heroine is there.
    const Case cases[] = {
        {"the heroine's shoes without her", L"10222", false, false, false, false},
        {"the heroine's shoes", L"10222", true, false, false, true},
        {"an unbroken mixer", L"1", false, false, true, true},
        {"a broken mixer", L"1", false, true, true, false},
        {"an unknown number", L"99", false, false, false, false},
        {"not a number", L"mixer", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingBakery& screen = Load();
        EquipmentRef mixer = AddEquipment(L"Mixer1", L"Mixer");
        mixer->SetBroken(c.alreadyBroken);
        auto heroine = std::make_shared<FakeHeroine>();
        if (c.heroine)
            screen.heroine = heroine;
        screen.HandleCommand(L"break_equipment_by_uniq_id", c.id);
        // The delay is the same in all six cases, also when the number is unknown or no number at
        // all, so the driver's pace does not depend on whether something broke.
        EXPECT_EQ(screen.Day().commandDelay, TPSGameScreen::kBreakDelayTicks);
        EXPECT_EQ(mixer->IsBroken(), c.breaks);
        EXPECT_EQ(screen.Has("sound:SOUND_EQUIPMENT_CRASH"), c.sound);
        // Both sides are booleans: her log must be exactly one "particle on" in the case that puts
        // her on the screen, and anything else in the others, where she was created but not handed
        // to the screen.
        EXPECT_EQ(heroine->log == std::vector<std::string>{"particle on"}, c.heroine);
        // The fixture's teardown is called by hand to give the next case a clean start. The test
        // framework calls it once more after the test, so it has to bear being run twice.
        TearDown();
    }
}

TEST_F(BakeryDay, BreaksOfTheBreakDayComeBeforePlayAndLaterOnesAfterTheLastCustomer) {
    // From day 2 on the mixer and the shoes break.
    MakeTown([](int day) { return day >= 2 ? "<BrokenEquipment>mixer shoes</BrokenEquipment>" : ""; });
    struct Case {
        const char* what;
        int day;
        bool replay;
        bool heroine;
        std::vector<std::wstring> start;
        std::vector<std::wstring> end;
    };
    const std::wstring tutorial = L"activate_tutorial(TutorialFirstTimeBreakEquipment)";
    // The tutorial command is expected first, ahead of the breaks, on the break day. On day 3 it
    // still comes at the start although the mixer's break has moved to the end commands.
    const Case cases[] = {
        {"before the break day", 1, false, true, {}, {}},
        {"the break day", 2, false, false, {tutorial, L"break_equipment_by_uniq_id(1)"}, {}},
        {"the break day with the heroine",
         2,
         false,
         true,
         {tutorial, L"break_equipment_by_uniq_id(1)", L"break_equipment_by_uniq_id(10222)",
          L"break_equipment_by_uniq_id(10222)"},
         {}},
        {"the break day replayed", 2, true, true, {}, {}},
        {"after the break day", 3, false, false, {tutorial}, {L"break_equipment_by_uniq_id(1)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingBakery& screen = Load(c.day, c.replay ? std::vector<std::wstring>{L"Bakery", L"ReplayMode"}
                                                       : std::vector<std::wstring>{L"Bakery"});
        AddEquipment(L"Mixer1", L"Mixer");
        auto shoes = std::make_shared<Equipment>(L"shoes");
        shoes->SetName(L"HeroineShoes");
        EquipmentManager::Instance().AddTemplate(shoes);
        // The mixer stands on spot 0 and the shoes are listed on two spots, 1002 and 1003. This is
        // why the case with the heroine expects the command for 10222 twice, while without her the
        // shoes give none.
        screen.Day().screenEquipment = {{0, L"Mixer1"}, {1002, L"shoes"}, {1003, L"shoes"}};
        if (c.heroine)
            screen.heroine = std::make_shared<FakeHeroine>();
        screen.Day().StartLevelPlay();
        // Day 3 is the one case that expects commands after play, and they are queued when the
        // level ends. The other cases stop after the start, so their end list stays empty.
        if (c.day == 3)
            screen.EndLevel();
        std::vector<std::wstring> start(screen.Day().startCommands.begin(), screen.Day().startCommands.end());
        std::vector<std::wstring> end(screen.Day().outroCommands.begin(), screen.Day().outroCommands.end());
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
        if (!c.start.empty() && c.day == 2) {
            // The mixer is entered by its spot, 0, as soon as play starts; the break command
            // itself has not been run in this test.
            EXPECT_EQ(screen.Day().brokenEquipment.count(0), 1u);
        }
        TearDown();
    }
}

TEST_F(BakeryDay, ProductsLeftOnEquipmentAndInHerHandsAreChargedButNotThoseInTheFridge) {
    RecordingBakery& screen = Load();
    AddEquipment(L"Mixer1", L"Mixer", 5.0f, Rect(300, 200, 80, 60));
    EquipmentRef fridge = AddEquipment(L"Fridge2", L"Fridge", 7.0f);
    AddEquipment(L"Oven1", L"Oven");
    auto heroine = std::make_shared<FakeHeroine>();
    heroine->carried = std::make_shared<PricedProduct>(3.0f);
    screen.heroine = heroine;

    const float charged = screen.ChargeProductsLeft();
    // Of the products worth 5, 7 and 3, the mixer's 5 is the whole charge. The oven is empty, the
    // fridge keeps its 7, and the carried 3 is taken from her without being counted.
    EXPECT_FLOAT_EQ(charged, 5.0f);
    EXPECT_FLOAT_EQ(screen.lostMoney, 5.0f);
    // Mixer tray at (300 + 10, 200 + 20), 30 x 10: its centre.
    EXPECT_TRUE(screen.Has("run:mirel_command( -5.000000,loose_money,325,225 )"));
    EXPECT_EQ(screen.Count("run:mirel_command"), 1);
    EXPECT_TRUE(fridge->TrayHasProduct(0));
    // What she carries is charged only when it is a cake; this one is not, and
    // it has left her hands.
    EXPECT_FALSE(heroine->carried);
}

TEST_F(BakeryDay, TheDayEndsInTheSuccessOrFailurePoseWithTheChargeCounted) {
    struct Case {
        const char* what;
        float earned;
        float left;
        std::vector<std::string> pose;
    };
    // In the second case 104 earned would reach the goal, but 104 - 5 = 99 does not. The charge
    // must therefore be taken before the result is decided, or she would end in the success pose.
    const Case cases[] = {
        {"goal reached", 120, 0, {"stop", "hold 8"}},
        {"goal reached, lost by the charge", 104, 5, {"stop", "play once 11"}},
        {"goal missed", 50, 0, {"stop", "play once 11"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingBakery& screen = Load();
        AddEquipment(L"Mixer1", L"Mixer", c.left);
        auto heroine = std::make_shared<FakeHeroine>();
        screen.heroine = heroine;
        screen.Day().AddIncome(c.earned);
        screen.Day().CloseLevel();
        screen.Day().ComputeDayResult();
        EXPECT_EQ(heroine->log, c.pose);
        EXPECT_FLOAT_EQ(screen.Day().penalties, c.left);
        TearDown();
    }
}

TEST_F(BakeryDay, OnlyASucceededDayKeepsTheFridgeAndTheBrokenEquipment) {
    for (bool success : {false, true}) {
        SCOPED_TRACE(success ? "succeeded" : "failed");
        RecordingBakery& screen = Load();
        EquipmentRef fridge = AddEquipment(L"fridge2", L"Fridge", 7.0f);
        const std::shared_ptr<Player> player = town.players.GetCurrentPlayer();
        ASSERT_TRUE(player);
        FridgeProducts kept;
        kept.configName = L"Cake";
        // One product is stored for day 1 beforehand, so the two outcomes can be told apart: a
        // failed day leaves this entry alone, a succeeded one replaces the list with what the
        // fridge holds now, which is nothing.
        player->AddFridgeProduct(kept, 1);
        screen.Day().brokenEquipment = {{4, L"Mixer1"}};
        screen.Day().AddIncome(success ? 150.0f : 10.0f);
        screen.SaveDayResult();
        // The fridge's tray holds something that is no cake: it is not stored, and
        // a stored day starts its fridge afresh.
        EXPECT_EQ(player->GetFridgeProducts(1).size(), success ? 0u : 1u);
        EXPECT_EQ(player->GetBrokenEquipment(1).size(), success ? 1u : 0u);
        EXPECT_FALSE(screen.IsFridge(nullptr));
        EXPECT_TRUE(screen.IsFridge(dynamic_cast<Equipment*>(fridge.get())));
        TearDown();
        // The player's records would carry the first pass's fridge and broken equipment into the
        // second, so the player goes as well as the screen.
        town.players.DeletePlayer(L"Ann");
    }
}

TEST_F(BakeryDay, AFloorClickDuringPlayWalksTheHeroineAndNothingElseDoes) {
    RecordingBakery& screen = Load();
    EquipmentRef mixer = AddEquipment(L"Mixer1", L"Mixer");
    mixer->SetClickable(true);
    screen.sceneObjects.Add(mixer, 5);
    // Before the intro the floor is not taken.
    screen.MouseDown(50, 60, 1, 1);
    EXPECT_EQ(screen.Count("post:mirel_moveto"), 0);

    // Setting the flag directly stands in for the ticks and the intro. Of the three clicks that
    // follow, those with 1 and -1 as third argument walk her and the one with 3 does not, which
    // gives the count of 2.
    screen.Day().introStarted = true;
    screen.MouseDown(50, 60, 1, 1);
    screen.MouseDown(51, 61, -1, 2);
    screen.MouseDown(52, 62, 3, 3);
    EXPECT_TRUE(screen.Has("post:mirel_moveto(50,60)"));
    EXPECT_TRUE(screen.Has("post:mirel_moveto(51,61)"));
    EXPECT_EQ(screen.Count("post:mirel_moveto"), 2);

    // During a driver delay, while end-of-day commands wait, and after the outro.
    screen.Day().commandDelay = 5;
    screen.MouseDown(53, 63, 1, 1);
    // Each block is lifted before the next is set, so every ignored click is stopped by one
    // condition alone and the count stays at 2 for the right reason.
    screen.Day().commandDelay = 0;
    screen.Day().outroCommands.push_back(L"x");
    screen.MouseDown(54, 64, 1, 1);
    screen.Day().outroCommands.clear();
    screen.Day().outroStarted = true;
    screen.MouseDown(55, 65, 1, 1);
    EXPECT_EQ(screen.Count("post:mirel_moveto"), 2);
    // The arrow keys scroll nothing.
    screen.KeyDown(0x25);
    screen.KeyDown(0x27);
}

TEST_F(BakeryDay, APausedBakeryDoesNotAdvanceItsDay) {
    RecordingBakery& screen = Load();
    screen.Update();
    ASSERT_TRUE(screen.Day().introStarted);
    // The delay serves as the day's clock here, since it falls by one on each tick that reaches
    // the day. Ten ticks in an inactive window leave it at 50, and the first tick after the return
    // both ends the pause and brings it to 49.
    screen.Day().commandDelay = 50;
    environment.windowActive = false;
    for (int i = 0; i < 10; ++i)
        screen.Update();
    EXPECT_TRUE(screen.IsPaused());
    EXPECT_EQ(screen.Day().commandDelay, 50);
    environment.windowActive = true;
    screen.Update();
    EXPECT_FALSE(screen.IsPaused());
    EXPECT_EQ(screen.Day().commandDelay, 49);
}

TEST_F(BakeryDay, ADayOfMalformedDataIsToldAndCanStillBeLeftThroughTheMenu) {
    // No goal and a negative time (equipment the shop has not: EquipmentPlacementTest).
    town.AddLocation("Bakery", 0, 1, [](int) { return "time=\"-5\""; });
    RecordingBakery& screen = Load();
    std::string notes;
    for (const std::string& note : screen.loadNotes)
        notes += note + "\n";
    EXPECT_NE(notes.find("no goal"), std::string::npos) << notes;
    EXPECT_NE(notes.find("time -5 is not positive; the day lasts 60 s"), std::string::npos) << notes;
    screen.Update();
    screen.HandleCommand(L"intro_dialog", L"");
    ASSERT_TRUE(screen.Day().levelRunning);
    // The collector has to exist before the menu button is pressed in order to catch the fade that
    // the button posts. The screen change travels inside that fade as its argument.
    SceneTest::PostedCommands posted{L"fadein_command"};
    screen.HandleCommand(L"menu_dialog", L"mainmenu");
    EXPECT_TRUE(screen.leaving);
    const std::vector<std::wstring> taken = posted.Take();
    EXPECT_NE(std::find(taken.begin(), taken.end(), L"fadein_command(load_screen(mainmenu))"), taken.end());
}

// Every way out of a day not won gives back the shop visit before it, its
// purchases gone and paid back, as the accounts' Again does; a replay keeps the
// record of the day it replays.
TEST_F(BakeryDay, EveryWayOutOfADayNotWonGivesBackTheShopVisitBeforeIt) {
    MakeTown();
    const auto closeTheGame = [](RecordingBakery& screen) {
        // The entry wants a shared pointer, but the fixture owns the screen. The empty deleter
        // lets the entry settle the day and go without destroying it.
        PlayingScreenEntry(std::shared_ptr<PlayingScreen>(&screen, [](PlayingScreen*) {}),
                           ScreenKind::ThirdPersonPlay)
            .SettleDay();
    };
    const auto press = [](const wchar_t* dialog, const wchar_t* button) {
        return [dialog, button](RecordingBakery& screen) { screen.HandleCommand(dialog, button); };
    };
    struct Way {
        const char* name;
        std::function<void(RecordingBakery&)> leave;
        bool replay;
    } ways[] = {
        {"the accounts' Again", press(L"failed_dialog", L"restart"), false},
        {"the accounts' Main menu", press(L"failed_dialog", L"mainmenu"), false},
        {"the day menu's Restart", press(L"menu_dialog", L"restart"), false},
        {"the day menu's Main menu", press(L"menu_dialog", L"mainmenu"), false},
        {"the game closed", closeTheGame, false},
        {"a replay's Main menu", press(L"failed_dialog", L"mainmenu"), true},
        {"a replay closed", closeTheGame, true},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Day 1 won with $500; the shop before day 2 sold an oven for $200.
        town.Load(0, 1);
        // The order builds the history: 500 is won and the record of day 2 opens with 500, then
        // the oven on spot 25 costs 200 and 300 remains. In a replay day 2 already has a result of
        // 40, so its money stands at 340.
        town.players.SetSublevelResult(0, 1, 500, 500, false);
        town.GoTo(0, 2);
        town.players.BeginSublevelRecord(500);
        town.players.SetScreenEquipment({{25, L"oven"}});
        town.players.SetShopExpenses(200, 0);
        town.players.SetLocationMoney(300);
        if (way.replay)
            town.players.SetSublevelResult(0, 2, 40, 40, false);
        // The buttons find the day where the game's level manager stands.
        LevelManager& levels = LevelManager::Instance();
        levels.SetDefinitionsPath(std::filesystem::path(town.folder.Path() / "Levels.xml").wstring());
        ASSERT_TRUE(levels.LoadLevelDefinitions());
        levels.SelectLevelAndSublevel(0, 2);
        RecordingBakery& screen = Load(2, way.replay ? std::vector<std::wstring>{L"Bakery", L"ReplayMode"}
                                                     : std::vector<std::wstring>{L"Bakery"});
        // The tick and the start button put the day into play, so each way out leaves a day that
        // has begun and is not won.
        screen.Update();
        screen.HandleCommand(L"intro_dialog", L"");
        way.leave(screen);
        // Without a replay the oven is gone and its 200 is paid back, 300 + 200 = 500. A replay
        // keeps both the oven and the 340, because the finished record of that day must not be
        // undone.
        EXPECT_EQ(town.players.GetScreenEquipment(2).count(25), way.replay ? 1u : 0u);
        EXPECT_FLOAT_EQ(town.players.GetLocationMoney(0), way.replay ? 340 : 500);
        TearDown();
        town.players.DeletePlayer(L"Ann");
    }
}

} // namespace
} // namespace Kit::PlayTest
