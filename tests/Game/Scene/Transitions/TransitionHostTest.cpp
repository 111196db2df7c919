/*
 * Checks AppTransitionHost, which gives transitions the size, screen, cursor and random numbers of
 * a running application. The tests draw into or lock the application's real display objects and
 * compare what the host returns. The last test uses a host with no application behind it.
 */
#include "Game/Scene/Transitions/TransitionHost.h"

#include "Framework/App/AppFixture.h"
#include "Framework/Display/DDInterface.h"
#include "Framework/Graphics/Graphics.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace Kit;

using AppTransitionHostTest = AppTest;

TEST_F(AppTransitionHostTest, CapturesTheScreenAsTheApplicationDrewIt) {
    TestApp& a = StartedApp();
    AppTransitionHost host(&a);
    EXPECT_EQ(host.GetWidth(), 320);
    EXPECT_EQ(host.GetHeight(), 240);
    {
        Graphics g(a.GetScreenImage());
        g.SetColor(Color(200, 40, 10));
        g.FillRect(0, 0, 320, 240);
        g.SetColor(Color(0, 90, 250));
        g.FillRect(100, 50, 20, 10);
    }
    std::unique_ptr<MemoryImage> picture = host.CaptureScreen();
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->GetWidth(), 320);
    ASSERT_EQ(picture->GetHeight(), 240);
    const uint32_t* bits = picture->GetBits();
    const uint32_t* screen = a.GetScreenImage()->GetBits();
    for (int i = 0; i < 320 * 240; ++i)
        ASSERT_EQ(bits[i], screen[i]) << "pixel " << i;
    // Compares (5, 5) on the background with (110, 55) inside the small rectangle, so that a
    // picture of one single colour cannot pass.
    EXPECT_NE(bits[5 * 320 + 5], bits[55 * 320 + 110]);

    std::unique_ptr<MemoryImage> blank = host.NewImage(12, 7);
    EXPECT_EQ(blank->GetWidth(), 12);
    EXPECT_EQ(blank->GetBits()[0], 0u);
}

TEST_F(AppTransitionHostTest, CaptureWaitsForTheFrameBeingDrawn) {
    TestApp& a = StartedApp();
    AppTransitionHost host(&a);
    std::atomic<bool> captured{false};
    std::unique_ptr<std::thread> loader;
    {
        // The main loop holds the display's lock while it draws a frame.
        CriticalSectionLock drawing(a.display->GetLock());
        // Started while the lock is held, so CaptureScreen has to block. The pause gives the
        // thread time to go wrong, and the join stands outside the block because joining under the
        // lock would wait forever.
        loader = std::make_unique<std::thread>([&] {
            auto picture = host.CaptureScreen();
            captured = picture != nullptr;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_FALSE(captured) << "copied half a frame";
    }
    loader->join();
    EXPECT_TRUE(captured);
}

TEST_F(AppTransitionHostTest, CursorAndRandomNumbers) {
    TestApp& a = StartedApp();
    AppTransitionHost host(&a);
    host.SetCursor(11);
    EXPECT_EQ(a.GetCursor(), 11);
    EXPECT_EQ(host.GetCursor(), 11);

    AppTransitionHost other(&a);
    const uint32_t first = host.NextRandom();
    EXPECT_EQ(other.NextRandom(), first) << "a fixed seed: demos replay the same picks";
    host.SetRandomSource([] { return 42u; });
    EXPECT_EQ(host.NextRandom(), 42u);
    host.SetRandomSource(nullptr);
    // The replaced source did not advance the host's own generator, so both hosts now give the
    // second number of the same sequence.
    EXPECT_EQ(host.NextRandom(), other.NextRandom());
}

TEST(AppTransitionHostWithoutApp, HasNoSizeAndNoPicture) {
    // Other tests in the same process may have left an application object, and then the host would
    // not be without one.
    if (TheAppBase)
        GTEST_SKIP() << "an application object exists";
    AppTransitionHost host;
    EXPECT_EQ(host.GetWidth(), 0);
    EXPECT_EQ(host.CaptureScreen(), nullptr);
    EXPECT_NE(host.NewImage(4, 4), nullptr);
}
