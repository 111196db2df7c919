#pragma once
#include "Framework/App/AppBase.h"
#include "Framework/Display/DDImage.h"
#include "Framework/Sound/MusicInterface.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

struct ExitCalled {
    int code;
};

// An application object on the null platform: no window system, a clock that moves
// only when told (or when the loop sleeps), settings in memory, and an Exit that
// throws instead of ending the test program.
class TestApp : public Kit::AppBase {
public:
    TestApp() {
        noSound = true;
        startLoadingThread = false;
        productName = "KitAppTest" + std::to_string(::getpid());
        width = 320;
        height = 240;
    }
    [[noreturn]] void Exit(int code) override { throw ExitCalled{code}; }
    void OnMenuKey() override { ++menuKeys; }
    void OpenConfigUrl() override { ++shutdowns; }
    void OnLoadingThreadCompleted() override { ++loadingCompletions; }
    void LoadingThreadProc() override {
        if (loadingBody)
            loadingBody(this);
    }
    void PopupW(const std::wstring& text) override {
        popups.push_back(text);
        AppBase::PopupW(text);
    }
    bool DrawDirtyStuff() override {
        drawnAtUpdate.push_back(updateCount);
        return AppBase::DrawDirtyStuff();
    }
    using AppBase::OnMainThread;
    using AppBase::VSyncCheck;

    int menuKeys = 0;
    int shutdowns = 0;
    int loadingCompletions = 0;
    std::vector<int> drawnAtUpdate;
    std::vector<std::wstring> popups;
    std::function<void(TestApp*)> loadingBody;
};

class AppTest : public ::testing::Test {
protected:
    AppTest() : clock(100000) {
        folder = std::filesystem::temp_directory_path() /
                 ("kit_app_test_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
    ~AppTest() override {
        app.reset();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

    // A new application object sharing the test's clock and settings.
    TestApp& NewApp(const std::string& key = "Kit Tests\\App") {
        app.reset();
        app = std::make_unique<TestApp>();
        auto nullSystem = std::make_unique<Platform::NullSystem>();
        system = nullSystem.get();
        app->UseSystem(std::move(nullSystem));
        app->UseClock(&clock);
        auto store = std::make_unique<SharedStore>(settings);
        app->UseSettingsStore(std::move(store));
        app->registryKey = key;
        return *app;
    }

    TestApp& StartedApp() {
        NewApp();
        app->windowed = true;
        app->Init();
        app->loaded = true;
        app->mainLoopRunning = true;
        window = system->lastWindow;
        return *app;
    }

    void Step() {
        bool updated = false;
        app->UpdateAppStep(&updated);
    }

    // Forwards to one store that outlives the application objects of a test, so
    // that a second "run" sees what the first one wrote.
    class SharedStore : public Platform::SettingsStore {
    public:
        explicit SharedStore(Platform::MemorySettingsStore& store) : store(store) {}
        bool Read(const std::string& k, const std::string& n, Platform::SettingValue& v) override {
            return store.Read(k, n, v);
        }
        bool Write(const std::string& k, const std::string& n, const Platform::SettingValue& v) override {
            return store.Write(k, n, v);
        }
        bool Erase(const std::string& k, const std::string& n) override { return store.Erase(k, n); }

    private:
        Platform::MemorySettingsStore& store;
    };

    std::filesystem::path folder;
    Platform::ManualClock clock;
    Platform::MemorySettingsStore settings;
    Platform::NullSystem* system = nullptr;
    Platform::NullWindow* window = nullptr;
    std::unique_ptr<TestApp> app;
};
