#pragma once
#include "Framework/App/AppBase.h"
#include "Platform/System.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace DemoRun {

// The demonstration program on the null platform: no window system, a clock that
// moves only when the loop sleeps, settings in memory, silent audio, and its data
// and lock files under a folder of its own.
class HeadlessPlay {
public:
    explicit HeadlessPlay(const std::string& scratchFolder);
    ~HeadlessPlay();

    Kit::AppBase& App() { return *app; }
    Platform::NullWindow* Window() { return window; }

    // Init and the loading thread, as Start does before its loop.
    void Begin();
    // One step of the main loop.
    void Step();

private:
    std::unique_ptr<Kit::AppBase> app;
    Platform::NullWindow* window = nullptr;
    Platform::NullSystem* system = nullptr;
};

// A checksum of the state a run ends in: the widget tree's geometry, flags and
// order, the boxes' click counts, the focus, the modal layers, the mouse, the
// volumes and muting, the screen mode, the update count and the console's lines.
uint64_t StateChecksum(Kit::AppBase& app);
std::string Hex(uint64_t value);
// A line on the state: volumes, muting, clicks of the boxes, modal layers, the
// console's lines.
std::string Describe(Kit::AppBase& app);

} // namespace DemoRun
