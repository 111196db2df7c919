// Demo files from outside: the header is parsed, then the stream is played back
// for a bounded number of updates with the operations that consume settings,
// file and data records asking in turn. Nothing may read out of bounds or hang.
#include "Framework/App/AppBase.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Platform/System.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

class FuzzApp : public Kit::AppBase {
public:
    FuzzApp() {
        registryKey = "Fuzz\\Demo";
        UseSystem(std::make_unique<Platform::NullSystem>());
    }
    [[noreturn]] void Exit(int) override { throw 0; }
};

// Takes every event so that replayed input reaches a widget.
class Target : public Kit::Widget {
public:
    Target() {
        width = 4000;
        height = 4000;
    }
};

constexpr int MaxSteps = 4000;

// Plays the stream back for a bounded number of updates, the operations that read
// their own records asking in turn.
void Play(FuzzApp& app) {
    for (int step = 0; step < MaxSteps && !app.shutdown; ++step) {
        app.DemoPlaybackStep();
        // The operations that read their own records, one kind per step.
        switch (step % 5) {
        case 0: {
            int value = 0;
            app.RegistryReadInteger("Value", value);
            break;
        }
        case 1: {
            std::string text;
            app.RegistryReadString("Text", text);
            app.RegistryWriteInteger("Value", 1);
            break;
        }
        case 2: {
            Kit::Buffer contents;
            app.ReadBufferFromFile("missing.bin", contents, Platform::FileKind::Data);
            break;
        }
        case 3: {
            bool flag = false;
            app.DemoSyncBool(flag);
            break;
        }
        default: {
            std::string text = app.GetClipboard();
            break;
        }
        }
        app.DoUpdateFrames();
        if (app.demoBuffer.AtEnd() && app.demoNeedRecord)
            break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzApp app;
    app.demoPlayback = true;
    std::string error;
    if (!app.ParseDemoFile(data, size, error))
        return 0;
    app.loaded = true;
    app.loadingThreadCompleted = true;
    app.demoLoadingDone = true;
    Target target;
    app.widgetManager->AddWidget(&target);
    app.widgetManager->SetFocus(&target);

    // A stream cut short ends the replay through Exit, which throws here.
    try {
        Play(app);
    } catch (int) {
    }
    app.widgetManager->RemoveWidget(&target);
    return 0;
}
