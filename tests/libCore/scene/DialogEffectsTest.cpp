#include "SceneTestSupport.h"

#include "Framework/Graphics/MemoryImage.h"
#include "libCore/DistortionMesh.h"
#include "libCore/ParsedCommand.h"
#include "libCore/controls/GUIButton.h"
#include "libCore/controls/GUIImage.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/scene/DialogEffects.h"

using namespace Kit;
using namespace SceneTest;
using Strings = std::vector<std::string>;

namespace {

// Whether `second` comes right after the last `first` (the HUD dialog lies after
// the HUD layer).
bool Follows(const Strings& order, const std::string& first, const std::string& second) {
    auto at = std::find(order.rbegin(), order.rend(), first);
    return at != order.rend() && at != order.rbegin() && *std::prev(at) == second;
}

class DialogEffectsTest : public SceneFixture {
protected:
    DialogEffectsTest() {
        StartScene();
        Logged();
    }
    // The effect widgets on the scene's stack.
    std::vector<BaseDlgEfx*> Effects() {
        std::vector<BaseDlgEfx*> found;
        for (const auto& entry : scene->GetDialogs())
            if (auto* effect = dynamic_cast<BaseDlgEfx*>(entry.second))
                found.push_back(effect);
        return found;
    }
    // Ticks until no effect is left on the stack; the number of ticks.
    int TicksUntilNoEffect(int limit = 10000) {
        int ticks = 0;
        while (!Effects().empty() && ticks < limit) {
            Ticks(1);
            ++ticks;
        }
        return ticks;
    }
};

TEST_F(DialogEffectsTest, CommandsThatDoNothing) {
    dialogs.ShowDialog(L"Options");
    const wchar_t* commands[] = {
        L"dlg_efx(Nobody,show,_,alpha)",    // no such dialog
        L"dlg_efx(Options,spin,_,alpha)",   // no such effect
        L"dlg_efx(Options)",                // too few
        L"dlg_efx(Options,mover,_,0,0,10)", // a mover needs seven
    };
    for (const wchar_t* text : commands) {
        Run(text);
        EXPECT_TRUE(Effects().empty()) << ControlTest::Narrow(text);
        EXPECT_TRUE(dialogs.IsDialogShown(L"Options")) << ControlTest::Narrow(text);
        EXPECT_EQ(Dialog(L"Options").GetRect(), Rect(100, 100, 300, 200)) << ControlTest::Narrow(text);
    }
    Kit::SetActiveSceneSource(nullptr);
    Run(L"dlg_efx(Options,hide,_,alpha)");
    EXPECT_TRUE(dialogs.IsDialogShown(L"Options")) << "no active scene";
}

TEST_F(DialogEffectsTest, AFadeInTakesFiftyOneUpdatesThenShowsTheDialog) {
    dialogs.ShowDialog(L"Options");
    Run(L"dlg_efx(Options,show,note(faded),alpha,5)");
    // The dialog left at once; its snapshot fades in where it lay.
    EXPECT_FALSE(Dialog(L"Options").IsShown());
    ASSERT_EQ(Effects().size(), 1u);
    auto* effect = static_cast<DlgEfxShowHide*>(Effects()[0]);
    EXPECT_EQ(effect->GetRect(), Rect(100, 100, 300, 200));
    EXPECT_EQ(effect->ownerName, L"Options");
    ASSERT_NE(effect->GetGraph()->GetSnapshot(), nullptr);
    EXPECT_TRUE(Follows(ContainerOrder(manager), "HUD", "effect:Options"));
    auto* alpha = static_cast<DlgAlpha*>(effect->GetGraph());

    Ticks(50);
    EXPECT_FLOAT_EQ(alpha->GetAlpha(), 250);
    EXPECT_FALSE(Dialog(L"Options").IsShown());
    EXPECT_TRUE(Logged().empty());
    Ticks(1);
    EXPECT_TRUE(Dialog(L"Options").IsShown());
    EXPECT_EQ(Logged(), Strings{"note(faded)"});
    // The finished effect is gone at the scene's next update.
    Ticks(1);
    EXPECT_TRUE(Effects().empty());
    EXPECT_TRUE(Follows(ContainerOrder(manager), "HUD", "Options"));
}

TEST_F(DialogEffectsTest, OnlyTheExactShowShows) {
    dialogs.ShowDialog(L"Options");
    Run(L"dlg_efx(Options,SHOW,_,scale)");
    ASSERT_EQ(Effects().size(), 1u);
    auto* scale = static_cast<DlgScale*>(static_cast<DlgEfxShowHide*>(Effects()[0])->GetGraph());
    EXPECT_FLOAT_EQ(scale->GetSize().x, 300);
    Ticks(1);
    EXPECT_LT(scale->GetSize().x, 300) << "shrinking";
    TicksUntilNoEffect();
    EXPECT_FALSE(Dialog(L"Options").IsShown());
}

TEST_F(DialogEffectsTest, EveryPictureEffectEnds) {
    const struct {
        const wchar_t* command;
        bool shownAfter;
        int minTicks, maxTicks;
    } rows[] = {
        {L"dlg_efx(Options,show,_,scale,10)", true, 36, 37},
        {L"dlg_efx(Options,hide,_,scroll,10,20,FALSE)", false, 16, 17},
        {L"dlg_efx(Options,show,_,water,8,8,1,10,0.5)", true, 50, 51},
        {L"dlg_efx(Options,show,_,none)", true, 0, 1},    // no picture effect: at once
        {L"dlg_efx(Options,show,_,alpha,0)", true, 1, 1}, // no speed: ends at once
        {L"dlg_efx(Options,hide,_,water,4,4,0)", false, 1, 1},
        {L"dlg_efx(Options,show,_,water,100000,100000,100)", true, 1, 6},
    };
    for (const auto& row : rows) {
        dialogs.ShowDialog(L"Options");
        Run(row.command);
        const int ticks = TicksUntilNoEffect();
        EXPECT_GE(ticks, row.minTicks) << ControlTest::Narrow(row.command);
        EXPECT_LE(ticks, row.maxTicks + 1) << ControlTest::Narrow(row.command);
        EXPECT_EQ(Dialog(L"Options").IsShown(), row.shownAfter) << ControlTest::Narrow(row.command);
        dialogs.HideDialog(L"Options");
    }
}

TEST_F(DialogEffectsTest, AHugeDialogAnimatesWithoutAPicture) {
    ControlTest::XmlDoc doc("<Root><Huge rect='0 0 100000 100000'/></Root>");
    ASSERT_NE(dialogs.CreateDialogAs(doc.Root(), L"Huge", L"Huge"), nullptr);
    Run(L"dlg_efx(Huge,show,_,water,8,8,100,10,5)");
    ASSERT_EQ(Effects().size(), 1u);
    EXPECT_EQ(static_cast<DlgEfxShowHide*>(Effects()[0])->GetGraph()->GetSnapshot(), nullptr);
    EXPECT_LE(TicksUntilNoEffect(), 7);
    EXPECT_TRUE(Dialog(L"Huge").IsShown());
}

TEST_F(DialogEffectsTest, PictureEffectsDrawTheSnapshot) {
    dialogs.ShowDialog(L"Options");
    const Rect options = Dialog(L"Options").GetRect();
    const struct {
        const wchar_t* command;
        int ticks;
        Point clear;  // a point of the effect left clear
        Point filled; // a point showing the dialog's frame colour
    } rows[] = {
        // Half grown: the middle only.
        {L"dlg_efx(Options,show,_,scale,10)", 18, {20, 20}, {150, 100}},
        // Half unrolled from the middle, horizontally.
        {L"dlg_efx(Options,show,_,scroll,5,0,TRUE)", 30, {50, 100}, {150, 100}},
    };
    for (const auto& row : rows) {
        Run(row.command);
        Ticks(row.ticks);
        ASSERT_EQ(Effects().size(), 1u);
        MemoryImage canvas;
        canvas.Create(options.width, options.height);
        Graphics g(&canvas);
        g.SetFastStretch(true); // as the widget manager draws without 3-D
        Effects()[0]->Draw(&g);
        EXPECT_EQ(ControlTest::Pixel(canvas, row.clear.x, row.clear.y) >> 24, 0u)
            << ControlTest::Narrow(row.command);
        EXPECT_TRUE(
            ControlTest::SameColor(ControlTest::Pixel(canvas, row.filled.x, row.filled.y), 0xFF505050))
            << ControlTest::Narrow(row.command);
        TicksUntilNoEffect();
    }
}

TEST_F(DialogEffectsTest, TheMoverSlidesPlaysItsSoundAndLandsExactly) {
    dialogs.ShowDialog(L"Options");
    Run(L"dlg_efx(Options,mover,note(landed),0,-300,0,100,7)");
    GUIDialog& options = Dialog(L"Options");
    EXPECT_EQ(Point(options.x, options.y), Point(0, -300));
    Ticks(1);
    EXPECT_EQ(Point(options.x, options.y), Point(0, -293));
    EXPECT_EQ(options.GetControl(L"Sound")->widget->y, -293 + 20);
    const int ticks = TicksUntilNoEffect();
    EXPECT_EQ(ticks, 58); // 56 more whole steps, the arrival, and the purge
    EXPECT_EQ(Point(options.x, options.y), Point(0, 100));
    // The follow-up command runs at once, the sound is posted.
    EXPECT_EQ(Logged(), (Strings{"note(landed)", "play_sound(SOUND_TWINKLESUMMARY)"}));

    // "_" for the speed: straight there, no sound, no command.
    Run(L"dlg_efx(Options,mover,note(landed),0,-300,5,50,_)");
    EXPECT_TRUE(Effects().empty());
    EXPECT_EQ(Point(options.x, options.y), Point(5, 50));
    Ticks(1);
    EXPECT_TRUE(Logged().empty());
}

TEST_F(DialogEffectsTest, AMoverWithoutSpeedStillArrives) {
    dialogs.ShowDialog(L"Options");
    for (const wchar_t* text : {L"dlg_efx(Options,mover,note(landed),0,-300,0,100)",
                                L"dlg_efx(Options,mover,note(landed),0,-300,0,100,-3)"}) {
        Run(text);
        EXPECT_LE(TicksUntilNoEffect(), 2) << ControlTest::Narrow(text);
        EXPECT_EQ(Point(Dialog(L"Options").x, Dialog(L"Options").y), Point(0, 100));
        EXPECT_EQ(Logged(), (Strings{"note(landed)", "play_sound(SOUND_TWINKLESUMMARY)"}));
    }
}

TEST_F(DialogEffectsTest, ArrivalStartsTheTitlePictureAndWithLabelEfxTheLabels) {
    dialogs.ShowDialog(L"FailedDialog");
    auto* picture = Dialog(L"FailedDialog").GetControlWidget<GUIImage>(L"failed_image");
    auto* label = Dialog(L"FailedDialog").GetControlWidget<GUILabel>(L"total");
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(picture->IsEffectOn());
    Run(L"dlg_efx(FailedDialog,mover,_,200,0,200,150,50)");
    TicksUntilNoEffect();
    Ticks(15); // the picture's delay of 0.1 s
    EXPECT_TRUE(picture->IsPlaying());
    EXPECT_EQ(label->GetEffect(), nullptr) << "labels wait for label_efx";

    Run(L"dlg_efx(FailedDialog,mover,label_efx,200,0,200,150,50)");
    TicksUntilNoEffect();
    EXPECT_NE(label->GetEffect(), nullptr);
}

// A dialog's coming runs to its end under whatever holds the scene still (a
// modal dialog over it pauses the screen's layers), and its picture takes no
// click: the dialog below it in the stack keeps its buttons.
TEST_F(DialogEffectsTest, AComingRunsOverAPausedSceneAndItsPictureTakesNoClick) {
    dialogs.ShowDialog(L"Options");
    Run(L"dlg_efx(Confirm,show,_,scale,4)");
    ASSERT_EQ(Effects().size(), 1u);
    scene->PauseLayers(true);
    int wx = 0, wy = 0;
    const Point middle(Effects()[0]->x + Effects()[0]->width / 2, Effects()[0]->y + Effects()[0]->height / 2);
    EXPECT_NE(manager.GetWidgetAt(middle.x, middle.y, &wx, &wy), Effects()[0]);
    EXPECT_LE(TicksUntilNoEffect(200), 40);
    EXPECT_TRUE(Dialog(L"Confirm").IsShown());
}

// The coming of a modal dialog mutes what lies under it from its first update, as
// the dialog will once it is up; the coming of one that mutes nothing leaves the
// layers their clicks; the going of either mutes nothing.
TEST_F(DialogEffectsTest, AModalDialogsComingMutesWhatLiesUnderIt) {
    const auto playAnswers = [this] {
        Logged();
        manager.Click(150, 420);
        Ticks(1);
        return Logged() == Strings{"note(play)"};
    };
    const struct {
        const wchar_t* shown; // up before, or null
        const wchar_t* command;
        bool answers;
    } rows[] = {
        {nullptr, L"dlg_efx(Confirm,show,_,scale,4)", false},
        {nullptr, L"dlg_efx(Options,show,_,scale,4)", true},
        {L"Confirm", L"dlg_efx(Confirm,hide,_,scale,4)", true},
        {L"Options", L"dlg_efx(Options,hide,_,scale,4)", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(ControlTest::Narrow(row.command));
        if (row.shown)
            dialogs.ShowDialog(row.shown);
        Run(row.command);
        ASSERT_EQ(Effects().size(), 1u);
        EXPECT_EQ(playAnswers(), row.answers);
        TicksUntilNoEffect();
        dialogs.HideDialog(L"Confirm");
        dialogs.HideDialog(L"Options");
        Ticks(GUIButton::DefaultCooldown); // the button takes the next click
    }
}

// Each command that shows or hides a dialog, in each phase of its coming and
// going: a second coming does nothing, a hide stops a coming (the dialog never
// shows, its follow-up does not run), a show ends it at once, a show ends a
// going first, a second going only runs its command.
TEST_F(DialogEffectsTest, EveryCommandInEveryPhase) {
    const struct {
        const char* row;
        const wchar_t* setUp; // Options starts shown, then this runs
        const wchar_t* command;
        DialogPhase after;  // at once
        size_t running;     // effects still running then
        bool shownAtTheEnd; // once every effect has ended
        Strings notes;      // the follow-up commands run
    } rows[] = {
        {"coming, shown again",
         L"dlg_efx(Options,show,note(came),scale,4)",
         L"dlg_efx(Options,show,note(again),scale,4)",
         DialogPhase::Opening,
         1,
         true,
         {"note(came)"}},
        {"coming, hidden",
         L"dlg_efx(Options,show,note(came),scale,4)",
         L"hide_dlg(Options)",
         DialogPhase::Hidden,
         0,
         false,
         {}},
        {"coming, shown at once",
         L"dlg_efx(Options,show,note(came),scale,4)",
         L"show_dlg(Options)",
         DialogPhase::Shown,
         0,
         true,
         {"note(came)"}},
        {"coming, hidden with a picture",
         L"dlg_efx(Options,show,note(came),scale,4)",
         L"dlg_efx(Options,hide,note(gone),scale,4)",
         DialogPhase::Hidden,
         0,
         false,
         {"note(gone)"}},
        {"going, shown again",
         L"dlg_efx(Options,hide,note(gone),scale,4)",
         L"dlg_efx(Options,show,note(came),scale,4)",
         DialogPhase::Opening,
         1,
         true,
         {"note(gone)", "note(came)"}},
        {"going, shown at once",
         L"dlg_efx(Options,hide,note(gone),scale,4)",
         L"show_dlg(Options)",
         DialogPhase::Shown,
         0,
         true,
         {"note(gone)"}},
        {"going, hidden again",
         L"dlg_efx(Options,hide,note(gone),scale,4)",
         L"dlg_efx(Options,hide,note(again),scale,4)",
         DialogPhase::Closing,
         1,
         false,
         {"note(again)", "note(gone)"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        dialogs.ShowDialog(L"Options");
        Run(row.setUp);
        Run(row.command);
        EXPECT_EQ(dialogs.GetPhase(L"Options"), row.after);
        EXPECT_EQ(RunningDialogEffects(*scene, L"Options").size(), row.running);
        TicksUntilNoEffect(500);
        EXPECT_EQ(Dialog(L"Options").IsShown(), row.shownAtTheEnd);
        EXPECT_EQ(Logged(), row.notes);
        dialogs.HideDialog(L"Options");
    }
}

TEST_F(DialogEffectsTest, EffectsSideBySideAndSteps) {
    dialogs.ShowDialog(L"Options");
    Run(L"dlg_efx(Options,mover,_,0,0,100,0,1)");
    Run(L"dlg_efx(Options,mover,_,0,0,0,100,1)");
    EXPECT_EQ(Effects().size(), 2u);
    RunDialogEffect(dialogs, ParsedCommand(L"dlg_efx", L"Options,hide,_,alpha,1"));
    EXPECT_EQ(Effects().size(), 3u);
    scene->RemoveAllDialogs();
    EXPECT_TRUE(Effects().empty());

    // The last partial step is never taken.
    float v = 10;
    EXPECT_FALSE(ScalarStep(v, 0, -4));
    EXPECT_FLOAT_EQ(v, 6);
    EXPECT_FALSE(ScalarStep(v, 0, 4));
    EXPECT_TRUE(ScalarStep(v, 0, 2));
    EXPECT_FLOAT_EQ(v, 2);
}

} // namespace
