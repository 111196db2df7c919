/*
 * Runs whole work cycles on a mixer and an oven read from XML, then moves food over a plain
 * equipment's food tray. A click becomes a task that the fixture's heroine does at once, the
 * recipe starts the tray's timer, and each update moves tray, door and flame on by one 10 ms step.
 * Notifications and losses are posted, so they show up only after Drain, while tasks and sounds
 * can be checked straight away. Expected times are counted with StepsToReach, because the timers
 * add up floats and need not land on the round number of ticks.
 */
#include "WorkCycleSupport.h"

#include "Framework/Graphics/Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Kit {
namespace {

using namespace EquipmentTest;

// Looks for an exact entry anywhere in the log, so it says nothing about order or number; loops
// that reuse the fixture clear the log first.
bool Played(const SceneTest::RecordingSounds& sounds, const std::string& entry) {
    return std::find(sounds.log.begin(), sounds.log.end(), entry) != sounds.log.end();
}

// --- The mixer: button, heroine, tray ----------------------------------------------------

TEST_F(BakeryFixture, AMixerButtonSendsTheHeroineAndTheTrayMakesTheCakeAtHalfTheWorkTime) {
    const EquipmentRef mixer = Mixer();
    ASSERT_NE(mixer, nullptr);
    // The Sponge button: 40 x 30 at (100, 160).
    EXPECT_TRUE(mixer->MouseDown(105, 165, 0, 1));
    // The task carries the centre of the button, 100 + 40/2 = 120 and 160 + 30/2 = 175. The
    // heroine has already chosen the recipe by the time MouseDown returns, which is why no task is
    // pending below.
    EXPECT_EQ(heroine.tasks, std::vector<std::wstring>{L"equipment,create,1,Sponge,120,175,3"});
    EXPECT_FALSE(mixer->HasPendingTask());
    EXPECT_EQ(mixer->GetLastClickedButton(), mixer->GetButtons()[0]);
    heroine.Drain();
    EXPECT_EQ(heroine.notifications, std::vector<std::wstring>{L"equipment_mixer_makes_cake_sponge"});
    EXPECT_EQ(sounds.log, (std::vector<std::string>{"play:SOUND_BUTTONPRESS", "play:SOUND_MIXER"}));
    // The button of the running recipe stays enlarged and pulses until the cycle ends; the other
    // keeps its normal size.
    EXPECT_FLOAT_EQ(mixer->GetButtons()[0]->GetScale(), 1.35f);
    EXPECT_TRUE(mixer->GetButtons()[0]->IsPulseActive());
    EXPECT_FLOAT_EQ(mixer->GetButtons()[1]->GetScale(), 1.0f);

    BakeryProductTray& tray = TrayOf(mixer);
    ASSERT_TRUE(tray.IsWorking());
    // Half of the 2.0 s work time in the fixture's description of the mixer.
    EXPECT_FLOAT_EQ(tray.GetMakeTime(), 1.0f);
    // Made on the tick the float sum reaches 1.00, not before.
    Tick(mixer, StepsToReach(1.0f) - 1);
    EXPECT_FALSE(tray.HasProduct());
    Tick(mixer);
    ASSERT_TRUE(tray.HasProduct());
    // The tray was empty, so the rules made a new product from type and recipe; with a product on
    // it, the component would be added to that one.
    EXPECT_EQ(dynamic_cast<PricedProduct&>(*tray.GetProductRef()).components,
              std::vector<std::wstring>{L"cake:Sponge"});
    // Laid at owner + tray + product offset, at the tray's scale.
    EXPECT_EQ(tray.GetProductRef()->GetX(), 100 + 4 + 2);
    EXPECT_EQ(tray.GetProductRef()->GetY(), 200 + 6 + 3);
    EXPECT_FLOAT_EQ(tray.GetProductRef()->GetScale(), 0.5f);

    // The cycle ends on the tick the sum reaches the work time.
    Tick(mixer, StepsToReach(2.0f) - StepsToReach(1.0f) - 1);
    EXPECT_TRUE(tray.IsWorking());
    EXPECT_FALSE(Played(sounds, "stop:SOUND_MIXER"));
    Tick(mixer);
    EXPECT_FALSE(tray.IsWorking());
    EXPECT_TRUE(Played(sounds, "stop:SOUND_MIXER"));
    // The mixer ends without this sound; the oven's cycle below does play it.
    EXPECT_FALSE(Played(sounds, "play:SOUND_CAKEREADY"));
    heroine.Drain();
    EXPECT_EQ(heroine.notifications.back(), L"equipment_mixer_work_finished");
    EXPECT_FLOAT_EQ(mixer->GetButtons()[0]->GetScale(), 1.0f);

    // A click on the tray (30 x 20 at 104, 206) sends her to take the cake.
    EXPECT_TRUE(mixer->MouseDown(110, 210, 0, 1));
    // The fourth field is now the tray number, and the point is the tray's centre: 104 + 15 and
    // 206 + 10.
    EXPECT_EQ(heroine.tasks.back(), L"equipment,getput,1,0,119,216,3");
    EXPECT_FALSE(mixer->HasPendingTask());
    EXPECT_EQ(mixer->GetLastClickedButton(), nullptr);
    ASSERT_NE(heroine.carried, nullptr);
    EXPECT_FALSE(tray.HasProduct());
    // Leaving the tray puts the product back to mDefaultScale, here 1, after it lay there at 0.5.
    EXPECT_FLOAT_EQ(heroine.carried->GetScale(), 1.0f);
    EXPECT_EQ(host.cursors.back(), 12);
}

TEST_F(BakeryFixture, TheRecipeEventNamesGroupTypeAndRecipeAndGatesTheStart) {
    struct Case {
        const char* name;
        const wchar_t* recipe;
        bool allowed;
        const wchar_t* event;
    };
    // The event is put in lower case (Pie becomes pie), and an empty recipe drops the last part
    // together with its underscore.
    const Case cases[] = {
        {"with a recipe", L"Chocolate", true, L"equipment_mixer_makes_pie_chocolate"},
        {"without a recipe", L"", true, L"equipment_mixer_makes_pie"},
        {"refused by the tutorial", L"Chocolate", false, L"equipment_mixer_makes_pie_chocolate"},
    };
    for (const Case& c : cases) {
        // The new mixer must be number 1 again and the only one the heroine's lookup can find.
        live.clear();
        sounds.log.clear();
        host.events.clear();
        host.allowEvents = c.allowed;
        const EquipmentRef mixer = Mixer();
        mixer->SetProductType(L"Pie");
        // Set by hand to show that choosing a recipe clears the pending task even when the
        // tutorial refuses it.
        mixer->SetPendingTask(true);
        EXPECT_EQ(mixer->SelectRecipe(c.recipe), c.allowed) << c.name;
        // The gate is asked exactly once, and also in the refused case, where nothing else starts.
        EXPECT_EQ(host.events, std::vector<std::wstring>{c.event}) << c.name;
        EXPECT_EQ(TrayOf(mixer).IsWorking(), c.allowed) << c.name;
        EXPECT_EQ(Played(sounds, "play:SOUND_BUTTONPRESS"), c.allowed) << c.name;
        EXPECT_FALSE(mixer->HasPendingTask()) << c.name;
        // The matching button is the animation the tray plays.
        EXPECT_EQ(mixer->GetSelectedRecipeIndex(), std::wstring(c.recipe) == L"Chocolate" ? 1 : 0) << c.name;
    }
}

TEST_F(BakeryFixture, ButtonsGrowUnderTheMouseOnlyWhileTheMixerIsFree) {
    const EquipmentRef mixer = Mixer();
    const EqButtonRef& sponge = mixer->GetButtons()[0];
    EXPECT_TRUE(mixer->HitTestIfHoverable(105, 165));
    EXPECT_FLOAT_EQ(sponge->GetScale(), 1.35f);
    // A second move within the same button must not repeat the mouse-over sound, hence the count
    // of 1 below.
    EXPECT_TRUE(mixer->HitTestIfHoverable(106, 166));
    EXPECT_EQ(std::count(sounds.log.begin(), sounds.log.end(), "play:SOUND_MOUSOVER_INGAME"), 1);
    EXPECT_FALSE(mixer->HitTestIfHoverable(5, 5));
    EXPECT_FLOAT_EQ(sponge->GetScale(), 1.0f);

    // A pending task or a working tray: the buttons do not react.
    mixer->SetPendingTask(true);
    EXPECT_FALSE(mixer->MouseMoveButtons(105, 165));
    mixer->SetPendingTask(false);
    ASSERT_TRUE(mixer->SelectRecipe(L"Chocolate"));
    EXPECT_FALSE(mixer->MouseMoveButtons(105, 165));
    // Food mode: the highlight only.
    mixer->SetProductMode(false);
    EXPECT_FALSE(mixer->MouseMoveButtons(105, 165));
    // The call returned false, yet the button now shows its highlight picture; the return value
    // alone does not tell whether anything changed.
    EXPECT_EQ(sponge->GetAnimationIndex(), 1);

    // Selected by the equipment manager: the highlight picture; a broken one keeps its own.
    mixer->SetProductMode(true);
    mixer->SetBusy(true);
    // The hover test is what brings the picture up to date, even for a point far off the mixer, so
    // it follows each change of the busy state before the picture is checked.
    mixer->HitTestIfHoverable(0, 0);
    EXPECT_EQ(mixer->GetAnimationIndex(), Equipment::Highlight);
    mixer->SetBusy(false);
    mixer->HitTestIfHoverable(0, 0);
    EXPECT_EQ(mixer->GetAnimationIndex(), Equipment::Picture);
    mixer->GetFlags().ignoreMouse = true;
    EXPECT_FALSE(mixer->HitTestIfHoverable(105, 165));
    EXPECT_FALSE(mixer->MouseDown(105, 165, 0, 1));
}

// --- The product tray --------------------------------------------------------------------

TEST_F(BakeryFixture, ProductsGoOnAndComeOffByTheTrayRules) {
    auto cake = [](std::vector<std::wstring> components) {
        auto p = std::make_shared<PricedProduct>(5.0f);
        p->components = std::move(components);
        return p;
    };
    struct Case {
        const char* name;
        const wchar_t* group;
        std::vector<std::wstring> second;
        bool secondTaken;
    };
    // The rules combine only when each incoming component is cream, so one sponge among them
    // refuses the lot and the cake keeps its single component. The flowermate group refuses even
    // plain cream, which shows that the tray decides before the rules can agree.
    const Case cases[] = {
        {"cream onto a cake", L"mixer", {L"cream"}, true},
        {"a sponge onto a cake", L"mixer", {L"cream", L"sponge"}, false},
        {"a second arrangement", L"flowermate", {L"cream"}, false},
    };
    for (const Case& c : cases) {
        live.clear();
        // The description has to be in place before Mixer() builds the equipment that takes its
        // group from it.
        host.descriptions[L"mixer"] = Description(L"mixer", c.group, 100, 2.0f, 6.0f);
        const EquipmentRef mixer = Mixer();
        BakeryProductTray& tray = TrayOf(mixer);
        const auto first = cake({L"sponge"});
        // Starting from 1.0 makes both changes visible: to the tray's 0.5 when laid down and back
        // to 1.0 when taken.
        first->SetScale(1.0f);
        ASSERT_TRUE(tray.PutProduct(first)) << c.name;
        EXPECT_FLOAT_EQ(first->GetScale(), 0.5f) << c.name;
        EXPECT_EQ(tray.PutProduct(cake(c.second)), c.secondTaken) << c.name;
        EXPECT_EQ(first->components.size(), c.secondTaken ? 2u : 1u) << c.name;
        // The very object that was put down comes back, not a copy; a second take finds the tray
        // empty and returns null.
        EXPECT_EQ(tray.TakeProduct(), first) << c.name;
        EXPECT_FLOAT_EQ(first->GetScale(), 1.0f) << c.name;
        EXPECT_EQ(tray.TakeProduct(), nullptr) << c.name;
    }
}

TEST_F(BakeryFixture, TrayClicksFollowTheButtonAndThePoint) {
    const EquipmentRef mixer = Mixer();
    BakeryProductTray& tray = TrayOf(mixer);
    // Button 2 on the empty tray is not taken; 1 sends the (empty) right command.
    EXPECT_FALSE(tray.Click(110, 210, 2));
    EXPECT_TRUE(heroine.tasks.empty());
    EXPECT_TRUE(tray.Click(110, 210, 1));
    // The fixture gives this tray no right command, so the action between the commas is empty. The
    // heroine records the task but does nothing for it.
    EXPECT_EQ(heroine.tasks, std::vector<std::wstring>{L"equipment,,1,0,119,216,3"});
    EXPECT_FALSE(tray.Click(10, 10, 0));
    // A product under the point takes button 2 as well, sending nothing.
    auto product = std::make_shared<PricedProduct>(1.0f);
    // Laid at 106, 209, the 10 x 10 picture covers the point 110, 212 used below. Without a
    // picture there would be nothing under the point to hit.
    product->AddAnimationWithOffset(MakeSolidSheet(1, 1, 10, 10), 0, 0, 1.0f, false);
    ASSERT_TRUE(tray.PutProduct(product));
    EXPECT_TRUE(tray.Click(110, 212, 2));
    EXPECT_EQ(heroine.tasks.size(), 1u);
    // Hovering shows the hand where a click is taken, and says so.
    host.cursors.clear();
    EXPECT_TRUE(tray.HoverTest(110, 212));
    EXPECT_EQ(host.cursors, std::vector<int>{1});
    EXPECT_FALSE(tray.HoverTest(10, 10));
}

TEST_F(BakeryFixture, AnIdleTrayIgnoresTheEndOfWorkAndAZeroWorkTimeStartsNothing) {
    const EquipmentRef mixer = Mixer();
    BakeryProductTray& tray = TrayOf(mixer);
    // With no cycle running there is nothing to hurry: the elapsed time must stay at zero and no
    // work may start.
    tray.FinishSoon();
    EXPECT_FLOAT_EQ(tray.GetElapsedTime(), 0.0f);
    EXPECT_FALSE(tray.IsWorking());
    mixer->SetWorkTime(0);
    tray.StartWork(L"cake", L"Sponge", 0);
    EXPECT_FALSE(tray.IsWorking());
    // A make time never set: the product is made on the first tick.
    mixer->SetWorkTime(2.0f);
    // StartWork is called directly, past SelectRecipe, so nobody has set a make time. The product
    // comes on the first tick while the cycle itself still has its 2 s to run.
    tray.StartWork(L"cake", L"Sponge", 0);
    Tick(mixer);
    EXPECT_TRUE(tray.HasProduct());
    EXPECT_TRUE(tray.IsWorking());
}

TEST_F(BakeryFixture, ATemplateIdMakesItsProductAndAFlowerStationReplacesItsArrangement) {
    const EquipmentRef mixer = Mixer();
    BakeryProductTray& tray = TrayOf(mixer);
    // The rules know no template of this name and return null, which must leave the tray empty.
    EXPECT_FALSE(tray.MakeProduct(L"Nothing"));
    EXPECT_FALSE(tray.HasProduct());
    EXPECT_TRUE(tray.MakeProduct(L"Pie"));
    EXPECT_FLOAT_EQ(tray.GetProductRef()->GetPrice(), 9.0f);

    live.clear();
    host.descriptions[L"mixer"] = Description(L"mixer", L"flowermate", 100, 2.0f, 6.0f);
    const EquipmentRef station = Mixer();
    BakeryProductTray& flowers = TrayOf(station);
    auto old = std::make_shared<PricedProduct>(7.0f);
    ASSERT_TRUE(flowers.PutProduct(old));
    flowers.SetTexts(L"flower", L"Rose");
    // With an empty id the product comes from the type and name set just before. At a flower
    // station it replaces the old arrangement, whose price of 7 is charged at the spot where it
    // lay: 100 + 4 + 2 and 200 + 6 + 3.
    EXPECT_TRUE(flowers.MakeProduct(L""));
    EXPECT_NE(flowers.GetProductRef(), old);
    heroine.Drain();
    ASSERT_EQ(heroine.losses.size(), 1u);
    EXPECT_NE(heroine.losses[0].find(L"-7.000000,loose_money,106,209"), std::wstring::npos)
        << heroine.losses[0];
    // A component no template holds: a new product, nothing charged.
    flowers.SetTexts(L"flower", L"Loose");
    EXPECT_TRUE(flowers.MakeProduct(L""));
    heroine.Drain();
    // Still the one loss from before: this replacement added none.
    EXPECT_EQ(heroine.losses.size(), 1u);
}

// --- The oven and its door --------------------------------------------------------------

TEST_F(BakeryFixture, AnEmptyOvenClosesAtOnceAndOpensAtWorkTimeLessDoorTime) {
    const EquipmentRef oven = Oven();
    ASSERT_NE(oven, nullptr);
    OvenDoor& door = DoorOf(oven);
    ASSERT_TRUE(oven->SelectRecipe(L"Bake"));
    // Work time less door time, 10 - 0.5, so the cake is made when the door is due to open; the
    // mixer uses half the work time instead.
    EXPECT_FLOAT_EQ(TrayOf(oven).GetMakeTime(), 9.5f);
    EXPECT_TRUE(door.GetDoorTimer().IsRunning());
    // Arming belongs to a door with a cake behind it that could burn; an empty oven starts closing
    // straight away.
    EXPECT_FALSE(door.IsArmed());
    Tick(oven, StepsToReach(0.5f) - 1);
    EXPECT_FALSE(door.IsClosed());
    Tick(oven);
    EXPECT_TRUE(door.IsClosed());
    EXPECT_EQ(door.CurrentPicture(), 4);
    // The open event is examined before the step: it fires on the tick after the
    // one on which the sum reached 9.5.
    Tick(oven, StepsToReach(9.5f) - StepsToReach(0.5f));
    EXPECT_FALSE(Played(sounds, "play:SOUND_CAKEOVENOPEN"));
    Tick(oven);
    EXPECT_TRUE(Played(sounds, "play:SOUND_CAKEOVENOPEN"));
    EXPECT_EQ(door.GetDoorTimer().GetDirection(), ActionTimer::Down);
    EXPECT_EQ(door.CurrentPicture(), 3);
    // Enough for both things still to come: the door needs about 50 ticks to open and the cycle
    // ends 0.5 s after the opening began.
    Tick(oven, 60);
    EXPECT_FALSE(door.IsClosed());
    EXPECT_EQ(door.CurrentPicture(), 0);
    EXPECT_FALSE(TrayOf(oven).IsWorking());
    EXPECT_TRUE(Played(sounds, "play:SOUND_CAKEREADY"));
    heroine.Drain();
    EXPECT_TRUE(heroine.losses.empty());
}

TEST_F(BakeryFixture, ACakeLeftInsideBurnsAtWorkTimeLessTwoDoorTimesAndTheFlameTime) {
    const EquipmentRef oven = Oven();
    OvenDoor& door = DoorOf(oven);
    ASSERT_TRUE(oven->AcceptProduct(std::make_shared<PricedProduct>(12.5f), 0));
    ASSERT_TRUE(oven->SelectRecipe(L"Bake"));
    EXPECT_TRUE(door.IsArmed());
    EXPECT_FALSE(door.GetDoorTimer().IsRunning()); // the door stays open at first
    // The burn is due at 10 - 2 x 0.5 - 2 = 7 s. One tick is added because events are examined
    // before the step, so one reached on a tick fires on the next.
    const int burnTick = StepsToReach(7.0f) + 1;
    Tick(oven, burnTick - 1);
    EXPECT_TRUE(oven->TrayHasProduct(0));
    EXPECT_FALSE(Played(sounds, "play:SOUND_FIREOVEN"));
    Tick(oven);
    EXPECT_FALSE(oven->TrayHasProduct(0));
    EXPECT_TRUE(Played(sounds, "play:SOUND_FIREOVEN"));
    ASSERT_NE(door.GetFlame(), nullptr);
    EXPECT_TRUE(door.GetFlame()->IsBurning());
    heroine.Drain();
    ASSERT_EQ(heroine.losses.size(), 1u);
    // The price is charged at the product's place on the tray, which here equals the oven's
    // position since the tray has no offset.
    EXPECT_NE(heroine.losses[0].find(L"-12.500000,loose_money,300,200"), std::wstring::npos)
        << heroine.losses[0];
    // The flame shows for its two seconds (its first step was the burn's tick).
    Tick(oven, StepsToReach(2.0f) - 2);
    EXPECT_TRUE(door.GetFlame()->IsBurning());
    Tick(oven);
    EXPECT_FALSE(door.GetFlame()->IsBurning());
    // Still armed: the door closes at W - 2d and opens at W - d.
    Tick(oven, StepsToReach(9.0f) + 1 - (burnTick + StepsToReach(2.0f) - 1));
    EXPECT_EQ(door.GetDoorTimer().GetDirection(), ActionTimer::Up);
    EXPECT_TRUE(door.GetDoorTimer().IsRunning());
    Tick(oven, StepsToReach(9.5f) + 1 - (StepsToReach(9.0f) + 1));
    EXPECT_TRUE(Played(sounds, "play:SOUND_CAKEOVENOPEN"));
    EXPECT_EQ(door.GetDoorTimer().GetDirection(), ActionTimer::Down);
}

TEST_F(BakeryFixture, ACakeTakenOutInTimeNeitherBurnsNorIsCharged) {
    const EquipmentRef oven = Oven();
    OvenDoor& door = DoorOf(oven);
    ASSERT_TRUE(oven->AcceptProduct(std::make_shared<PricedProduct>(12.5f), 0));
    ASSERT_TRUE(oven->SelectRecipe(L"Bake"));
    // About 3 s, well before the burn at 7 s, while the door is still open.
    Tick(oven, 300);
    // The heroine takes it from the working tray: the door closes behind her.
    EXPECT_TRUE(oven->MouseDown(310, 210, 0, 1));
    ASSERT_NE(heroine.carried, nullptr);
    EXPECT_TRUE(door.GetDoorTimer().IsRunning());
    // Twice what the 0.5 s door needs, and it brings the total to the 400 ticks subtracted below.
    Tick(oven, 100);
    EXPECT_TRUE(door.IsClosed());
    // Runs past the burn time and up to the opening at 9.5 s: taking the cake cancels the burn but
    // not the opening.
    Tick(oven, StepsToReach(9.5f) + 1 - 400);
    EXPECT_FALSE(Played(sounds, "play:SOUND_FIREOVEN"));
    EXPECT_FALSE(door.IsArmed());
    EXPECT_TRUE(Played(sounds, "play:SOUND_CAKEOVENOPEN"));
    heroine.Drain();
    EXPECT_TRUE(heroine.losses.empty());
}

TEST_F(BakeryFixture, TheRushEndsTheCycleOnTheNextTickAndKeepsTheCake) {
    const EquipmentRef oven = Oven();
    // Kept in a variable so that the test can check that the same object is still on the tray
    // after the rush.
    auto cake = std::make_shared<PricedProduct>(12.5f);
    ASSERT_TRUE(oven->AcceptProduct(cake, 0));
    ASSERT_TRUE(oven->SelectRecipe(L"Bake"));
    Tick(oven, 100);
    oven->SetActive(true);
    // The pending events fired at once: the door opens; the cake does not burn.
    EXPECT_TRUE(Played(sounds, "play:SOUND_CAKEOVENOPEN"));
    EXPECT_FALSE(Played(sounds, "play:SOUND_FIREOVEN"));
    // SetActive fires the door's events but leaves the tray's cycle to the next tick, so code that
    // follows it must not expect the work to be over yet.
    EXPECT_TRUE(TrayOf(oven).IsWorking());
    Tick(oven);
    EXPECT_FALSE(TrayOf(oven).IsWorking());
    EXPECT_EQ(oven->GetTrayProduct(0), cake);
    // The recipe's component is added although only about 1 s of the 9.5 s make time had passed;
    // ending early must not skip the making.
    EXPECT_EQ(cake->components, std::vector<std::wstring>{L"cake:Bake"});
    EXPECT_TRUE(Played(sounds, "play:SOUND_CAKEREADY"));
    heroine.Drain();
    EXPECT_TRUE(heroine.losses.empty());

    // A recipe chosen during the rush ends on the next tick without its animation.
    const EquipmentRef mixer = Mixer(R"(<SpecificAnimations><Sponge id="ANIM"/></SpecificAnimations>)");
    mixer->SetActive(true);
    ASSERT_TRUE(mixer->SelectRecipe(L"Sponge"));
    EXPECT_TRUE(TrayOf(mixer).IsWorking());
    EXPECT_FALSE(mixer->GetRecipeAnimations().at(L"Sponge")->IsAnimationPlaying());
    Tick(mixer);
    EXPECT_FALSE(TrayOf(mixer).IsWorking());
    EXPECT_TRUE(TrayOf(mixer).HasProduct());
}

TEST_F(BakeryFixture, ACopiedWorkingDoorActsOnItsOwnOven) {
    const EquipmentRef oven = Oven();
    ASSERT_TRUE(oven->AcceptProduct(std::make_shared<PricedProduct>(12.5f), 0));
    ASSERT_TRUE(oven->SelectRecipe(L"Bake"));
    Tick(oven, 10);
    // Cloned directly, not through Place, so the copy is not in the list the heroine searches.
    const EquipmentRef copy = oven->Clone();
    OvenDoor& copied = DoorOf(copy);
    EXPECT_TRUE(copied.IsArmed());
    // The three calls of an armed door: burn, close and open. They have to act on the copy's own
    // door and tray, which the checks below tell apart from the source's.
    ASSERT_EQ(copied.GetWorkTimer().GetTimedCalls().size(), 3u);
    // The copy holds no product: its burn finds nothing; the source's cake stays.
    Tick(copy, StepsToReach(9.5f) + 1);
    EXPECT_TRUE(oven->TrayHasProduct(0));
    EXPECT_FALSE(copied.IsArmed());
    EXPECT_FALSE(Played(sounds, "play:SOUND_FIREOVEN"));
    // The copy's open event moved the copy's door, not the source's.
    EXPECT_EQ(copied.GetDoorTimer().GetDirection(), ActionTimer::Down);
    // The source has run only 10 ticks and its door should still be waiting; a running timer here
    // would mean that the copy's calls had reached it.
    EXPECT_FALSE(DoorOf(oven).GetDoorTimer().IsRunning());
    heroine.Drain();
    EXPECT_TRUE(heroine.losses.empty());
}

TEST_F(BakeryFixture, DoorPicturesStepFromOpenToClosed) {
    const EquipmentRef oven = Oven();
    OvenDoor& door = DoorOf(oven);
    ASSERT_TRUE(oven->SelectRecipe(L"Bake"));
    std::vector<int> shown{door.CurrentPicture()};
    std::vector<int> ticks{0};
    // The door closes in about 50 ticks, so 60 see each change and a few ticks more in which
    // nothing may change.
    for (int tick = 1; tick <= 60; ++tick) {
        Tick(oven);
        if (door.CurrentPicture() != shown.back()) {
            shown.push_back(door.CurrentPicture());
            ticks.push_back(tick);
        }
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4}));
    // A picture each 0.125 s while closing; the last once closed.
    for (size_t i = 1; i + 1 < ticks.size(); ++i)
        EXPECT_NEAR(ticks[i] - ticks[i - 1], 12.5, 1.0) << i;
    EXPECT_EQ(ticks.back(), StepsToReach(0.5f));
}

TEST_F(BakeryFixture, ADoorWithoutDoorTimeStillClosesAndShowsItsEnds) {
    const EquipmentRef oven = Oven("0");
    OvenDoor& door = DoorOf(oven);
    ASSERT_TRUE(oven->SelectRecipe(L"Bake"));
    // Even with no door time the change needs a tick: choosing the recipe alone leaves the open
    // picture showing.
    EXPECT_EQ(door.CurrentPicture(), 0);
    Tick(oven);
    EXPECT_TRUE(door.IsClosed());
    EXPECT_EQ(door.CurrentPicture(), 4);
    // The closed picture (40 x 14) at the oven's position plus the door's offset.
    SceneTest::RecordingImage target(1024, 768);
    Graphics g(&target);
    oven->Draw(&g);
    // The height tells the pictures apart, since DOOR0 to DOOR4 are 10 to 14 high; y is the oven's
    // 200 plus the door's 5.
    EXPECT_TRUE(std::any_of(target.calls.begin(), target.calls.end(), [](const auto& call) {
        return call.dest.x == 300 && call.dest.y == 205 && call.dest.height == 14;
    }));
    door.Open();
    Tick(oven);
    EXPECT_FALSE(door.IsClosed());
    EXPECT_EQ(door.CurrentPicture(), 0);
}

TEST_F(BakeryFixture, ADoorNeedsItsPicturesAndItsFlame) {
    struct Case {
        const char* door;
        bool read;
    };
    // Both Images and Flame must be there. The third case fails for want of a flame, not for its
    // negative time, which is accepted further down. The last shows that the element name is
    // case-sensitive.
    const Case cases[] = {
        {R"(<Door><Images><A/></Images><Flame imageID="FLAME"/></Door>)", true},
        {R"(<Door><Flame imageID="FLAME"/></Door>)", false},
        {R"(<Door><Images doorTime="-1"><A/></Images></Door>)", false},
        {R"(<door><Images/><Flame/></door>)", false},
    };
    for (const Case& c : cases) {
        TiXmlDocument document;
        OvenDoor door;
        EXPECT_EQ(door.LoadFromEquipment(ParseElement(std::string("<Oven>") + c.door + "</Oven>", document)),
                  c.read)
            << c.door;
    }
    // A negative door time keeps the one the door had; an absent one is 0.5 s.
    TiXmlDocument document;
    OvenDoor door;
    ASSERT_TRUE(door.LoadFromEquipment(ParseElement(
        R"(<Oven><Door><Images doorTime="-1"/><Flame timeToFlame="-3"/></Door></Oven>)", document)));
    // A new door has a time of 0, and that is what the negative value leaves in place; the flame's
    // negative time ends up as 0 too.
    EXPECT_FLOAT_EQ(door.GetDoorTimer().GetDuration(), 0.0f);
    EXPECT_FLOAT_EQ(door.GetFlame()->GetTimeToFlame(), 0.0f);
    // Read into the same door, so the defaults must replace the zeros of the first reading.
    ASSERT_TRUE(
        door.LoadFromEquipment(ParseElement(R"(<Oven><Door><Images/><Flame/></Door></Oven>)", document)));
    EXPECT_FLOAT_EQ(door.GetDoorTimer().GetDuration(), 0.5f);
    EXPECT_FLOAT_EQ(door.GetFlame()->GetTimeToFlame(), 2.0f);
}

TEST_F(BakeryFixture, OvenSoundsFollowTheGroupInAnyLetterCase) {
    // The whole group name is compared, so oven2 stays silent although it begins with oven.
    for (const auto& [group, sounded] :
         {std::pair{L"Oven", true}, std::pair{L"OVEN", true}, std::pair{L"oven2", false}}) {
        live.clear();
        sounds.log.clear();
        host.descriptions[L"oven"] = Description(L"oven", group, 200, 10.0f, 20.0f);
        const EquipmentRef oven = Oven();
        DoorOf(oven).Open();
        EXPECT_EQ(Played(sounds, "play:SOUND_CAKEOVENOPEN"), sounded);
    }
}

// --- Food on food trays -----------------------------------------------------------------

class CookieTray : public FakeFoodTray {
public:
    explicit CookieTray(Equipment* owner) : FakeFoodTray(owner) {}
    // Raw cookies only, so both the id and the cooked state have to reach the tray unchanged for
    // the checks below to hold.
    bool AllowsFoodId(const std::wstring& id, bool cooked) const override {
        return id == L"Cookie" && !cooked;
    }
    // The tray accepts whatever it is given and keeps it; taken reports separately whether a
    // customer had it, so the two results can be told apart.
    bool TryAcceptFood(const FoodRef& given, bool& taken) override {
        taken = given->GetId() == L"Cookie" && customerTakes;
        held = given;
        return true;
    }
    // Moving out leaves held null, so a second take finds nothing.
    FoodRef TakeFood() override { return std::move(held); }
    bool customerTakes = false;
    FoodRef held;
};

TEST_F(BakeryFixture, FoodGoesOnAndComesOffFoodTraysThroughTheTutorialGate) {
    auto grill = std::make_shared<Equipment>(L"Grill");
    grill->SetName(L"Grill");
    auto tray = std::make_shared<CookieTray>(grill.get());
    grill->AddFoodTray(tray);
    EXPECT_TRUE(grill->CanAcceptFood(L"Cookie", false));
    EXPECT_FALSE(grill->CanAcceptFood(L"Cookie", true));
    EXPECT_FALSE(grill->CanAcceptFoodItem(nullptr));
    EXPECT_FALSE(Equipment(L"Empty").CanAcceptFood(L"Cookie", false));
    // The flag makes CanAcceptFood say no even to a raw cookie. It stays set from here on, and
    // AcceptFood below still takes one.
    grill->GetFlags().compulsory = true;
    EXPECT_FALSE(grill->CanAcceptFood(L"Cookie", false));

    bool taken = false;
    // There is no tray number 5, so the call fails before any tray is asked.
    EXPECT_FALSE(grill->AcceptFood(std::make_shared<Food>(L"Cookie"), taken, 5));
    host.allowEvents = false;
    EXPECT_FALSE(grill->AcceptFood(std::make_shared<Food>(L"Cookie"), taken, 0));
    // The gate comes before the tray: a refused event must not leave the cookie lying there.
    EXPECT_EQ(tray->held, nullptr);
    host.allowEvents = true;
    tray->customerTakes = true;
    EXPECT_TRUE(grill->AcceptFood(std::make_shared<Food>(L"Cookie"), taken, 0));
    EXPECT_TRUE(taken);
    // Food given by equipment with this flag comes out cooked, although the cookie went in raw.
    grill->GetFlags().cooker = true;
    const FoodRef given = grill->GiveFood(0);
    ASSERT_NE(given, nullptr);
    EXPECT_TRUE(given->IsCooked());
    EXPECT_EQ(grill->GiveFood(0), nullptr);
    heroine.Drain();
    // Only the two calls that succeeded are announced; neither the refusals nor the take from the
    // empty tray posted anything.
    EXPECT_EQ(heroine.notifications,
              (std::vector<std::wstring>{L"equipment_grill_accepts_food", L"equipment_grill_gives_food"}));
}

} // namespace
} // namespace Kit
