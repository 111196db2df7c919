#pragma once

#include "libCore/TestTexts.h"
#include "libCore/controls/ControlTestSupport.h"

#include "Framework/Graphics/Graphics.h"

#include "libCore/controls/Control.h"
#include "libCore/controls/ControlContainer.h"
#include "libCore/controls/ControlFactory.h"
#include "libCore/scene/AScene.h"
#include "libCore/scene/ActiveScene.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"
#include "libCore/scene/Keyboard.h"
#include "libCore/scene/Layer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace SceneTest {

// Data files name their paths relative to the program's folder: the tests run
// inside tests/fixtures/dialogs, which holds a Data folder of its own.
class WorkingFolder {
public:
    WorkingFolder() : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(std::string(KIT_TEST_DATA_DIR) + "/dialogs");
    }
    ~WorkingFolder() { std::filesystem::current_path(previous); }

private:
    std::filesystem::path previous;
};

// Pointer moves asked for by key bindings, recorded; the widget manager sees each
// as a mouse move, as it would from the window.
class PointerLog {
public:
    explicit PointerLog(Kit::WidgetManager& manager) {
        Kit::SetPointerWarp([this, &manager](int x, int y) {
            warps.push_back(Kit::Point(x, y));
            manager.MouseMove(x, y);
        });
    }
    ~PointerLog() { Kit::SetPointerWarp(nullptr); }
    std::vector<Kit::Point> warps;
};

using KitTest::TestTexts;

// The names of the containers in the manager, bottom to top (control widgets and
// other plain widgets are left out).
inline std::vector<std::string> ContainerOrder(const Kit::WidgetManager& manager) {
    std::vector<std::string> names;
    for (const Kit::Widget* widget : manager.children)
        if (auto* named = dynamic_cast<const Kit::ExtendedWidget*>(widget))
            names.push_back(named->GetKind() == Kit::ExtendedWidget::KindDialogEffect
                                ? "effect:" + ControlTest::Narrow(named->ownerName)
                                : ControlTest::Narrow(named->GetName()));
    return names;
}

// The fixture's dialogs (Common.xml and TestScreen.xml) and the scene of
// Screens/TestScreen/TestScreen.xml, added to an 800 x 600 widget manager and
// activated as the active scene. Commands "note", "echo" and "play_sound" are
// logged.
class SceneFixture : public ::testing::Test {
protected:
    SceneFixture() : commands({L"note", L"echo", L"play_sound"}), pointer(manager) {
        images.Add("IMAGE_BADGE", 30, 30);
        images.Add("IMAGE_PANEL", 60, 60, 0xFF336699);
        Kit::SetActiveSceneSource([this] { return scene.get(); });
        dialogs.LoadDialogs(L"TestScreen");
    }
    ~SceneFixture() override {
        scene.reset();
        Kit::SetActiveSceneSource(nullptr);
    }

    // A scene of the fixture file, not yet in the manager.
    std::unique_ptr<Kit::AScene> NewScene() {
        auto made = std::make_unique<Kit::AScene>(L"TestScreen");
        EXPECT_TRUE(made->LoadDocument(L"Data/Resources/Screens/TestScreen/TestScreen.xml"));
        return made;
    }
    // The fixture's scene in the manager, activated.
    Kit::AScene& StartScene() {
        scene = NewScene();
        manager.AddWidget(scene.get());
        scene->Activate(&manager);
        return *scene;
    }
    Kit::GUIDialog& Dialog(const std::wstring& name) {
        Kit::GUIDialog* dialog = dialogs.GetDialog(name);
        EXPECT_NE(dialog, nullptr) << ControlTest::Narrow(name);
        return *dialog;
    }
    // Updates of the whole tree, the command queue drained at each.
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) {
            manager.UpdateFrame();
            Kit::CommandListener::Instance().Update();
        }
    }
    std::vector<std::string> Logged() { return commands.Drain(); }
    // Runs a command text as the console would.
    void Run(const std::wstring& text) { Kit::CommandListener::Instance().ExecuteCommand(text, 0); }

    WorkingFolder folder;
    ControlTest::TestImages images;
    ControlTest::TestFonts fonts;
    ControlTest::ProblemLog problems;
    ControlTest::SoundLog sounds;
    TestTexts texts;
    ControlTest::CommandLog commands;
    ControlTest::TestManager manager;
    PointerLog pointer;
    Kit::DialogsManager dialogs;
    std::unique_ptr<Kit::AScene> scene;
};

} // namespace SceneTest
