// A blender's finished drink reaches its coaster, and one that nobody orders any
// more is thrown away when orders change, one blender at a time; a seat's
// equipment forgets what lay there for a customer who has gone.
#include "EquipmentTestSupport.h"
#include "FoodServiceSupport.h"

#include "Game/Equipment/EquipmentFactory.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Equipment/EquipmentParts.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Kit::EquipmentTest {
namespace {

class BlenderWorkTest : public ::testing::Test {
protected:
    BlenderWorkTest() : savedBuilders(TheEquipmentBuilders()) {
        InstallEquipmentParts();
        host.descriptions[L"blender"] = Description(L"blender", L"blender", 10, 2.0f, 4.0f);
        host.descriptions[L"table"] = Description(L"table", L"tray1", 10, 2.0f, 4.0f);
        service.manager = true;
    }
    ~BlenderWorkTest() override { TheEquipmentBuilders() = savedBuilders; }

    // A live blender (or a plain table) serving the seat, its tray 0 holding a
    // lemonade (raw on the blender, finished on the table) that the seat orders.
    EquipmentRef Placed(const char* kind, int seat) {
        const std::string blender =
            kind == std::string("Blender") ? " itCooker=\"true\" itBlener=\"true\"" : "";
        const std::string xml =
            std::string("<") + kind + " itCompulsory=\"true\"" + blender +
            "><Food foodType=\"Lemonade\"/><Images><Image id=\"PIC\"/></Images><CustomerIndexes indexes=\"" +
            std::to_string(seat) +
            "\"/><FoodTrays><FoodTray id=\"0\" width=\"40\" height=\"70\" itDrink=\"true\"/>"
            "<FoodTray id=\"1\" x=\"80\" width=\"40\" height=\"70\" itDrink=\"true\"/>"
            "</FoodTrays></" +
            kind + ">";
        TiXmlDocument document;
        const EquipmentRef made = CreateEquipmentFromXml(ParseElement(xml, document), false);
        EXPECT_TRUE(made) << xml;
        if (!made)
            return nullptr;
        EquipmentRef equipment = made->Clone();
        equipment->SetPosition(100, 200, true);
        service.seats[seat].order = {Lemonade()};
        const FoodRef drink = Lemonade();
        if (blender.empty())
            drink->SetCooked();
        bool taken = false;
        EXPECT_TRUE(equipment->GetFoodTray(0)->TryAcceptFood(drink, taken)) << kind;
        EquipmentManager::Instance().AddEquipment(equipment);
        return equipment;
    }
    // A live blender serving seats 0 and 1, both ordering a lemonade.
    EquipmentRef BlenderForTwoSeats() {
        const EquipmentRef blender = Placed("Blender", 0);
        if (blender) {
            blender->SetCustomerIndexes({0, 1});
            service.seats[1].order = {Lemonade()};
        }
        return blender;
    }
    static FoodRef Lemonade() { return MakeFood(L"Lemonade", Food::Drink); }
    bool Played(const std::string& entry) const {
        return std::count(sounds.log.begin(), sounds.log.end(), entry) != 0;
    }

    SessionTest::OwnSession session;
    EquipmentBuilders savedBuilders;
    EquipmentImages images;
    FakeHost host;
    SceneTest::RecordingSounds sounds;
    FakeFoodService service;
    Kitchen kitchen{{Lemonade()}};
};

TEST_F(BlenderWorkTest, OnlyTheFirstBlenderWhoseDrinkNobodyOrdersIsEmptied) {
    const EquipmentRef table = Placed("Table", 0);
    const EquipmentRef first = Placed("Blender", 1);
    const EquipmentRef second = Placed("Blender", 2);
    ASSERT_TRUE(table && first && second);
    EXPECT_TRUE(table->IsBlenderFoodUnwanted()) << "not a blender";

    // Every drink still ordered: nothing happens.
    EXPECT_FALSE(first->IsBlenderFoodUnwanted());
    EquipmentManager::Instance().FinishBlenderWork();
    EXPECT_TRUE(first->FoodTrayHasFood(0) && second->FoodTrayHasFood(0));
    EXPECT_FALSE(Played("play:SOUND_BLENDER_DONE"));

    // Nobody wants either drink any more: the first blender's goes and it falls
    // quiet; the second keeps its drink until the next call, which passes over
    // the emptied first; the table is no blender and keeps its drink.
    for (const int seat : {0, 1, 2})
        service.seats[seat].order = {MakeFood(L"Cola", Food::Drink)};
    EquipmentManager::Instance().FinishBlenderWork();
    EXPECT_FALSE(first->FoodTrayHasFood(0));
    EXPECT_TRUE(second->FoodTrayHasFood(0));
    EXPECT_TRUE(table->FoodTrayHasFood(0));
    EXPECT_TRUE(Played("play:SOUND_BLENDER_DONE"));
    EXPECT_TRUE(Played("stop:SOUND_BLENDER_WORKING"));
    EquipmentManager::Instance().FinishBlenderWork();
    EXPECT_FALSE(second->FoodTrayHasFood(0));
    EXPECT_TRUE(table->FoodTrayHasFood(0));
}

// A customer gone in anger leaves nothing on the equipment of its seat (a pizza
// in the oven stayed there through the day's end); the blender shared with
// another seat keeps the drink that seat still orders.
TEST_F(BlenderWorkTest, TheSeatsEquipmentForgetsACustomerWhoHasGone) {
    const EquipmentRef table = Placed("Table", 0);
    const EquipmentRef blender = Placed("Blender", 0);
    const EquipmentRef other = Placed("Table", 1);
    ASSERT_TRUE(table && blender && other);
    blender->SetCustomerIndexes({0, 1});
    ASSERT_TRUE(table->AnyFoodTrayHasFood() && other->AnyFoodTrayHasFood());

    service.seats.erase(0);
    EquipmentManager::Instance().ResetForCustomer(0);
    EXPECT_FALSE(table->AnyFoodTrayHasFood());
    EXPECT_TRUE(blender->FoodTrayHasFood(0)) << "seat 1 orders a lemonade too";
    EXPECT_TRUE(other->FoodTrayHasFood(0)) << "another seat's";

    service.seats.erase(1);
    EquipmentManager::Instance().ResetForCustomer(1);
    EXPECT_FALSE(blender->FoodTrayHasFood(0));
    EXPECT_FALSE(other->AnyFoodTrayHasFood());
}

// Two customers ordered a lemonade at once. The pour onto the coaster waits for
// no customer (one busy at that moment kept the drink in the jug for good), and a
// drink still on the coaster stays there while the next waits in the jug, which
// pours once the coaster is taken.
TEST_F(BlenderWorkTest, AFinishedDrinkReachesTheCoasterWhateverTheCustomersDo) {
    const EquipmentRef blender = BlenderForTwoSeats();
    ASSERT_TRUE(blender);
    const FoodTrayRef jug = blender->GetFoodTray(0);
    const FoodTrayRef coaster = blender->GetFoodTray(1);
    const auto finish = [&] {
        ASSERT_TRUE(jug->HasFood());
        jug->GetFood()->SetCooked(); // the work time over
        blender->Update();
    };

    service.seats[1].held = true; // say, her order has just been completed
    finish();
    EXPECT_FALSE(jug->HasFood());
    ASSERT_TRUE(coaster->HasFood());
    const FoodRef first = coaster->GetFood();
    EXPECT_TRUE(first->IsCooked());

    service.seats[1].held = false;
    bool taken = false;
    ASSERT_TRUE(jug->TryAcceptFood(Lemonade(), taken));
    finish();
    EXPECT_EQ(coaster->GetFood(), first) << "the first lemonade is not thrown away";
    EXPECT_TRUE(jug->HasFood());

    ASSERT_TRUE(coaster->GiveFood());
    EXPECT_EQ(service.held, first);
    blender->Update();
    EXPECT_FALSE(jug->HasFood());
    EXPECT_TRUE(coaster->HasFood());
}

// A drink its customers refuse, dropped onto a coaster that holds a finished
// one, goes back to the cursor; the finished drink stays where it was. Dropped
// onto an empty coaster, the refused drink is not kept there.
TEST_F(BlenderWorkTest, ARefusedDrinkLeavesTheCoastersFinishedDrinkAlone) {
    const EquipmentRef blender = BlenderForTwoSeats();
    ASSERT_TRUE(blender);
    const FoodTrayRef coaster = blender->GetFoodTray(1);
    const FoodRef finished = Lemonade();
    finished->SetCooked();
    ASSERT_TRUE(coaster->PutFood(finished));
    service.seats[0].refuses = service.seats[1].refuses = true;

    bool taken = false;
    const FoodRef cola = MakeFood(L"Cola", Food::Drink);
    cola->SetCooked();
    EXPECT_FALSE(coaster->TryAcceptFood(cola, taken));
    EXPECT_EQ(coaster->GetFood(), finished);
    EXPECT_FALSE(finished->GetAddon()) << "the refused cola is taken back off it";

    coaster->ClearFood();
    EXPECT_FALSE(coaster->TryAcceptFood(cola, taken));
    EXPECT_FALSE(coaster->HasFood());
}

} // namespace
} // namespace Kit::EquipmentTest
