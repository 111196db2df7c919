#include "Game/Screens/PowerUps/ComboMeters.h"

#include "PowerUpTestSupport.h"
#include "libCore/CommandListener.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace Kit {
namespace {

using namespace SceneTest;
using namespace PowerUpTest;
using Commands = std::vector<std::wstring>;

const std::string kPizzaActions =
    R"xml(<Action id="ACTION_MONEY_TAKEN"/><Action id="ACTION_MENUS_GIVEN"/>)xml";

// The money commands run at once, and the hints posted.
class ComboTest : public ::testing::Test {
protected:
    ComboTest() : commands({L"mirel_command", L"activate_tutorial", L"combo_began"}) {}

    // Runs the actions (each n times in a row) as served_plus reports.
    static void Serve(ProgressMeter& meter, const wchar_t* action, int times) {
        for (int i = 0; i < times; ++i)
            meter.OnAction(action);
    }

    LogoMaker logos;
    PostedCommands commands;
    RecordingSounds sounds;
};

// Each completed chain pays step 0's money at the meter; the fifth fills the bar,
// which pays step 1's money first and empties.
TEST_F(ComboTest, ComboChainPaysPerChainAndABonusForAFullBar) {
    ComboChain meter;
    ASSERT_TRUE(LoadFromText(
        meter, PowerUpFile(R"(x="600" y="40" points_to_start="5" actions_amount="2")", kPizzaActions + R"xml(
        <Progress step_index="0" denomination="10"/><Progress step_index="1" denomination="100"/>
        <Command cmd="combo_began"/><Sound start="SOUND_COMBO" step1="SOUND_CHAIN1"/>)xml")));
    Serve(meter, L"ACTION_MONEY_TAKEN", 2);
    EXPECT_EQ(commands.Take(), (Commands{L"mirel_command(10,earn_money,600,40)",
                                         L"activate_tutorial(TutorialFirstTimeComboChain)"}));
    meter.Update();
    EXPECT_EQ(sounds.log, std::vector<std::string>{"play:SOUND_CHAIN1"});
    Serve(meter, L"ACTION_MENUS_GIVEN", 6);
    EXPECT_EQ(meter.GetCharge(), 4);
    commands.Take();
    Serve(meter, L"ACTION_MONEY_TAKEN", 2);
    EXPECT_EQ(commands.Take(),
              (Commands{L"mirel_command(100,earn_money,600,40)", L"mirel_command(10,earn_money,600,40)",
                        L"combo_began()", L"activate_tutorial(TutorialFirstTimeComboChain)"}));
    EXPECT_EQ(meter.GetCharge(), 0);
    EXPECT_EQ(meter.GetStep(), 0);
    EXPECT_FALSE(meter.IsWorking());
    EXPECT_TRUE(meter.IsFadingOut());
    EXPECT_EQ(logos.made.at(0)->starts, std::vector<Point>{Point(0, -150)});
}

TEST_F(ComboTest, ComboChainWithoutStepZeroPaysTheSmallestStep) {
    ComboChain meter;
    ASSERT_TRUE(
        LoadFromText(meter, PowerUpFile(R"(points_to_start="2" actions_amount="1")",
                                        kPizzaActions + R"(<Progress step_index="5" denomination="7"/>)")));
    Serve(meter, L"ACTION_MONEY_TAKEN", 2);
    // Money is paid at once; the hints wait for the command queue.
    EXPECT_EQ(commands.Take(),
              (Commands{L"mirel_command(7,earn_money,0,0)", L"mirel_command(7,earn_money,0,0)",
                        L"mirel_command(7,earn_money,0,0)", L"activate_tutorial(TutorialFirstTimeComboChain)",
                        L"activate_tutorial(TutorialFirstTimeComboChain)"}));
}

TEST_F(ComboTest, ChainComboPaysEveryChainWithoutABar) {
    ChainCombo meter;
    ASSERT_TRUE(
        LoadFromText(meter, PowerUpFile(R"(actions_amount="3")",
                                        kPizzaActions + R"(<Progress step_index="0" denomination="25"/>)")));
    Serve(meter, L"ACTION_MONEY_TAKEN", 6);
    EXPECT_EQ(commands.Take(),
              (Commands{L"mirel_command(25,earn_money,400,400)", L"mirel_command(25,earn_money,400,400)",
                        L"activate_tutorial(TutorialFirstTimeComboMeter)",
                        L"activate_tutorial(TutorialFirstTimeComboMeter)"}));
    EXPECT_EQ(meter.GetCharge(), 0);
    EXPECT_EQ(meter.GetAlpha(), 0);
    // The logo starts only while it is not showing.
    EXPECT_EQ(logos.made.at(0)->starts.size(), 1u);
}

// Three counted actions within two seconds of the first pay step 0's money;
// when the window runs out first, the count starts again.
TEST_F(ComboTest, ComboTimingPaysActionsWithinItsWindow) {
    ComboTiming meter;
    ASSERT_TRUE(
        LoadFromText(meter, PowerUpFile(R"(actions_amount="3" time_limit="2")",
                                        kPizzaActions + R"(<Progress step_index="0" denomination="40"/>)")));
    // Different actions do not break the count.
    meter.OnAction(L"ACTION_MONEY_TAKEN");
    Ticks(meter, 150);
    meter.OnAction(L"ACTION_MENUS_GIVEN");
    Ticks(meter, 49);
    meter.OnAction(L"ACTION_MONEY_TAKEN");
    EXPECT_EQ(commands.Take(), (Commands{L"mirel_command(40,earn_money,-400,-400)",
                                         L"activate_tutorial(TutorialFirstTimeComboTiming)"}));
    EXPECT_EQ(meter.GetStep(), 0);
    EXPECT_FALSE(meter.GetWindow().IsRunning());

    // The window's 0.01 s steps add up in single precision: it closes on the
    // update their sum reaches 2 s.
    int windowUpdates = 0;
    for (float sum = 0; sum < 2.0f; sum += 0.01f)
        ++windowUpdates;
    meter.OnAction(L"ACTION_MONEY_TAKEN");
    meter.OnAction(L"ACTION_MONEY_TAKEN");
    EXPECT_EQ(meter.GetStep(), 2);
    Ticks(meter, windowUpdates - 1);
    EXPECT_EQ(meter.GetStep(), 2);
    meter.Update();
    EXPECT_EQ(meter.GetStep(), 0);
    meter.OnAction(L"ACTION_MONEY_TAKEN");
    EXPECT_EQ(meter.GetStep(), 1);
    EXPECT_TRUE(commands.Take().empty());
}

TEST_F(ComboTest, ComboTimingWithoutStepZeroPaysNothing) {
    ComboTiming meter;
    ASSERT_TRUE(
        LoadFromText(meter, PowerUpFile(R"(actions_amount="2" time_limit="2")",
                                        kPizzaActions + R"(<Progress step_index="1" denomination="40"/>)")));
    meter.OnAction(L"ACTION_MONEY_TAKEN");
    meter.OnAction(L"ACTION_MONEY_TAKEN");
    EXPECT_EQ(commands.Take(), Commands{L"activate_tutorial(TutorialFirstTimeComboTiming)"});
}

// The pizza shop's sample chain: three of the same service pay at the meter, the
// bin breaks a run, and the fourth chain fills the bar for the bonus.
TEST_F(ComboTest, ThePizzaShopsSampleChain) {
    std::ifstream in(std::string(KIT_SOURCE_DIR) +
                     "/Data/Resources/PowerUps/Config_ComboChainBonus_PizzaShop.xml");
    std::stringstream text;
    text << in.rdbuf();
    ComboChain meter;
    ASSERT_TRUE(LoadFromText(meter, text.str()));
    const Commands chain{L"mirel_command(5,earn_money,566,14)",
                         L"activate_tutorial(TutorialFirstTimeComboChain)"};
    Serve(meter, L"ACTION_MONEY_TAKEN", 3);
    EXPECT_EQ(commands.Take(), chain);
    // The bin breaks a run of menus, an order the next one; taking food counts for
    // no chain and breaks none.
    Serve(meter, L"ACTION_MENUS_GIVEN", 2);
    Serve(meter, L"ACTION_USE_TRASH", 1);
    Serve(meter, L"ACTION_MENUS_GIVEN", 2);
    Serve(meter, L"ACTION_ORDER_GIVEN", 1);
    Serve(meter, L"ACTION_FOOD_TAKEN", 5);
    EXPECT_TRUE(commands.Take().empty());
    EXPECT_EQ(meter.GetCharge(), 1);
    Serve(meter, L"ACTION_ORDER_GIVEN", 2);
    EXPECT_EQ(commands.Take(), chain);
    Serve(meter, L"ACTION_MENUS_GIVEN", 3);
    EXPECT_EQ(meter.GetCharge(), 3);
    commands.Take();
    Serve(meter, L"ACTION_MONEY_TAKEN", 3);
    EXPECT_EQ(commands.Take(), (Commands{L"mirel_command(30,earn_money,566,14)", chain[0], chain[1]}));
    EXPECT_EQ(meter.GetCharge(), 0);
}

// The boutique's sample speed bonus: three orders handed over within twelve
// seconds of the first pay 15 at once; other services do not count, and a window
// that runs out starts the count again.
TEST_F(ComboTest, TheBoutiquesSampleSpeedBonus) {
    std::ifstream in(std::string(KIT_SOURCE_DIR) +
                     "/Data/Resources/PowerUps/Config_SpeedBonus_FashionShop.xml");
    std::stringstream text;
    text << in.rdbuf();
    struct Served {
        int ticksBefore;
        const wchar_t* action;
    };
    struct Case {
        const char* name;
        std::vector<Served> served;
        int bonuses;
        int stepAfter;
    };
    const Case cases[] = {
        {"three orders at once",
         {{0, L"ACTION_ORDER_GIVEN"}, {0, L"ACTION_ORDER_GIVEN"}, {0, L"ACTION_ORDER_GIVEN"}},
         1,
         0},
        {"the third just inside twelve seconds",
         {{0, L"ACTION_ORDER_GIVEN"}, {600, L"ACTION_ORDER_GIVEN"}, {590, L"ACTION_ORDER_GIVEN"}},
         1,
         0},
        {"the third after twelve seconds begins anew",
         {{0, L"ACTION_ORDER_GIVEN"}, {600, L"ACTION_ORDER_GIVEN"}, {610, L"ACTION_ORDER_GIVEN"}},
         0,
         1},
        {"menus and money do not count",
         {{0, L"ACTION_ORDER_GIVEN"},
          {0, L"ACTION_MENUS_GIVEN"},
          {0, L"ACTION_MONEY_TAKEN"},
          {0, L"ACTION_ORDER_GIVEN"}},
         0,
         2},
        {"six orders at once pay twice",
         {{0, L"ACTION_ORDER_GIVEN"},
          {0, L"ACTION_ORDER_GIVEN"},
          {0, L"ACTION_ORDER_GIVEN"},
          {0, L"ACTION_ORDER_GIVEN"},
          {0, L"ACTION_ORDER_GIVEN"},
          {0, L"ACTION_ORDER_GIVEN"}},
         2,
         0},
    };
    for (const Case& c : cases) {
        ComboTiming meter;
        ASSERT_TRUE(LoadFromText(meter, text.str()));
        commands.Take();
        for (const Served& served : c.served) {
            Ticks(meter, served.ticksBefore);
            meter.OnAction(served.action);
        }
        int bonuses = 0;
        for (const std::wstring& command : commands.Take())
            bonuses += command == L"mirel_command(15,earn_money,-400,-400)";
        EXPECT_EQ(bonuses, c.bonuses) << c.name;
        EXPECT_EQ(meter.GetStep(), c.stepAfter) << c.name;
    }
}

} // namespace
} // namespace Kit
