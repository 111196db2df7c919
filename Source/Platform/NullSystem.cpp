/*
 * Stands in for the real platform with objects that live in memory, for runs without a screen or
 * sound. The fail flags and sizes set on the system are read when a caller asks for something, and
 * what callers did is kept in counters and lists to look at later. Every settings store opened
 * here shares one memory store, so a value written through one is read through the next.
 */
#include "Platform/System.h"

#include "Platform/UrlOpener.h"

#include <cstdio>
#include <functional>

namespace Platform {
namespace {

// A store that keeps its values in a memory store shared with others.
class SharedMemoryStore : public SettingsStore {
public:
    explicit SharedMemoryStore(std::shared_ptr<MemorySettingsStore> store) : store(std::move(store)) {}
    bool Read(const std::string& key, const std::string& name, SettingValue& value) override {
        return store->Read(key, name, value);
    }
    bool Write(const std::string& key, const std::string& name, const SettingValue& value) override {
        return store->Write(key, name, value);
    }
    bool Erase(const std::string& key, const std::string& name) override { return store->Erase(key, name); }

private:
    std::shared_ptr<MemorySettingsStore> store;
};

} // namespace

NullSystem::NullSystem()
    : NullSystem(std::make_shared<ManualClock>(), std::make_shared<MemorySettingsStore>()) {}

// In the initializers the parameters hide the members of the same name, so the moves take the
// arguments.
NullSystem::NullSystem(std::shared_ptr<ManualClock> clock, std::shared_ptr<MemorySettingsStore> settings)
    : clock(std::move(clock)), settings(std::move(settings)) {}

std::unique_ptr<Window> NullSystem::NewWindow() {
    auto window = std::make_unique<NullWindow>();
    // Copied once: changing windowsFail later does not affect a window already made.
    window->createFails = windowsFail;
    // The caller owns the window, so this pointer is good only while the caller keeps it.
    lastWindow = window.get();
    return window;
}

std::unique_ptr<DisplayDevice> NullSystem::NewDisplayDevice() {
    auto device = std::make_unique<NullDisplayDevice>();
    device->desktopWidth = desktopWidth;
    device->desktopHeight = desktopHeight;
    return device;
}

std::unique_ptr<Renderer> NullSystem::NewRenderer(Window& window) {
    // Another kind of window gives null here, and its renderer gets 640 x 480 and no present
    // callback.
    auto* nullWindow = dynamic_cast<NullWindow*>(&window);
    if (renderersFail || !window.Exists())
        return nullptr;
    int width = nullWindow ? nullWindow->settings.logicalWidth : 640;
    int height = nullWindow ? nullWindow->settings.logicalHeight : 480;
    std::function<void(const uint32_t*, int, int, int)> onPresent;
    // The callback holds a bare pointer, so the window must outlive the renderer's last present.
    // Null and 0 report the whole picture as changed.
    if (nullWindow)
        onPresent = [nullWindow](const uint32_t* pixels, int w, int h, int pitch) {
            nullWindow->Present(pixels, w, h, pitch, nullptr, 0);
        };
    return CreateMemoryRenderer(width, height, std::move(onPresent), softwareRenderers);
}

std::unique_ptr<Audio> NullSystem::OpenAudio(std::string* whyNot) {
    if (audioFails) {
        if (whyNot)
            *whyNot = "no audio output";
        return nullptr;
    }
    return CreateNullAudio(voicesEnd ? clock.get() : nullptr);
}

std::unique_ptr<SettingsStore> NullSystem::OpenSettingsStore() {
    return std::make_unique<SharedMemoryStore>(settings);
}

int NullSystem::ShowMessageBox(const MessageBoxRequest& box) {
    messageBoxes.push_back(box);
    std::fprintf(stderr, "%s: %s\n", box.title.c_str(), box.text.c_str());
    return box.AnswerOf(messageBoxButton);
}

bool NullSystem::OpenUrl(const std::string& url) {
    // A refused address is not recorded.
    if (!IsWebAddress(url))
        return false;
    openedUrls.push_back(url);
    return true;
}

bool NullSystem::GetWorkArea(ScreenRect& area) {
    area = workArea;
    return true;
}

bool NullSystem::GetDesktopSize(int& width, int& height) {
    width = desktopWidth;
    height = desktopHeight;
    return true;
}

bool NullSystem::SetClipboardText(const std::string& latin1) {
    clipboard = latin1;
    return true;
}

bool NullSystem::RestoreDesktopMode() {
    // Counted before the outcome is decided, so failed attempts show too.
    ++restoreDesktopAttempts;
    return !restoreDesktopFails;
}

} // namespace Platform
