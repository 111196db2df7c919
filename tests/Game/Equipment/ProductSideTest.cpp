/*
 * Checks how an equipment in product mode takes, gives and makes products on its two trays, with
 * fakes standing in for the trays, the door and the rules. The fixture shares its tray and door
 * pointers with the equipment, so a test sets their state, calls the equipment, then reads the
 * logs of the fakes and the posted commands. Build makes a new equipment and new trays on each
 * call, but a Build without a door leaves the old door pointer in place. Loops that mix cases with
 * and without a door therefore reset it at the end of each round.
 */
#include "EquipmentTestSupport.h"

#include "Framework/Util/StringUtil.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace Kit {
namespace {

using namespace EquipmentTest;

// An equipment of a group with product trays 0 and 1 and, when asked, a door.
class ProductSide : public ::testing::Test {
protected:
    // The two work times differ (3 normal, 8 broken) so that a make time read back from a tray
    // shows which one was used and whether it was halved.
    void Build(const std::wstring& group, bool withDoor, bool flowerDoor = false) {
        equipment = std::make_shared<Equipment>(L"Station");
        equipment->SetName(group);
        equipment->SetProductMode(true);
        equipment->SetProductType(L"cake");
        equipment->SetWorkTime(3.0f);
        equipment->SetBrokenWorkTime(8.0f);
        for (int index : {0, 1}) {
            // The tray gets a plain pointer to its equipment, so a tray kept past the next Build
            // must not be used to reach its owner.
            trays[index] = std::make_shared<FakeProductTray>(equipment.get(), index);
            equipment->AddProductTray(trays[index]);
        }
        if (withDoor) {
            TiXmlDocument document;
            // The builder stores the door in the fixture before handing it out, which gives the
            // test and the equipment the same object. It captures this, so it must not run once
            // the fixture is gone.
            TheEquipmentBuilders().door = [this, flowerDoor](TPSEquipment*) {
                door = std::make_shared<FakeDoor>(flowerDoor);
                return door;
            };
            // Both door elements lead to the same builder; whether the door acts as a flower door
            // comes from the captured flag.
            TheEquipmentBuilders().flowermateDoor = TheEquipmentBuilders().door;
            equipment->LoadDoor(
                ParseElement(flowerDoor ? "<E><FlowermateDoor/></E>" : "<E><Door/></E>", document));
        }
    }

    static ProductRef Cake() {
        return std::make_shared<TypedProduct>(L"cake", std::vector<std::wstring>{L"sponge"});
    }

    FakeHost host;
    FakeRules rules;
    FakeBuilders builders;
    SceneTest::PostedCommands posted{L"tutorial_notify"};
    EquipmentRef equipment;
    std::shared_ptr<FakeProductTray> trays[2];
    std::shared_ptr<FakeDoor> door;
};

TEST_F(ProductSide, PuttingAProductDownFollowsTheDoorAndTrayRules) {
    struct Case {
        const char* name;
        const wchar_t* group;
        bool door;
        bool working;
        bool trayHasProduct;
        bool doorClosed;
        ProductRef product;
        bool accepted;
    };
    // Both spellings of the component count as flowers. The ribbon in the second product is what
    // bars it from an occupied tray, while an empty tray still takes it.
    const ProductRef flowers =
        std::make_shared<TypedProduct>(L"flower", std::vector<std::wstring>{L"flower", L"Flower"});
    const ProductRef mixedFlowers =
        std::make_shared<TypedProduct>(L"flower", std::vector<std::wstring>{L"flower", L"ribbon"});
    // A working tray refuses on a mixer, but an oven with its door open takes a product while
    // working, provided the tray is empty. The row with a capital O has no door and is accepted as
    // well. The types Treat and drink are refused even by an idle, empty tray.
    const Case cases[] = {
        {"idle tray", L"mixer", false, false, false, false, Cake(), true},
        {"working tray, no door", L"mixer", false, true, false, false, Cake(), false},
        {"working oven, empty tray, door open", L"oven", true, true, false, false, Cake(), true},
        {"working oven, tray holds a product", L"oven", true, true, true, false, Cake(), false},
        {"working oven, door closed", L"oven", true, true, false, true, Cake(), false},
        {"working Oven without its door", L"Oven", false, true, false, false, Cake(), true},
        {"a treat", L"mixer", false, false, false, false,
         std::make_shared<TypedProduct>(L"Treat", std::vector<std::wstring>{}), false},
        {"a drink", L"mixer", false, false, false, false,
         std::make_shared<TypedProduct>(L"drink", std::vector<std::wstring>{}), false},
        {"a plain product", L"mixer", false, false, false, false, std::make_shared<Product>(), true},
        {"flowers onto flowers", L"flowermate", false, false, true, false, flowers, true},
        {"mixed flowers onto flowers", L"flowermate", false, false, true, false, mixedFlowers, false},
        {"mixed flowers onto an empty tray", L"flowermate", false, false, false, false, mixedFlowers, true},
    };
    for (const Case& c : cases) {
        Build(c.group, c.door);
        trays[0]->working = c.working;
        // The tray holds a cake in the flower rows too, so the answer there turns on the
        // components of the incoming product and not on what already lies on the tray.
        if (c.trayHasProduct)
            trays[0]->product = Cake();
        if (door)
            door->closed = c.doorClosed;
        // Drops whatever building posted, so that the check below sees the commands of
        // AcceptProduct alone.
        posted.Take();
        EXPECT_EQ(equipment->AcceptProduct(c.product, 0), c.accepted) << c.name;
        // Compares pointers: an accepted product is the very object on the tray, and a refused one
        // must not have replaced what was there.
        EXPECT_EQ(trays[0]->product == c.product, c.accepted) << c.name;
        // The group goes into the command in lower case, so the group Oven is reported as
        // equipment_oven_accepts_product.
        const std::vector<std::wstring> expected{L"tutorial_notify(equipment_" + LowerCaseCopyW(c.group) +
                                                 L"_accepts_product)"};
        EXPECT_EQ(posted.Take(), c.accepted ? expected : std::vector<std::wstring>{}) << c.name;
        // Without this, the next case without a door would find the old one still set and the test
        // on door above would pass for a door its equipment does not have.
        door.reset();
    }
}

// The host is asked before the tray. Its veto must leave the tray untouched, and neither a veto, a
// refusing tray nor a missing index may post a notification.
TEST_F(ProductSide, ATutorialOrATrayCanRefuseTheProduct) {
    Build(L"Mixer", false);
    host.allowEvents = false;
    EXPECT_FALSE(equipment->AcceptProduct(Cake(), 0));
    EXPECT_EQ(host.events, std::vector<std::wstring>{L"equipment_mixer_accepts_product"});
    // The empty log shows that the refusal came before the tray was called at all.
    EXPECT_TRUE(trays[0]->log.empty());
    host.allowEvents = true;
    trays[0]->refusePut = true;
    EXPECT_FALSE(equipment->AcceptProduct(Cake(), 0));
    EXPECT_FALSE(equipment->AcceptProduct(Cake(), 5)); // no such tray
    EXPECT_TRUE(posted.Take().empty());
}

// CanGiveProduct and GiveProduct must agree and must drive the door in the same way. Asking is
// therefore not free of effects: it can reschedule and close the door, though it leaves the
// product on the tray.
TEST_F(ProductSide, GivingAProductAsksTheDoorFirst) {
    struct Case {
        const char* name;
        bool door;
        bool flowerDoor;
        bool reschedules;
        bool doorClosed;
        bool working;
        bool hasProduct;
        bool given;
        std::vector<std::string> doorLog;
    };
    // An idle tray answers yes even when empty, and GiveProduct then returns null. A working oven
    // closes its door before it turns out that there is no product. A flower door is asked to
    // reschedule first, and if it cannot, it is not closed.
    const Case cases[] = {
        {"idle tray, no door", false, false, true, false, false, true, true, {}},
        {"idle empty tray answers yes, gives nothing", false, false, true, false, false, false, true, {}},
        {"working, no door", false, false, true, false, true, true, false, {}},
        {"door closed", true, false, true, true, false, true, false, {}},
        {"working oven, door open", true, false, true, false, true, true, true, {"close"}},
        {"working oven without product", true, false, true, false, true, false, false, {"close"}},
        {"flower door in time", true, true, true, false, true, true, true, {"reschedule", "close"}},
        {"flower door too late", true, true, false, false, true, true, false, {"reschedule"}},
    };
    for (const Case& c : cases) {
        // The equipment is rebuilt for each of the two calls because the first one already writes
        // to the door's log.
        for (bool test : {true, false}) {
            Build(L"oven", c.door, c.flowerDoor);
            trays[0]->working = c.working;
            const ProductRef cake = c.hasProduct ? Cake() : nullptr;
            trays[0]->product = cake;
            if (door) {
                door->closed = c.doorClosed;
                door->reschedules = c.reschedules;
            }
            if (test) {
                EXPECT_EQ(equipment->CanGiveProduct(0), c.given) << c.name;
                EXPECT_EQ(trays[0]->product, cake) << c.name; // the test leaves it
            } else {
                const ProductRef given = equipment->GiveProduct(0);
                // For the idle empty tray cake is null, so this expects null although the case
                // counts as given.
                EXPECT_EQ(given, c.given ? cake : nullptr) << c.name;
            }
            EXPECT_EQ(door ? door->log : std::vector<std::string>{}, c.doorLog) << c.name;
            door.reset();
        }
    }
    // An index with no tray gives null or false instead of failing.
    Build(L"oven", false);
    EXPECT_EQ(equipment->GiveProduct(7), nullptr);
    EXPECT_FALSE(equipment->CanGiveProduct(7));
}

// The working tray keeps its product. The second call finds nothing, which shows that the first
// one emptied the idle tray.
TEST_F(ProductSide, IdleProductsAreTakenFromTraysThatDoNotWork) {
    Build(L"displaystand", false);
    const ProductRef first = Cake();
    trays[0]->product = first;
    trays[1]->product = Cake();
    trays[1]->working = true;
    EXPECT_EQ(equipment->TakeIdleProducts(), std::vector<ProductRef>{first});
    EXPECT_NE(trays[1]->product, nullptr);
    EXPECT_TRUE(equipment->TakeIdleProducts().empty());
}

// A click on the piece off its trays names them nearest first; the heroine works
// where it suits what she carries when she comes.
TEST_F(ProductSide, AClickOffTheTraysLetsTheHeroinePickTheTrayThatSuits) {
    Build(L"coolingrack", false);
    equipment->SetPosition(100, 100, false);
    trays[0]->SetRect(Rect(0, 0, 10, 10));
    trays[1]->SetRect(Rect(30, 0, 10, 10));
    // Tray rectangles are relative to the equipment at (100, 100), so tray 0 spans x 100 to 110
    // and tray 1 spans 130 to 140. The point 135 lies on tray 1; the point 90 is 10 away from tray
    // 0 and 40 from tray 1.
    EXPECT_EQ(equipment->TraysByNearness(135, 104), (std::vector<int>{1, 0}));
    EXPECT_EQ(equipment->TraysByNearness(90, 104), (std::vector<int>{0, 1}));
    const std::wstring choice = Equipment::TrayChoice({1, 0});
    EXPECT_EQ(choice, L"1/0");
    EXPECT_TRUE(Equipment::IsTrayChoice(choice));
    EXPECT_FALSE(Equipment::IsTrayChoice(Equipment::TrayChoice({1}))); // as a click on tray 1
    struct Case {
        const wchar_t* choice;
        bool product0, product1, working0, carrying;
        int tray;
    } cases[] = {
        {L"1/0", false, false, false, true, 1},   // both free: the nearest
        {L"1/0", false, true, false, true, 0},    // the nearest is taken: the free one
        {L"1/0", true, true, false, true, 1},     // none free: the nearest
        {L"1/0", false, true, true, true, 1},     // the free one works: the nearest
        {L"1/0", true, false, false, false, 0},   // empty-handed: the one with a product
        {L"1/0", false, false, false, false, 1},  // nothing to take: the nearest
        {L"7/x/0", false, false, false, true, 0}, // what names no tray is passed over
        {L"7/", false, false, false, true, -1},
    };
    // The same equipment serves all rows, so each round sets both products and the working flag of
    // tray 0 anew.
    for (const Case& c : cases) {
        trays[0]->product = c.product0 ? Cake() : nullptr;
        trays[1]->product = c.product1 ? Cake() : nullptr;
        trays[0]->working = c.working0;
        EXPECT_EQ(equipment->ChooseTray(c.choice, c.carrying), c.tray)
            << FakeProductTray::Narrow(c.choice) << " " << c.product0 << c.product1 << c.working0
            << c.carrying;
    }
}

TEST_F(ProductSide, StartingARecipeStartsTrayBarsAndDoor) {
    EquipmentImages images;
    Build(L"mixer", false);
    TiXmlDocument document;
    // The product type is cake, so starting a recipe must run the first bar and leave the bread
    // bar still.
    equipment->LoadStatusbars(ParseElement(R"(<E><Statusbars><Statusbar imageID="BAR4" productName="cake"/>
                         <Statusbar imageID="BAR4" productName="bread"/></Statusbars></E>)",
                                           document));
    equipment->SetSelectedRecipeIndex(2);
    // The qualified name calls the TPSEquipment version directly, without virtual dispatch.
    EXPECT_TRUE(equipment->TPSEquipment::SelectRecipe(L"Sponge"));
    EXPECT_FLOAT_EQ(trays[0]->makeTime, 1.5f); // half the work time
    EXPECT_EQ(rules.asked, std::vector<std::wstring>{L"cake/Sponge/product"});
    EXPECT_EQ(trays[0]->log, std::vector<std::string>{"start cake Sponge 2"});
    EXPECT_TRUE(equipment->GetStatusbars()[0]->IsRunning());
    EXPECT_FALSE(equipment->GetStatusbars()[1]->IsRunning());
    // A working tray 0, a missing one, and a component the rules refuse: nothing.
    EXPECT_FALSE(equipment->SelectRecipe(L"Sponge"));
    // A fresh build gives an idle tray, so that the refusal by the rules is the sole reason left
    // for the failure.
    Build(L"mixer", false);
    rules.allowAdding = false;
    EXPECT_FALSE(equipment->SelectRecipe(L"Sponge"));
    EXPECT_TRUE(trays[0]->log.empty());
    Equipment bare(L"Bare");
    EXPECT_FALSE(bare.SelectRecipe(L"Sponge"));
}

TEST_F(ProductSide, DoorsTimeTheTraysAndTheRushFinishesAtOnce) {
    Build(L"oven", true);
    equipment->SetBroken(true);
    EXPECT_TRUE(equipment->SelectRecipe(L"Sponge"));
    EXPECT_TRUE(rules.asked.empty()); // an oven takes what its door holds
    EXPECT_EQ(door->log, std::vector<std::string>{"start"});
    EXPECT_FLOAT_EQ(trays[0]->makeTime, -1); // the door sets the oven's make time

    Build(L"flowermate", true, true);
    equipment->SetBroken(true);
    EXPECT_TRUE(equipment->SelectRecipe(L"Roses"));
    // Neither halved to 1.5 as on the mixer nor raised to the broken time of 8.
    EXPECT_FLOAT_EQ(trays[0]->makeTime, 3.0f); // the normal work time, also while broken

    Build(L"mixer", false);
    equipment->SetActive(true);
    // Switching the rush on already logs an entry on the tray, as the next test shows. Clearing it
    // leaves the start followed by the quick finish.
    trays[0]->log.clear();
    EXPECT_TRUE(equipment->SelectRecipe(L"Sponge"));
    EXPECT_EQ(trays[0]->log, (std::vector<std::string>{"start cake Sponge 0", "finish soon"}));
}

// The exempt groups are matched by exact case: trash stays out of the rush, while Trash takes
// part. For exempt groups the switch stays off and neither tray nor door is called.
TEST_F(ProductSide, TheRushSwitchCompletesWorkExceptOnStandsTrashAndTelevisions) {
    for (const auto& [group, switches] :
         {std::pair{L"oven", true}, std::pair{L"tv", false}, std::pair{L"displaystand", false},
          std::pair{L"trash", false}, std::pair{L"Trash", true}}) {
        Build(group, true);
        equipment->SetActive(true);
        EXPECT_EQ(equipment->IsActive(), switches) << std::string(group, group + wcslen(group));
        EXPECT_EQ(trays[0]->log,
                  switches ? std::vector<std::string>{"complete"} : std::vector<std::string>{});
        EXPECT_EQ(door->log, switches ? std::vector<std::string>{"finish"} : std::vector<std::string>{});
        equipment->SetActive(false);
        EXPECT_FALSE(equipment->IsActive());
        door.reset();
    }
}

} // namespace
} // namespace Kit
