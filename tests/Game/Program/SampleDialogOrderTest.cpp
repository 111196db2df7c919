// The question whether to leave the game is drawn over everything a screen shows:
// a screen that orders its dialogs (the scene file's "Layers") lists the exit
// dialogs after every other one. A dialog it does not list is drawn below the
// listed ones (or with the scene's own dialogs), under the veil of a screen that
// dims itself for a dialog, where the question looks disabled.

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> DialogOrder(const TiXmlElement& root) {
    std::vector<std::string> names;
    const TiXmlElement* list = root.FirstChildElement("Layers");
    for (const TiXmlElement* item = list ? list->FirstChildElement("DlgName") : nullptr; item;
         item = item->NextSiblingElement("DlgName"))
        names.push_back(item->GetText() ? item->GetText() : "");
    return names;
}

bool IsExitQuestion(const std::string& dialog) {
    return dialog == "ExitDialog" || dialog == "ExitDialogShure";
}

TEST(SampleScreens, EveryScreenThatOrdersItsDialogsPutsTheExitQuestionsOnTop) {
    int ordered = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(KIT_SOURCE_DIR) / "Data/Resources/Screens")) {
        const std::string name = entry.path().filename().string();
        const fs::path file = entry.path() / (name + ".xml");
        TiXmlDocument scene;
        if (!fs::exists(file) || !scene.LoadFile(file.string()) || !scene.RootElement())
            continue;
        const std::vector<std::string> order = DialogOrder(*scene.RootElement());
        if (order.empty())
            continue;
        ++ordered;
        SCOPED_TRACE(name);
        EXPECT_NE(std::find(order.begin(), order.end(), "ExitDialog"), order.end())
            << "ExitDialog is not listed";
        // Once the first exit question is listed, only exit questions follow.
        const auto first = std::find_if(order.begin(), order.end(), IsExitQuestion);
        EXPECT_TRUE(std::all_of(first, order.end(), IsExitQuestion))
            << "a dialog is listed above an exit question";
    }
    EXPECT_GT(ordered, 5);
}

} // namespace
