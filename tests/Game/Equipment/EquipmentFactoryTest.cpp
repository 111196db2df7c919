/*
 * Checks how an XML element turns into a piece of equipment. The element's children choose a kind,
 * the shared table of builders supplies the maker for it, and attributes and further children fill
 * in the result. Failures show as a null result or a part left out, with a line in the collected
 * reports. The plain tests change shared state themselves, while the FactoryLoad fixture brings a
 * session, a host with descriptions, fake builders and pictures. The last test reads the
 * descriptions, the source of prices, groups and work times.
 */
#include "EquipmentTestSupport.h"

#include "Game/Equipment/EquipmentFactory.h"
#include "Game/Food/FoodManager.h"
#include "libCore/OwnSession.h"

#include <gtest/gtest.h>

namespace Kit {
namespace {

using namespace EquipmentTest;

// Children of an element, e.g. "<Trash/><Phone/>".
std::string Element(const std::string& children, const std::string& attributes = "") {
    // The attributes follow the tag name directly, so a caller has to begin them with a space;
    // without it they would run into the name Oven.
    return "<Oven" + attributes + ">" + children + "</Oven>";
}

// When several known children are present, the strongest decides, wherever it stands. Read
// together, the rows form one chain from weak to strong: ClickGenerator, FSBasket, FoodCollector,
// Trash, TV, Microwave, DrinkMachine, Autoserver, Phone, MirelStation, WrapperStation. So
// Autoserver, Phone and Trash together give Phone.
TEST(EquipmentFactory, TheKindFollowsThePrecedenceOfItsChildren) {
    struct Case {
        const char* children;
        EquipmentKind kind;
    };
    const Case cases[] = {
        {"", EquipmentKind::Plain},
        {"<Food/>", EquipmentKind::Plain},
        {"<ClickGenerator/>", EquipmentKind::FoodGenerator},
        {"<FSBasket/><ClickGenerator/>", EquipmentKind::FSBasket},
        {"<ClickGenerator/><FoodCollector/><FSBasket/>", EquipmentKind::FoodCollector},
        {"<Trash/>", EquipmentKind::Trash},
        {"<Trash/><FoodCollector/>", EquipmentKind::Trash},
        {"<Trash/><TV/>", EquipmentKind::TV},
        {"<TV/><Microwave/>", EquipmentKind::Microwave},
        {"<FoodCollector/><Microwave/>", EquipmentKind::Microwave},
        {"<Microwave/><DrinkMachine/>", EquipmentKind::DrinkMachine},
        {"<DrinkMachine/><Autoserver/>", EquipmentKind::AutoServer},
        {"<Autoserver/><Phone/><Trash/>", EquipmentKind::Phone},
        {"<Phone/><MirelStation/>", EquipmentKind::MirelStation},
        {"<MirelStation/><WrapperStation/><FSBasket/>", EquipmentKind::WrapperStation},
        {"<trash/><Tv/>", EquipmentKind::Plain}, // tags are matched exactly
    };
    for (const Case& c : cases) {
        TiXmlDocument document;
        EXPECT_EQ(ChooseEquipmentKind(ParseElement(Element(c.children), document)), static_cast<int>(c.kind))
            << c.children;
    }
}

// A kind without a maker gives null and a report with the kind's name; it does not fall back to
// plain equipment. One maker is installed for FoodCollector, so both the refusal and the success
// are seen.
TEST(EquipmentFactory, KindsWithoutAMakerAreRefusedByName) {
    Reports reports;
    EquipmentImages images;
    std::vector<std::string> made;
    // The table is shared and the maker below captures a local vector by reference, so the saved
    // copy has to go back before the test ends. Otherwise a later test could call a maker whose
    // vector is gone.
    const EquipmentBuilders saved = TheEquipmentBuilders();
    TheEquipmentBuilders().kinds[static_cast<size_t>(EquipmentKind::FoodCollector)] =
        [&made](const std::wstring& id, bool stacks, const FoodRef&) {
            made.push_back(std::string(id.begin(), id.end()) + (stacks ? " stacks" : " single"));
            return std::make_shared<Equipment>(id);
        };

    // Trash outranks FoodCollector, so the installed maker must not run although its child is
    // present; the empty list below proves it.
    TiXmlDocument trash;
    EXPECT_EQ(CreateEquipmentFromXml(
                  ParseElement(Element("<Trash/><FoodCollector stackCollecting=\"TRUE\"/>"), trash), true),
              nullptr);
    EXPECT_TRUE(reports.Has(L"(1): <Oven>: equipment of kind Trash is not available"))
        << reports.lines.front();
    EXPECT_TRUE(made.empty());

    TiXmlDocument collector;
    EXPECT_NE(CreateEquipmentFromXml(
                  ParseElement(Element("<FoodCollector stackCollecting=\"true\"/>"), collector), true),
              nullptr);
    // The maker received the tag name as the id and stackCollecting as true.
    EXPECT_EQ(made, std::vector<std::string>{"Oven stacks"});
    // Kinds 1, 8 and numbers outside the table are plain equipment.
    for (int kind : {1, 8, -1, 13})
        EXPECT_NE(CreateEquipmentByKind(kind, L"X", false, nullptr), nullptr) << kind;
    // Kind 7 gives null where the numbers above gave plain equipment. Those also show that a null
    // food is accepted at this level; the demand for a food belongs to CreateEquipmentFromXml.
    EXPECT_EQ(CreateEquipmentByKind(7, L"X", false, nullptr), nullptr);
    TheEquipmentBuilders() = saved;
}

// Plain equipment is refused until its Food child names a known definition, with a separate report
// for each step that can fail. The lookup ignores letter case: the definition is Cookie and the
// row that succeeds asks for cookie.
TEST(EquipmentFactory, FoodKindsNeedAFoodTheFoodManagerKnows) {
    Reports reports;
    FoodManager& foods = FoodManager::Instance();
    // The manager is one shared instance, so foods left by another test could change which rows
    // succeed.
    foods.Reset();
    foods.AddDefinition(std::make_shared<Food>(L"Cookie"));
    struct Case {
        const char* children;
        bool made;
        // Null means that the reports are not looked at for the row; it does not demand that there
        // are none.
        const wchar_t* report;
    };
    const Case cases[] = {
        {"", false, L"<Oven>: no <Food> child"},
        {"<Food/>", false, L"<Food>: no foodType"},
        {"<Food foodType=\"Bread\"/>", false, L"foodType \"Bread\" names no food"},
        {"<Food foodType=\"cookie\"/>", true, nullptr},
        {"<Trash/>", false, L"kind Trash"}, // no food needed, but no maker
    };
    for (const Case& c : cases) {
        // Reports pile up across calls, and Has would accept a line left by an earlier row.
        reports.lines.clear();
        TiXmlDocument document;
        const EquipmentRef made = CreateEquipmentFromXml(ParseElement(Element(c.children), document), false);
        EXPECT_EQ(made != nullptr, c.made) << c.children;
        if (c.report) {
            EXPECT_TRUE(reports.Has(c.report)) << c.children;
        }
    }
    // Neither a comment nor a missing node makes anything.
    TiXmlComment comment("<Oven/>");
    // The text of this node reads like an element, but its TinyXML type is a comment, and the type
    // decides.
    EXPECT_EQ(CreateEquipmentFromXml(&comment, true), nullptr);
    EXPECT_EQ(CreateEquipmentFromXml(nullptr, true), nullptr);
    foods.Reset();
}

// The cooked mark is set on the food handed to the maker, which has to be a separate object. The
// definition is shared by those who look it up, so marking it would make later Cookies cooked too.
TEST(EquipmentFactory, CookedFoodIsACopyOfTheDefinition) {
    FoodManager& foods = FoodManager::Instance();
    foods.Reset();
    foods.AddDefinition(std::make_shared<Food>(L"Cookie"));
    std::vector<FoodRef> given;
    const EquipmentBuilders saved = TheEquipmentBuilders();
    // Slot 0 is the one a ClickGenerator child leads to. The maker keeps the food it is given for
    // the checks below.
    TheEquipmentBuilders().kinds[0] = [&given](const std::wstring& id, bool, const FoodRef& food) {
        given.push_back(food);
        return std::make_shared<Equipment>(id);
    };
    TiXmlDocument document;
    ASSERT_NE(
        CreateEquipmentFromXml(
            ParseElement(Element("<ClickGenerator/><Food foodType=\"Cookie\" cooked=\"TRUE\"/>"), document),
            false),
        nullptr);
    ASSERT_EQ(given.size(), 1u);
    EXPECT_TRUE(given[0]->IsCooked());
    // Compares pointers, not contents: the definition itself would fail here even if its fields
    // were right.
    EXPECT_NE(given[0], foods.GetFoodDefinition(L"Cookie"));
    EXPECT_FALSE(foods.GetFoodDefinition(L"Cookie")->IsCooked());
    TheEquipmentBuilders() = saved;
    foods.Reset();
}

class FactoryLoad : public ::testing::Test {
protected:
    void SetUp() override {
        FoodManager::Instance().AddDefinition(std::make_shared<Food>(L"Cookie"));
        // The key is in lower case while the elements are written Oven, so the id is lowered for
        // the lookup. The numbers are the price 300, the work time 4 and the broken work time 9.
        host.descriptions[L"oven"] = Description(L"oven", L"oven", 300, 4.0f, 9.0f);
    }

    EquipmentRef Make(const std::string& text, bool productMode = true) {
        return CreateEquipmentFromXml(ParseElement(text, document), productMode);
    }

    // Members are built in this order and destroyed in reverse, so the session is there before the
    // others and outlasts them. SetUp runs once all of them exist.
    SessionTest::OwnSession session;
    EquipmentImages images;
    FakeHost host;
    // Supplies the makers for trays and doors; without them these parts are reported as not
    // available, as the test outside this fixture shows.
    FakeBuilders builders;
    Reports reports;
    TiXmlDocument document;
};

// A valid element must load without a report. EqButtons, ProductTrays and Statusbars each occur
// twice in it, so reading just the first list of a name would fail the counts below.
TEST_F(FactoryLoad, AWholeElementLoadsInItsOrder) {
    const EquipmentRef oven =
        Make(R"(<Oven productType="cake" cookingTime="2.5" bookName="Big oven" itCooker="TRUE"
                                         itStore="true" itCompulsory="false">Grandma's oven
        <Food foodType="Cookie"/><SingleUse/><IgnoreMouse/><SCDCreator/>
        <CustomerIndexes indexes="3,1,3"/>
        <Images><Image id="PIC" ox="2" oy="-4"/><ImageShop id="SHOP"/><ImageBrokenShop id="NOT_LOADED_YET"/></Images>
        <TopImages><Image id="TOP"/><Image id="TOP" ox="5"/></TopImages>
        <EqButtons><EqButton id="1" foodDefinition="Sponge" x="-10" y="-20"><LeftClickCommand>create</LeftClickCommand>
          <Images><ButtonImage id="BTN"/><HiliteImage id="BTN_HL"/></Images></EqButton></EqButtons>
        <EqButtons><EqButton id="2" foodDefinition="Chocolate">
          <Images><ButtonImage id="BTN"/><HiliteImage id="BTN_HL"/></Images></EqButton></EqButtons>
        <WorkingAnimation id="ANIM" sequence="0,1,2" fps="20"/>
        <ProductTrays><ProductTray id="0" x="1"/><ProductTray id="1"/></ProductTrays>
        <ProductTrays><ProductTray id="0" x="7"/></ProductTrays>
        <Statusbars><Statusbar imageID="BAR4" productName="cake"/></Statusbars>
        <Statusbars><Statusbar imageID="BAR4"/><Statusbar/></Statusbars>
        <Door/>
        <SpecificAnimations><Sponge id="ANIM" fps="8"/><!-- none --><Chocolate id="WORK"/></SpecificAnimations>
      </Oven>)");
    ASSERT_NE(oven, nullptr);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(reports.lines.empty()) << reports.lines.front();
    EXPECT_EQ(oven->GetId(), L"Oven");
    EXPECT_EQ(oven->GetGroup(), L"oven");
    EXPECT_EQ(oven->GetDisplayName(), L"Grandma's oven");
    EXPECT_EQ(oven->GetPrice(), 300);
    // cookingTime replaces the description's work time, not the broken one.
    EXPECT_FLOAT_EQ(oven->GetNormalWorkTime(), 2.5f);
    EXPECT_FLOAT_EQ(oven->GetBrokenWorkTime(), 9.0f);
    EXPECT_EQ(oven->GetExtraName(), L"Big oven");
    EXPECT_TRUE(oven->IsSingleUse() && oven->IgnoresMouse() && oven->IsCooker() && oven->IsStore());
    EXPECT_FALSE(oven->IsCompulsory() || oven->IsMultyEquipment() || oven->HasTray() || oven->IsBlender());
    EXPECT_TRUE(oven->IsSCDCreator());
    // The list 3,1,3 comes out sorted and without the repeated 3.
    EXPECT_EQ(oven->GetCustomerIndexes(), (std::vector<int>{1, 3}));
    // Five animation slots from one picture; the shop pictures kept by id.
    EXPECT_EQ(oven->GetAnimationCount(), 5);
    EXPECT_EQ(oven->GetAnimationImage(0), images.images["PIC"].get());
    // A slot without a picture holds null, so null is a normal answer for an index in range.
    EXPECT_EQ(oven->GetAnimationImage(4), nullptr);
    EXPECT_EQ(oven->GetShopImages().size(), 2u);
    // This id names no loaded picture, yet nothing is reported: shop pictures are stored as ids
    // and not looked up here.
    EXPECT_EQ(oven->GetShopImages().at(L"ImageBrokenShop").id, "NOT_LOADED_YET");
    // Both entries use the id TOP; a repeat adds a picture instead of replacing the first.
    EXPECT_EQ(oven->GetTopImages().size(), 2u);
    // Buttons of both lists, attached and placed.
    EXPECT_EQ(oven->GetProductList(), (std::vector<std::wstring>{L"Sponge", L"Chocolate"}));
    EXPECT_EQ(oven->GetButtons()[0]->GetOwner(), oven.get());
    EXPECT_TRUE(oven->IsProductMode());
    EXPECT_EQ(oven->GetProductType(), L"cake");
    ASSERT_NE(oven->GetWorkingAnimation(), nullptr);
    EXPECT_EQ(oven->GetWorkingAnimation()->GetFrameCount(), 3);
    // The later tray of an index replaces the earlier one; trays belong to the oven.
    ASSERT_EQ(oven->GetProductTrays().size(), 2u);
    // The first list gives index 0 with x 1 and index 1, the second gives index 0 again with x 7,
    // so two trays remain.
    EXPECT_EQ(oven->GetTray(0)->GetRect().x, 7);
    EXPECT_EQ(oven->GetTray(0)->GetOwner(), oven.get());
    // One bar from the first list and two from the second; the one without attributes counts as
    // well.
    EXPECT_EQ(oven->GetStatusbars().size(), 3u);
    ASSERT_NE(oven->GetDoor(), nullptr);
    EXPECT_FALSE(oven->GetDoor()->IsFlowermateDoor());
    EXPECT_EQ(oven->GetRecipeAnimations().size(), 2u);
    EXPECT_EQ(oven->GetRecipeAnimations().count(L"Sponge"), 1u);
    EXPECT_FALSE(oven->IsFlowermate());
}

// With product mode off, the product type, the working animation and the trays are passed over,
// although the fake builders could make the trays. The equipment itself is still made.
TEST_F(FactoryLoad, ProductPartsAreReadOnlyInProductMode) {
    const EquipmentRef oven = Make(R"(<Oven productType="cake"><Food foodType="Cookie"/>
        <WorkingAnimation id="ANIM"/><ProductTrays><ProductTray/></ProductTrays></Oven>)",
                                   false);
    ASSERT_NE(oven, nullptr);
    EXPECT_FALSE(oven->IsProductMode());
    EXPECT_EQ(oven->GetProductType(), L"");
    EXPECT_EQ(oven->GetWorkingAnimation(), nullptr);
    EXPECT_TRUE(oven->GetProductTrays().empty());
}

// Letter case counts for this group, unlike for ids and foods. The door is separate: its type
// follows the tag, so it is the flowermate door in both passes.
TEST_F(FactoryLoad, OnlyTheExactGroupFlowermateIsTheFlowerStation) {
    for (const auto& [group, flowermate] :
         {std::pair{L"flowermate", true}, std::pair{L"Flowermate", false}}) {
        // The description is read when the equipment is made, so it has to be replaced before
        // Make.
        host.descriptions[L"oven"] = Description(L"oven", group, 0, 1, 2);
        const EquipmentRef made = Make(R"(<Oven><Food foodType="Cookie"/><FlowermateDoor/></Oven>)");
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->IsFlowermate(), flowermate);
        ASSERT_NE(made->GetDoor(), nullptr);
        EXPECT_TRUE(made->GetDoor()->IsFlowermateDoor());
    }
}

// A part that cannot be loaded costs the equipment that part and nothing more. The report names
// the element at fault, so a bad picture is filed under Image and not under Oven.
TEST_F(FactoryLoad, BrokenPartsAreReportedByElementAndLeftOut) {
    struct Case {
        const char* children;
        const wchar_t* report;
    };
    // Of the two EqButton rows, the first lacks the id and the second the HiliteImage. A recipe
    // animation is reported under its own tag, here Pie.
    const Case cases[] = {
        {R"(<Images><Image id="NOPE"/></Images>)", L"(1): <Image>: image id \"NOPE\" names no image"},
        {R"(<Images><ImageHL/></Images>)", L"<ImageHL>: no image id"},
        {R"(<TopImages><Image id="GONE"/></TopImages>)", L"<Image>: image id \"GONE\""},
        {R"(<EqButtons><EqButton foodDefinition="Pie"><Images><ButtonImage id="BTN"/><HiliteImage id="BTN_HL"/>
            </Images></EqButton></EqButtons>)",
         L"<EqButton>: a button needs id"},
        {R"(<EqButtons><EqButton id="1" foodDefinition="Pie"><Images><ButtonImage id="BTN"/></Images></EqButton>
            </EqButtons>)",
         L"<EqButton>: a button needs"},
        {R"(<WorkingAnimation id="NOPE"/>)", L"<WorkingAnimation>: image id \"NOPE\""},
        {R"(<SpecificAnimations><Pie/></SpecificAnimations>)", L"<Pie>: no image id"},
        {R"(<POvenDoor/>)", L"<POvenDoor>: pizza-oven doors are not available"},
        {R"(<OilAnimation/>)", L"<OilAnimation>: oil animations are not available"},
    };
    for (const Case& c : cases) {
        reports.lines.clear();
        const EquipmentRef made =
            Make("<Oven><Food foodType=\"Cookie\"/>" + std::string(c.children) + "</Oven>");
        EXPECT_NE(made, nullptr) << c.children;
        EXPECT_TRUE(reports.Has(c.report)) << c.children << (reports.lines.empty() ? "" : " got a report");
    }
}

// Without the fake builders there is no maker for trays or doors. They are reported and left out,
// and the lists stay empty rather than holding nulls.
TEST(EquipmentFactory, PartsBuiltElsewhereAreLeftOutUntilTheirMakerIsThere) {
    SessionTest::OwnSession session;
    EquipmentImages images;
    Reports reports;
    FoodManager::Instance().AddDefinition(std::make_shared<Food>(L"Cookie"));
    TiXmlDocument document;
    const EquipmentRef oven = CreateEquipmentFromXml(
        ParseElement(R"(<Oven><Food foodType="Cookie"/><ProductTrays><ProductTray/></ProductTrays>
                        <FoodTrays><FoodTray/></FoodTrays><Door/></Oven>)",
                     document),
        true);
    ASSERT_NE(oven, nullptr);
    EXPECT_TRUE(oven->GetProductTrays().empty());
    EXPECT_TRUE(oven->GetFoodTrays().empty());
    EXPECT_EQ(oven->GetDoor(), nullptr);
    EXPECT_TRUE(reports.Has(L"<ProductTray>: product trays are not available"));
    EXPECT_TRUE(reports.Has(L"<FoodTray>: food trays are not available"));
    EXPECT_TRUE(reports.Has(L"<Door>: oven doors are not available"));
}

// An absent value takes a default, while one that is present but empty or not a number reads as 0.
// Ids are stored in lower case, so Oven and OVEN share one entry and the later element wins.
TEST(EquipmentDescriptions, MissingValuesTakeThePriceOrTwiceTheWorkTime) {
    TiXmlDocument document;
    EquipmentInfoTable table;
    ASSERT_TRUE(ReadEquipmentDescriptions(ParseElement(R"(<Equipment>
            <Oven><Group>Oven</Group><Next>Oven2</Next><Price>100</Price><TimeToWork>3.5</TimeToWork>
                  <Text>ID_TEXT_OVEN</Text></Oven>
            <Mixer><Price>50</Price><SellPrice/><Repair>x</Repair><TimeToWorkBroken>1</TimeToWorkBroken></Mixer>
            <OVEN><Group>Oven</Group><Price>120</Price></OVEN>
          </Equipment>)",
                                                       document),
                                          table));
    ASSERT_EQ(table.size(), 2u);
    const EquipmentInfo& oven = *table.at(L"oven");
    EXPECT_EQ(oven.price, 120); // the later element of the id
    // Defaults to the price of the later element, 120, not to the 100 of the first.
    EXPECT_EQ(oven.sellBroken, 120);
    EXPECT_EQ(oven.group, L"oven");
    const EquipmentInfo& mixer = *table.at(L"mixer");
    EXPECT_EQ(mixer.sellPrice, 0); // present but empty
    EXPECT_EQ(mixer.repair, 0);    // not a number
    // Falls back to the price 50, not to the sale price that was read as 0.
    EXPECT_EQ(mixer.sellBroken, 50);
    EXPECT_FLOAT_EQ(mixer.timeToWorkBroken, 1.0f);

    // A second successful read replaces the whole table instead of adding to it: the mixer is gone
    // and the size at the end is 1.
    TiXmlDocument first;
    ASSERT_TRUE(ReadEquipmentDescriptions(
        ParseElement("<Equipment><Oven><Next>Oven2</Next><TimeToWork>3.5</TimeToWork></Oven></Equipment>",
                     first),
        table));
    EXPECT_EQ(table.at(L"oven")->next, L"oven2");
    // Twice the work time: 2 * 3.5 = 7.
    EXPECT_FLOAT_EQ(table.at(L"oven")->timeToWorkBroken, 7.0f);
    // A file that cannot be read, or another root, keeps the table.
    TiXmlDocument other;
    EXPECT_FALSE(ReadEquipmentDescriptions(ParseElement("<Descriptions/>", other), table));
    EXPECT_FALSE(LoadEquipmentDescriptions(L"no/such/Description.xml", table));
    EXPECT_EQ(table.size(), 1u);
}

} // namespace
} // namespace Kit
