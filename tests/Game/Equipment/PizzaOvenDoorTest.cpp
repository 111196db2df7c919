/*
 * Runs a pizza oven's door and a fryer's oil animation, both built from XML text, one update at a
 * time. For the door, a pizza that completes the order of seat 0 is put on the table, which passes
 * it to the oven; further updates then close the door, bake, open it and hand the pizza over. The
 * tests judge this by the picture shown, the recorded sounds and what the fake seat received. The
 * fixture swaps in its own session, images and hosts, so its setup has to come before any
 * equipment is made.
 */
#include "EquipmentTestSupport.h"
#include "FoodServiceSupport.h"

#include "Game/Equipment/CookingOilAnimation.h"
#include "Game/Equipment/EquipmentFactory.h"
#include "Game/Equipment/EquipmentParts.h"
#include "Game/Equipment/PizzaOvenDoor.h"
#include "Game/Equipment/ShopFoodTray.h"

#include <gtest/gtest.h>

namespace Kit::EquipmentTest {
namespace {

// Counts the updates of 0.01 s needed to reach a time. It adds up in float on purpose: the
// rounding error builds up, so the count can differ by a step from seconds * 100. Zero or less
// gives 0.
int Ticks(float seconds) {
    float sum = 0;
    int steps = 0;
    while (sum < seconds) {
        sum += 0.01f;
        ++steps;
    }
    return steps;
}

bool Played(const SceneTest::RecordingSounds& sounds, const std::string& entry) {
    // Searches the whole log, so it tells that a sound was logged at some time since the test
    // began, not when or how often.
    return std::find(sounds.log.begin(), sounds.log.end(), entry) != sounds.log.end();
}

class PizzaOvenTest : public ::testing::Test {
protected:
    // The builders are saved before InstallEquipmentParts can change the shared table, and the
    // destructor puts them back, so other tests do not inherit these parts.
    PizzaOvenTest() : savedBuilders(TheEquipmentBuilders()) {
        InstallEquipmentParts();
        for (int i = 0; i < 4; ++i)
            images.images["GLASS" + std::to_string(i)] = MakeSolidSheet(1, 1, 30, 20);
        images.images["OIL"] = MakeSolidSheet(1, 3, 20, 10);
        images.images["BUBBLES"] = MakeSolidSheet(1, 3, 20, 10);
        images.images["BAKED"] = MakeSolidSheet(1, 1, 50, 40);
    }
    ~PizzaOvenTest() override { TheEquipmentBuilders() = savedBuilders; }

    EquipmentRef Make(const std::string& xml) {
        TiXmlDocument document;
        // Null when no equipment can be built from the XML. Otherwise the tests get a placed clone
        // with its pictures resolved, not the object first built. The position (100, 200) matters
        // later: an oil animation at x 3 ends up at 103.
        const EquipmentRef made = CreateEquipmentFromXml(ParseElement(xml, document), false);
        if (!made)
            return nullptr;
        EquipmentRef copy = made->Clone();
        copy->SetPosition(100, 200, true);
        copy->ResolveResources();
        return copy;
    }
    EquipmentRef Oven(const std::string& cooking, const std::string& animation,
                      const std::string& pictures = "<GLASS0/><GLASS1/><GLASS2/><GLASS3/>") {
        // The two times are pasted in as text, in seconds. The table serves seat 0 only, which is
        // why the tests fill that seat.
        return Make(
            R"(<PizzaTable><Food foodType="Dough"/><Images><Image id="PIC"/></Images><CustomerIndexes indexes="0"/>
            <FoodTrays><FoodTray width="40" height="30"/></FoodTrays>
            <POvenDoor cookingTime=")" +
            cooking + R"("><GlassPosition x="5" y="6"/><DoorBase x="1" y="2" baseImage="PIC"/>
              <Animation animationTime=")" +
            animation + "\">" + pictures + R"(</Animation><FoodTypes><pizza/></FoodTypes></POvenDoor>
            </PizzaTable>)");
    }
    static PizzaOvenDoor& DoorOf(const EquipmentRef& equipment) {
        // Needs equipment that has an oven door, since the pointer is dereferenced unchecked; a
        // door of another type makes the cast throw.
        return dynamic_cast<PizzaOvenDoor&>(*equipment->GetOvenDoor());
    }
    static FoodRef Pizza() {
        return DefinedFood(R"(<Dough><PizzaShopType readyImage="BAKED">PIZZA</PizzaShopType></Dough>)");
    }
    // The pizza put on the table completes the customer's order: into the oven.
    void PutPizza(const EquipmentRef& oven) {
        // Indexing the map also creates the seat if it is absent; with no customer there,
        // CheckFood would refuse the food. The completes flag makes it report a finished dish,
        // which sends the pizza to the oven. A failed ASSERT here leaves only this helper, not the
        // calling test.
        service.seats[0].completes = true;
        bool taken = false;
        ASSERT_TRUE(oven->AcceptFood(Pizza(), taken, 0));
        ASSERT_TRUE(taken);
    }

    // Members are built in this order and destroyed in reverse: the session must exist before the
    // kitchen, declared last, adds its Dough to the food manager.
    SessionTest::OwnSession session;
    EquipmentBuilders savedBuilders;
    EquipmentImages images;
    FakeHost host;
    SceneTest::RecordingSounds sounds;
    FakeFoodService service;
    Kitchen kitchen{{MakeFood(L"Dough")}};
};

TEST_F(PizzaOvenTest, TheDoorClosesBakesOpensAndHandsThePizzaOver) {
    const EquipmentRef oven = Oven("6", "1");
    ASSERT_TRUE(oven && oven->HasOvenDoor());
    PizzaOvenDoor& door = DoorOf(oven);
    EXPECT_EQ(0, door.CurrentPicture()) << "open";
    service.seats[0];
    PutPizza(oven);
    EXPECT_TRUE(door.IsCooking());
    EXPECT_TRUE(service.At(0).inOven);
    EXPECT_TRUE(service.At(0).taken.empty());
    EXPECT_TRUE(Played(sounds, "play:SOUND_OVEN_WORKING"));

    // Closing over a second: pictures 0, 1 and 2 a third of a second each, then 3.
    std::vector<int> shown;
    // Only changes of picture are recorded, as each one stays up for many updates. The loop bounds
    // here and below are running totals since the pizza went in, so each loop continues where the
    // last one stopped.
    for (int i = 0; i < Ticks(1.0f) + 1; ++i) {
        oven->Update();
        if (shown.empty() || shown.back() != door.CurrentPicture())
            shown.push_back(door.CurrentPicture());
    }
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), shown);
    EXPECT_TRUE(Played(sounds, "play:SOUND_OVEN_CLOSED"));
    EXPECT_FALSE(Played(sounds, "play:SOUND_OVEN_OPEN"));

    // It opens a second before the end; the ready picture shows on the tray.
    for (int i = Ticks(1.0f) + 1; i < Ticks(5.0f) + 2; ++i)
        oven->Update();
    EXPECT_TRUE(Played(sounds, "play:SOUND_OVEN_OPEN"));
    EXPECT_TRUE(Played(sounds, "stop:SOUND_OVEN_WORKING"));
    // Picture 3 is the shut door, so anything lower shows that opening has begun. The opening
    // starts at 6 - 1 = 5 s.
    EXPECT_LT(door.CurrentPicture(), 3);
    EXPECT_TRUE(service.At(0).taken.empty());

    for (int i = Ticks(5.0f) + 2; i < Ticks(6.0f) + 2; ++i)
        oven->Update();
    EXPECT_EQ(0, door.CurrentPicture()) << "fully open";
    // The hand-over waits for the end of the cooking time. Taking the food marks the fake seat as
    // served, and that lets the table be cleared.
    ASSERT_EQ(1u, service.At(0).taken.size()) << "the customer took the pizza";
    EXPECT_FALSE(service.At(0).inOven);
    EXPECT_FALSE(door.GetFood());
    EXPECT_FALSE(oven->AnyFoodTrayHasFood()) << "the served customer's table is cleared";
    EXPECT_EQ(-1, oven->GetOvenCustomerSeat());
}

TEST_F(PizzaOvenTest, ACookingTimeShorterThanTheAnimationLeavesTheDoorOpen) {
    // Opening would start at 0.5 - 1 = -0.5 s, before the run begins, so the first update plays
    // both the closing and the opening sound.
    const EquipmentRef oven = Oven("0.5", "1");
    service.seats[0];
    PutPizza(oven);
    oven->Update();
    EXPECT_TRUE(Played(sounds, "play:SOUND_OVEN_CLOSED"));
    EXPECT_TRUE(Played(sounds, "play:SOUND_OVEN_OPEN"));
    for (int i = 0; i < 10; ++i)
        oven->Update();
    EXPECT_EQ(0, DoorOf(oven).CurrentPicture());
}

TEST_F(PizzaOvenTest, DoorsWithoutAnimationTimeOrPicturesDrawNoGlass) {
    const EquipmentRef still = Oven("2", "0");
    const EquipmentRef bare = Oven("2", "1", "");
    for (const EquipmentRef& oven : {still, bare}) {
        // Both ovens serve seat 0, so the seat is made afresh; otherwise the second would meet the
        // first one's customer. The 50 updates cover about 0.5 s of the 2 s, so the pizza is still
        // baking while -1, no picture, is expected.
        service.seats.clear();
        service.seats[0];
        PutPizza(oven);
        for (int i = 0; i < 50; ++i) {
            oven->Update();
            EXPECT_EQ(-1, DoorOf(oven).CurrentPicture());
        }
    }
}

TEST_F(PizzaOvenTest, TheDoorTakesOnlyItsFoodTypes) {
    const EquipmentRef oven = Oven("2", "1");
    PizzaOvenDoor& door = DoorOf(oven);
    // The definition says "pizza" in lower case, so these two show that case is ignored.
    EXPECT_TRUE(door.AcceptsFood(L"PIZZA"));
    EXPECT_TRUE(door.AcceptsFood(L"Pizza"));
    EXPECT_FALSE(door.AcceptsFood(L"Calzone"));
    // This Dough has no PizzaShopType, unlike the one from Pizza(), so the door refuses it.
    EXPECT_FALSE(door.StartCooking(MakeFood(L"Dough")));
    EXPECT_FALSE(door.StartCooking(nullptr));
    EXPECT_FALSE(door.IsCooking());
}

TEST_F(PizzaOvenTest, ACopiedDoorRunsItsOwnSchedule) {
    const EquipmentRef oven = Oven("2", "0.5");
    service.seats[0];
    PutPizza(oven);
    // One update starts the closing before the clone is made, so the copy has to take over a run
    // in progress. Its own updates then bring it to picture 3 after 0.5 s, well before the opening
    // at 1.5 s, while the original has moved only 0.01 s.
    oven->Update();
    const EquipmentRef copy = oven->Clone();
    copy->SetPosition(100, 200, true);
    PizzaOvenDoor& copied = DoorOf(copy);
    ASSERT_TRUE(copied.IsCooking());
    for (int i = 0; i < Ticks(0.5f); ++i)
        copy->Update();
    EXPECT_EQ(3, copied.CurrentPicture()) << "the copy closed";
    EXPECT_EQ(0, DoorOf(oven).CurrentPicture()) << "the original was not moved by the copy";
}

TEST_F(PizzaOvenTest, AnOilAnimationCoversItsTrays) {
    const EquipmentRef fryer = Make(
        R"(<Fryer itCooker="true" cookingTime="1"><Food foodType="Dough"/><Images><Image id="PIC"/></Images>
        <FoodTrays><FoodTray id="0"/><FoodTray id="1"/><FoodTray id="2"/></FoodTrays>
        <OilAnimation trayIDs="1,2" x="3" y="4"><NormalImage id="OIL"/><CookingImage id="BUBBLES"/></OilAnimation>
        </Fryer>)");
    ASSERT_TRUE(fryer);
    ASSERT_EQ(1u, fryer->GetOilAnimations().size());
    auto& oil = dynamic_cast<CookingOilAnimation&>(*fryer->GetOilAnimations().front());
    EXPECT_EQ(0, oil.GetAnimationIndex());
    EXPECT_EQ(0, oil.GetAnimationObject()->GetX()) << "it stands at the origin before its first start";

    ASSERT_EQ((std::vector<int>{1, 2}), oil.GetTrayIds());
    fryer->StartOilAnimations(0);
    EXPECT_EQ(0, oil.GetAnimationIndex()) << "tray 0 is not covered";
    bool taken = false;
    const auto chips = [] {
        return DefinedFood(
            R"(<Chips><Images><RawImage id="PIC"/><PreparingImage id="ANIM"/></Images></Chips>)");
    };
    // The second tray starts 50 updates after the first, and each cooks for 1 s. After 60 more
    // updates tray 1 has had 110 and is done, but tray 2 only 60, so the bubbles stay. Another 60
    // finish tray 2 and bring back index 0.
    ASSERT_TRUE(fryer->GetFoodTray(1)->TryAcceptFood(chips(), taken));
    for (int i = 0; i < 50; ++i)
        fryer->Update();
    ASSERT_TRUE(fryer->GetFoodTray(2)->TryAcceptFood(chips(), taken));
    EXPECT_EQ(1, oil.GetAnimationIndex());
    // Starting moves the picture from the origin to the fryer's x plus its own: 100 + 3.
    EXPECT_EQ(103, oil.GetAnimationObject()->GetX());
    for (int i = 0; i < 60; ++i)
        fryer->Update();
    EXPECT_FALSE(fryer->GetFoodTray(1)->IsCooking());
    EXPECT_EQ(1, oil.GetAnimationIndex()) << "tray 2 still cooks";
    EXPECT_TRUE(oil.GetAnimationObject()->IsAnimationPlaying()) << "the cooking picture loops";
    for (int i = 0; i < 60; ++i)
        fryer->Update();
    EXPECT_EQ(0, oil.GetAnimationIndex());
}

TEST_F(PizzaOvenTest, AnOilAnimationNeedsBothPictures) {
    TiXmlDocument document;
    CookingOilAnimation oil;
    // Load refuses a missing CookingImage and one without an id, but accepts an id that names no
    // known picture. Index 1 must still mean cooking in that case.
    EXPECT_FALSE(oil.Load(ParseElement(R"(<OilAnimation><NormalImage id="OIL"/></OilAnimation>)", document)));
    EXPECT_FALSE(oil.Load(
        ParseElement(R"(<OilAnimation><NormalImage id="OIL"/><CookingImage/></OilAnimation>)", document)));
    EXPECT_TRUE(oil.Load(ParseElement(
        R"(<OilAnimation><NormalImage id="OIL"/><CookingImage id="NONE"/></OilAnimation>)", document)));
    oil.SetupImages();
    oil.StartCooking(0);
    oil.Update();
    EXPECT_EQ(1, oil.GetAnimationIndex()) << "a picture that is not there keeps its slot";
}

} // namespace
} // namespace Kit::EquipmentTest
