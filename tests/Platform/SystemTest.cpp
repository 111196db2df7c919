// Both systems hand out every back-end the application object asks them for; a
// message box nobody sees answers as if closed.
#include "Platform/System.h"
#include "Platform/MessageBox.h"
#include "Platform/Support/Environment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(Systems, HandOutEveryBackEnd) {
    struct {
        const char* name;
        std::unique_ptr<Platform::System> system;
    } cases[] = {
        {"SDL (dummy drivers)", Platform::CreateSdlSystem()},
        {"null", std::make_unique<Platform::NullSystem>()},
    };
    for (auto& c : cases) {
        Platform::System& system = *c.system;
        std::unique_ptr<Platform::Window> window = system.NewWindow();
        ASSERT_NE(window, nullptr) << c.name;
        Platform::WindowSettings settings;
        EXPECT_TRUE(window->Create(settings)) << c.name;
        std::unique_ptr<Platform::DisplayDevice> display = system.NewDisplayDevice();
        ASSERT_NE(display, nullptr) << c.name;
        int width = 0;
        int height = 0;
        EXPECT_TRUE(display->GetDesktopSize(width, height)) << c.name;
        std::string whyNot;
        EXPECT_NE(system.OpenAudio(&whyNot), nullptr) << c.name << ": " << whyNot;
        EXPECT_NE(system.OpenSettingsStore(), nullptr) << c.name;
        Platform::Clock& clock = system.GetClock();
        const uint32_t before = clock.Milliseconds();
        clock.Sleep(2);
        EXPECT_GE(clock.Milliseconds() - before, 2u) << c.name;
        EXPECT_FALSE(system.OpenUrl("file:///etc/passwd")) << c.name;
        window->Destroy();
    }
}

} // namespace

// Moving the pointer from the program: the window system reports it as an
// ordinary mouse move, which the null window stands in for.
TEST(Systems, APointerWarpComesBackAsAMouseMove) {
    struct Sink : Platform::MessageSink {
        void OnWindowMessage(const Platform::WindowMessage& message) override { messages.push_back(message); }
        std::vector<Platform::WindowMessage> messages;
    } sink;
    Platform::NullWindow window;
    window.Create(Platform::WindowSettings());
    window.WarpMouse(120, 45);
    EXPECT_EQ(window.warpCount, 1);
    int x = 0;
    int y = 0;
    EXPECT_TRUE(window.GetMouse(x, y));
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 45);
    window.PumpEvents(sink);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].message, Platform::WM_MOUSEMOVE);
    EXPECT_EQ(sink.messages[0].lParam, Platform::MakePointParam(120, 45));

    // The SDL window takes the same call (with the dummy driver nothing moves).
    std::unique_ptr<Platform::System> system = Platform::CreateSdlSystem();
    std::unique_ptr<Platform::Window> sdl = system->NewWindow();
    ASSERT_TRUE(sdl->Create(Platform::WindowSettings()));
    sdl->WarpMouse(10, 10);
    sdl->Destroy();
}

// A system whose video did not start makes no window, and says why, even once a
// video driver would work: SDL would start it half-way behind the system's back (a
// display missing at the start that came since), and its renderer then crashed.
TEST(Systems, AnSdlSystemWithoutVideoRefusesItsWindow) {
    TestSupport::Environment environment("SDL_VIDEODRIVER", "no-such-driver");
    std::unique_ptr<Platform::System> system = Platform::CreateSdlSystem();
    environment.Set("SDL_VIDEODRIVER", "dummy");
    std::unique_ptr<Platform::Window> window = system->NewWindow();
    EXPECT_FALSE(window->Create(Platform::WindowSettings()));
    EXPECT_FALSE(window->Exists());
    EXPECT_NE(window->CreateError().find("no-such-driver"), std::string::npos) << window->CreateError();
}

// An unscaled frame goes into the window's own surface, a frame of another size
// through a renderer made for it; a 3-D renderer can still be had afterwards.
TEST(Systems, AnSdlWindowPresentsItsFramesUnscaledAndScaled) {
    std::unique_ptr<Platform::System> system = Platform::CreateSdlSystem();
    std::unique_ptr<Platform::Window> window = system->NewWindow();
    Platform::WindowSettings settings;
    settings.clientWidth = settings.logicalWidth = 64;
    settings.clientHeight = settings.logicalHeight = 48;
    ASSERT_TRUE(window->Create(settings));
    const std::vector<uint32_t> frame(64 * 48, 0xFF336699u);
    const Platform::SurfaceRect part{60, 40, 70, 50}; // cut to the frame
    EXPECT_TRUE(window->Present(frame.data(), 64, 48, 64 * 4, nullptr, 0));
    EXPECT_TRUE(window->Present(frame.data(), 64, 48, 64 * 4, &part, 1));
    EXPECT_TRUE(window->Present(frame.data(), 64, 48, 64 * 4, &part, 0));
    EXPECT_TRUE(window->Present(frame.data(), 32, 24, 64 * 4, nullptr, 0));
    EXPECT_TRUE(window->Present(frame.data(), 32, 24, 64 * 4, &part, 1));
    EXPECT_TRUE(window->Present(frame.data(), 64, 48, 64 * 4, nullptr, 0));
    EXPECT_NE(system->NewRenderer(*window), nullptr);
    window->Destroy();
}

namespace {

// A box nobody sees (no display) answers as a box closed unanswered: "Retry?" is
// not answered yes, and asked again, for ever.
TEST(Systems, ABoxWithoutADisplayAnswersAsIfClosed) {
    Platform::MessageBoxRequest box;
    box.buttons = {{"Retry", 4}, {"Cancel", 2}};
    box.defaultButton = 0;
    box.escapeButton = 1;
    EXPECT_EQ(Platform::WriteMessageBoxText(box), 2);
    box.escapeButton = -1; // a Yes/No box cannot be closed: its default answers
    EXPECT_EQ(Platform::WriteMessageBoxText(box), 4);
}

} // namespace
