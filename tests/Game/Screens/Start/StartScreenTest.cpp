// The logo screen in the widget tree: the first logo joins it with the screen,
// closing the program ends the logos at the next update, and the logos leave
// with the screen.
#include "Game/Screens/Start/StartScreen.h"

#include "Framework/Widgets/TestWidgetManager.h"
#include "Game/Scene/Transitions/TransitionTestSupport.h"
#include "Game/Screens/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace Kit;

namespace {

// Any path gives a picture, so neither logo is refused and no image files are needed.
std::unique_ptr<Image> LoadStartPicture(const std::string&) {
    auto image = std::make_unique<MemoryImage>();
    image->Create(8, 8);
    return image;
}

TEST(StartScreenTest, TheLogosRunInTheScreensPlaceAndEndWhenTheProgramCloses) {
    ScreenTest::TestEnvironment environment;
    ScreenTest::TestSounds sounds;
    TransitionTest::FakeHost host{64, 48};
    TestWidgetManager widgets{64, 48};
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("start-screen-test-" + std::to_string(getpid()));
    // Start looks for the list under this relative path, so the folder has to mirror it.
    std::filesystem::create_directories(folder / "Data/Resources/Logo");
    std::ofstream(folder / "Data/Resources/Logo/Logos.xml")
        << "<Logos><Logo><Image path='a.png'/></Logo><Logo><Image "
           "path='b.png'/></Logo></Logos>";
    const std::filesystem::path before = std::filesystem::current_path();

    bool closing = false;
    {
        // The inner block ends the screen before the widget manager, the host and the flag it
        // refers to.
        StartScreen screen(host, LoadStartPicture, [&closing] { return closing; });
        // The working folder is changed for Start alone, which has to read the list within that
        // call.
        std::filesystem::current_path(folder);
        screen.Start();
        std::filesystem::current_path(before);
        ASSERT_EQ(screen.Sequence().Logos().size(), 2u);
        EXPECT_EQ(sounds.log.front(), "play:MUSIC_START");

        widgets.AddWidget(&screen);
        const Widget* first = screen.Sequence().Logos()[0].get();
        EXPECT_TRUE(widgets.HasWidget(first));
        // The first logo takes the focus as it joins, so that keys such as Escape can reach it.
        EXPECT_EQ(widgets.focusWidget, first);
        // The logos have no Fade element and keep the default of 600 ticks, so being finished
        // after the second update can come only from the closing flag.
        widgets.UpdateFrame();
        EXPECT_FALSE(screen.IsFinished());
        closing = true;
        widgets.UpdateFrame();
        EXPECT_TRUE(screen.IsFinished());
        // Closing ends the logos without marking the screen itself as done.
        EXPECT_FALSE(screen.IsDone());

        // The screen still owns the logo here, so the pointer stays valid for the check.
        widgets.RemoveWidget(&screen);
        EXPECT_FALSE(widgets.HasWidget(first));
    }
    std::filesystem::remove_all(folder);
}

} // namespace
