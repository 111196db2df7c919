/*
 * Sends text commands to a character manager and compares what fake figures, screen and work
 * recorded. A good command queues a task, books money at once or switches a figure's state; a
 * malformed one goes to the problem sink and leaves the queue as it was. Queued tasks are carried
 * out through Update, which starts the walk for the first task and, once SetArrived has been
 * called, does the task on a later tick and turns to the next. The equipment lives in the shared
 * EquipmentManager, outside the manager under test.
 */
#include "HeroineTestSupport.h"

#include "Game/Equipment/EquipmentManager.h"
#include "libCore/OwnSession.h"

#include <gtest/gtest.h>

namespace Kit {
namespace {

using namespace HeroineTest;

// A manager with the walking heroine on node 0, the screen, the customers and
// the live equipment: equipment 1 served from node 5, equipment 2 from node 6.
class CharacterManagerTest : public ::testing::Test {
protected:
    // The figures, the work and the report sink are in place before LoadCharacter runs. Equipment
    // is given no number here: the tests count on the first one added being 1 and the second 2.
    CharacterManagerTest() {
        manager.SetFigures(figure, icon);
        manager.SetWork(&work);
        manager.SetProblemSink([this](const std::wstring& report) { reports.push_back(report); });
        manager.SetDailySpecialSource([this] { return dailySpecial; });
        EXPECT_TRUE(manager.LoadCharacter(L"mirel"));
        EquipmentManager& equipment = EquipmentManager::Instance();
        for (int node : {5, 6}) {
            auto placed = std::make_shared<Equipment>(L"Oven");
            WorkSpot spot;
            spot.nearest = {node};
            placed->SetWorkSpot(spot);
            equipment.AddEquipment(placed);
        }
        work.customers[7] = {Point(300, 200), {9}};
    }

    void Command(const std::wstring& name, const std::wstring& arguments) {
        manager.HandleCommand(name, arguments);
    }

    SessionTest::OwnSession session;
    FakeScreen screen;
    std::shared_ptr<FakeFigure> figure = std::make_shared<FakeFigure>();
    std::shared_ptr<FakeIcon> icon = std::make_shared<FakeIcon>();
    FakeWork work;
    bool dailySpecial = false;
    std::vector<std::wstring> reports;
    // Declared last and so destroyed first, while the work and the lists its callbacks refer to
    // still exist.
    CharacterManager manager;
};

TEST_F(CharacterManagerTest, EqualEquipmentTasksMergeInPlaceAndTheirOldSignGoes) {
    Command(L"mirel_command", L"equipment,get,1,0,10,10,5");
    Command(L"mirel_command", L"customer,get,7,NULL,20,20,5");
    // The merged task keeps the first place but takes the new tray, 1 for 0. Its sign at 10,10
    // goes and the new one joins at the end of the signs.
    Command(L"mirel_command", L"equipment,get,1,1,30,30,5"); // another tray, same action: replaces
    // Queue writes a task as target kind, action, id and argument: 1:1:1:1 is equipment, get,
    // number 1, tray 1, and 0 in front is a customer.
    EXPECT_EQ(Queue(manager), (std::vector<std::string>{"1:1:1:1", "0:1:7:NULL"}));
    EXPECT_EQ(screen.Signs(), (std::vector<std::string>{"20,20@6", "30,30@6"}));

    // The next three commands each fail one condition for merging: the same action, the same
    // equipment, a target that is equipment.
    Command(L"mirel_command", L"equipment,put,1,0,40,40");     // another action
    Command(L"mirel_command", L"equipment,get,2,0,50,50,5");   // another equipment
    Command(L"mirel_command", L"customer,get,7,NULL,60,60,5"); // customers never merge
    EXPECT_EQ(Queue(manager),
              (std::vector<std::string>{"1:1:1:1", "0:1:7:NULL", "1:2:1:0", "1:1:2:0", "0:1:7:NULL"}));
    EXPECT_EQ(screen.Signs(),
              (std::vector<std::string>{"20,20@6", "30,30@6", "40,40@256", "50,50@6", "60,60@6"}));
}

TEST_F(CharacterManagerTest, LeadingPointTasksThinToTheLastBeforeATargetTask) {
    Command(L"mirel_moveto", L"1,1");
    Command(L"mirel_moveto", L"2,2");
    Command(L"mirel_moveto", L"3,3");
    EXPECT_EQ(Queue(manager).size(), 3u); // points alone are not thinned
    // A task with a target makes the earlier points needless except the last, so 1,1 and 2,2 go
    // and 3,3 stays in front.
    Command(L"mirel_command", L"equipment,get,1");
    EXPECT_EQ(Queue(manager), (std::vector<std::string>{"2:14:-1::3,3", "1:1:1:"}));
    // One number is no point, so the line is reported and adds nothing.
    Command(L"mirel_moveto", L"512");
    EXPECT_EQ(Queue(manager).size(), 2u);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(CharacterManagerTest, MalformedLinesAreReportedAndLeaveTheQueue) {
    Command(L"mirel_command", L"equipment,get,1,0,10,10,5");
    const std::vector<std::string> before = Queue(manager);
    for (const wchar_t* line : {L"equipment,get", L"", L"5,earn_money,10", L"nonsense"})
        Command(L"mirel_command", line);
    EXPECT_EQ(Queue(manager), before);
    EXPECT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0],
              L"mirel_command(equipment,get): needs a target, an action and an id (or an amount, a "
              L"money word and a point)");
    EXPECT_TRUE(screen.booked.empty());
}

TEST_F(CharacterManagerTest, MoneyFormsAreBookedAtOnceWithTheirRisingTexts) {
    // The sign of the amount must suit the word: -25 with loose_money books a loss of 25, while 25
    // books nothing, and negative earnings are ignored. Money and tips are booked apart but shown
    // as one sum, so 5 and 2 rise as $7. A daily special cancels the loss, and on a closed day
    // nothing is booked.
    struct Case {
        const wchar_t* line;
        bool daily;
        bool closed;
        const char* booked; // "" nothing
        const char* text;
    };
    const Case cases[] = {
        {L"-25,loose_money,100,200", false, false, "loss 25", "-$25 at 100,200 255/1"},
        {L"-25,loose_money,100,200", true, false, "", ""},
        {L"25,loose_money,100,200", false, false, "", ""},
        {L"7,earn_tips,100,200", false, false, "tips 7", "$7 at 100,200 255/1"},
        {L"5,earn_money_plus_tips,10,20,2", false, false, "money 5 tips 2", "$7 at 10,20 255/1"},
        {L"0,earn_money_plus_tips,10,20,2.5", false, false, "money 0 tips 2.5", "$2.5 at 10,20 255/1"},
        {L"0,earn_money_plus_tips,10,20", false, false, "", ""},
        {L"12.500000,earn_money,1,2", false, false, "money 12.5", "$12.5 at 1,2 255/1"},
        {L"0.1,earn_money,1,2", false, false, "money 0.1", "$0.1 at 1,2 255/1"},
        {L"1e7,earn_money,1,2", false, false, "money 1e+07", "$10000000 at 1,2 255/1"},
        {L"-3,earn_money,1,2", false, false, "", ""},
        {L"-3,earn_tips,1,2", false, false, "", ""},
        {L"12,earn_money,1,2", false, true, "", ""}, // the day is over
        {L"-12,loose_money,1,2", false, true, "", ""},
    };
    for (const Case& c : cases) {
        dailySpecial = c.daily;
        screen.closed = c.closed;
        // Cleared for each case, since an expected empty text stands for no record at all.
        screen.booked.clear();
        screen.texts.clear();
        Command(L"mirel_command", c.line);
        EXPECT_EQ(screen.booked, *c.booked ? std::vector<std::string>{c.booked} : std::vector<std::string>{})
            << Narrow(c.line);
        EXPECT_EQ(screen.texts, *c.text ? std::vector<std::string>{c.text} : std::vector<std::string>{})
            << Narrow(c.line);
    }
    EXPECT_TRUE(manager.GetTasks().empty()); // never queued
}

TEST_F(CharacterManagerTest, TheHeadTaskIsWalkedToAndDoneOnTheTickAfterArriving) {
    Command(L"mirel_command", L"equipment,get,1,0,10,10,5");
    Command(L"mirel_command", L"equipment,get,2,0,10,10,5");
    manager.Update();
    EXPECT_EQ(figure->log.back(), "walk node 5");
    EXPECT_TRUE(manager.IsWalking());
    manager.Update(); // still walking: nothing
    EXPECT_TRUE(work.done.empty());

    // The fake figure does not move by itself, so the test sets both the arrival and the node.
    manager.SetArrived();
    figure->node = 5;
    manager.Update(); // done, popped, the next walk starts in the same tick
    EXPECT_EQ(work.done, std::vector<std::string>{"equipment 1 0"});
    EXPECT_EQ(figure->log.back(), "walk node 6");
    EXPECT_EQ(Queue(manager), std::vector<std::string>{"1:1:2:0"});
    // The finished task took its sign along; both were at 10,10, so one remains.
    EXPECT_EQ(screen.Signs(), std::vector<std::string>{"10,10@6"});
}

TEST_F(CharacterManagerTest, StandingOnATargetNodeDoesTheTaskNextTickWithoutWalking) {
    // Node 9 is where customer 7 is served. The first tick only notes the arrival and the second
    // does the task, so even a target at hand takes two ticks.
    figure->node = 9;
    Command(L"mirel_command", L"customer,want_menu,7,NULL");
    manager.Update();
    EXPECT_TRUE(manager.HasArrived());
    EXPECT_FALSE(manager.IsWalking());
    manager.Update();
    EXPECT_EQ(work.done, std::vector<std::string>{"customer 7"});
    EXPECT_EQ(figure->log, std::vector<std::string>{"stand"});
}

TEST_F(CharacterManagerTest, GoneAndUnreachableTargetsAreDropped) {
    Command(L"mirel_command", L"customer,get,8,NULL"); // no such customer
    Command(L"mirel_command", L"equipment,get,9");     // no such equipment
    Command(L"mirel_command", L"equipment,put,-1");
    manager.Update();
    manager.Update();
    manager.Update();
    EXPECT_TRUE(manager.GetTasks().empty());
    EXPECT_EQ(figure->log, std::vector<std::string>{"stand"}); // she never moved

    // No walk to the node nor to the point: dropped, unless she stands next to it.
    figure->walkToNodes = figure->walkToPoints = false;
    Command(L"mirel_command", L"equipment,get,1");
    manager.Update();
    EXPECT_TRUE(manager.GetTasks().empty());
    // She stands on node 0; with that node near the target the same command counts as an arrival
    // instead of being dropped.
    figure->nodeNear = 0;
    Command(L"mirel_command", L"equipment,get,1");
    manager.Update();
    EXPECT_TRUE(manager.HasArrived());
    manager.Update();
    EXPECT_EQ(work.done, std::vector<std::string>{"equipment 1 "});

    // A walk to the node that does not start falls back to the point.
    figure->walkToPoints = true;
    // Walks to nodes still fail, so the customer's own point (300, 200) is used.
    Command(L"mirel_command", L"customer,get,7,NULL");
    manager.Update();
    EXPECT_EQ(figure->log.back(), "walk point 300,200");
}

TEST_F(CharacterManagerTest, ATaskOfNoKindDoesNotHoldUpTheTasksBehindIt) {
    Command(L"mirel_command", L"shelf,get,1");
    Command(L"mirel_command", L"equipment,get,2");
    // One tick drops the shelf and starts the walk for the task behind it.
    manager.Update();
    EXPECT_EQ(Queue(manager), std::vector<std::string>{"1:1:2:"});
    EXPECT_EQ(figure->log.back(), "walk node 6");
}

TEST_F(CharacterManagerTest, PointWalksIdleAndUnreachablePointsGo) {
    Command(L"mirel_moveto", L"512,400");
    manager.Update();
    EXPECT_EQ(figure->log, (std::vector<std::string>{"stand", "walk point 512,400", "idle"}));
    // Arriving at a point ends its task without any work being done.
    manager.SetArrived();
    manager.Update();
    EXPECT_TRUE(manager.GetTasks().empty());
    EXPECT_TRUE(work.done.empty());

    figure->walkToPoints = false;
    Command(L"mirel_moveto", L"1,1");
    manager.Update();
    EXPECT_TRUE(manager.GetTasks().empty());
}

TEST_F(CharacterManagerTest, TheIconObeysOnlyWhileItIsTheActiveFigure) {
    Command(L"icon_state", L"Happy");
    EXPECT_TRUE(icon->states.empty());
    ASSERT_TRUE(manager.LoadIconCharacter(L"portrait"));
    EXPECT_EQ(manager.GetMode(), CharacterManager::PortraitIcon);
    // An empty state is ignored, and a named one reaches the icon in lower case.
    Command(L"icon_state", L"");
    Command(L"icon_state", L"Angry");
    EXPECT_EQ(icon->states, std::vector<std::string>{"angry"});

    Command(L"mirel_command", L"equipment,get,1"); // a task wakes the walking heroine
    EXPECT_EQ(manager.GetMode(), CharacterManager::WalkingHeroine);
    Command(L"icon_state", L"Happy");
    EXPECT_EQ(icon->states, std::vector<std::string>{"angry"});

    // A figure that does not load changes neither mode nor queue.
    EXPECT_FALSE(manager.LoadIconCharacter(L"missing"));
    // A failed load must come back before mode and queue are touched, or the waiting task would be
    // lost.
    EXPECT_FALSE(manager.LoadCharacter(L"noanimations"));
    EXPECT_EQ(manager.GetMode(), CharacterManager::WalkingHeroine);
    EXPECT_EQ(manager.GetTasks().size(), 1u);

    manager.UnloadCharacters();
    EXPECT_EQ(manager.GetMode(), CharacterManager::NoFigure);
    EXPECT_TRUE(manager.GetTasks().empty());
    EXPECT_TRUE(screen.shown.empty());
}

TEST_F(CharacterManagerTest, TheTutorialGateAsksTheRunningTutorial) {
    const EquipmentRef froster = std::make_shared<Equipment>(L"Froster");
    manager.SetTutorialFroster(froster);
    screen.tutorial = true;
    screen.accepts = false;
    // The running tutorial decides, and while it runs the froster is kept even after a refusal.
    EXPECT_FALSE(manager.CheckTutorialEvent(L"customer_give_menu"));
    EXPECT_EQ(manager.GetTutorialFroster(), froster);
    screen.accepts = true;
    EXPECT_TRUE(manager.CheckTutorialEvent(L"customer_give_menu"));
    EXPECT_EQ(screen.asked, (std::vector<std::string>{"customer_give_menu", "customer_give_menu"}));

    screen.tutorial = false;
    // With no tutorial running the event passes and the stored froster is let go.
    EXPECT_TRUE(manager.CheckTutorialEvent(L"customer_give_menu"));
    EXPECT_EQ(manager.GetTutorialFroster(), nullptr);
    // Having no screen at all also lets the event pass.
    SetHeroineScreen(nullptr);
    EXPECT_TRUE(manager.CheckTutorialEvent(L"customer_give_menu"));
}

TEST_F(CharacterManagerTest, SpecialDecorationsAreReadFromTheDataFolderOnly) {
    std::vector<std::wstring> read;
    manager.SetDecorationLoader([&read](const std::wstring& path) {
        read.push_back(path);
        return true;
    });
    // An empty argument stands for the default path. A path that climbs out with .. or starts at
    // the root does not reach the loader and is reported instead.
    Command(L"load_special_decorations", L"");
    Command(L"load_special_decorations", L"Data/Mine.xml");
    Command(L"load_special_decorations", L"../secret.xml");
    Command(L"load_special_decorations", L"/etc/passwd");
    EXPECT_EQ(read, (std::vector<std::wstring>{CharacterManager::kDefaultDecorations, L"Data/Mine.xml"}));
    EXPECT_EQ(reports.size(), 2u);
}

} // namespace
} // namespace Kit
