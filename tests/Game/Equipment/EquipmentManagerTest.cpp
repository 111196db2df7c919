/*
 * Checks the manager that reads equipment templates from XML, hands out copies of them and keeps
 * the placed equipment. Order matters: descriptions are loaded first, because a template takes its
 * group and price from them when it is loaded, and a load that drops the old templates also needs
 * the mistake animation. Equipment then goes through AddEquipment, which numbers it for the
 * lookups and commands. Hooks supply what the manager asks of others, such as the customer
 * manager's style and the tutorial's permission.
 */
#include "EquipmentTestSupport.h"

#include "Game/Equipment/EquipmentManager.h"
#include "Game/Food/FoodManager.h"
#include "Game/Scene/Check.h"
#include "Game/ScratchDataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Kit {
namespace {

using namespace EquipmentTest;
namespace fs = std::filesystem;

// The test's working folder (the manager reads the mistake animation from its
// fixed place below the working folder).
class DataFolder : public ScratchDataFolder {
public:
    DataFolder() : ScratchDataFolder("kit_equipment") {}
    void WriteMistake() const {
        // LoadMistakeImage walks this exact nesting down to the frames attribute and fails if a
        // step is absent. The file is also needed by LoadTemplates when it does not keep the old
        // templates.
        Write("Data/Resources/Equipment/Advanced/Mistake.xml",
              "<Customers><Customer><Image><Sequence frames=\"0,1,2,3\"/></Image></Customer></Customers>");
    }
};

// An element of a plain equipment (plain equipment is made with a food).
std::string Plain(const std::string& tag, const std::string& attributes = "",
                  const std::string& children = "") {
    // The attributes follow the tag directly and so need a leading space, as in the calls that
    // pass a cookingTime.
    return "<" + tag + attributes + "><Food foodType=\"Cookie\"/>" + children + "</" + tag + ">";
}

std::string File(const std::string& elements) {
    // The XML comment is a child node of the root too, so the readers have to pass over nodes that
    // are not elements.
    return "<Equipment><!-- the shop's equipment -->" + elements + "</Equipment>";
}

// A manager installed as the equipment's host (so the factory finds its
// descriptions), with the data folder, the food the elements need, the
// pictures and the reports.
class EquipmentManagerTest : public ::testing::Test {
protected:
    // The host has to be set before templates are loaded, since the factory asks it for the
    // descriptions. Oven and Oven2 share the group Oven, and Oven names Oven2 as its upgrade; the
    // tests on groups and upgrades rest on this.
    EquipmentManagerTest() {
        SetEquipmentHost(&manager);
        FoodManager::Instance().AddDefinition(std::make_shared<Food>(L"Cookie"));
        folder.WriteMistake();
        folder.Write("Description.xml", "<Equipment>"
                                        "<Mixer><Group>Mixer</Group><Price>100</Price></Mixer>"
                                        "<Oven><Group>Oven</Group><Next>Oven2</Next></Oven>"
                                        "<Oven2><Group>Oven</Group></Oven2>"
                                        "<Stand><Group>DisplayStand</Group></Stand>"
                                        "</Equipment>");
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(manager.LoadDescriptions(L"Description.xml"));
    }

    EquipmentRef Placed(const std::wstring& id) {
        EquipmentRef copy = manager.CloneTemplate(id);
        EXPECT_NE(copy, nullptr) << std::string(id.begin(), id.end());
        manager.AddEquipment(copy);
        return copy;
    }

    // Built first and destroyed last, so the working folder is in place for as long as the manager
    // exists.
    DataFolder folder;
    EquipmentImages images;
    Reports reports;
    EquipmentManager manager;
};

// Ids and groups are kept in lower case and the names asked for are lowered too. A lookup that
// finds nothing gives null or an empty name, not an error.
TEST_F(EquipmentManagerTest, TemplatesAreFoundByIdAndGroupInAnyLetterCase) {
    folder.Write("First.xml", File(Plain("Mixer") + Plain("Oven", " itCompulsory=\"true\"") + Plain("Oven2") +
                                   "<NotBuilt><Trash/></NotBuilt>"));
    ASSERT_TRUE(manager.LoadTemplates(L"First.xml", TemplateScreen::None, false));

    EXPECT_EQ(manager.GetTemplates().size(), 3u); // the trash has no maker: left out
    EXPECT_EQ(manager.FindTemplate(L"OVEN"), manager.FindTemplate(L"oven"));
    EXPECT_EQ(manager.FindTemplate(L"Nothing"), nullptr);
    EXPECT_EQ(manager.FindTemplateGroup(L"oven2"), L"oven");
    // Oven and Oven2 are both in this group; the answer is the id of the first one.
    EXPECT_EQ(manager.GetFirstTemplateInGroup(L"OVEN"), L"oven");
    EXPECT_EQ(manager.GetFirstTemplateInGroup(L""), L"");
    EXPECT_EQ(manager.GetFirstTemplateInGroup(L"fridge"), L"");
    EXPECT_EQ(manager.FindTemplate(L"mixer")->GetPrice(), 100); // its description came with it

    // The caller gets an object of its own, so changing a placed copy leaves the template alone.
    const EquipmentRef copy = manager.CloneTemplate(L"Mixer");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, manager.FindTemplate(L"mixer"));
    EXPECT_EQ(manager.CloneTemplate(L"nothing"), nullptr);

    // Of the three templates only Oven, the one with itCompulsory, comes back, and again as a
    // copy.
    const auto available = manager.CollectAvailableTemplates();
    ASSERT_EQ(available.size(), 1u);
    EXPECT_EQ(available[0]->GetId(), L"Oven");
    EXPECT_NE(available[0], manager.FindTemplate(L"oven"));
}

// The last argument of LoadTemplates chooses between adding to the templates and replacing them.
// Mixer and Oven are loaded first, then OVEN and Stand are added: OVEN takes the place of Oven,
// which leaves three.
TEST_F(EquipmentManagerTest, AKeptLoadAddsAndReplacesTemplatesOfTheSameId) {
    folder.Write("First.xml", File(Plain("Mixer") + Plain("Oven", " cookingTime=\"1\"")));
    folder.Write("Second.xml", File(Plain("OVEN", " cookingTime=\"2\"") + Plain("Stand")));
    ASSERT_TRUE(manager.LoadTemplates(L"First.xml", TemplateScreen::None, false));
    ASSERT_TRUE(manager.LoadTemplates(L"Second.xml", TemplateScreen::None, true));

    EXPECT_EQ(manager.GetTemplates().size(), 3u);
    EXPECT_FLOAT_EQ(manager.FindTemplate(L"oven")->GetNormalWorkTime(), 2.0f);
    // Checked apart from FindTemplate, because cloning goes through the groups, and these must
    // hold the new template too.
    EXPECT_FLOAT_EQ(manager.CloneTemplate(L"Oven")->GetNormalWorkTime(), 2.0f);
    EXPECT_EQ(manager.FindTemplateGroup(L"stand"), L"displaystand");

    // A full load replaces them all.
    ASSERT_TRUE(manager.LoadTemplates(L"Second.xml", TemplateScreen::None, false));
    EXPECT_EQ(manager.FindTemplate(L"mixer"), nullptr);
    // The group has to go with its template, or a clone could still be made from the old one.
    EXPECT_EQ(manager.GetGroups().count(L"mixer"), 0u);
}

// A template is filed under the group its description gives at load time. A kept load files the
// newer Oven2 under mixer but does not take the earlier one out of oven, so the id stands in two
// groups and the sort order decides.
TEST_F(EquipmentManagerTest, AnIdMovedToAnotherGroupIsClonedFromTheGroupThatSortsFirst) {
    folder.Write("First.xml", File(Plain("Oven2")));
    ASSERT_TRUE(manager.LoadTemplates(L"First.xml", TemplateScreen::None, false));
    // The second shop describes Oven2 as a mixer: "mixer" sorts before "oven".
    folder.Write("Description.xml", "<Equipment><Oven2><Group>Mixer</Group></Oven2></Equipment>");
    // Has to come before the second load, since templates already loaded keep the group they were
    // given.
    ASSERT_TRUE(manager.LoadDescriptions(L"Description.xml"));
    folder.Write("Second.xml", File(Plain("Oven2", " cookingTime=\"5\"")));
    ASSERT_TRUE(manager.LoadTemplates(L"Second.xml", TemplateScreen::None, true));

    EXPECT_EQ(manager.FindTemplateGroup(L"oven2"), L"mixer");
    // The cookingTime 5 marks the newer template; the one still listed under oven was loaded
    // without it.
    EXPECT_FLOAT_EQ(manager.CloneTemplate(L"oven2")->GetNormalWorkTime(), 5.0f);
    EXPECT_EQ(manager.GetGroups().at(L"oven").count(L"oven2"), 1u); // still listed with the earlier one
}

// A load must not drop the old templates until the new file has proved good. Three failures are
// tried, an absent file, a wrong root and broken XML, each with and without keeping.
TEST_F(EquipmentManagerTest, AFailedLoadLeavesTheTemplatesAsTheyWere) {
    folder.Write("Good.xml", File(Plain("Mixer")));
    folder.Write("WrongRoot.xml", "<Things>" + Plain("Oven") + "</Things>");
    folder.Write("Broken.xml", "<Equipment><Oven>");
    ASSERT_TRUE(manager.LoadTemplates(L"Good.xml", TemplateScreen::None, false));

    for (const wchar_t* path : {L"Missing.xml", L"WrongRoot.xml", L"Broken.xml"})
        for (bool keep : {false, true}) {
            EXPECT_FALSE(manager.LoadTemplates(path, TemplateScreen::None, keep)) << path;
            EXPECT_NE(manager.FindTemplate(L"mixer"), nullptr) << path;
            EXPECT_EQ(manager.GetTemplates().size(), 1u) << path;
        }

    // Without the mistake animation a full load fails and keeps the old templates;
    // a kept load goes on without it.
    fs::remove("Data/Resources/Equipment/Advanced/Mistake.xml");
    folder.Write("Other.xml", File(Plain("Oven")));
    // The file itself is good, so the refusal comes from the mistake animation alone, and Mixer
    // must survive it.
    EXPECT_FALSE(manager.LoadTemplates(L"Other.xml", TemplateScreen::None, false));
    EXPECT_NE(manager.FindTemplate(L"mixer"), nullptr);
    EXPECT_EQ(manager.FindTemplate(L"oven"), nullptr);
    EXPECT_TRUE(manager.LoadTemplates(L"Other.xml", TemplateScreen::None, true));
    EXPECT_NE(manager.FindTemplate(L"oven"), nullptr);
}

// Each failing text breaks one condition: no frames attribute, no Sequence, no Customers root, and
// text that is not XML.
TEST_F(EquipmentManagerTest, TheMistakeAnimationNeedsEveryElementAndTheFramesAttribute) {
    images.images["IMAGE_EQUIPMENT_MISTAKE"] = MakeSolidSheet(1, 4, 20, 20);
    ASSERT_TRUE(manager.LoadMistakeImage());
    // Keeps a reference of its own, so the checks below can tell the same object from an equal one
    // built anew.
    const ImageObjectRef first = manager.GetMistakeImage();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetFrameCount(), 4);
    EXPECT_EQ(first->GetFrameTimeMs(), 83);

    for (const char* text : {"<Customers><Customer><Image><Sequence/></Image></Customer></Customers>",
                             "<Customers><Customer><Image/></Customer></Customers>",
                             "<Customer><Image><Sequence frames=\"0\"/></Image></Customer>", "not xml <"}) {
        folder.Write("Data/Resources/Equipment/Advanced/Mistake.xml", text);
        EXPECT_FALSE(manager.LoadMistakeImage()) << text;
        // A failed load leaves the earlier picture in place rather than clearing it.
        EXPECT_EQ(manager.GetMistakeImage(), first) << text;
    }
    manager.Reset();
    EXPECT_EQ(manager.GetMistakeImage(), nullptr);
}

// A given screen decides alone, and of those tried only ThirdPersonGame turns product mode on.
// With TemplateScreen::None the customer manager's style decides, and only ThirdPerson turns it
// on. So FirstPersonGame with the style ThirdPerson gives false.
TEST_F(EquipmentManagerTest, ProductModeFollowsTheScreenOrTheCustomerManagersStyle) {
    folder.Write("Trays.xml", File(Plain("Mixer", " productType=\"Cake\"")));
    struct Case {
        TemplateScreen screen;
        CustomerManagerStyle style;
        bool productMode;
    };
    const Case cases[] = {
        {TemplateScreen::None, CustomerManagerStyle::ThirdPerson, true},
        {TemplateScreen::None, CustomerManagerStyle::FirstPerson, false},
        {TemplateScreen::None, CustomerManagerStyle::Other, false},
        {TemplateScreen::None, CustomerManagerStyle::None, false},
        {TemplateScreen::ThirdPersonGame, CustomerManagerStyle::FirstPerson, true},
        {TemplateScreen::FirstPersonGame, CustomerManagerStyle::ThirdPerson, false},
        {TemplateScreen::RecipeShop, CustomerManagerStyle::ThirdPerson, false},
        {TemplateScreen::Other, CustomerManagerStyle::ThirdPerson, false},
    };
    for (const Case& c : cases) {
        EquipmentManagerHooks hooks;
        hooks.customerManagerStyle = [&c] { return c.style; };
        manager.SetHooks(hooks);
        // Loaded in full on each pass, because the mode is fixed when a template is made and a
        // template from the last pass would keep the old one.
        ASSERT_TRUE(manager.LoadTemplates(L"Trays.xml", c.screen, false));
        const EquipmentRef& mixer = manager.FindTemplate(L"mixer");
        EXPECT_EQ(mixer->IsProductMode(), c.productMode) << int(c.screen) << " " << int(c.style);
        // Outside product mode the productType attribute is not read, so the type stays empty.
        // When it is read, it keeps its letter case.
        EXPECT_EQ(mixer->GetProductType(), c.productMode ? L"Cake" : L"");
    }
}

// A kind of the factory's table, with the window interfaces of the stations.
class KindEquipment : public Equipment, public WrapperWindow, public DecorationWindow, public PhoneLine {
public:
    KindEquipment(EquipmentKind kind, const std::wstring& group, int wrapper = 0)
        : Equipment(L"K"), kind(kind), wrapper(wrapper) {
        // SetName sets the group that FindByGroup and FindDisplayStand search by; the id is K for
        // all objects of this class.
        SetName(group);
    }
    int GetKindNumber() const override { return static_cast<int>(kind); }
    int GetWrapperId() const override { return wrapper; }
    bool IsRibbonDone() const override { return ribbonDone; }
    void StartBlink() override { log.push_back(L"blink"); }
    void CloseDecorationWindow() override { log.push_back(L"close decoration"); }
    void PutOffWrapping() override { log.push_back(L"put off wrapping"); }
    void PutOffDecoration() override { log.push_back(L"put off decoration"); }
    // Answers true to say that the call was taken, which OfferPhoneCall passes back. The customer
    // is not looked at, so the tests may pass null.
    bool OfferCall(const std::shared_ptr<CustomerPrototype>&) override {
        log.push_back(L"call");
        return true;
    }
    void PlayLooseAnimation() override { log.push_back(L"loose"); }

    EquipmentKind kind;
    int wrapper;
    // Decides what wraping_hided does: while false the dialog is hidden, once true the station
    // blinks instead.
    bool ribbonDone = false;
    // Holds the calls in the order they came, so a test can check both that something happened and
    // that nothing else did.
    std::vector<std::wstring> log;
};

// The number is the place in the order of adding, so five objects get 1 to 5, and 0 and 6 find
// nothing. FindById goes by this number, not by the id text.
TEST_F(EquipmentManagerTest, PlacedEquipmentIsNumberedFromOneAndFoundByNumberGroupAndKind) {
    auto tv = std::make_shared<KindEquipment>(EquipmentKind::TV, L"Tv");
    auto stand = std::make_shared<KindEquipment>(EquipmentKind::Plain, L"DisplayStand");
    auto wrapper0 = std::make_shared<KindEquipment>(EquipmentKind::WrapperStation, L"Wrapper", 0);
    auto wrapper1 = std::make_shared<KindEquipment>(EquipmentKind::WrapperStation, L"Wrapper", 1);
    auto station = std::make_shared<KindEquipment>(EquipmentKind::MirelStation, L"MirelStation");
    for (const auto& e : {tv, stand, wrapper0, wrapper1, station})
        manager.AddEquipment(e);

    EXPECT_EQ(tv->GetIndex(), 1);
    EXPECT_EQ(wrapper0->GetIndex(), 3);
    EXPECT_EQ(manager.FindById(3), wrapper0);
    EXPECT_EQ(manager.FindById(0), nullptr);
    EXPECT_EQ(manager.FindById(6), nullptr);
    EXPECT_EQ(manager.FindTV(), tv);
    EXPECT_EQ(manager.FindPhone(), nullptr);
    // The argument is the wrapper id, not the number: wrapper1 has the wrapper id 1 but was added
    // fourth.
    EXPECT_EQ(manager.FindWrapperStation(1), wrapper1);
    EXPECT_EQ(manager.FindWrapperStation(2), nullptr);
    // This one is found by its group, since its kind is just Plain.
    EXPECT_EQ(manager.FindDisplayStand(), stand);
    // Two stations share the group; the one placed first is returned.
    EXPECT_EQ(manager.FindByGroup(L"WRAPPER"), wrapper0);
    EXPECT_TRUE(manager.HasMirelStation());
    EXPECT_FALSE(manager.OfferPhoneCall(nullptr)); // no phone placed

    // Clearing also starts the numbering again, so the next equipment gets 1 and not 6.
    manager.ClearEquipment();
    const EquipmentRef again = std::make_shared<KindEquipment>(EquipmentKind::Phone, L"Phone");
    manager.AddEquipment(again);
    EXPECT_EQ(again->GetIndex(), 1);
    EXPECT_TRUE(manager.OfferPhoneCall(nullptr));
}

// Closing a wrapping window first asks the tutorial and then looks for the station by wrapper id.
// Only when both succeed does anything happen, and the state of the ribbon then chooses what.
TEST_F(EquipmentManagerTest, TheWindowCommandsPassTheTutorialAndFindTheirStation) {
    // Collects the posted hide_dlg commands. Take also empties the collection, so each check sees
    // what came after the one before.
    SceneTest::PostedCommands posted({L"hide_dlg"});
    auto wrapper = std::make_shared<KindEquipment>(EquipmentKind::WrapperStation, L"Wrapper", 2);
    // The decorating station under the group the bakery's data gives it.
    auto station = std::make_shared<KindEquipment>(EquipmentKind::MirelStation, L"Decorator");
    manager.AddEquipment(wrapper);
    manager.AddEquipment(station);
    std::vector<std::wstring> asked;
    bool allow = false;
    EquipmentManagerHooks hooks;
    // Records the question before answering, so the test sees what was asked even when the answer
    // is no.
    hooks.tutorialGate = [&](const std::wstring& event) {
        asked.push_back(event);
        return allow;
    };
    manager.SetHooks(hooks);

    // The argument 2 becomes part of the event name, close_wrapper2_window. The gate still answers
    // no, so nothing is posted.
    manager.HandleCommand(L"wraping_hided", L"2");
    EXPECT_EQ(asked, std::vector<std::wstring>{L"close_wrapper2_window"});
    EXPECT_TRUE(posted.Take().empty());
    allow = true;
    manager.HandleCommand(L"wraping_hided", L"");  // no id: nothing
    manager.HandleCommand(L"wraping_hided", L"3"); // no such station
    EXPECT_TRUE(posted.Take().empty());
    manager.HandleCommand(L"wraping_hided", L"2");
    EXPECT_EQ(posted.Take(), std::vector<std::wstring>{L"hide_dlg(WrapDialog2)"});
    wrapper->ribbonDone = true;
    // With the ribbon done the same command posts nothing and makes the station blink.
    manager.HandleCommand(L"wraping_hided", L"2");
    EXPECT_TRUE(posted.Take().empty());
    EXPECT_EQ(wrapper->log, std::vector<std::wstring>{L"blink"});

    // Both commands reach the decorating station although its group is Decorator, so it is not
    // looked up by the group name MirelStation.
    manager.HandleCommand(L"sdd_close", L"");
    manager.HandleCommand(L"sublevel_loosed", L"");
    EXPECT_EQ(station->log, (std::vector<std::wstring>{L"close decoration", L"loose"}));
}

// The argument has to hold two numbers, channel and hearts. With 2 alone neither the sound nor the
// hook runs; with 2,3 the sound name is built from the channel and the hook gets both numbers.
TEST_F(EquipmentManagerTest, TvStartedNeedsChannelAndHearts) {
    SceneTest::RecordingSounds sounds;
    std::vector<std::pair<int, int>> told;
    EquipmentManagerHooks hooks;
    hooks.tvStarted = [&told](int channel, int hearts) { told.emplace_back(channel, hearts); };
    manager.SetHooks(hooks);

    manager.HandleCommand(L"tv_started", L"2");
    EXPECT_TRUE(sounds.log.empty());
    manager.HandleCommand(L"tv_started", L"2,3");
    EXPECT_EQ(sounds.log, std::vector<std::string>{"play:SOUND_TV_2"});
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{2, 3}}));
}

// The path comes with the command and has to stay below Data. The last of the refused paths begins
// with Data but climbs out again, so looking at the start of the path is not enough.
TEST_F(EquipmentManagerTest, LoadEquipmentTemplatesKeepsToTheDataFolder) {
    folder.Write("Data/Shop.xml", File(Plain("Mixer")));
    for (const wchar_t* path : {L"../Data/Shop.xml", L"/etc/passwd", L"Data/../../x.xml"}) {
        manager.HandleCommand(L"load_equipment_templates", path);
        EXPECT_TRUE(manager.GetTemplates().empty()) << path;
    }
    // The commands return nothing, so a refusal shows in the reports and in the templates that are
    // still empty.
    EXPECT_TRUE(reports.Has(L"refused the path"));
    manager.HandleCommand(L"load_equipment_templates", L"Data/Shop.xml");
    EXPECT_NE(manager.FindTemplate(L"mixer"), nullptr);
}

// The indexes are chosen to overlap: a has 3, b has 3 and 4, c has 4. Each question therefore has
// a different answer, and results come in the order of placing.
TEST_F(EquipmentManagerTest, LevelHooksWalkThePlacedEquipment) {
    auto a = std::make_shared<Equipment>(L"A");
    auto b = std::make_shared<Equipment>(L"B");
    auto c = std::make_shared<Equipment>(L"C");
    a->SetCustomerIndexes({3});
    b->SetCustomerIndexes({3, 4});
    c->SetCustomerIndexes({4});
    for (const auto& e : {a, b, c})
        manager.AddEquipment(e);

    EXPECT_EQ(manager.CollectByCustomerIndex(3, false), (EquipmentManager::EquipmentList{a, b}));
    // With the second argument true the search stops at the first match, so b is left out.
    EXPECT_EQ(manager.CollectByCustomerIndex(3, true), EquipmentManager::EquipmentList{a});
    EXPECT_TRUE(manager.CollectByCustomerIndex(7, false).empty());

    EXPECT_TRUE(manager.MarkBusyEquipment(b.get()));
    EXPECT_TRUE(b->IsBusy());
    Equipment stranger(L"S");
    // An object that was never added is not marked, and the mark on b is cleared as well, so a
    // failed call leaves nothing busy.
    EXPECT_FALSE(manager.MarkBusyEquipment(&stranger));
    EXPECT_FALSE(a->IsBusy() || b->IsBusy() || c->IsBusy());

    manager.SetAllEquipmentActive(true);
    EXPECT_TRUE(manager.IsAllEquipmentActive());
    EXPECT_TRUE(a->IsActive() && b->IsActive() && c->IsActive());
    manager.SetAllEquipmentActive(false);
    EXPECT_FALSE(a->IsActive() || c->IsActive());
}

// The link is stored once, as Next on Oven. GetNextUpgrade reads it forwards and
// FindInfoUpgradingTo searches for the entry that names the given id; where there is no link, both
// give an empty name.
TEST_F(EquipmentManagerTest, DescriptionsNameUpgradesBothWays) {
    EXPECT_EQ(manager.GetNextUpgrade(L"OVEN"), L"oven2");
    EXPECT_EQ(manager.GetNextUpgrade(L"mixer"), L"");
    EXPECT_EQ(manager.FindInfoUpgradingTo(L"OVEN2"), L"oven");
    EXPECT_EQ(manager.FindInfoUpgradingTo(L"oven"), L"");
    // A file that does not read keeps the shop's descriptions.
    EXPECT_FALSE(manager.LoadDescriptions(L"Missing.xml"));
    EXPECT_NE(manager.FindDescription(L"oven"), nullptr);
}

// The same file gives different tables by style. ThirdPerson sorts products under their
// productType, FirstPerson puts them all under food, and Other gives an empty table, though the
// load still succeeds.
TEST_F(EquipmentManagerTest, ProductTypesByTheCustomerManagersStyle) {
    folder.Write(
        "Types.xml",
        File("<Mixer productType=\"Cake\"><EqButtons><EqButton foodDefinition=\"Sponge\"/>"
             "<EqButton foodDefinition=\"\"/></EqButtons><EqButtons><EqButton foodDefinition=\"Choco\"/>"
             "</EqButtons><Segments><Cream/><Berry/></Segments></Mixer>"
             "<Oven productType=\"cake\" foodDefinition=\"Bread\"><Segments><Nut/></Segments></Oven>"
             "<Fridge/>"
             "<Grill><EqButtons><EqButton foodDefinition=\"Cheese\"/><EqButton foodDefinition=\"Tomato\"/>"
             "</EqButtons></Grill>"));
    folder.Write("More.xml", File("<Cup productType=\"Drink\" foodDefinition=\"Tea\"/>"));
    using Types = EquipmentManager::ProductTypeMap;
    struct Case {
        CustomerManagerStyle style;
        Types types;
    };
    // For ThirdPerson, Cake and cake merge into one type, Oven adds its foodDefinition bread but
    // not its segment nut, and Grill is left out for want of a productType. For FirstPerson it is
    // the reverse: nut, cheese and tomato count and bread does not. The button with an empty
    // foodDefinition adds nothing in either.
    const Case cases[] = {
        {CustomerManagerStyle::ThirdPerson,
         {{L"cake", {{L"sponge", 0}, {L"choco", 0}, {L"cream", 0}, {L"berry", 0}, {L"bread", 0}}}}},
        {CustomerManagerStyle::FirstPerson,
         {{L"food",
           {{L"sponge", 0},
            {L"choco", 0},
            {L"cream", 0},
            {L"berry", 0},
            {L"nut", 0},
            {L"cheese", 0},
            {L"tomato", 0}}}}},
        {CustomerManagerStyle::Other, {}},
    };
    for (const Case& c : cases) {
        EquipmentManagerHooks hooks;
        hooks.customerManagerStyle = [&c] { return c.style; };
        manager.SetHooks(hooks);
        ASSERT_TRUE(manager.LoadProductTypes(L"Types.xml", false));
        EXPECT_EQ(manager.GetProductTypes(), c.types) << int(c.style);
    }

    EquipmentManagerHooks hooks;
    hooks.customerManagerStyle = [] { return CustomerManagerStyle::ThirdPerson; };
    manager.SetHooks(hooks);
    // Types.xml gives cake and the kept load adds drink, which makes two types. The failed load
    // leaves both, and the full load of More.xml leaves drink alone.
    ASSERT_TRUE(manager.LoadProductTypes(L"Types.xml", false));
    ASSERT_TRUE(manager.LoadProductTypes(L"More.xml", true));
    EXPECT_EQ(manager.GetProductTypes().size(), 2u);
    EXPECT_FALSE(manager.LoadProductTypes(L"Missing.xml", false));
    EXPECT_EQ(manager.GetProductTypes().size(), 2u);
    ASSERT_TRUE(manager.LoadProductTypes(L"More.xml", false));
    EXPECT_EQ(manager.GetProductTypes().size(), 1u);
}

// Products are gathered from the buttons of placed equipment under the type in lower case, while
// the product names keep their letters. Choco is on both ovens but is listed once.
TEST_F(EquipmentManagerTest, ProductsOfThePlacedEquipmentAreSortedOncePerType) {
    auto button = [](const wchar_t* name) {
        auto b = std::make_shared<EqButton>();
        b->SetName(name);
        return b;
    };
    auto oven1 = std::make_shared<Equipment>(L"Oven");
    auto oven2 = std::make_shared<Equipment>(L"Oven");
    auto station = std::make_shared<KindEquipment>(EquipmentKind::MirelStation, L"MirelStation");
    auto plain = std::make_shared<Equipment>(L"Plain");
    oven1->SetProductType(L"Cake");
    oven2->SetProductType(L"cake");
    station->SetProductType(L"Cake");
    oven1->SetButtons({button(L"Sponge"), button(L"Choco")});
    oven2->SetButtons({button(L"Choco"), button(L"Apple")});
    station->SetButtons({button(L"Rose")});
    // Has a button but no product type, so its product must not turn up in either result.
    plain->SetButtons({button(L"Nothing")});
    // The list names its type because station points to a KindEquipment and the others to an
    // Equipment, so no common type could be deduced.
    for (const EquipmentRef& e : std::vector<EquipmentRef>{oven1, oven2, station, plain})
        manager.AddEquipment(e);

    using Products = EquipmentManager::ProductsByType;
    // With true the decorating station is left out, and Rose with it; with false, below, Rose
    // takes its place in the sorted list.
    EXPECT_EQ(manager.CollectProductsByEquipment(true),
              (Products{{L"cake", {L"Apple", L"Choco", L"Sponge"}}}));
    EXPECT_EQ(manager.CollectProductsByEquipment(false),
              (Products{{L"cake", {L"Apple", L"Choco", L"Rose", L"Sponge"}}}));
}

} // namespace
} // namespace Kit
