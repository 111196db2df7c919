#pragma once
// Screens for the screen manager's tests: a scene that logs the commands it gets,
// and a screen around it whose loading the test can hold at a gate, that notes on
// which thread it loaded and was destroyed, and answers the load as told.
#include "Game/Shell/ManagedScreen.h"
#include "libCore/scene/AScene.h"
#include "libCore/scene/DialogsManager.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ShellTest {

// A one-way latch: Wait blocks until Open.
class Gate {
public:
    void Open() {
        {
            std::lock_guard<std::mutex> hold(mutex);
            open = true;
        }
        changed.notify_all();
    }
    void Wait() {
        std::unique_lock<std::mutex> hold(mutex);
        changed.wait(hold, [this] { return open; });
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
};

// Counts, across a test, what happened to the fake screens.
struct ScreenLog {
    std::mutex mutex;
    std::vector<std::string> events; // "load A", "destroy A", "A: screen_show_layer(hud)"
    std::atomic<int> destroyed{0};
    std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<bool> destroyedOffMain{false};
    std::atomic<bool> loadedOnMain{false};

    void Add(const std::string& event) {
        std::lock_guard<std::mutex> hold(mutex);
        events.push_back(event);
    }
    std::vector<std::string> Events() {
        std::lock_guard<std::mutex> hold(mutex);
        return events;
    }
};

inline std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

class FakeScene : public Kit::AScene {
public:
    FakeScene(const std::wstring& name, ScreenLog& log) : AScene(name), log(log) {}
    void HandleCommand(const std::wstring& name, const std::wstring& argumentText) override {
        log.Add(Narrow(GetName()) + ": " + Narrow(name) + "(" + Narrow(argumentText) + ")");
    }

private:
    ScreenLog& log;
};

class FakeScreen : public Kit::ManagedScreen {
public:
    FakeScreen(const std::wstring& name, ScreenLog& log, Kit::ScreenKind kind = Kit::ScreenKind::Menu)
        : scene(name, log), name(name), log(log), kind(kind) {}
    ~FakeScreen() override {
        ++log.destroyed;
        if (std::this_thread::get_id() != log.mainThread)
            log.destroyedOffMain = true;
        log.Add("destroy " + Narrow(name));
    }

    Kit::AScene& Scene() override { return scene; }
    const std::wstring& Name() const override { return name; }
    Kit::ScreenKind Kind() const override { return kind; }
    void StopMovie() override { log.Add("stop movie " + Narrow(name)); }
    bool IsDayUnfinished() const override { return ManagedScreen::IsDayUnfinished() && !dayOver; }
    void SettleDay() override {
        if (settleDay)
            settleDay();
    }
    void SetArguments(const std::vector<std::wstring>& launch) override { arguments = launch; }
    bool LoadContent(const std::wstring& previous, const std::vector<std::string>& released) override {
        if (std::this_thread::get_id() == log.mainThread)
            log.loadedOnMain = true;
        log.Add("load " + Narrow(name) + " after '" + Narrow(previous) + "'");
        previousScreen = previous;
        releasedImages = released;
        if (gate)
            gate->Wait();
        if (readsSceneFile) {
            const std::wstring path = L"Data/Resources/Screens/" + name + L"/" + name + L".xml";
            if (!scene.LoadDocument(path))
                return false;
            Kit::DialogsManager::Instance().LoadDialogs(name);
        }
        return loads;
    }

    FakeScene scene;
    std::wstring name;
    ScreenLog& log;
    Kit::ScreenKind kind;
    std::vector<std::wstring> arguments;
    std::wstring previousScreen;
    std::vector<std::string> releasedImages;
    std::shared_ptr<Gate> gate; // held here until opened, when set
    bool loads = true;          // the scene file loaded
    // Reads "Data/Resources/Screens/<name>/<name>.xml" and the dialogs as a screen
    // does (the working folder's).
    bool readsSceneFile = false;
    bool dayOver = false;            // a playing screen's day has ended
    std::function<void()> settleDay; // called when the game settles the day shown
};

} // namespace ShellTest
