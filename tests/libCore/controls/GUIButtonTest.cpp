/*
 * Drives buttons through a manager with scripted mouse steps and checks the listener calls they
 * cause and the pictures they draw. Make builds a button from XML and places it, Run plays the
 * steps and returns the calls logged since the log was last cleared, and Middle draws the manager
 * and returns one pixel. Mouse position, pressed buttons and cooldowns carry over from one Run to
 * the next, so the order of steps matters across calls. Time passes only through ticks, which
 * makes the cooldown and animation counts exact.
 */
#include "ControlTestSupport.h"

#include "Framework/Graphics/Graphics.h"
#include "libCore/controls/Control.h"
#include "libCore/controls/GUIButton.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Kit;
using namespace ControlTest;
using Strings = std::vector<std::string>;

namespace {

constexpr uint32_t ButtonBackdrop = 0xFF000000;

class ButtonTest : public ::testing::Test {
protected:
    ButtonTest() {
        images.LoadFixture("IMAGE_BUTTONS", "buttons.png");
        images.LoadFixture("IMAGE_SELECTED", "selected.png");
        images.LoadFixture("IMAGE_EFFECT", "effect.png")->celColumns = 4;
        screen.Create(100, 60);
    }
    // The control is declared after the manager and destroyed before it, so the button has to
    // leave the manager first.
    ~ButtonTest() override { manager.RemoveAllWidgets(false, false); }

    // A button from its element, at 10, 10 in the manager.
    template <class T = GUIButton> T* Make(const std::string& xml, bool select = false) {
        XmlDoc doc(xml);
        control = std::make_unique<Control>();
        // This is the number that appears in the expected calls, as in "enter 7".
        control->id = 7;
        if (select)
            CreateBtnSelect(control.get(), &log);
        else
            CreateButton(control.get(), &log);
        // The loader fills in the widget that the create call has just made, so both must be
        // chosen by the same flag and run in this order.
        EXPECT_TRUE((select ? LoadBtnSelect : LoadButton)(doc.Root(), control.get()));
        auto* button = control->WidgetAs<T>();
        // A 40 x 20 button then covers 10 to 49 across and 10 to 29 down, so the "over" point 20,
        // 15 hits it and the "out" point 90, 50 misses.
        button->Move(10, 10);
        manager.AddWidget(button);
        return button;
    }

    // Steps: "over", "out", "down", "rdown", "up", "tick N", "away" (the
    // button leaves the manager, as a hidden dialog's do) and "back".
    Strings Run(const Strings& steps) {
        for (const std::string& step : steps) {
            std::istringstream in(step);
            std::string verb;
            int count = 0;
            in >> verb >> count;
            // The press and release steps act at the last mouse position, so they need an "over"
            // or "out" before them. "up" releases whichever button is held: when downButtons is 2
            // it sends -1, the right button, and otherwise 1. An unknown verb is skipped without a
            // message.
            if (verb == "over")
                manager.MouseMove(20, 15);
            else if (verb == "out")
                manager.MouseMove(90, 50);
            else if (verb == "down")
                manager.MouseDown(manager.lastMouseX, manager.lastMouseY, 1);
            else if (verb == "rdown")
                manager.MouseDown(manager.lastMouseX, manager.lastMouseY, -1);
            else if (verb == "up")
                manager.MouseUp(manager.lastMouseX, manager.lastMouseY, manager.downButtons == 2 ? -1 : 1);
            else if (verb == "tick")
                manager.Ticks(count);
            else if (verb == "away")
                manager.RemoveWidget(control->widget.get());
            else if (verb == "back")
                manager.AddWidget(control->widget.get());
        }
        Strings calls;
        for (const std::string& call : log.calls)
            if (call.rfind("held", 0) != 0) // the framework's every-tick report
                calls.push_back(call);
        // Emptying the log means that each Run reports only what is new. Calls made directly on a
        // button between two Runs turn up in the second.
        log.calls.clear();
        return calls;
    }

    // The pixel at the middle of the button after drawing the manager.
    uint32_t Middle() {
        // Some tests call this only for the draw itself, since a button's text is looked up while
        // it is drawn.
        uint32_t* bits = screen.GetBits();
        for (int i = 0; i < screen.GetWidth() * screen.GetHeight(); ++i)
            bits[i] = ButtonBackdrop;
        screen.BitsChanged();
        Graphics g(&screen);
        manager.DrawWidgetsTo(&g);
        // The middle of a 40 x 20 button at 10, 10: 10 + 20 and 10 + 10.
        return Pixel(screen, 30, 20);
    }

    TestImages images;
    ProblemLog problems;
    // Declared before the control, because the button is given a pointer to this log as its
    // listener.
    ListenerLog log;
    TestManager manager;
    std::unique_ptr<Control> control;
    MemoryImage screen;
};

const char* const PictureButton = "<BUTTON>"
                                  "<Normal rect='0 0 40 20'>IMAGE_BUTTONS</Normal>"
                                  "<Over rect='40 0 40 20'>IMAGE_BUTTONS</Over>"
                                  "<Down rect='80 0 40 20'>IMAGE_BUTTONS</Down>"
                                  "<Disabled rect='120 0 40 20'>IMAGE_BUTTONS</Disabled>";

TEST_F(ButtonTest, PressReleaseCooldownsAndAutoRepeat) {
    const struct {
        const char* settings;
        Strings steps;
        Strings calls;
    } rows[] = {
        {"", {"over", "down", "up", "out"}, {"enter 7", "press 7", "release 7", "leave 7"}},
        // Released off the button: no click.
        {"", {"over", "down", "out", "up"}, {"enter 7", "press 7", "leave 7"}},
        // A right click presses too.
        {"", {"over", "rdown", "up"}, {"enter 7", "press 7", "release 7"}},
        // 0.5 s apart: the second press and release are swallowed; 0.8 s: both count.
        {"", {"over", "down", "up", "tick 50", "down", "up"}, {"enter 7", "press 7", "release 7"}},
        {"",
         {"over", "down", "up", "tick 80", "down", "up"},
         {"enter 7", "press 7", "release 7", "press 7", "release 7"}},
        // A cooldown lasts 71 updates.
        {"",
         {"over", "down", "up", "tick 70", "down", "tick 1", "down", "up"},
         {"enter 7", "press 7", "release 7", "press 7", "release 7"}},
        // A button shown again (its dialog opened again) takes its first click,
        // however soon: the cooldown of a click before it left ends with it.
        {"",
         {"over", "down", "up", "away", "tick 80", "back", "over", "down", "up"},
         {"enter 7", "press 7", "release 7", "leave 7", "enter 7", "press 7", "release 7"}},
        // DownTime 0 removes the press cooldown (the release cooldown stays).
        {"<DownTime>0</DownTime>",
         {"over", "down", "up", "tick 5", "down", "up"},
         {"enter 7", "press 7", "release 7", "press 7"}},
        {"<DownTime>0</DownTime><UpTime>0</UpTime>",
         {"over", "down", "up", "down", "up"},
         {"enter 7", "press 7", "release 7", "press 7", "release 7"}},
        // Held with DownTickDelay 10: a release every 11 updates, and one more at the end.
        {"<DownTickDelay>10</DownTickDelay>", {"over", "down", "tick 10"}, {"enter 7", "press 7"}},
        {"<DownTickDelay>10</DownTickDelay>",
         {"over", "down", "tick 33", "up"},
         {"enter 7", "press 7", "release 7", "release 7", "release 7", "release 7"}},
        // Off the button the repeat waits.
        {"<DownTickDelay>10</DownTickDelay>",
         {"over", "down", "tick 5", "out", "tick 20"},
         {"enter 7", "press 7", "leave 7"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.settings);
        // Each row needs a fresh start: the old button leaves, and the mouse moves off the place
        // of the new one so that "over" really enters it. The log is cleared last, to drop any
        // calls these steps cause.
        manager.RemoveAllWidgets(false, false);
        manager.MouseMove(90, 50);
        log.calls.clear();
        Make(std::string("<BUTTON><Width>40</Width><Height>20</Height>") + row.settings + "</BUTTON>");
        EXPECT_EQ(Run(row.steps), row.calls);
    }
}

TEST_F(ButtonTest, DisabledButtonsAndRepeatedEnters) {
    GUIButton* button = Make("<BUTTON><Width>40</Width><Height>20</Height></BUTTON>");
    button->SetDisabled(true);
    // No call at all is expected, not even for the mouse entering.
    EXPECT_TRUE(Run({"over", "down", "up"}).empty());
    button->SetDisabled(false);
    // The result is dropped on purpose: this Run moves the mouse away and empties the log, so the
    // last check sees only the four direct calls. Of each doubled call only the first is reported.
    Run({"out"});
    button->MouseEnter();
    button->MouseEnter();
    button->MouseLeave();
    button->MouseLeave();
    EXPECT_EQ(Run({}), (Strings{"enter 7", "leave 7"}));
}

TEST_F(ButtonTest, PicturesForEachState) {
    GUIButton* button = Make(std::string(PictureButton) + "</BUTTON>");
    // No width or height is given, so the size comes from the rectangle of the normal picture.
    EXPECT_EQ(button->GetRect(), Rect(10, 10, 40, 20));
    const struct {
        Strings steps;
        bool disabled;
        uint32_t middle;
    } rows[] = {
        {{"out"}, false, Red},
        {{"over"}, false, Green},
        {{"over", "down"}, false, Blue},
        {{"up", "out"}, true, Grey},
    };
    // The rows build on each other: the third leaves the mouse button held, and the fourth begins
    // by releasing it. The disabled flag is set after the steps, so those steps still reach an
    // enabled button.
    for (const auto& row : rows) {
        Run(row.steps);
        button->SetDisabled(row.disabled);
        EXPECT_TRUE(SameColor(Middle(), row.middle)) << row.steps[0];
    }
    // Inverted swaps pressed and resting.
    button->SetDisabled(false);
    // The button is at rest here, so swapping the two states shows the down picture.
    button->inverted = true;
    EXPECT_TRUE(SameColor(Middle(), Blue));
}

TEST_F(ButtonTest, TheOverPictureFadesOverTheNormalOne) {
    GUIButton* button = Make(std::string(PictureButton) + "</BUTTON>");
    // Half of the over picture on half of the normal one: a red and a green of about 200 each
    // leave about 100 in both channels, with 2 allowed for rounding.
    button->overAlpha = 0.5;
    const uint32_t middle = Middle();
    EXPECT_NEAR(static_cast<int>((middle >> 16) & 0xFF), 100, 2);
    EXPECT_NEAR(static_cast<int>((middle >> 8) & 0xFF), 100, 2);
}

TEST_F(ButtonTest, BevelWithoutPictures) {
    GUIButton* button =
        Make("<BUTTON><Width>40</Width><Height>20</Height><Colors>"
             "<DarkOutline>0xFF000001</DarkOutline><LightOutline>0xFF000002</LightOutline>"
             "<MediumOutline>0xFF000003</MediumOutline><Bkg>0xFF000004</Bkg></Colors></BUTTON>");
    // At rest the top left is light, the bottom right dark and the row inside the bottom edge
    // medium. A press swaps light and dark, and that inner row takes the background colour.
    const struct {
        Strings steps;
        uint32_t topLeft, bottomRight, innerBottom, middle;
    } rows[] = {
        {{"out"}, 0xFF000002, 0xFF000001, 0xFF000003, 0xFF000004},
        {{"over", "down"}, 0xFF000001, 0xFF000002, 0xFF000004, 0xFF000004},
    };
    for (const auto& row : rows) {
        Run(row.steps);
        EXPECT_TRUE(SameColor(Middle(), row.middle));
        EXPECT_TRUE(SameColor(Pixel(screen, 10, 10), row.topLeft));
        EXPECT_TRUE(SameColor(Pixel(screen, 49, 29), row.bottomRight));
        EXPECT_TRUE(SameColor(Pixel(screen, 30, 28), row.innerBottom));
    }
    // There are no pictures either, so without its frame the button paints nothing and the
    // backdrop shows through.
    button->frameNoDraw = true;
    Run({"up", "out"});
    EXPECT_TRUE(SameColor(Middle(), ButtonBackdrop));
}

TEST_F(ButtonTest, ShowEffectPlaysItsAnimationThenTakesInput) {
    CommandLog commands({L"play_sound"});
    GUIButton* button = Make(std::string(PictureButton) +
                             "<Efx><Show><Img>IMAGE_EFFECT</Img><Anim delay='2' num_frame='4'/></Show></Efx>"
                             "</BUTTON>");
    ASSERT_TRUE(button->showAnimation);
    button->SetVisible(false);
    button->ShowWithEffect(10);
    EXPECT_TRUE(button->visible);
    EXPECT_EQ(button->GetEffectState(), GUIButton::Showing);
    EXPECT_EQ(commands.Drain(), Strings{"play_sound(SOUND_PYRO_COMBI,iterate)"});

    EXPECT_TRUE(SameColor(Middle(), ButtonBackdrop));               // hidden during the delay
    EXPECT_TRUE(Run({"over", "down", "up"}) == Strings{"enter 7"}); // input is dropped
    // One update more than the delay of 10, which brings up the first cel.
    manager.Ticks(11);
    const uint32_t cels[] = {0xFF0A0A0A, 0xFF141414, 0xFF141414, 0xFF1E1E1E,
                             0xFF1E1E1E, 0xFF282828, 0xFF282828, 0xFF0A0A0A};
    // The first cel is seen for one update, then every further cel for two, matching the delay of
    // 2, and the run ends back on the first cel. One more tick after the loop ends the effect.
    for (uint32_t cel : cels) {
        EXPECT_TRUE(SameColor(Middle(), cel));
        manager.Ticks(1);
    }
    manager.Ticks(1);
    EXPECT_EQ(button->GetEffectState(), GUIButton::NoEffect);
    // The mouse has been over the button since the dropped click, so the over picture shows, and
    // the next calls start with the press instead of another enter.
    EXPECT_TRUE(SameColor(Middle(), Green));
    EXPECT_EQ(Run({"down", "up"}), (Strings{"press 7", "release 7"}));

    // A visible button does nothing.
    button->ShowWithEffect(5);
    EXPECT_EQ(button->GetEffectState(), GUIButton::NoEffect);
    EXPECT_TRUE(commands.Drain().empty());
}

TEST_F(ButtonTest, HideEffectHidesTheButtonAtItsEnd) {
    GUIButton* button =
        Make(std::string(PictureButton) +
             "<Efx><Hide><Img>IMAGE_EFFECT</Img><Anim delay='1' num_frame='2'/></Hide></Efx></BUTTON>");
    // Two cels of one update each keep the button visible through the second tick; the third hides
    // it.
    button->HideWithEffect(0);
    manager.Ticks(2);
    EXPECT_TRUE(button->visible);
    manager.Ticks(1);
    EXPECT_FALSE(button->visible);
    EXPECT_EQ(button->GetEffectState(), GUIButton::NoEffect);
}

TEST_F(ButtonTest, TextByIdShowsFromTheNextDraw) {
    TestFonts fonts;
    GUIButton* button = Make("<BUTTON><Text>FIRST</Text><Font>FONT_A</Font></BUTTON>");
    // Loading stores only the id, and the label is filled by the next draw. An empty id leaves the
    // previous label in place, as the last check shows.
    EXPECT_EQ(button->label, L"");
    Middle();
    EXPECT_EQ(button->label, L"FIRST");
    button->SetTextById(L"SECOND");
    EXPECT_EQ(button->label, L"FIRST");
    Middle();
    EXPECT_EQ(button->label, L"SECOND");
    button->SetTextById(L"");
    Middle();
    EXPECT_EQ(button->label, L"SECOND");
}

TEST_F(ButtonTest, SelectableButtonsToggleOnEveryRelease) {
    auto* button =
        Make<GUIBtnSelect>(std::string(PictureButton) + "<Select>IMAGE_SELECTED</Select></BUTTON>", true);
    EXPECT_FALSE(button->selected);
    EXPECT_TRUE(SameColor(Middle(), Red));
    Run({"over", "down", "up", "out"});
    EXPECT_TRUE(button->selected);
    EXPECT_TRUE(SameColor(Middle(), Gold));
    // A release swallowed by the cooldown toggles too.
    EXPECT_EQ(Run({"over", "down", "up"}), Strings{"enter 7"});
    // The second click follows the first without a tick, so the listener hears no press or
    // release, yet the selection flips back.
    EXPECT_FALSE(button->selected);

    // Without a select image the down picture shows; disabled draws as a button.
    auto* plain = Make<GUIBtnSelect>(std::string(PictureButton) + "</BUTTON>", true);
    // Set directly, without a click, so only the drawing is tested. Being disabled takes
    // precedence over being selected.
    plain->selected = true;
    EXPECT_TRUE(SameColor(Middle(), Blue));
    plain->SetDisabled(true);
    EXPECT_TRUE(SameColor(Middle(), Grey));
}

} // namespace
