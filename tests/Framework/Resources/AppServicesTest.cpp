// Fonts by id, message boxes through the platform system and the screen-saver
// error log.
#include "Framework/Resources/AppServices.h"
#include "Framework/Resources/ResourceManager.h"
#include "Platform/System.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

namespace Kit {
namespace {

TEST(AppServices, FontsByIdNeedAManagerAndAFont) {
    // With no manager the lookup answers null, as it does further down for an id the manifest does
    // not name.
    EXPECT_EQ(GetFontFromResources(nullptr, "FONT_A"), nullptr);
    ResourceManager manager;
    const std::string text =
        "<ResourceManifest><Resources id=\"F\"><Font id=\"FONT_A\" path=\"!sys:DejaVu Sans\""
        " size=\"10\"/></Resources></ResourceManifest>";
    ASSERT_TRUE(manager.ParseResourcesBuffer(text.data(), text.size(), "f.xml"));
    EXPECT_EQ(GetFontFromResources(&manager, "FONT_B"), nullptr);
    // The manifest has only been parsed and no group loaded, so this call loads the font itself.
    // The narrow lookup after it must return the same object, not load a second one.
    Font* font = GetFontFromResourcesW(&manager, L"FONT_A");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(GetFontFromResources(&manager, "FONT_A"), font);
}

// Every button set with its labels, its Enter and Escape buttons and the answer
// of each button, and the icon the type asks for.
TEST(AppServices, MessageBoxTypesChooseTheButtonsIconAndAnswer) {
    using namespace MessageBoxType;
    using Icon = Platform::MessageBoxIcon;
    using Labels = std::vector<std::string>;
    // answers runs parallel to labels and holds the familiar Windows codes, such as 1 for OK and 2
    // for Cancel. enter and escape are button positions counted from 0, with -1 where Escape has
    // no button, as in Yes/No. A default beyond the last button falls back to the first:
    // RetryCancel with DefaultButton3 gives 0. The unknown type 0xF becomes a plain OK box, and a
    // question or no icon shows as Information.
    const struct {
        int type;
        Labels labels;
        std::vector<int> answers;
        int enter;
        int escape;
        Icon icon;
    } cases[] = {
        {IconError, {"OK"}, {1}, 0, 0, Icon::Error},
        {OkCancel | IconWarning, {"OK", "Cancel"}, {1, 2}, 0, 1, Icon::Warning},
        {AbortRetryIgnore | DefaultButton2,
         {"Abort", "Retry", "Ignore"},
         {3, 4, 5},
         1,
         -1,
         Icon::Information},
        {YesNoCancel | DefaultButton3, {"Yes", "No", "Cancel"}, {6, 7, 2}, 2, 2, Icon::Information},
        {YesNo | IconQuestion, {"Yes", "No"}, {6, 7}, 0, -1, Icon::Information},
        {RetryCancel | DefaultButton3, {"Retry", "Cancel"}, {4, 2}, 0, 1, Icon::Information},
        {CancelTryContinue | IconInformation,
         {"Cancel", "Try Again", "Continue"},
         {2, 10, 11},
         0,
         0,
         Icon::Information},
        {0xF, {"OK"}, {1}, 0, 0, Icon::Information},
    };
    for (const auto& c : cases) {
        // A new system for each case, so that its recorded boxes start at index 0.
        Platform::NullSystem system;
        // Starts at -1, which stands for no button chosen; the answer is then that of the Enter
        // button. For YesNoCancel with DefaultButton3 that is button 2, so 2 is returned.
        for (int press = -1; press < static_cast<int>(c.answers.size()); ++press) {
            system.messageBoxButton = press;
            const int expected = c.answers[static_cast<size_t>(press < 0 ? c.enter : press)];
            // The wide text holds U+00E9 and the narrow one the single byte E9. Both must reach
            // the platform as the UTF-8 bytes C3 A9.
            EXPECT_EQ(ShowMessageBoxW(system, L"caf\u00e9", L"caption", c.type), expected) << c.type;
            EXPECT_EQ(ShowMessageBox(system, "caf\xe9", "caption", c.type), expected) << c.type;
        }
        // The first round of the loop recorded the wide call as box 0 and the narrow call as box
        // 1.
        const Platform::MessageBoxRequest& box = system.messageBoxes.at(0);
        Labels labels;
        for (const auto& button : box.buttons)
            labels.push_back(button.label);
        EXPECT_EQ(labels, c.labels) << c.type;
        EXPECT_EQ(box.defaultButton, c.enter) << c.type;
        EXPECT_EQ(box.escapeButton, c.escape) << c.type;
        EXPECT_EQ(box.icon, c.icon) << c.type;
        EXPECT_EQ(box.title, "caption");
        EXPECT_EQ(box.text, "caf\xc3\xa9"); // UTF-8
        EXPECT_EQ(system.messageBoxes.at(1).text, "caf\xc3\xa9");
    }
}

TEST(AppServices, ScreenSaverLogStartsAfreshOncePerRun) {
    std::string path = ::testing::TempDir() + "ScrError.txt";
    { std::ofstream(path) << "old line\n"; }
    // The file already holds a line from an earlier run. The first Log replaces it and the second
    // appends, so exactly two lines must be left.
    ScreenSaverErrorLog log(path);
    log.Log("first", 42);
    log.Log("second", 43);
    std::ifstream in(path);
    std::string one, two, three;
    std::getline(in, one);
    std::getline(in, two);
    EXPECT_FALSE(std::getline(in, three));
    // A line is the message, the time as HH:MM:SS and the number. The seconds pattern goes beyond
    // 59 because a clock may report a leap second as 60.
    EXPECT_TRUE(std::regex_match(one, std::regex("first [0-2][0-9]:[0-5][0-9]:[0-6][0-9] 42"))) << one;
    EXPECT_TRUE(std::regex_match(two, std::regex("second [0-2][0-9]:[0-5][0-9]:[0-6][0-9] 43"))) << two;
    std::remove(path.c_str());

    ScreenSaverErrorLog nowhere("/no/such/folder/ScrError.txt");
    // The folder does not exist, so the file cannot be opened; Log has to return quietly, without
    // throwing.
    nowhere.Log("lost", 1); // nothing happens
}

// The log's name lies in the working folder, which may be anyone's: a link planted
// there is replaced by the log, and the file it names is left as it was.
TEST(AppServices, ScreenSaverLogWritesNothingThroughALinkAtItsName) {
    // The process id keeps test programs running side by side apart, and remove_all clears what an
    // interrupted run with the same id may have left; create_symlink would fail on an existing
    // name.
    const std::filesystem::path folder = ::testing::TempDir() + "scrlink_" + std::to_string(::getpid());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    { std::ofstream(folder / "victim") << "the user's file"; }
    std::filesystem::create_symlink(folder / "victim", folder / "ScrError.txt");
    ScreenSaverErrorLog log((folder / "ScrError.txt").string());
    log.Log("first", 42);
    std::ifstream victim(folder / "victim");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "the user's file");
    // symlink_status looks at the name itself. A plain status call would follow a remaining link
    // to the victim, a regular file, and pass wrongly.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(folder / "ScrError.txt")));
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace Kit
