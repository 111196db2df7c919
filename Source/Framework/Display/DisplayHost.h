#pragma once
// What the display needs from the application that owns it. The application
// object implements it; BasicDisplayHost is a stand-alone one for tools and tests.
#include "Framework/Util/Rect.h"
#include "Platform/System.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Kit {

class DisplayHost {
public:
    virtual ~DisplayHost() = default;

    // The size the program draws at.
    virtual int GetDesignWidth() const = 0;
    virtual int GetDesignHeight() const = 0;
    // The desktop can hold the design size; when it cannot, frames are shown
    // in 800 x 600 and no software cursor is drawn.
    virtual bool IsDesignSizeAvailable() const { return true; }
    // Only the main thread may build the display.
    virtual bool IsMainThread() const = 0;
    // Bits per pixel asked of full-screen modes.
    virtual int GetFullScreenDepth() const { return 16; }
    // 3-D wanted by the settings, and an explicit switch of it under way.
    virtual bool Wants3D() const { return false; }
    virtual bool Is3DSwitching() const { return false; }
    // The display found a refresh rate it cannot trust.
    virtual void SetVSyncBroken() {}
    // Where frames are shown in the window, in client coordinates.
    virtual void SetScreenRect(const Rect&) {}
    virtual void OnFirst3DTest() {}
    virtual bool IsPopupShowing() const { return false; }
    virtual bool AllowsPageFlipping() const { return true; }
    // Opens the desktop's display; null when it cannot be opened.
    virtual std::unique_ptr<Platform::DisplayDevice> CreateDisplayDevice() = 0;

    // --- 3-D -----------------------------------------------------------------------
    // The 3-D renderer drawing into the window; null when there is none.
    virtual std::unique_ptr<Platform::Renderer> CreateRenderer(Platform::Window&) { return nullptr; }
    // A renderer that draws on the processor is no 3-D device (the self-test and
    // the renderer's start refuse it) unless the host takes it anyway, as tools
    // that compare a renderer with the software path do.
    virtual bool AcceptsSoftwareRenderer() const { return false; }
    // A renderer call failed while drawing ("<call>: <reason>").
    virtual void OnRendererError(const std::string&) {}
    // Where the 3-D self-test keeps its verdict: the store and the program's key
    // in it ("SOFTWARE\<company>\<product>"); no store or an empty key leaves the
    // verdict unkept.
    virtual Platform::SettingsStore* GetSettingsStore() { return nullptr; }
    virtual std::string GetSettingsKey() const { return {}; }
    // Video memory in megabytes the 3-D self-test requires and recommends.
    virtual int GetMinVideoMemory() const { return 6; }
    virtual int GetRecommendedVideoMemory() const { return 14; }
    // While a recorded demo plays back no self-test runs; its answers are recorded
    // into a demo being recorded and replaced from one being played.
    virtual bool IsDemoPlayback() const { return false; }
    virtual void DemoSyncString(std::string&) {}
    virtual void DemoSyncBool(bool&) {}
};

// A host with its answers in public fields. It opens the display of its system,
// or without one a NullDisplayDevice configured by nullDevice.
class BasicDisplayHost : public DisplayHost {
public:
    BasicDisplayHost() : mainThread(std::this_thread::get_id()) {}

    int GetDesignWidth() const override { return width; }
    int GetDesignHeight() const override { return height; }
    bool IsDesignSizeAvailable() const override { return designSizeAvailable; }
    bool IsMainThread() const override { return std::this_thread::get_id() == mainThread; }
    int GetFullScreenDepth() const override { return fullScreenDepth; }
    bool Wants3D() const override { return want3D; }
    void SetVSyncBroken() override { vsyncBroken = true; }
    void SetScreenRect(const Rect& r) override { screenRect = r; }
    bool IsPopupShowing() const override { return popupShowing; }
    bool AllowsPageFlipping() const override { return pageFlipping; }
    std::unique_ptr<Platform::DisplayDevice> CreateDisplayDevice() override {
        if (deviceFails)
            return nullptr;
        if (system)
            return system->NewDisplayDevice();
        auto device = std::make_unique<Platform::NullDisplayDevice>(nullDevice);
        lastNullDevice = device.get();
        return device;
    }
    std::unique_ptr<Platform::Renderer> CreateRenderer(Platform::Window& window) override {
        return system ? system->NewRenderer(window) : nullptr;
    }
    bool AcceptsSoftwareRenderer() const override { return acceptSoftwareRenderer; }
    void OnRendererError(const std::string& text) override { rendererErrors.push_back(text); }
    Platform::SettingsStore* GetSettingsStore() override { return settings; }
    std::string GetSettingsKey() const override { return settingsKey; }

    int width = 1024;
    int height = 768;
    bool designSizeAvailable = true;
    int fullScreenDepth = 16;
    bool want3D = false;
    bool acceptSoftwareRenderer = false;
    bool vsyncBroken = false;
    bool popupShowing = false;
    bool pageFlipping = true;
    bool deviceFails = false;
    // Renderers come from the system; without one there is no 3-D.
    Platform::System* system = nullptr;
    Platform::SettingsStore* settings = nullptr;
    std::string settingsKey = "SOFTWARE\\Kit\\Display";
    std::vector<std::string> rendererErrors;
    Rect screenRect;
    std::thread::id mainThread;
    // Copied into every device opened; the last one opened stays reachable.
    Platform::NullDisplayDevice nullDevice;
    Platform::NullDisplayDevice* lastNullDevice = nullptr;
};

} // namespace Kit
