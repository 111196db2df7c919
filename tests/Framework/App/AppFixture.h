#pragma once
#include "Framework/App/AppBase.h"
#include "Framework/Display/DDImage.h"
#include "Framework/Sound/MusicInterface.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Platform/System.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

struct ExitCalled {
    int code;
};

// The code a call ends the run with (a TestApp's Exit throws it); -1 when the call
// returns.
template <typename Call> int ExitCodeOf(Call&& call) {
    try {
        call();
    } catch (const ExitCalled& exit) {
        return exit.code;
    }
    return -1;
}

// A record of the window system.
inline Platform::WindowMessage Msg(uint32_t id, uint32_t wParam = 0, int32_t lParam = 0) {
    Platform::WindowMessage m;
    m.message = id;
    m.wParam = wParam;
    m.lParam = lParam;
    return m;
}

// An application object for tests: no loading thread, a small design size, and an
// Exit that throws instead of ending the test program.
class TestApp : public Kit::AppBase {
public:
    TestApp() {
        startLoadingThread = false;
        productName = "KitAppTest" + std::to_string(::getpid());
        width = 320;
        height = 240;
    }
    [[noreturn]] void Exit(int code) override { throw ExitCalled{code}; }
    void OnMenuKey() override { ++menuKeys; }
    void OpenConfigUrl() override { ++shutdowns; }
    void OnLoadingThreadCompleted() override {
        ++loadingCompletions;
        if (loadingCompleted)
            loadingCompleted(this);
    }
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
    std::function<void(TestApp*)> loadingCompleted;
};

// Application objects on the null platform: no window system, a clock that moves
// only when told (or when the loop sleeps), settings in memory, silent audio. The
// objects of one test share the clock and the settings, so that a second "run"
// sees what the first one wrote.
class AppTest : public ::testing::Test {
protected:
    AppTest() {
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

    // Puts an application object on a null system of the test's clock and settings.
    void UseNullSystem(Kit::AppBase& a) {
        auto nullSystem = std::make_unique<Platform::NullSystem>(sharedClock, sharedSettings);
        nullSystem->softwareRenderers = !rendererStandsInForDevice;
        system = nullSystem.get();
        a.UseSystem(std::move(nullSystem));
    }

    // A new application object (a TestApp, or one derived from it), not yet
    // initialised.
    template <typename App = TestApp> App& NewApp(const std::string& key = "Kit Tests\\App") {
        app.reset();
        auto made = std::make_unique<App>();
        App& a = *made;
        app = std::move(made);
        UseNullSystem(a);
        a.registryKey = key;
        return a;
    }

    // Init as Start does before its loop, without the loading thread: loading is
    // done and the loop runs.
    TestApp& Begin(bool windowed = true) {
        app->windowed = windowed;
        app->Init();
        app->loaded = true;
        app->mainLoopRunning = true;
        window = system->lastWindow;
        return *app;
    }

    TestApp& StartedApp() {
        NewApp();
        return Begin();
    }

    void Step() {
        bool updated = false;
        app->UpdateAppStep(&updated);
    }
    // Steps the loop until the clock has moved on `ms` milliseconds.
    void RunFor(uint32_t ms) {
        const uint32_t begin = clock.Milliseconds();
        while (clock.Milliseconds() - begin < ms)
            Step();
    }

    // A mouse move over the window.
    void MouseMove(int x, int y) {
        window->Post(Msg(Platform::WM_MOUSEMOVE, 0, Platform::MakePointParam(x, y)));
        window->mouseInside = true;
        window->mouseX = x;
        window->mouseY = y;
    }

    std::filesystem::path folder;
    std::shared_ptr<Platform::ManualClock> sharedClock = std::make_shared<Platform::ManualClock>(100000);
    std::shared_ptr<Platform::MemorySettingsStore> sharedSettings =
        std::make_shared<Platform::MemorySettingsStore>();
    Platform::ManualClock& clock = *sharedClock;
    Platform::MemorySettingsStore& settings = *sharedSettings;
    Platform::NullSystem* system = nullptr;
    // The null platform's renderer (SDL's software renderer) stands in for a 3-D
    // device, for tests of the 3-D path; off, the display's 3-D test refuses it.
    bool rendererStandsInForDevice = false;
    Platform::NullWindow* window = nullptr;
    std::unique_ptr<TestApp> app;
};
