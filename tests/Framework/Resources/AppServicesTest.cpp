// Fonts by id, message boxes without a display and the screen-saver error log.
#include "Framework/Resources/AppServices.h"
#include "Framework/Resources/ResourceManager.h"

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

TEST(AppServices, MessageBoxesWithoutADisplayAnswerAtOnce) {
    EXPECT_EQ(ShowMessageBox("text", "caption", MessageBoxType::YesNo | MessageBoxType::IconQuestion),
              MessageBoxResult::Yes);
    EXPECT_EQ(ShowMessageBoxW(L"text", L"caption", MessageBoxType::IconError), MessageBoxResult::Ok);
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
