/*
 * Checks the food trays and the food generator on equipment built from XML, through the real
 * factory and parts but with a fake host and food service. The fixture installs the parts into the
 * global builder table, describes three equipment groups and restores the table at the end. Make
 * parses an element, clones the result and places the clone at (100, 200), which the click and
 * position numbers rely on. Tests then put foods on through TryAcceptFood or mouse clicks and read
 * the tray, the seats, the recorded sounds and the posted commands. Taking the commands empties
 * their log, so each check covers what was posted since the last take.
 */
#include "EquipmentTestSupport.h"
#include "FoodServiceSupport.h"
#include "SpecialEquipmentSupport.h"

#include "Game/Equipment/EquipmentFactory.h"
#include "Game/Equipment/EquipmentParts.h"
#include "Game/Equipment/FoodGenerator.h"
#include "Game/Equipment/ShopFoodTray.h"

#include <gtest/gtest.h>

namespace Kit::EquipmentTest {
namespace {

// Members are constructed in the order they are declared: the builder table is saved before the
// constructor body installs the parts, and upperBun exists before the kitchen that lists it.
class ShopFoodTrayTest : public ::testing::Test {
protected:
    ShopFoodTrayTest() : savedBuilders(TheEquipmentBuilders()) {
        InstallEquipmentParts();
        // The second name is the one that shows up in tutorial events: the table group reports as
        // tray1, as in equipment_tray1_gives_food.
        host.descriptions[L"table"] = Description(L"table", L"tray1", 10, 2.0f, 4.0f);
        host.descriptions[L"grill"] = Description(L"grill", L"grill", 10, 2.0f, 4.0f);
        host.descriptions[L"doughbin"] = Description(L"doughbin", L"doughbin", 10, 0, 0);
        upperBun->SetKind(Food::PlainFood);
        commands.Take(); // what earlier tests left posted
    }
    // The builder table is global, so without this the parts installed here would carry over into
    // later tests.
    ~ShopFoodTrayTest() override { TheEquipmentBuilders() = savedBuilders; }

    // A live copy of the element's equipment at (100, 200), food mode.
    EquipmentRef Make(const std::string& xml) {
        TiXmlDocument document;
        const EquipmentRef made = CreateEquipmentFromXml(ParseElement(xml, document), false);
        if (!made)
            return nullptr;
        // Tests work on a clone, so each of them also depends on the trays and their settings
        // surviving the copy.
        EquipmentRef copy = made->Clone();
        copy->SetPosition(100, 200, true);
        return copy;
    }
    // A table with one tray (the element's inner text) serving the seats.
    EquipmentRef Table(const std::string& tray, const std::string& seats = "") {
        // With no seats given the CustomerIndexes element is left out, and the tray then takes
        // foods without any customer checking them.
        return Make("<Table><Food foodType=\"Dough\"/><Images><Image id=\"PIC\"/></Images>" +
                    (seats.empty() ? std::string() : "<CustomerIndexes indexes=\"" + seats + "\"/>") +
                    "<FoodTrays>" + tray + "</FoodTrays></Table>");
    }
    // A food with a preparing picture: one that cooks.
    static FoodRef Cookable() {
        return DefinedFood(
            R"(<Patty><Images><RawImage id="PIC"/><PreparingImage id="ANIM"/></Images></Patty>)");
    }
    // The reference cast throws std::bad_cast when the tray is of another type, so a wrong tray
    // fails the test at this point.
    static ShopFoodTray& TrayOf(const EquipmentRef& equipment, int index = 0) {
        return dynamic_cast<ShopFoodTray&>(*equipment->GetFoodTray(index));
    }

    SessionTest::OwnSession session;
    EquipmentBuilders savedBuilders;
    EquipmentImages images;
    FakeHost host;
    SceneTest::RecordingSounds sounds;
    FakeFoodService service;
    FoodRef upperBun = MakeFood(L"UpperBun");
    Kitchen kitchen{{MakeFood(L"Dough"), MakeFood(L"Milk", Food::Drink), upperBun}};
    CommandLog commands{{L"served_plus", L"tutorial_notify"}};
};

TEST_F(ShopFoodTrayTest, TheListsDecideWhichFoodsAnEmptyTrayTakes) {
    struct Case {
        const char* lists;
        const wchar_t* food;
        bool taken;
    };
    // A denied food is refused whatever else is listed. An allowed list alone shuts out foods it
    // does not name, but together with a denied list it no longer does: Cheese, in neither list,
    // is taken. An entry marked as cooked still admits the raw dough by its id.
    const Case cases[] = {
        {"", L"Ham", true},
        {"<AllowedFood><Dough/></AllowedFood>", L"Dough", true},
        {"<AllowedFood><Dough/></AllowedFood>", L"Ham", false},
        {"<AllowedFood><Dough cooked=\"true\"/></AllowedFood>", L"Dough", true},
        {"<DeniedFood><Ham/></DeniedFood>", L"Ham", false},
        {"<DeniedFood><Ham/></DeniedFood>", L"Dough", true},
        {"<AllowedFood><Dough/></AllowedFood><DeniedFood><Ham/></DeniedFood>", L"Cheese", true},
        {"<AllowedFood><Dough/></AllowedFood><DeniedFood><Ham/></DeniedFood>", L"Ham", false},
    };
    for (const Case& c : cases) {
        const EquipmentRef table =
            Table(std::string("<FoodTray width=\"40\" height=\"20\">") + c.lists + "</FoodTray>");
        ASSERT_TRUE(table) << c.lists;
        // The check by id and the check of a whole food have to agree on an empty tray.
        EXPECT_EQ(c.taken, TrayOf(table).AllowsFoodId(c.food, false)) << c.lists;
        EXPECT_EQ(c.taken, TrayOf(table).CanAcceptFood(MakeFood(c.food))) << c.lists;
    }
    // With a food on it, the lists no longer count.
    const EquipmentRef table = Table("<FoodTray><AllowedFood><Dough/></AllowedFood></FoodTray>");
    bool taken = false;
    ASSERT_TRUE(TrayOf(table).TryAcceptFood(MakeFood(L"Dough"), taken));
    // Ham was not in the allowed list, so it passes here because the dough is already on the tray.
    EXPECT_TRUE(TrayOf(table).AllowsFoodId(L"Ham", false));
}

// Covers the kind check of food and drink trays, then what may be stacked on a food already there.
// CanAcceptFood is a question without effect; TryAcceptFood applies further rules and puts the
// food on.
TEST_F(ShopFoodTrayTest, KindsAndStackingRules) {
    const EquipmentRef food = Table("<FoodTray/>");
    const EquipmentRef drinks = Table("<FoodTray itDrink=\"true\"/>");
    EXPECT_FALSE(TrayOf(food).CanAcceptFood(MakeFood(L"Milk", Food::Drink)));
    EXPECT_TRUE(TrayOf(drinks).CanAcceptFood(MakeFood(L"Milk", Food::Drink)));
    EXPECT_FALSE(TrayOf(drinks).CanAcceptFood(MakeFood(L"Dough")));

    // A tray made in code takes any kind while empty, and nothing stacked.
    ShopFoodTray coded(food.get());
    EXPECT_TRUE(coded.CanAcceptFood(MakeFood(L"Milk", Food::Drink)));

    bool taken = false;
    ASSERT_TRUE(TrayOf(food).TryAcceptFood(MakeFood(L"Dough"), taken));
    EXPECT_TRUE(TrayOf(food).CanAcceptFood(MakeFood(L"Cheese")));
    // A lower bun on a stack is judged as the upper bun: of its kind, taken.
    upperBun->SetKind(Food::Drink);
    // The lower bun's own kind is not changed; switching the kitchen's upper bun to a drink is
    // enough to have it refused. The next line switches it back to show the opposite answer.
    EXPECT_FALSE(TrayOf(food).CanAcceptFood(MakeFood(L"LowerBun")));
    upperBun->SetKind(Food::PlainFood);
    EXPECT_TRUE(TrayOf(food).CanAcceptFood(MakeFood(L"LowerBun")));

    // With NoFoodBuildings the tray takes a first food like any other but refuses a second one on
    // top.
    const EquipmentRef single = Table("<FoodTray><NoFoodBuildings/></FoodTray>");
    ASSERT_TRUE(TrayOf(single).CanAcceptFood(MakeFood(L"Dough")));
    ASSERT_TRUE(TrayOf(single).TryAcceptFood(MakeFood(L"Dough"), taken));
    EXPECT_FALSE(TrayOf(single).CanAcceptFood(MakeFood(L"Cheese")));

    // A raw drink never goes on a tray of an equipment other than a blender.
    EXPECT_FALSE(TrayOf(drinks).TryAcceptFood(MakeFood(L"Milk", Food::Drink), taken));
    // CanAcceptFood said yes to the same raw milk above, so the refusal comes from the further
    // rules in TryAcceptFood, and it must leave the tray empty.
    EXPECT_FALSE(TrayOf(drinks).HasFood());
}

TEST_F(ShopFoodTrayTest, AFoodStandsCentredOnTheTraysBottomEdge) {
    const EquipmentRef table =
        Table("<FoodTray x=\"10\" y=\"20\" width=\"31\" height=\"12\"><AdditionalCorrections><Cheese x=\"2\" "
              "y=\"-3\"/></AdditionalCorrections></FoodTray>");
    const FoodRef dough = MakeFood(L"Dough");
    ASSERT_TRUE(TrayOf(table).PlaceFood(dough, false));
    // Half the width of 31 is 15 in whole numbers, so x is 100 + 10 + 15 = 125. The y is the
    // bottom edge, 200 + 20 + 12 = 232.
    EXPECT_EQ(100 + 10 + 15, dough->GetX());
    EXPECT_EQ(200 + 20 + 12, dough->GetY());
    const FoodRef cheese = MakeFood(L"Cheese");
    ASSERT_TRUE(TrayOf(table).PlaceFood(cheese, false));
    // Cheese has its own correction of (2, -3), which gives (127, 229). The dough beneath it does
    // not shift it.
    EXPECT_EQ(100 + 10 + 15 + 2, cheese->GetX());
    EXPECT_EQ(200 + 20 + 12 - 3, cheese->GetY());
}

// Each layer point takes one food, and a point without an image counts like the others. Once the
// three are used up, both ways of adding a food refuse the fourth.
TEST_F(ShopFoodTrayTest, LayerPointsTakeAsManyFoodsAsTheyAre) {
    const EquipmentRef cup = Table(R"(<FoodTray itDrink="true"><AutoCorrectionPoints>
        <Point x="1" y="2" image="PIC"/><Point x="1" y="-4" image="PIC"/><Point x="1" y="-10"/>
        </AutoCorrectionPoints></FoodTray>)");
    ShopFoodTray& tray = TrayOf(cup);
    ASSERT_EQ(3u, tray.GetLayerPoints().size());
    bool taken = false;
    for (int i = 0; i < 3; ++i) {
        const FoodRef milk = MakeFood(L"Milk", Food::Drink);
        // A raw drink would be refused here, because the table is not a blender.
        milk->SetCooked();
        ASSERT_TRUE(tray.TryAcceptFood(milk, taken)) << i;
    }
    EXPECT_EQ(3u, tray.GetLayerColours().size());
    const FoodRef fourth = MakeFood(L"Milk", Food::Drink);
    fourth->SetCooked();
    EXPECT_FALSE(tray.PlaceOnLayerPoint(fourth));
    EXPECT_FALSE(tray.TryAcceptFood(fourth, taken));
    // Clearing the food must also drop the layer colours, or an emptied cup would still carry the
    // old layers.
    tray.ClearFood();
    EXPECT_TRUE(tray.GetLayerColours().empty());
}

// A clone gets a food object of its own but not the target, which belongs to the order of a seat.
TEST_F(ShopFoodTrayTest, ACopiedTrayHasItsOwnFoodAndNoTarget) {
    const EquipmentRef table = Table("<FoodTray/>", "0");
    // The order has to be in place first, since accepting the food is what makes the tray look for
    // its target here.
    service.seats[0].order = {MakeFood(L"Dough")};
    bool taken = false;
    ASSERT_TRUE(TrayOf(table).TryAcceptFood(MakeFood(L"Dough"), taken));
    ASSERT_TRUE(TrayOf(table).GetTargetFood());
    const EquipmentRef copy = table->Clone();
    ShopFoodTray& copied = TrayOf(copy);
    ASSERT_TRUE(copied.HasFood());
    EXPECT_NE(copied.GetFood(), TrayOf(table).GetFood());
    EXPECT_FALSE(copied.GetTargetFood());
    // Renaming the copy's food and finding the original still called Dough proves that the two
    // share no food.
    copied.GetFood()->SetId(L"Changed");
    EXPECT_EQ(L"Dough", TrayOf(table).GetFood()->GetId());
}

// A food is put on first and then shown to the customers at the table's seats. If all of them
// refuse, it is taken off again; if one completes its dish, that customer gets the food.
TEST_F(ShopFoodTrayTest, CustomersAtTheSeatsCheckEveryFoodPutOn) {
    const EquipmentRef table = Table("<FoodTray/>", "0,1");
    service.seats[0].refuses = service.seats[1].refuses = true;
    bool taken = false;
    EXPECT_FALSE(TrayOf(table).TryAcceptFood(MakeFood(L"Dough"), taken));
    EXPECT_FALSE(TrayOf(table).HasFood()) << "the food just added is taken back";
    // Seat 1 is still asked after seat 0 has refused, so one refusal does not end the round.
    EXPECT_EQ((std::vector<int>{0, 1}), service.checks);
    EXPECT_NE(std::find(sounds.log.begin(), sounds.log.end(), "play:SOUND_WRONG"), sounds.log.end());

    // When one of them finishes its dish with it, it is served.
    service.seats[1].refuses = false;
    // Seat 0 goes on refusing, which shows that one willing customer is enough.
    service.seats[1].completes = true;
    EXPECT_TRUE(TrayOf(table).TryAcceptFood(MakeFood(L"Dough"), taken));
    EXPECT_TRUE(taken);
    ASSERT_EQ(1u, service.At(1).taken.size());
    EXPECT_EQ(L"Dough", service.At(1).taken.front()->GetId());
    EXPECT_FALSE(TrayOf(table).HasFood()) << "a served customer clears the trays";
    EXPECT_EQ(1, service.served);

    // Nobody left to receive a food: the tray refuses it.
    service.seats.clear();
    // The table still names seats 0 and 1 but no customer is there. That differs from a table
    // without any seat indexes, which accepts foods.
    EXPECT_FALSE(TrayOf(table).TryAcceptFood(MakeFood(L"Dough"), taken));
}

TEST_F(ShopFoodTrayTest, AHeldCustomerOrASecondFoodOnASinglesDrinkIsRefused) {
    const EquipmentRef table = Table("<FoodTray/>", "0");
    service.seats[0].held = true;
    bool taken = false;
    EXPECT_FALSE(TrayOf(table).TryAcceptFood(MakeFood(L"Dough"), taken));
    // Releasing the customer rules out this reason for the refusal checked at the end.
    service.seats[0].held = false;
    const FoodRef drink = MakeFood(L"Milk", Food::Drink);
    drink->SetCooked();
    // The table's own tray would refuse a drink, while a tray made in code takes any kind when
    // empty. The drink is cooked because a raw one would not pass here.
    ShopFoodTray anyKind(table.get());
    ASSERT_TRUE(anyKind.TryAcceptFood(drink, taken));
    EXPECT_FALSE(anyKind.TryAcceptFood(MakeFood(L"Dough"), taken));
}

// The reported action is built from the food's id in upper case, with _COOKED added for a cooked
// food. The sound name follows the same pattern.
TEST_F(ShopFoodTrayTest, TheMetersHearOfFoodsAddedOnTheOrderTrays) {
    const EquipmentRef table = Table("<FoodTray/>");
    bool taken = false;
    ASSERT_TRUE(TrayOf(table).TryAcceptFood(MakeFood(L"Dough"), taken));
    const FoodRef cooked = MakeFood(L"Cheese");
    cooked->SetCooked();
    ASSERT_TRUE(TrayOf(table).TryAcceptFood(cooked, taken));
    EXPECT_EQ((std::vector<std::wstring>{L"served_plus(ACTION_FOOD_ADDED_DOUGH)",
                                         L"served_plus(ACTION_FOOD_ADDED_CHEESE_COOKED)"}),
              commands.Take());
    EXPECT_NE(std::find(sounds.log.begin(), sounds.log.end(), "play:SOUND_CHEESE_COOKED"), sounds.log.end());

    // A name from data that would split the command reports nothing.
    ASSERT_TRUE(TrayOf(table).TryAcceptFood(MakeFood(L"Ham),start_rush("), taken));
    EXPECT_TRUE(commands.Take().empty());

    // Another group: the sound alone.
    const EquipmentRef grill = Make("<Grill><Food foodType=\"Dough\"/><Images><Image "
                                    "id=\"PIC\"/></Images><FoodTrays><FoodTray/></FoodTrays></Grill>");
    sounds.log.clear();
    // The whole sound log is compared, so the grill must play this sound and no other.
    ASSERT_TRUE(TrayOf(grill).TryAcceptFood(MakeFood(L"Dough"), taken));
    EXPECT_TRUE(commands.Take().empty());
    EXPECT_EQ((std::vector<std::string>{"play:SOUND_DOUGH"}), sounds.log);
}

// A food that can cook starts as soon as it lands on a cooker's tray. While it cooks it cannot be
// taken, and its end is posted a single time however often the grill is updated afterwards.
TEST_F(ShopFoodTrayTest, ACookerCooksForItsWorkTimeAndReportsTheEndOnce) {
    const EquipmentRef grill = Make("<Grill itCooker=\"true\"><Food foodType=\"Dough\"/><Images><Image "
                                    "id=\"PIC\"/></Images><FoodTrays><FoodTray/></FoodTrays></Grill>");
    bool taken = false;
    ASSERT_TRUE(TrayOf(grill).TryAcceptFood(Cookable(), taken));
    EXPECT_TRUE(TrayOf(grill).IsCooking());
    EXPECT_EQ((std::vector<std::wstring>{L"served_plus(ACTION_GRILL_STARTED)"}), commands.Take());
    EXPECT_FALSE(TrayOf(grill).GiveFood()) << "a cooking food stays";
    // 205 updates are enough to outlast the grill's cooking time, so the food must be cooked when
    // the loop ends.
    for (int i = 0; i < 205; ++i)
        grill->Update();
    EXPECT_FALSE(TrayOf(grill).IsCooking());
    EXPECT_TRUE(TrayOf(grill).GetFood()->IsCooked());
    EXPECT_EQ((std::vector<std::wstring>{L"tutorial_notify(equipment_grill_work_finished)"}),
              commands.Take());
    grill->Update();
    EXPECT_TRUE(commands.Take().empty());

    // A work time of 0 starts nothing.
    grill->SetCookingTime(0);
    // Removes the cooked patty, so that the next one lands on an empty tray and the cooking time
    // of 0 is what keeps it from starting.
    grill->ClearFoodTrayFoods();
    ASSERT_TRUE(TrayOf(grill).TryAcceptFood(Cookable(), taken));
    EXPECT_FALSE(TrayOf(grill).IsCooking());
    EXPECT_TRUE(commands.Take().empty());
}

TEST_F(ShopFoodTrayTest, GivingTheFoodToTheCursor) {
    const EquipmentRef table = Table("<FoodTray/>");
    const EquipmentRef collecting = Table("<FoodTray><OnlyCollecting/></FoodTray>");
    bool taken = false;
    ASSERT_TRUE(TrayOf(table).TryAcceptFood(MakeFood(L"Dough"), taken));
    ASSERT_TRUE(TrayOf(collecting).TryAcceptFood(MakeFood(L"Dough"), taken));
    // Adding the dough posted commands of its own; dropping them keeps the later checks to what
    // giving it posts.
    commands.Take();
    // An OnlyCollecting tray takes foods but does not hand them back to the cursor.
    EXPECT_FALSE(TrayOf(collecting).GiveFood());
    host.allowEvents = false;
    EXPECT_FALSE(TrayOf(table).GiveFood());
    // A veto by the host must stop the food before anything is posted, and the food stays for the
    // next try.
    EXPECT_TRUE(commands.Take().empty());
    host.allowEvents = true;
    ASSERT_TRUE(TrayOf(table).GiveFood());
    ASSERT_TRUE(service.held);
    EXPECT_EQ(L"Dough", service.held->GetId());
    EXPECT_FALSE(TrayOf(table).HasFood());
    EXPECT_EQ((std::vector<std::wstring>{L"tutorial_notify(equipment_tray1_gives_food)",
                                         L"served_plus(ACTION_FOOD_TAKEN)"}),
              commands.Take());
}

TEST_F(ShopFoodTrayTest, TheHeldFoodGoesOntoTheTrayUnderTheClick) {
    const EquipmentRef table = Table("<FoodTray width=\"40\" height=\"30\"/>");
    service.held = MakeFood(L"Dough");
    // The table stands at (100, 200), so the click lands at (10, 10) inside the 40 by 30 tray. The
    // same click puts a held food down and, with an empty cursor, picks it up again.
    EXPECT_TRUE(table->MouseDown(110, 210, 0, 0));
    EXPECT_TRUE(TrayOf(table).HasFood());
    EXPECT_FALSE(service.held) << "a plain table empties the cursor";
    // An empty cursor takes the tray's food.
    EXPECT_TRUE(table->MouseDown(110, 210, 0, 0));
    EXPECT_TRUE(service.held);
    EXPECT_FALSE(TrayOf(table).HasFood());
}

TEST_F(ShopFoodTrayTest, TargetsComeFromTheOrdersOfTheSeats) {
    const EquipmentRef table = Table("<FoodTray><AllowedFood><Dough/></AllowedFood></FoodTray>", "0");
    const FoodRef pizza = DefinedFood("<Dough><PizzaShopType>PIZZA</PizzaShopType></Dough>");
    AttachFood(pizza, MakeFood(L"Sauce"));
    // Ham comes first in the order, but the tray allows only Dough, so the target must be the
    // pizza that starts with dough. Its height of 2 is the dough plus the sauce.
    service.seats[0].order = {MakeFood(L"Ham"), pizza};
    // The order was set after the table was made, so the targets have to be assigned by hand
    // before the tray can have one.
    table->AssignTrayTargets();
    ASSERT_TRUE(TrayOf(table).GetTargetFood());
    EXPECT_EQ(2, TrayOf(table).GetTargetFood()->GetStackHeight());
    EXPECT_EQ(0, TrayOf(table).GetTargetMatch());
    bool taken = false;
    ASSERT_TRUE(TrayOf(table).TryAcceptFood(
        DefinedFood("<Dough><PizzaShopType>PIZZA</PizzaShopType></Dough>"), taken));
    EXPECT_EQ(2, TrayOf(table).GetTargetMatch()) << "as far as the stack goes";
    ASSERT_TRUE(TrayOf(table).TryAcceptFood(MakeFood(L"Ham"), taken));
    EXPECT_EQ(3, TrayOf(table).GetTargetMatch());
}

// A click on the bin puts a copy of its food in an empty cursor, takes back the same food, and
// swaps any other for a new copy. The bin's own food is never handed out.
TEST_F(ShopFoodTrayTest, AGeneratorHandsOutCopiesAndTakesItsFoodBack) {
    const EquipmentRef bin = Make(R"(<DoughBin><ClickGenerator/><Food foodType="Dough"/>
        <AdditionalFoodTypes><FoodType>Milk</FoodType></AdditionalFoodTypes>
        <Images><Image id="PIC"/></Images></DoughBin>)");
    ASSERT_TRUE(bin);
    auto& generator = dynamic_cast<FoodGenerator&>(*bin);
    // The main food passes with the flag false and not with it true. Milk is accepted as an
    // additional type, and Ham is named nowhere.
    EXPECT_TRUE(generator.CanAcceptFood(L"Dough", false));
    EXPECT_FALSE(generator.CanAcceptFood(L"Dough", true));
    EXPECT_TRUE(generator.CanAcceptFood(L"Milk", true));
    EXPECT_FALSE(generator.CanAcceptFood(L"Ham", false));

    // The point (10, 10) is away from the bin at (100, 200), so the click is not handled and
    // nothing is given.
    EXPECT_FALSE(bin->MouseDown(10, 10, 0, 0)) << "off the bin";
    ASSERT_TRUE(bin->MouseDown(110, 210, 0, 0));
    ASSERT_TRUE(service.held);
    EXPECT_EQ(L"Dough", service.held->GetId());
    // The cursor must hold a different object from the bin's own food, otherwise changing the held
    // food would change the source of the later copies.
    EXPECT_NE(service.held, generator.GetFood());
    EXPECT_EQ((std::vector<std::wstring>{L"tutorial_notify(equipment_doughbin_gives_food)",
                                         L"served_plus(ACTION_FOOD_TAKEN)"}),
              commands.Take());
    ASSERT_TRUE(bin->MouseDown(110, 210, 0, 0));
    EXPECT_FALSE(service.held) << "the same food goes back";
    service.held = MakeFood(L"Ham");
    ASSERT_TRUE(bin->MouseDown(110, 210, 0, 0));
    EXPECT_EQ(L"Dough", service.held->GetId()) << "another food is replaced";

    // Commands, cursor and sounds are all emptied first, so the checks after the vetoed click can
    // ask for complete silence.
    commands.Take();
    host.allowEvents = false;
    service.held.reset();
    sounds.log.clear();
    EXPECT_FALSE(bin->MouseDown(110, 210, 0, 0));
    EXPECT_FALSE(service.held);
    EXPECT_TRUE(sounds.log.empty());
    EXPECT_TRUE(commands.Take().empty());

    // Copied as plain equipment, it keeps no additional types.
    FoodGenerator plain(L"other", 0, nullptr);
    plain.CopyFromEquipment(generator);
    EXPECT_TRUE(plain.GetAdditionalFoodTypes().empty());
}

} // namespace
} // namespace Kit::EquipmentTest
