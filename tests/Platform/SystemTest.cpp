// Both systems hand out every back-end the application object asks them for.
#include "Platform/System.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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
