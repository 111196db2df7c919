// Fonts by id, message boxes through the platform system and the screen-saver
// error log.
#include "Framework/Resources/AppServices.h"
#include "Framework/Resources/ResourceManager.h"
#include "Platform/System.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>

namespace Kit {
namespace {

TEST(AppServices, FontsByIdNeedAManagerAndAFont) {
    EXPECT_EQ(GetFontFromResources(nullptr, "FONT_A"), nullptr);
    ResourceManager manager;
    const std::string text =
        "<ResourceManifest><Resources id=\"F\"><Font id=\"FONT_A\" path=\"!sys:DejaVu Sans\""
        " size=\"10\"/></Resources></ResourceManifest>";
    ASSERT_TRUE(manager.ParseResourcesBuffer(text.data(), text.size(), "f.xml"));
    EXPECT_EQ(GetFontFromResources(&manager, "FONT_B"), nullptr);
    Font* font = GetFontFromResourcesW(&manager, L"FONT_A");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(GetFontFromResources(&manager, "FONT_A"), font);
}

TEST(AppServices, MessageBoxTypesChooseTheSystemsBoxAndItsAnswer) {
    using Kind = Platform::MessageBoxKind;
    using Answer = Platform::MessageBoxAnswer;
    const struct {
        int type;
        Answer given; // to a yes/no question
        Kind kind;
        int result;
    } cases[] = {
        {MessageBoxType::YesNo | MessageBoxType::IconQuestion, Answer::Yes, Kind::YesNo,
         MessageBoxResult::Yes},
        {MessageBoxType::YesNo, Answer::No, Kind::YesNo, MessageBoxResult::No},
        {MessageBoxType::IconError, Answer::Yes, Kind::Error, MessageBoxResult::Ok},
        {MessageBoxType::OkCancel | MessageBoxType::IconWarning, Answer::Yes, Kind::Error,
         MessageBoxResult::Ok},
        {MessageBoxType::IconInformation, Answer::Yes, Kind::Information, MessageBoxResult::Ok},
    };
    for (const auto& c : cases) {
        Platform::NullSystem system;
        system.yesNoAnswer = c.given;
        EXPECT_EQ(ShowMessageBoxW(system, L"caf\u00e9", L"caption", c.type), c.result) << c.type;
        ASSERT_EQ(system.messageBoxes.size(), 1u);
        EXPECT_EQ(system.messageBoxes[0].kind, c.kind) << c.type;
        EXPECT_EQ(system.messageBoxes[0].title, "caption");
        EXPECT_EQ(system.messageBoxes[0].text, "caf\xc3\xa9"); // UTF-8
    }
}

TEST(AppServices, ScreenSaverLogStartsAfreshOncePerRun) {
    std::string path = ::testing::TempDir() + "ScrError.txt";
    { std::ofstream(path) << "old line\n"; }
    ScreenSaverErrorLog log(path);
    log.Log("first", 42);
    log.Log("second", 43);
    std::ifstream in(path);
    std::string one, two, three;
    std::getline(in, one);
    std::getline(in, two);
    EXPECT_FALSE(std::getline(in, three));
    EXPECT_TRUE(std::regex_match(one, std::regex("first [0-2][0-9]:[0-5][0-9]:[0-6][0-9] 42"))) << one;
    EXPECT_TRUE(std::regex_match(two, std::regex("second [0-2][0-9]:[0-5][0-9]:[0-6][0-9] 43"))) << two;
    std::remove(path.c_str());

    ScreenSaverErrorLog nowhere("/no/such/folder/ScrError.txt");
    nowhere.Log("lost", 1); // nothing happens
}

} // namespace
} // namespace Kit
