// A plain screen through the screen manager: its folder and scene load on the
// loader thread, and the main thread shows and activates it; a screen whose scene
// file does not load is never shown.
#include "ScreenTestSupport.h"

#include "Framework/Widgets/TestWidgetManager.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Screens/ScreenEntry.h"
#include "Game/Shell/ScreenManager.h"
#include "libCore/CommandListener.h"

#include <algorithm>
#include <atomic>
#include <thread>

using namespace Kit;
using namespace ScreenTest;

namespace {

// The least a screen manager needs around it: the test's widget manager and a window size. The
// remaining calls do nothing or answer null, zero or false.
class Host : public ScreenManagerHost {
public:
    explicit Host(WidgetManager& widgets) : widgets(widgets) {}
    WidgetManager* Widgets() override { return &widgets; }
    int WindowWidth() const override { return 1024; }
    int WindowHeight() const override { return 768; }
    int GetCursor() const override { return 0; }
    void SetCursor(int) override {}
    void DrawNow() override {}
    TrailWidget* MouseTrail() override { return nullptr; }
    LoadingAnimation* GetLoadingAnimation() override { return nullptr; }
    CResourceManager* GameResources() override { return nullptr; }
    void StopSoundsForScreenChange() override {}
    void ClearSpareFoods() override {}
    void SavePlayers() override {}
    bool IsMovieUnlocked(const std::wstring&, const std::wstring&) override { return false; }
    void DropSharedImageCopies() override {}
    void RequestQuit() override {}

    // Not owned, so the widget manager must outlive the host; the fixture declares it first for
    // that reason.
    WidgetManager& widgets;
};

// Notes the thread each resource call comes from.
class ThreadEnvironment : public TestEnvironment {
public:
    // The flag is only ever raised, so a single group loaded off the main thread is enough to set
    // it, and later loads on the main thread cannot hide it.
    bool LoadGroup(const std::string& group) override {
        if (std::this_thread::get_id() != mainThread)
            loadedOffMain = true;
        return TestEnvironment::LoadGroup(group);
    }
    // Taken while the fixture is being built, which happens on the thread that runs the test body.
    std::thread::id mainThread = std::this_thread::get_id();
    // Atomic because the loader thread writes it while the test's thread reads it.
    std::atomic<bool> loadedOffMain{false};
};

// A screen that places one piece of equipment named after itself while its folder
// loads (on the loader thread), as the playing screens do.
class EquippedScreen : public Screen {
public:
    using Screen::Screen;
    void LoadScreenFolder(const std::vector<std::string>& imagesToErase) override {
        Screen::LoadScreenFolder(imagesToErase);
        // The piece takes the screen's name as its id, so the live list shows which screen placed
        // it.
        AddEquipment(std::make_shared<Equipment>(GetName()));
    }
};

class ScreenLoadTest : public ::testing::Test {
protected:
    ScreenLoadTest() {
        AddShopImages(environment.images);
        CommandListener::Instance().AttachToWidgetManager(&widgets);
        manager = std::make_unique<CSceneManager>(host, CommandListener::Instance());
        RegisterPlainScreens(*manager);
    }
    // The order matters. The loader stops first so that no load runs while screens are being
    // dropped, and the frames run while the manager still exists. The listener is a singleton that
    // outlives the fixture, so it is detached before the widget manager it was given is destroyed.
    ~ScreenLoadTest() override {
        manager->StopLoaderThread();
        manager->UnloadScreens();
        for (int i = 0; i < 3; ++i)
            widgets.UpdateFrame();
        manager.reset();
        CommandListener::Instance().DetachFromWidgetManager();
    }

    // Switches by command, for example load_screen(Shop), and returns once the new screen should
    // be showing. No frame runs during the wait, so the main thread's share of the switch is left
    // to the frames that follow it.
    void SwitchTo(const std::wstring& name) {
        CommandListener::Instance().ExecuteCommand(L"load_screen(" + name + L")");
        while (manager->IsLoading())
            std::this_thread::yield();
        for (int i = 0; i < 3; ++i)
            widgets.UpdateFrame();
    }

    // Members are destroyed in reverse order, so the manager goes before the host, widgets, sounds
    // and environment that its screens use.
    WorkingFolder folder;
    ThreadEnvironment environment;
    TestSounds sounds;
    TestTexts texts;
    TestWidgetManager widgets{1024, 768};
    Host host{widgets};
    std::unique_ptr<CSceneManager> manager;
};

TEST_F(ScreenLoadTest, APlainScreenLoadsOnTheLoaderThreadAndIsShownOnTheMainThread) {
    SwitchTo(L"Shop");
    ManagedScreen* active = manager->GetActiveScreen();
    ASSERT_NE(active, nullptr);
    Screen* shop = active->GetScreen();
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(environment.loadedOffMain);
    EXPECT_TRUE(shop->genericScreen);
    // The screen's own name arrives as its single argument.
    EXPECT_EQ(shop->arguments, std::vector<std::wstring>{L"Shop"});
    EXPECT_EQ(shop->walkNodes.size(), 3u);
    EXPECT_TRUE(widgets.HasWidget(shop));
    // Objects queued through the managed screen therefore reach the very Screen that is shown.
    EXPECT_EQ(active->ObjectQueue(), shop);
    // Shown: activated, its music playing and its commands registered.
    EXPECT_NE(std::find(sounds.log.begin(), sounds.log.end(), "play:MUSIC_SHOP"), sounds.log.end());
    // Reset first, so the 1 read below can only come from the shop's finger_on handler.
    environment.cursor = 0;
    CommandListener::Instance().ExecuteCommand(L"finger_on");
    EXPECT_EQ(environment.cursor, 1);

    // The next screen takes its place; the shop's commands go with it.
    SwitchTo(L"Bare");
    ASSERT_NE(manager->GetActiveScreen(), nullptr);
    EXPECT_EQ(manager->GetActiveScreen()->Name(), L"Bare");
    // Set to 1 so that a command nobody handles would leave it there and fail the check below.
    environment.cursor = 1;
    CommandListener::Instance().ExecuteCommand(L"finger_off");
    EXPECT_EQ(environment.cursor, 0) << "the bare screen's own handler";
}

TEST_F(ScreenLoadTest, AScreenWhoseSceneFileDoesNotLoadIsNeverShown) {
    SwitchTo(L"Broken");
    EXPECT_EQ(manager->GetActiveScreen(), nullptr);
    // The emptiness test must come first, as back() on an empty list is undefined. The cast lets
    // other kinds of widget remain in the tree.
    EXPECT_TRUE(widgets.children.empty() || !dynamic_cast<Screen*>(widgets.children.back()));
}

TEST_F(ScreenLoadTest, TheEquipmentOfTheNewScreenOutlivesTheOldScreen) {
    // Replaces the plain factory before the first switch, so that both screens below are made as
    // EquippedScreen.
    manager->SetPlainScreenFactory([](const std::wstring& name) -> std::shared_ptr<ManagedScreen> {
        return std::make_shared<ScreenEntry>(std::make_shared<EquippedScreen>(name));
    });
    EquipmentManager& equipment = EquipmentManager::Instance();
    SwitchTo(L"Shop");
    // Stops the test here on a wrong count, since the next line indexes the first element.
    ASSERT_EQ(equipment.GetEquipment().size(), 1u);
    EXPECT_EQ(equipment.GetEquipment()[0]->GetId(), L"Shop");

    // The shop is dropped after the bare screen has loaded and placed its own.
    SwitchTo(L"Bare");
    // If dropping the shop emptied the whole live list, the count would be 0; if the shop's piece
    // stayed behind, it would be 2. One piece named Bare shows that just the shop's own was taken
    // out.
    ASSERT_EQ(equipment.GetEquipment().size(), 1u);
    EXPECT_EQ(equipment.GetEquipment()[0]->GetId(), L"Bare");
    ASSERT_NE(manager->GetActiveScreen(), nullptr);
    EXPECT_TRUE(manager->GetActiveScreen()->GetScreen()->sceneObjects.Contains(equipment.GetEquipment()[0]));
    // The fixture's destructor calls this again, so unloading has to cope with having no screens
    // left.
    manager->UnloadScreens();
    EXPECT_TRUE(equipment.GetEquipment().empty()) << "left screens take their equipment along";
}

} // namespace
