#include "SceneTestSupport.h"

#include "Framework/Graphics/MemoryImage.h"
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
