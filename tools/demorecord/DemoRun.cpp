/*
 * Runs the play application on a null system with a hand-driven clock and boils its state down to
 * a 64-bit checksum or a readable line. Constructing HeadlessPlay prepares the environment and the
 * app, Begin starts it, and each Step then runs one pass of its update loop. StateChecksum and
 * Describe read the app between steps. The checksum depends on which values are fed in and in what
 * order, so changing either makes earlier checksums incomparable.
 */
#include "DemoRun.h"

#include "Framework/Widgets/WidgetManager.h"
#include "Platform/System.h"
#include "PlayApp.h"
#include "PlayWidgets.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace DemoRun {
namespace {

// FNV-1a over the eight bytes of each value, lowest first. Shifting the bytes out gives the same
// hash on any byte order.
class Fnv {
public:
    void Add(int64_t value) {
        for (int i = 0; i < 8; ++i) {
            hash ^= static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
            hash *= 1099511628211ull;
        }
    }
    uint64_t hash = 14695981039346656037ull;
};

// Goes through the tree parent first, numbering widgets from 1. Focus is recorded as such a number
// because an address would differ from run to run; focusIndex keeps the caller's -1 if the widget
// isn't found.
void AddTree(Fnv& fnv, const Kit::WidgetContainer& container, const Kit::Widget* focus, int& index,
             int& focusIndex) {
    // The child count goes in first, so that the same widgets nested differently give different
    // input.
    fnv.Add(static_cast<int64_t>(container.children.size()));
    for (const Kit::Widget* widget : container.children) {
        ++index;
        if (widget == focus)
            focusIndex = index;
        for (int value : {widget->x, widget->y, widget->width, widget->height, widget->zOrder})
            fnv.Add(value);
        for (bool flag :
             {widget->visible, widget->disabled, widget->hasFocus, widget->isDown, widget->isOver})
            fnv.Add(flag ? 1 : 0);
        if (auto* box = dynamic_cast<const Play::ColorBox*>(widget))
            fnv.Add(box->clicks);
        AddTree(fnv, *widget, focus, index, focusIndex);
    }
}

} // namespace

HeadlessPlay::HeadlessPlay(const std::string& scratchFolder) {
    // The data folder and the instance lock of the run stay in the scratch folder.
    setenv("XDG_DATA_HOME", (scratchFolder + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", scratchFolder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (scratchFolder + "/config").c_str(), 1);
    // Made only after the variables are set, so that the app can't see the user's own folders.
    app = Play::MakePlayApp();
    auto nullSystem = std::make_unique<Platform::NullSystem>(
        std::make_shared<Platform::ManualClock>(100000), std::make_shared<Platform::MemorySettingsStore>());
    // Kept as a plain pointer because the next line hands ownership to the app.
    system = nullSystem.get();
    app->UseSystem(std::move(nullSystem));
    app->singleInstance = false;
    // Updates on the plain 10 ms grid: at the null window's 60 Hz the loop would
    // wait fractions of a millisecond, which a clock that moves only when the
    // loop sleeps never lets pass.
    app->vsyncUpdates = false;
}

HeadlessPlay::~HeadlessPlay() = default;

void HeadlessPlay::Begin() {
    app->Init();
    window = system->lastWindow;
    // Init may already have asked to quit; then no loading thread is started and the loop isn't
    // marked as running.
    if (app->shutdown)
        return;
    if (app->startLoadingThread)
        app->StartLoadingThread();
    app->mainLoopRunning = true;
}

void HeadlessPlay::Step() {
    bool updated = false;
    app->UpdateAppStep(&updated);
}

uint64_t StateChecksum(Kit::AppBase& app) {
    Fnv fnv;
    Kit::WidgetManager& root = *app.widgetManager;
    int index = 0;
    int focusIndex = -1;
    AddTree(fnv, root, root.focusWidget, index, focusIndex);
    fnv.Add(focusIndex);
    fnv.Add(static_cast<int64_t>(root.modalStack.size()));
    for (int value : {root.lastMouseX, root.lastMouseY, root.downButtons, root.mouseIn ? 1 : 0})
        fnv.Add(value);
    // Volumes go in as whole thousandths, 0.85 as 850, so tiny rounding differences rarely matter.
    fnv.Add(std::lround(app.musicVolume * 1000));
    fnv.Add(std::lround(app.sfxVolume * 1000));
    for (int value : {app.muteCount, app.autoMuteCount, app.windowed ? 1 : 0, app.showOverlay ? 1 : 0,
                      app.overlayKind, app.updateCount})
        fnv.Add(value);
    const std::vector<std::wstring> lines = Play::ConsoleLines(app);
    fnv.Add(static_cast<int64_t>(lines.size()));
    for (const std::wstring& line : lines)
        for (wchar_t c : line)
            fnv.Add(c);
    return fnv.hash;
}

// Lists the clicks of top-level boxes only, while the checksum covers nested ones too.
std::string Describe(Kit::AppBase& app) {
    std::string clicks;
    for (const Kit::Widget* widget : app.widgetManager->children)
        if (auto* box = dynamic_cast<const Play::ColorBox*>(widget))
            clicks += " " + std::to_string(box->clicks);
    char text[200];
    std::snprintf(text, sizeof(text),
                  "music %.2f, sfx %.2f, muted %d, modal layers %zu, mouse %d,%d, clicks:", app.musicVolume,
                  app.sfxVolume, app.muteCount, app.widgetManager->modalStack.size(),
                  app.widgetManager->lastMouseX, app.widgetManager->lastMouseY);
    std::string console;
    for (const std::wstring& line : Play::ConsoleLines(app))
        console += " [" + std::string(line.begin(), line.end()) + "]";
    return text + clicks + ", console:" + console;
}

std::string Hex(uint64_t value) {
    // Sixteen digits and the closing zero: 255 becomes 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(value));
    return text;
}

} // namespace DemoRun
