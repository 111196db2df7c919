#include "AppFixture.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/Image.h"
#include "Framework/Util/PixelPool.h"
#include "Framework/Widgets/RecordingWidget.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

using namespace Platform;

namespace {

// Marks itself dirty on every update and looks different after each, so that
// every draw presents.
class Busy : public RecordingWidget {
public:
    Busy() : RecordingWidget("busy", 0, 0, 10, 10) { flagsAdd = Kit::WidgetFlagMarkDirty; }
    void Update() override {
        RecordingWidget::Update();
        ++shade;
    }
    void Draw(Kit::Graphics* g) override {
        g->SetColor(Kit::Color(shade & 0xFF, 0, 0));
        g->FillRect(0, 0, width, height);
    }
    int shade = 0;
};

TEST_F(AppTest, UpdatesRunEveryTenMillisecondsAndAStallCatchesUpTwentyAtMost) {
    TestApp& a = StartedApp();
    Busy busy;
    a.widgetManager->AddWidget(&busy);
    while (a.updateCount < 50)
        Step();
    uint32_t begin = clock.Milliseconds();
    while (a.updateCount < 150)
        Step();
    EXPECT_NEAR(static_cast<double>(clock.Milliseconds() - begin), 1000.0, 10.0);

    // Stall right after a sleep: the next updates catch up 200 ms, no more.
    int sleeps = a.sleepCount;
    while (a.sleepCount == sleeps)
        Step();
    clock.Advance(1000);
    sleeps = a.sleepCount;
    int before = a.updateCount;
    a.drawnAtUpdate.clear();
    while (a.sleepCount == sleeps)
        Step();
    EXPECT_EQ(a.updateCount - before, 20);
    // Once loading is done, draws come between them, never more than ten updates apart.
    ASSERT_GE(a.drawnAtUpdate.size(), 2u);
    int last = before;
    for (int at : a.drawnAtUpdate) {
        EXPECT_LE(at - last, 10);
        last = at;
    }
    a.widgetManager->RemoveWidget(&busy);
}

// Marks itself dirty on every update and always looks the same.
class Still : public RecordingWidget {
public:
    Still() : RecordingWidget("still", 0, 0, 10, 10) { flagsAdd = Kit::WidgetFlagMarkDirty; }
    void Draw(Kit::Graphics* g) override {
        g->SetColor(Kit::Color(40, 80, 120));
        g->FillRect(0, 0, width, height);
    }
};

TEST_F(AppTest, AStillScreenDrawsAndPresentsNothing) {
    for (bool marksItself : {false, true}) {
        SCOPED_TRACE(marksItself ? "a widget that marks itself at every update" : "nothing marked");
        TestApp& a = NewApp();
        Begin();
        Still still;
        if (marksItself)
            a.widgetManager->AddWidget(&still);
        auto run = [&](uint32_t ms) {
            const uint32_t begin = clock.Milliseconds();
            while (clock.Milliseconds() - begin < ms)
                Step();
        };
        run(500); // the first frame
        const int draws = a.drawCount;
        const int presents = window->presentCount;
        const int updates = a.updateCount;
        run(5000);
        EXPECT_GT(a.updateCount - updates, 490);
        EXPECT_EQ(a.drawCount, draws);
        EXPECT_EQ(window->presentCount, presents);
        if (marksItself)
            a.widgetManager->RemoveWidget(&still);
    }
}

TEST_F(AppTest, APaintIntervalPaintsOneFrameInThatManyUpdatesAtTheSamePace) {
    TestApp& a = StartedApp();
    a.paintInterval = 10;
    Busy busy;
    a.widgetManager->AddWidget(&busy);
    while (a.updateCount < 50)
        Step();
    const uint32_t begin = clock.Milliseconds();
    const int draws = a.drawCount;
    const int presents = window->presentCount;
    while (a.updateCount < 350)
        Step();
    // The frames between are taken as drawn: the loop neither rests nor slows.
    EXPECT_NEAR(static_cast<double>(clock.Milliseconds() - begin), 3000.0, 10.0);
    EXPECT_EQ(a.restCount, 0);
    EXPECT_NEAR(a.drawCount - draws, 30, 1);
    EXPECT_NEAR(window->presentCount - presents, 30, 1);
    a.widgetManager->RemoveWidget(&busy);
}

// Looks different every `period` updates; with a burst, that many times and then
// not for `pause` updates, again and again. It marks itself at every update, as a
// screen does that leaves finding what changed to the drawing, or, like the town
// map, only when its look changes.
class Blinker : public RecordingWidget {
public:
    Blinker(int period, int burst, int pause, bool marksOnChange)
        : RecordingWidget("blinker", 0, 0, 10, 10), period(period), burst(burst), pause(pause),
          marksOnChange(marksOnChange) {
        if (!marksOnChange)
            flagsAdd = Kit::WidgetFlagMarkDirty;
    }
    void Update() override {
        Kit::Widget::Update();
        const int before = Look();
        ++updates;
        if (Look() == before)
            return;
        changedAt.push_back(updates);
        if (marksOnChange)
            MarkDirty();
    }
    void Draw(Kit::Graphics* g) override {
        g->SetColor(Kit::Color(Look() & 0xFF, 0, 0));
        g->FillRect(0, 0, width, height);
    }
    int Look() const {
        return burst > 0 ? std::min(updates % (burst * period + pause) / period, burst) : updates / period;
    }
    int period;
    int burst;
    int pause;
    bool marksOnChange;
    int updates = 0;
    std::vector<int> changedAt; // its updates after which it looked different
};

TEST_F(AppTest, AnIdleLoopRestsAndStillRunsEveryUpdateAndDrawsOnTime) {
    struct Case {
        const char* screen;
        int changesEvery; // updates; 0: never
        bool rests;
        int maxWaits;  // in six seconds (a loop that rested 50 ms at most waited 120, 150 and 186 times)
        int burst = 0; // changes before a pause; 0: no pauses
        int pause = 0; // updates
    };
    const Case cases[] = {
        {"still", 0, true, 66},
        {"a text cursor's blink", 40, true, 70},
        {"a slow animation (the town's chimney smoke)", 13, true, 140, 6, 100},
        {"an animation", 1, false, 1000},
    };
    for (const Case& c : cases)
        for (bool marksOnChange : {false, true})
            for (bool refreshPaced : {false, true}) {
                SCOPED_TRACE(std::string(c.screen) + (marksOnChange ? ", marked when it changes" : "") +
                             (refreshPaced ? ", updates paced by the refresh" : ""));
                TestApp& a = NewApp();
                a.vsyncUpdates = refreshPaced;
                Begin();
                std::vector<uint32_t> waits;
                window->onWait = [&](uint32_t ms) {
                    waits.push_back(ms);
                    clock.Advance(ms);
                };
                Blinker blinker(c.changesEvery > 0 ? c.changesEvery : 1000000, c.burst, c.pause,
                                marksOnChange);
                a.widgetManager->AddWidget(&blinker);
                std::vector<uint32_t> presentedAt;
                // How long after its change was due each frame was presented: the
                // updates run since, and the time owed for those not run yet.
                std::vector<double> presentedLate;
                auto run = [&](uint32_t ms) {
                    const uint32_t begin = clock.Milliseconds();
                    while (clock.Milliseconds() - begin < ms) {
                        const int presents = window->presentCount;
                        Step();
                        if (window->presentCount == presents)
                            continue;
                        presentedAt.push_back(clock.Milliseconds());
                        if (!blinker.changedAt.empty())
                            presentedLate.push_back((blinker.updates - blinker.changedAt.back()) *
                                                        a.frameTime +
                                                    a.pendingUpdateTime);
                    }
                };
                run(1000);
                const int updates = a.updateCount;
                const int sleeps = a.sleepCount;
                const int rests = a.restCount;
                waits.clear();
                presentedAt.clear();
                presentedLate.clear();
                run(6000);
                // The updates keep their rate, give or take those owed for a rest
                // under way at either end.
                EXPECT_LE(std::abs(a.updateCount - updates - 600), 2 * a.idleRestTime / a.frameTime + 1);
                if (c.rests) {
                    EXPECT_LE(a.sleepCount - sleeps, c.maxWaits);
                    EXPECT_GE(a.restCount - rests, 5);
                    // A rest is the usual one at most, or twice that through a
                    // steady beat.
                    ASSERT_FALSE(waits.empty());
                    for (uint32_t ms : waits)
                        EXPECT_LE(ms, 2u * a.idleRestTime);
                } else {
                    EXPECT_EQ(a.restCount, rests);
                    EXPECT_GE(a.sleepCount - sleeps, 300);
                }
                // Every change is presented on time, rest or not: the frames as far
                // apart as their updates, give or take an update; after a pause,
                // from the third frame on (the first two may come up to a rest
                // late, never later). Paced by the refresh, a step runs one or two
                // updates and draws after them.
                if (c.changesEvery == 0) {
                    EXPECT_TRUE(presentedAt.empty());
                } else if (!refreshPaced) {
                    for (double late : presentedLate)
                        EXPECT_LE(late, a.idleRestTime + a.frameTime);
                    ASSERT_GE(presentedAt.size(), 3u);
                    const double update = a.frameTime;
                    const double spacing = update * c.changesEvery;
                    int inBurst = 0;
                    for (size_t i = 1; i < presentedAt.size(); ++i) {
                        const double gap = presentedAt[i] - presentedAt[i - 1];
                        if (c.burst > 0 && gap > 2 * spacing) {
                            inBurst = 0;
                            continue;
                        }
                        if (c.burst == 0 || ++inBurst >= 3) {
                            EXPECT_NEAR(gap, spacing, update + 1) << "frame " << i;
                        }
                    }
                }
                a.widgetManager->RemoveWidget(&blinker);
            }
}

TEST_F(AppTest, InputKeepsTheLoopAwakeForHalfASecond) {
    TestApp& a = StartedApp();
    RunFor(1000);
    MouseMove(20, 20);
    int rests = a.restCount;
    RunFor(400);
    EXPECT_EQ(a.restCount, rests);
    RunFor(300);
    EXPECT_GT(a.restCount, rests);
}

// Memory let go by a switch goes back to the system once the loop rests with the
// input still for a second, once; the pixel pool's spare pages among it.
TEST_F(AppTest, MemoryLetGoGoesBackOnceTheInputHasBeenStillForASecond) {
    TestApp& a = StartedApp();
    Kit::PixelPool& pool = Kit::ThePixelPool();
    void* block = pool.Allocate(1 << 20);
    std::memset(block, 1, 1 << 20);
    pool.Free(block);
    const size_t returnedBefore = pool.GetCounts().returned;

    Kit::SpareMemory& spare = a.GetSpareMemory();
    RunFor(2000);
    EXPECT_EQ(spare.Returns(), 0); // nothing let go
    a.NoteMemoryLetGo();
    MouseMove(20, 20);
    RunFor(900);
    EXPECT_EQ(spare.Returns(), 0);
    RunFor(300);
    EXPECT_EQ(spare.Returns(), 1);
    spare.Wait();
    EXPECT_GE(pool.GetCounts().returned - returnedBefore, size_t{1} << 20);
    RunFor(2000);
    EXPECT_EQ(spare.Returns(), 1);
}

// A return still under way when the next is due is not waited for: the next rest
// starts it.
TEST(SpareMemory, TheMainThreadNeverWaitsForAReturnUnderWay) {
    std::mutex gate;
    std::atomic<int> runs{0};
    Kit::SpareMemory spare([&] {
        std::lock_guard<std::mutex> pass(gate);
        ++runs;
    });
    EXPECT_FALSE(spare.AtRest(5000)); // not armed
    spare.Arm();
    EXPECT_FALSE(spare.AtRest(Kit::SpareMemory::StillBeforeReturn - 1));
    std::unique_lock<std::mutex> hold(gate);
    EXPECT_TRUE(spare.AtRest(Kit::SpareMemory::StillBeforeReturn));
    spare.Arm();
    EXPECT_FALSE(spare.AtRest(5000)); // the first still runs
    hold.unlock();
    spare.Wait();
    EXPECT_TRUE(spare.AtRest(5000));
    spare.Wait();
    EXPECT_FALSE(spare.AtRest(5000)); // nothing let go since
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(spare.Returns(), 2);
}

TEST_F(AppTest, UpdateMultiplierZeroOnlyPumpsMessages) {
    TestApp& a = StartedApp();
    a.updateMultiplier = 0;
    uint32_t begin = clock.Milliseconds();
    for (int i = 0; i < 100; ++i)
        Step();
    EXPECT_EQ(a.updateCount, 0);
    EXPECT_GT(clock.Milliseconds() - begin, 300u); // it waits instead of spinning
}

TEST(VSyncRule, ThreeFastSecondsInARowBreakVerticalSyncPacing) {
    const struct {
        std::vector<uint32_t> millisecondsPer100Updates;
        bool broken;
    } cases[] = {
        {{800, 800, 800}, true},           {{800, 800}, false},
        {{800, 801, 800, 800}, false},     {{500, 900, 700, 700, 700}, true},
        {{1000, 1000, 1000, 1000}, false}, {{0, 0, 0}, true},
    };
    for (const auto& c : cases) {
        TestApp a;
        uint32_t now = 5000;
        a.vsyncCheckTime = now;
        for (uint32_t ms : c.millisecondsPer100Updates) {
            now += ms;
            for (int i = 0; i < 100; ++i)
                a.VSyncCheck(now);
        }
        EXPECT_EQ(a.vsyncBroken, c.broken) << ::testing::PrintToString(c.millisecondsPer100Updates);
    }
}

TEST_F(AppTest, FullScreenVerticalSyncThatDoesNotPaceIsDetected) {
    NewApp();
    app->vsyncUpdates = true;
    Begin(false);
    window->refreshRate = 100;
    app->refreshRate = 100;
    Busy busy;
    app->widgetManager->AddWidget(&busy);

    // A refresh of 10 ms per frame paces the loop: no detection.
    window->onPresent = [this] { clock.Advance(10); };
    while (app->updateCount < 500)
        Step();
    EXPECT_FALSE(app->vsyncBroken);

    // Frames that take no time at all: updates race, and pacing by time takes over.
    window->onPresent = nullptr;
    for (int i = 0; i < 5000 && !app->vsyncBroken; ++i)
        Step();
    EXPECT_TRUE(app->vsyncBroken);
    int sleeps = app->sleepCount;
    for (int i = 0; i < 200; ++i)
        Step();
    EXPECT_GT(app->sleepCount, sleeps);
    app->widgetManager->RemoveWidget(&busy);
}

TEST_F(AppTest, AtSixtyHertzEachRefreshRunsOneAndTwoThirdsUpdates) {
    NewApp();
    app->vsyncUpdates = true;
    Begin(false);
    ASSERT_EQ(app->refreshRate, 60);
    struct Smooth : Busy {
        void UpdateF(float fraction) override { fractions.push_back(fraction); }
        std::vector<float> fractions;
    } smooth;
    app->widgetManager->AddWidget(&smooth);
    int frame = 0;
    window->onPresent = [this, &frame] { clock.Advance(++frame % 3 == 0 ? 16 : 17); };
    int before = app->updateCount;
    while (window->presentCount < 60)
        Step();
    EXPECT_NEAR(app->updateCount - before, 100, 2);
    ASSERT_FALSE(smooth.fractions.empty());
    for (float f : smooth.fractions)
        EXPECT_FLOAT_EQ(f, static_cast<float>(1000.0 / 600.0));
    EXPECT_FALSE(app->vsyncBroken);
    app->widgetManager->RemoveWidget(&smooth);
}

TEST_F(AppTest, AnUpdatePeriodOfNoWholeMillisecondsIsWaitedOnceNotPolled) {
    // At 60 Hz the update period is 16 2/3 ms: with nothing to draw the loop waits
    // once per period, rounded up to the millisecond clock, rather than twice (the
    // whole milliseconds, then the fraction) or polling until the fraction passes.
    NewApp();
    app->vsyncUpdates = true;
    app->idleRestTime = 0; // the waits of a loop that does not rest
    Begin();
    ASSERT_EQ(app->refreshRate, 60);
    const uint32_t begin = clock.Milliseconds();
    const int before = app->updateCount;
    const int sleeps = app->sleepCount;
    int steps = 0;
    while (clock.Milliseconds() - begin < 2000 && steps < 100000) {
        Step();
        ++steps;
    }
    EXPECT_LT(steps, 100000);
    EXPECT_NEAR(app->updateCount - before, 200, 2);
    // 120 periods, and a frame presented each second.
    EXPECT_LE(app->sleepCount - sleeps, 124);
}

TEST_F(AppTest, SafeDeletedWidgetsWaitUntilTheirLoopLevelIsLeft) {
    TestApp& a = StartedApp();
    struct Flagged : Kit::Widget {
        explicit Flagged(bool& gone) : gone(gone) {}
        ~Flagged() override { gone = true; }
        bool& gone;
    };
    bool gone = false;
    a.stepDepth = 2;
    a.SafeDeleteWidget(new Flagged(gone));
    a.stepDepth = 3;
    a.ProcessSafeDeleteList();
    EXPECT_FALSE(gone);
    a.stepDepth = 2;
    a.ProcessSafeDeleteList();
    EXPECT_TRUE(gone);
}

TEST_F(AppTest, QueuedWidgetsGoWithTheApplicationBeforeItsWidgetManager) {
    // Counts its deletion; the first one still sits in the widget manager, and the
    // last one queues another widget as it goes.
    struct Counted : Kit::Widget {
        Counted(int& deleted, Kit::AppBase* queueOnDelete = nullptr)
            : deleted(deleted), queue(queueOnDelete) {}
        ~Counted() override {
            ++deleted;
            if (queue)
                queue->SafeDeleteWidget(new Counted(deleted));
        }
        int& deleted;
        Kit::AppBase* queue;
    };
    int deleted = 0;
    TestApp& a = NewApp(); // Init and Start never run
    auto* child = new Counted(deleted);
    a.widgetManager->AddWidget(child);
    a.SafeDeleteWidget(child);
    a.stepDepth = 1; // as a step left by an exception would leave it
    a.SafeDeleteWidget(new Counted(deleted));
    a.stepDepth = 2;
    a.SafeDeleteWidget(new Counted(deleted, &a));
    app.reset();
    EXPECT_EQ(deleted, 4);
}

TEST_F(AppTest, ShutdownFromAnotherThreadTakesEffectAtTheNextStep) {
    TestApp& a = StartedApp();
    std::thread other([&a] { a.Shutdown(); });
    other.join();
    EXPECT_FALSE(a.shutdown);
    EXPECT_TRUE(a.shutdownRequested);
    a.updateState = TestApp::UpdateState::UpdateOrDraw;
    Step();
    EXPECT_TRUE(a.shutdown);
    EXPECT_EQ(a.shutdowns, 1);
    a.Shutdown();
    EXPECT_EQ(a.shutdowns, 1);
    EXPECT_FALSE(a.UpdateAppStep(nullptr));
}

TEST_F(AppTest, LoadingProgressIsOneOnlyOnceTheMainThreadHasSeenTheEnd) {
    TestApp& a = StartedApp();
    a.loaded = false;
    std::atomic<bool> release{false};
    a.loadingBody = [&release](TestApp* self) {
        self->loadingTasksTotal = 4;
        self->loadingTasksDone = 2;
        while (!release)
            std::this_thread::yield();
    };
    EXPECT_EQ(a.GetLoadingThreadProgress(), 0.0);
    a.StartLoadingThread();
    while (a.loadingTasksDone != 2)
        std::this_thread::yield();
    EXPECT_EQ(a.GetLoadingThreadProgress(), 0.5);
    release = true;
    a.WaitForLoadingThread();
    EXPECT_TRUE(a.loadingThreadCompleted);
    EXPECT_EQ(a.GetLoadingThreadProgress(), 0.5);
    EXPECT_EQ(a.loadingCompletions, 0);
    a.DoUpdateFrames();
    EXPECT_EQ(a.GetLoadingThreadProgress(), 1.0);
    EXPECT_EQ(a.loadingCompletions, 1);
    EXPECT_FALSE(a.yieldToLoader);
}

TEST(Muting, CountsCallsAndNeverGoesBelowZero) {
    TestApp a;
    a.Unmute(false);
    EXPECT_EQ(a.muteCount, 0);
    a.Mute(true);
    a.Mute(false);
    EXPECT_EQ(a.muteCount, 2);
    EXPECT_EQ(a.autoMuteCount, 1);
    EXPECT_TRUE(a.IsMuted());
    a.SetMusicVolume(0.3);
    EXPECT_EQ(a.GetMusicVolume(), 0.3);
    a.Unmute(true);
    a.Unmute(false);
    EXPECT_FALSE(a.IsMuted());
    EXPECT_EQ(a.autoMuteCount, 0);
}

TEST(Texts, AreLookedUpByTheirExactId) {
    TestApp a;
    EXPECT_EQ(a.GetText("DIALOG_BUTTON_OK", L"x"), L"OK");
    EXPECT_EQ(a.GetText("dialog_button_ok", L"fallback"), L"fallback");
    a.SetText("FATAL_ERROR", L"Oops");
    EXPECT_EQ(a.GetText("FATAL_ERROR", L"Fatal Error"), L"Oops");
}

TEST_F(AppTest, AFailingWindowSystemEndsTheRunWithANonZeroCode) {
    NewApp();
    system->windowsFail = true;
    app->windowed = false;
    EXPECT_EQ(ExitCodeOf([this] { app->Init(); }), Kit::ExitCodeFatal);
    EXPECT_TRUE(app->forceWindowed);
}

} // namespace

namespace {

TEST(DialogButtons, ReachTheApplicationAsButtonIds) {
    struct Listening : TestApp {
        using Kit::ButtonListener::OnButtonPress;
        void OnButtonPress(int id) override { pressed.push_back(id); }
        void OnButtonRelease(int id) override { released.push_back(id); }
        std::vector<int> pressed;
        std::vector<int> released;
    } a;
    a.OnDialogButtonPress(7, 1000);
    a.OnDialogButtonPress(7, 1001);
    a.OnDialogButtonPress(7, 1002);
    a.OnDialogButtonRelease(9, 1001);
    EXPECT_EQ(a.pressed, (std::vector<int>{2007, 3007}));
    EXPECT_EQ(a.released, (std::vector<int>{3009}));
}

} // namespace

namespace {

TEST_F(AppTest, TheOverlayIsDrawnInTheTopRightCornerOfPresentedFrames) {
    TestApp& a = StartedApp();
    a.showOverlay = true;
    // Frames are presented while something changes: here below the rows looked at.
    Busy busy;
    busy.Resize(0, 100, 10, 10);
    a.widgetManager->AddWidget(&busy);
    uint32_t begin = clock.Milliseconds();
    while (clock.Milliseconds() - begin < 2100)
        Step();
    a.widgetManager->RemoveWidget(&busy);
    Kit::Image* screen = a.GetScreenImage();
    ASSERT_NE(screen, nullptr);
    // The overlay's white text lies in its 50 pixels at the right; left of it the
    // empty frame stays black.
    const uint32_t* bits = screen->GetBits();
    auto lit = [&](int x0, int x1) {
        int count = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = x0; x < x1; ++x)
                count += (bits[y * a.width + x] & 0xFFFFFF) != 0;
        return count;
    };
    EXPECT_GT(lit(a.width - 50, a.width), 0);
    EXPECT_EQ(lit(0, a.width - 50), 0);
}

// Counts its updates; the third shuts the application down, as the game's Quit
// does from a command in the middle of an update.
class Updates : public Kit::Widget {
public:
    explicit Updates(Kit::AppBase* quits = nullptr) : quits(quits) {}
    void Update() override {
        if (++count == 3 && quits)
            quits->Shutdown();
    }
    Kit::AppBase* quits;
    int count = 0;
};

TEST_F(AppTest, AShutdownWithinAnUpdateEndsTheUpdatePassThere) {
    // The widgets after the one that shut down are not updated in that pass: what
    // they use (the game's dialogs, its managers) goes with the shutdown.
    TestApp& a = StartedApp();
    Updates quitting(&a);
    Updates after;
    a.widgetManager->AddWidget(&quitting);
    a.widgetManager->AddWidget(&after);
    for (int steps = 0; steps < 1000 && !a.shutdown; ++steps)
        Step();
    ASSERT_TRUE(a.shutdown);
    EXPECT_EQ(quitting.count, 3);
    EXPECT_EQ(after.count, 2);
    a.widgetManager->RemoveWidget(&quitting);
    a.widgetManager->RemoveWidget(&after);
}

} // namespace
