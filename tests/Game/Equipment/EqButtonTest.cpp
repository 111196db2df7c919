/*
 * Builds equipment buttons from small XML elements and drives them by hand through hovering,
 * clicking, copying and drawing. The fixture attaches its buttons to one Equipment whose position,
 * index and layer come back in the screen coordinates and in the task text a click sends. Sounds,
 * cursors, heroine tasks and draw calls are recorded, so the tests compare logs. A hover test
 * moves the mouse first and calls Update before it reads the hover state, and a click test clears
 * the logs and the pending flag before each row.
 */
#include "EquipmentTestSupport.h"

#include "Framework/Graphics/Graphics.h"
#include "Game/Equipment/EquipmentFactory.h"

#include <gtest/gtest.h>

namespace Kit {
namespace {

using namespace EquipmentTest;

class Buttons : public ::testing::Test {
protected:
    // Index 3 and layer 7 return as the third and the last field of the task text, and (100, 100)
    // is the origin that a button's own x and y are added to.
    void SetUp() override {
        equipment.SetIndex(3);
        WorkSpot spot;
        spot.layer = 7;
        equipment.SetWorkSpot(spot);
        equipment.SetPosition(100, 100, true);
    }

    // The XML document dies when this returns, so a button has to keep its own copy of whatever it
    // needs from the element. The owner is passed as a plain pointer to the fixture's equipment,
    // which outlives the buttons made in a test.
    EqButtonRef Button(const std::string& element) {
        auto button = std::make_shared<EqButton>();
        TiXmlDocument document;
        EXPECT_TRUE(button->LoadCommands(ParseElement(element, document)));
        button->AttachTo(&equipment);
        button->Update();
        return button;
    }

    EquipmentImages images;
    FakeHost host;
    SceneTest::RecordingSounds sounds;
    Equipment equipment{L"Mixer"};
};

// With the equipment at (100, 100), the offsets 20 and -30 put this button at (120, 70). The id is
// written in hexadecimal and has to be read as 16. The left half of HOLED is clear, so x 125
// misses while x 135 hits.
const char* const kPie = R"(<EqButton id="0x10" foodDefinition="Pie" x="20" y="-30">
    <LeftClickCommand>create</LeftClickCommand>
    <Images><ButtonImage id="HOLED"/><HiliteImage id="HOLED" ox="1"/></Images></EqButton>)";

TEST_F(Buttons, TheHoverSoundPlaysOncePerEntry) {
    const EqButtonRef button = Button(kPie);
    EXPECT_EQ(button->GetX(), 120);
    EXPECT_EQ(button->GetY(), 70);
    // The sounds field is the running total after the move, not the number of sounds that this
    // move plays.
    struct Move {
        int x, y;
        bool over;
        size_t sounds;
    };
    // Hovering goes by the pixel, not by the box: (122, 75) lies inside the 20 x 20 area but on a
    // clear pixel, so it counts as leaving, and the return to (135, 75) plays the third sound.
    const Move moves[] = {
        {135, 75, true, 1},   {136, 76, true, 1}, {139, 80, true, 1}, // within: once
        {300, 300, false, 1},                                         // leaving
        {135, 75, true, 2},                                           // entering again
        {122, 75, false, 2},                                          // onto the clear half
        {135, 75, true, 3},
    };
    for (const Move& m : moves) {
        // MouseOver returns false even over the button, so its result doesn't tell whether the
        // button is hovered; IsHovered does, once Update has run.
        EXPECT_FALSE(button->MouseOver(m.x, m.y));
        button->Update();
        EXPECT_EQ(button->IsHovered(), m.over) << m.x;
        EXPECT_EQ(button->GetAnimationIndex(), m.over ? 1 : 0) << m.x;
        EXPECT_EQ(sounds.log.size(), m.sounds) << m.x;
    }
    EXPECT_EQ(sounds.log.front(), "play:SOUND_MOUSOVER_INGAME");
    // The cursor is set on each move over the button, five of the seven rows, while the sound is
    // played only on the three entries.
    EXPECT_EQ(host.cursors, (std::vector<int>{1, 1, 1, 1, 1}));
}

TEST_F(Buttons, AClickSendsTheHeroineWithTheButtonsCommand) {
    HeroineTasks heroine;
    const EqButtonRef button = Button(kPie);
    // A null task means that no task may be sent. Otherwise the text holds the action, the
    // equipment's index, the food definition, the button's centre and the layer, in that order
    // after the leading word.
    struct Case {
        int x, y, mouseButton;
        bool taken;
        const wchar_t* task;
    };
    // The button is 20 x 20 at (120, 70); its centre (130, 80).
    const Case cases[] = {
        {125, 75, 0, false, nullptr},                           // a clear pixel: missed
        {135, 75, 2, true, nullptr},                            // a middle click takes, sends nothing
        {135, 75, 0, true, L"equipment,create,3,Pie,130,80,7"}, // left: its command
        {135, 75, 1, true, L"equipment,,3,Pie,130,80,7"},       // right: none given, sent empty
    };
    for (const Case& c : cases) {
        heroine.tasks.clear();
        host.cursors.clear();
        // The flag outlasts a click, so it is cleared here to let the check below speak for this
        // row alone.
        equipment.SetPendingTask(false);
        EXPECT_EQ(button->Click(c.x, c.y, c.mouseButton), c.taken) << c.mouseButton;
        // Cursor 12 goes with the click being taken, not with a task being sent: the middle click
        // sets it too.
        EXPECT_EQ(host.cursors, c.taken ? std::vector<int>{12} : std::vector<int>{});
        EXPECT_EQ(heroine.tasks, c.task ? std::vector<std::wstring>{c.task} : std::vector<std::wstring>{});
        EXPECT_EQ(equipment.HasPendingTask(), c.task != nullptr);
    }
    // Unattached: only the cursor changes.
    EqButton loose(*button);
    // The copy has no owner, so Update and Click must both cope with a null one. It still sits at
    // (120, 70), which is why the same point hits it.
    loose.Update();
    heroine.tasks.clear();
    EXPECT_TRUE(loose.Click(135, 75, 0));
    EXPECT_TRUE(heroine.tasks.empty());
}

TEST_F(Buttons, DataThatWouldSplitTheTaskSendsNothing) {
    HeroineTasks heroine;
    Reports reports;
    const std::string template_ =
        R"(<EqButton id="1" foodDefinition="NAME"><LeftClickCommand>ACTION</LeftClickCommand>
        <Images><ButtonImage id="BTN"/><HiliteImage id="BTN_HL"/></Images></EqButton>)";
    // The name and the action end up inside a comma-separated command text, so a comma, semicolon
    // or bracket in either of them would change how that text is split.
    struct Case {
        const char* name;
        const char* action;
        bool sent;
    };
    const Case cases[] = {
        {"Apple Pie", "create", true}, // a blank is no separator
        {"Pie);exit_game;(", "create", false},
        {"Pie,2", "create", false},
        {"Pie", "get;load_screen(Title)", false},
        {"Pie", "put(", false},
    };
    for (const Case& c : cases) {
        std::string text = template_;
        text.replace(text.find("NAME"), 4, c.name);
        text.replace(text.find("ACTION"), 6, c.action);
        heroine.tasks.clear();
        reports.lines.clear();
        const EqButtonRef button = Button(text);
        // The element has no x or y, so the button lies at (100, 100) and this point is on it. The
        // click is taken even when its task is refused.
        EXPECT_TRUE(button->Click(120, 110, 0)) << c.name;
        EXPECT_EQ(heroine.tasks.size(), c.sent ? 1u : 0u) << c.name;
        // A refusal leaves a report and a sent task leaves none, so bad data doesn't vanish
        // silently.
        EXPECT_EQ(reports.lines.empty(), c.sent) << c.name;
        EXPECT_EQ(equipment.HasPendingTask(), c.sent) << c.name;
        equipment.SetPendingTask(false);
    }
    EXPECT_EQ(heroine.tasks.size(), 0u);
}

TEST_F(Buttons, ButtonsWithoutWhatTheyNeedAreNotMade) {
    // Each row lacks one thing: the id, the food definition, both pictures, the normal picture,
    // and last a highlight picture that can be found.
    const char* const refused[] = {
        R"(<EqButton foodDefinition="Pie"><Images><ButtonImage id="BTN"/><HiliteImage id="BTN"/></Images></EqButton>)",
        R"(<EqButton id="1"><Images><ButtonImage id="BTN"/><HiliteImage id="BTN"/></Images></EqButton>)",
        R"(<EqButton id="1" foodDefinition="Pie"/>)",
        R"(<EqButton id="1" foodDefinition="Pie"><Images><HiliteImage id="BTN"/></Images></EqButton>)",
        R"(<EqButton id="1" foodDefinition="Pie"><Images><ButtonImage id="BTN"/><HiliteImage id="NO"/></Images>
           </EqButton>)",
    };
    for (const char* text : refused) {
        EqButton button;
        TiXmlDocument document;
        EXPECT_FALSE(button.LoadCommands(ParseElement(text, document))) << text;
    }
}

TEST_F(Buttons, ACopyKeepsItsDataButNeitherOwnerNorHover) {
    const EqButtonRef button = Button(kPie);
    // The mouse is put on the original first, so that there is a hover state which the copy could
    // wrongly take over.
    button->MouseOver(135, 75);
    EqButton copy(*button);
    EXPECT_EQ(copy.GetId(), 16);
    EXPECT_EQ(copy.GetName(), L"Pie");
    EXPECT_EQ(copy.GetLeftClickCommand(), L"create");
    EXPECT_EQ(copy.GetRightClickCommand(), L"");
    EXPECT_EQ(copy.GetPlaceX(), 20);
    EXPECT_EQ(copy.GetPlaceY(), -30);
    EXPECT_FALSE(copy.IsHovered());
    EXPECT_EQ(copy.GetOwner(), nullptr);
    Equipment other(L"Other");
    other.SetPosition(10, 10, true);
    copy.AttachTo(&other);
    EXPECT_EQ(copy.GetOwner(), &other);
    EXPECT_EQ(copy.GetX(), 30);
    // Attaching to null is ignored and the old owner stays, so this call can't be used to detach a
    // button.
    copy.AttachTo(nullptr);
    EXPECT_EQ(copy.GetOwner(), &other);
}

TEST(EquipmentButtons, TheGrownButtonIsDrawnAgainOnTop) {
    EquipmentImages images;
    Equipment equipment(L"Mixer");
    TiXmlDocument document;
    equipment.SetButtons(ReadEquipmentButtons(ParseElement(R"(<E><EqButtons>
        <EqButton id="1" foodDefinition="A"><Images><ButtonImage id="BTN"/><HiliteImage id="BTN_HL"/></Images></EqButton>
        <EqButton id="2" foodDefinition="B" x="50"><Images><ButtonImage id="BTN"/><HiliteImage id="BTN_HL"/></Images>
        </EqButton><EqButton id="3" foodDefinition="C" x="100"><Images><ButtonImage id="BTN"/>
        <HiliteImage id="BTN_HL"/></Images></EqButton></EqButtons></E>)",
                                                           document)));
    equipment.ResetButtons();
    // Each call draws onto a fresh surface and returns the x of each draw call in drawing order,
    // so a later entry lies on top of an earlier one.
    auto drawnXs = [&equipment] {
        SceneTest::RecordingImage surface(1024, 768);
        Graphics g(&surface);
        equipment.DrawButtons(&g);
        std::vector<int> xs;
        for (const SceneTest::DrawCall& call : surface.calls)
            xs.push_back(call.dest.x);
        return xs;
    };
    equipment.UpdateButtons();
    EXPECT_EQ(drawnXs(), (std::vector<int>{0, 50, 100}));
    // A scale above 1 makes the button appear twice: once in its usual turn and once more after
    // the others, so its neighbours can't cover it.
    equipment.GetButtons()[1]->SetScale(1.35f);
    equipment.UpdateButtons();
    const std::vector<int> xs = drawnXs();
    ASSERT_EQ(xs.size(), 4u);
    // The two draws are compared with each other, not with 50, so the test doesn't depend on where
    // the enlarged picture lands.
    EXPECT_EQ(xs[3], xs[1]);
    equipment.ResetButtonScales();
    equipment.UpdateButtons();
    EXPECT_EQ(drawnXs().size(), 3u);
}

} // namespace
} // namespace Kit
