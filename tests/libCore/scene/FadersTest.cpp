#include "SceneTestSupport.h"

#include "Framework/Graphics/MemoryImage.h"
#include "libCore/controls/GUIButton.h"
#include "libCore/scene/Faders.h"

using namespace Kit;
using namespace SceneTest;
using Strings = std::vector<std::string>;

namespace {

class GameFaderTest : public SceneFixture {
protected:
    GameFaderTest() {
        StartScene();
        Logged();
    }
    int VeilAlpha() { return fader.GetRect() ? fader.GetRect()->GetColor(0).alpha : -1; }
    // Fader ticks (the screen's), the command queue drained at each.
    void FaderTicks(int count) {
        for (int i = 0; i < count; ++i) {
            fader.Update();
            CommandListener::Instance().Update();
        }
    }
    GameFader fader;
};

TEST_F(GameFaderTest, CoversThenPostsAndUncoversWhenTheLastFadeEnds) {
    ASSERT_NE(fader.GetRect(), nullptr);
    EXPECT_FALSE(Dialog(L"GameFader").wantsFocus);
    fader.FadeIn(L"note(covered)", false);
    EXPECT_TRUE(dialogs.IsDialogShown(L"GameFader"));
    EXPECT_TRUE(fader.IsActive());
    FaderTicks(10);
    EXPECT_EQ(VeilAlpha(), 50);
    FaderTicks(10);
    EXPECT_EQ(VeilAlpha(), 100);
    EXPECT_TRUE(Logged().empty()) << "posted once the veil is complete";
    FaderTicks(1);
    EXPECT_EQ(Logged(), Strings{"note(covered)"});
    EXPECT_FALSE(fader.IsActive());

    // Nested: the second fade-in only queues; the first fade-out posts at once and
    // keeps the veil; the last one fades back and posts when clear.
    fader.FadeIn(L"note(again)", false);
    FaderTicks(2);
    EXPECT_EQ(Logged(), Strings{"note(again)"});
    EXPECT_EQ(fader.GetNesting(), 2);
    fader.FadeOut(L"note(inner)");
    EXPECT_EQ(fader.GetNesting(), 1);
    FaderTicks(1);
    EXPECT_EQ(Logged(), Strings{"note(inner)"});
    EXPECT_EQ(VeilAlpha(), 100);
    fader.FadeOut(L"note(clear)");
    FaderTicks(20);
    EXPECT_EQ(VeilAlpha(), 0);
    EXPECT_TRUE(Logged().empty());
    FaderTicks(1);
    EXPECT_EQ(Logged(), Strings{"note(clear)"});
    EXPECT_FALSE(dialogs.IsDialogShown(L"GameFader"));

    // A fade-out without its fade-in: already clear, it waits its step and posts.
    fader.FadeOut(L"note(extra)");
    EXPECT_EQ(fader.GetNesting(), 0);
    FaderTicks(1);
    EXPECT_EQ(Logged(), Strings{"note(extra)"});
}

TEST_F(GameFaderTest, RunNowPostsBeforeTheVeilAndCommandsWaitInOrder) {
    EXPECT_TRUE(RunFadeCommand(fader, L"fadein_command_fast", L"note(now)"));
    CommandListener::Instance().Update();
    EXPECT_EQ(Logged(), Strings{"note(now)"});
    // Two fades that wait before the veil is complete: neither is lost.
    EXPECT_TRUE(RunFadeCommand(fader, L"fadein_command", L"note(first)"));
    EXPECT_TRUE(RunFadeCommand(fader, L"fadeout_command", L"note(second)"));
    EXPECT_TRUE(RunFadeCommand(fader, L"fadeout_command_fast", L"note(third)"));
    EXPECT_FALSE(RunFadeCommand(fader, L"fade_sideways", L"note(no)"));
    FaderTicks(30);
    // The inner fade-out posts at once; the two that wait come in order.
    EXPECT_EQ(Logged(), (Strings{"note(second)", "note(first)", "note(third)"}));
    EXPECT_EQ(VeilAlpha(), 0);
}

// A veil raised to open dialogs stands while they are on their way or up, and
// goes with them, whichever way they leave: a second fade-in for them adds
// nothing, a fade-out of one keeps the veil for the other, a plain hide of the
// last lifts it, and so does a dialog that never comes.
TEST_F(GameFaderTest, TheVeilStandsForTheDialogsItWasRaisedFor) {
    RunFadeCommand(fader, L"fadein_command", L"show_dlg(Confirm)");
    FaderTicks(22);
    ASSERT_TRUE(dialogs.IsDialogShown(L"Confirm"));
    RunFadeCommand(fader, L"fadein_command", L"show_dlg(Confirm)");
    EXPECT_EQ(fader.GetNesting(), 1);
    EXPECT_FALSE(fader.IsActive());

    RunFadeCommand(fader, L"fadein_command", L"show_dlg(Pause)");
    FaderTicks(2);
    ASSERT_TRUE(dialogs.IsDialogShown(L"Pause"));
    RunFadeCommand(fader, L"fadeout_command", L"hide_dlg(Pause)");
    FaderTicks(2);
    EXPECT_FALSE(dialogs.IsDialogShown(L"Pause"));
    EXPECT_EQ(VeilAlpha(), 100) << "held for Confirm";

    Run(L"hide_dlg(Confirm)");
    FaderTicks(22);
    EXPECT_EQ(VeilAlpha(), 0);
    EXPECT_FALSE(dialogs.IsDialogShown(L"GameFader"));
    EXPECT_FALSE(fader.IsHeld());

    RunFadeCommand(fader, L"fadein_command", L"show_dlg(Nobody)");
    FaderTicks(45);
    EXPECT_EQ(VeilAlpha(), 0);
    EXPECT_FALSE(dialogs.IsDialogShown(L"GameFader"));
}

// From the moment a fade-in asks for a dialog (or anything else), nothing under
// the veil takes a click, as under a modal dialog once it is up; the veil lifting
// after the way out mutes nothing of its own.
TEST_F(GameFaderTest, NothingUnderTheVeilTakesAClickWhileItIsHeld) {
    // The layer's button, once its cooldown after the click before has run out
    // (the widgets' ticks; the veil's are the fader's own).
    const auto playAnswers = [this] {
        Ticks(GUIButton::DefaultCooldown);
        Logged();
        manager.Click(150, 420);
        Ticks(1);
        return Logged() == Strings{"note(play)"};
    };
    ASSERT_TRUE(playAnswers());
    const struct {
        const wchar_t* asked;
        bool answersAsTheVeilLifts; // a modal dialog stays up until the veil has lifted
    } rows[] = {{L"show_dlg(Options)", true}, {L"show_dlg(Confirm)", false}, {L"note(covered)", true}};
    for (const auto& [asked, answersAsTheVeilLifts] : rows) {
        SCOPED_TRACE(ControlTest::Narrow(asked));
        RunFadeCommand(fader, L"fadein_command", asked);
        FaderTicks(3);
        EXPECT_FALSE(playAnswers()) << "the veil rising";
        FaderTicks(30);
        EXPECT_FALSE(playAnswers()) << "the veil up";
        RunFadeCommand(fader, L"fadeout_command", L"hide_dlg(Options);hide_dlg(Confirm)");
        FaderTicks(3);
        EXPECT_TRUE(fader.IsActive());
        EXPECT_EQ(playAnswers(), answersAsTheVeilLifts) << "the veil lifting";
        FaderTicks(30);
        EXPECT_FALSE(dialogs.IsDialogShown(L"GameFader"));
        EXPECT_TRUE(playAnswers());
    }
}

// A dialog over the veil but under the place of the modal dialog the veil was
// raised for (Pause, between the veil's rank and Confirm's) takes no click either
// from the moment Confirm is asked for, as under Confirm once it is up; it answers
// again once Confirm has gone, and at once when the veil is raised for a dialog
// under it (a place held for a dialog that does not mute is none).
TEST_F(GameFaderTest, ADialogUnderThePlaceOfTheOneAskedForTakesNoClick) {
    dialogs.ShowDialog(L"Pause");
    const auto resumeAnswers = [this] {
        Ticks(GUIButton::DefaultCooldown);
        Logged();
        manager.Click(340, 235);
        Ticks(1);
        return Logged() == Strings{"note(resume)"};
    };
    ASSERT_TRUE(resumeAnswers());
    RunFadeCommand(fader, L"fadein_command", L"show_dlg(Confirm)");
    FaderTicks(3);
    EXPECT_TRUE(scene->HoldsPlaceFor(L"Confirm"));
    EXPECT_FALSE(resumeAnswers()) << "the veil rising";
    FaderTicks(20);
    EXPECT_TRUE(dialogs.IsDialogShown(L"Confirm"));
    EXPECT_FALSE(scene->HoldsPlaceFor(L"Confirm")) << "given up once Confirm is up";
    EXPECT_FALSE(resumeAnswers()) << "Confirm up";
    RunFadeCommand(fader, L"fadeout_command", L"hide_dlg(Confirm)");
    FaderTicks(30);
    EXPECT_TRUE(resumeAnswers()) << "Confirm gone";

    RunFadeCommand(fader, L"fadein_command", L"show_dlg(Options)");
    FaderTicks(3);
    EXPECT_FALSE(scene->HoldsPlaceFor(L"Options"));
    EXPECT_TRUE(resumeAnswers()) << "Options asked for";
    RunFadeCommand(fader, L"fadeout_command", L"hide_dlg(Options)");
    FaderTicks(30);
    EXPECT_FALSE(dialogs.IsDialogShown(L"GameFader"));
}

TEST(GameFaderWithoutDialog, TimesAndPostsAllTheSame) {
    ControlTest::CommandLog commands({L"note"});
    DialogsManager dialogs;
    GameFader fader;
    EXPECT_EQ(fader.GetDialog(), nullptr);
    fader.FadeIn(L"note(covered)", false);
    for (int i = 0; i < 21; ++i)
        fader.Update();
    EXPECT_EQ(commands.Drain(), Strings{"note(covered)"});
}

// --- Screen fader -----------------------------------------------------------------------------------

class TestScreenFader : public ScreenFader {
public:
    using ScreenFader::ScreenFader;
    bool active = true;

protected:
    bool IsApplicationActive() const override { return active; }
};

int VeilAlphaOf(TestScreenFader& fader) {
    MemoryImage canvas;
    canvas.Create(4, 4);
    Graphics g(&canvas);
    fader.Draw(&g);
    return static_cast<int>(ControlTest::Pixel(canvas, 1, 1) >> 24);
}

TEST(ScreenFader, VeilsWhileTheWindowIsInactiveAndLiftsAfter) {
    ControlTest::TestManager manager;
    Widget owner;
    TestScreenFader fader(&owner);
    Widget other;
    manager.AddWidget(&other);
    manager.AddWidget(&fader);
    EXPECT_EQ(fader.GetRect(), Rect(0, 0, 800, 600));
    EXPECT_EQ(manager.children.front(), &fader) << "behind everything";
    EXPECT_TRUE(fader.IsDone());

    fader.active = false;
    for (int i = 0; i < 50; ++i)
        fader.Update();
    EXPECT_EQ(manager.children.back(), &fader) << "in front while it darkens";
    EXPECT_NEAR(VeilAlphaOf(fader), 78, 1); // 125 x 0.5 / 0.8

    fader.active = true;
    int ticks = 0;
    while (!fader.IsDone() && ticks < 200) {
        fader.Update();
        ++ticks;
    }
    EXPECT_NEAR(ticks, 51, 1);
    EXPECT_EQ(VeilAlphaOf(fader), 0);
    EXPECT_EQ(manager.children.front(), &fader);

    // The screen's hold keeps it dark with the window active.
    fader.holdDark = true;
    for (int i = 0; i < 100; ++i)
        fader.Update();
    EXPECT_TRUE(fader.IsDone());
    EXPECT_NEAR(VeilAlphaOf(fader), 125, 1);
    manager.RemoveWidget(&fader);
    manager.RemoveWidget(&other);
}

TEST(ScreenFader, DurationsAndStarts) {
    ControlTest::TestManager manager;
    TestScreenFader fader(nullptr);
    manager.AddWidget(&fader);
    fader.SetDuration(0);
    fader.SetDuration(-1);
    EXPECT_FLOAT_EQ(fader.GetDuration(), 0.8f);
    fader.Start(0);
    for (int i = 0; i < 40; ++i)
        fader.Update();
    EXPECT_NEAR(VeilAlphaOf(fader), 62, 1); // progress 0.4 of 0.8
    fader.Start(7);
    EXPECT_EQ(fader.GetDirection(), ScreenFader::Darken);
    EXPECT_TRUE(fader.IsCovering());
    fader.Finish();
    EXPECT_TRUE(fader.IsDone());
    EXPECT_FLOAT_EQ(fader.GetProgress(), 0);
    manager.RemoveWidget(&fader);
}

} // namespace
