/*
 * Bundles the demonstration program for the demo harness as an app factory, a state hash and a
 * readable state line. Replays compare the hash with a stored reference, so changing which values
 * are added, or their order, makes existing references stale. Both state functions read the live
 * app and change nothing in it themselves.
 */
#include "DemoRun.h"

#include "Framework/Widgets/WidgetManager.h"
#include "PlayApp.h"
#include "PlayWidgets.h"

#include <cmath>
#include <cstdio>

namespace DemoRun {

DemoHarness::Program PlayProgram() {
    return {Play::MakePlayApp, StateChecksum, Describe};
}

uint64_t StateChecksum(Kit::AppBase& app) {
    DemoHarness::Fnv fnv;
    DemoHarness::AddWidgetTree(fnv, *app.widgetManager, [](DemoHarness::Fnv& f, const Kit::Widget& widget) {
        if (auto* box = dynamic_cast<const Play::ColorBox*>(&widget))
            f.Add(box->clicks);
    });
    // Volumes enter as rounded thousandths, so 0.7 adds 700 and tiny floating-point differences
    // rarely reach the hash.
    fnv.Add(std::lround(app.musicVolume * 1000));
    fnv.Add(std::lround(app.sfxVolume * 1000));
    for (int value : {app.muteCount, app.autoMuteCount, app.windowed ? 1 : 0, app.showOverlay ? 1 : 0,
                      app.overlayKind, app.updateCount})
        fnv.Add(value);
    const std::vector<std::wstring> lines = Play::ConsoleLines(app);
    // The count goes in first, so even an empty line, which adds no characters, contributes.
    fnv.Add(static_cast<int64_t>(lines.size()));
    for (const std::wstring& line : lines)
        for (wchar_t c : line)
            fnv.Add(c);
    return fnv.hash;
}

std::string Describe(Kit::AppBase& app) {
    std::string clicks;
    // Only boxes directly under the manager are listed, in child order.
    for (const Kit::Widget* widget : app.widgetManager->children)
        if (auto* box = dynamic_cast<const Play::ColorBox*>(widget))
            clicks += " " + std::to_string(box->clicks);
    // The buffer holds just the bounded part; clicks and console lines vary in length and are
    // appended as strings.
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

} // namespace DemoRun
