// screenview: the sample screen folder Data/Resources/Screens/SampleStreet shown
// headless as the game shows a screen. Its folder, scene file and dialogs load on a
// loader thread holding the resource manager's lock; the main thread then puts the
// screen into the widget tree and activates it, and a short script types into it
// what a developer types into the console: "show_hint", "finger_on",
// "screen_particles", "play_efx_on", "show_dlg" of its modal menu (the screen
// pauses), "hide_hint" and the menu's navigation buttons, whose load_screen texts
// are printed as they are posted. The frame with the menu up is written as a PNG.

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Scene/SceneImages.h"
#include "Game/Screens/EffectPaths.h"
#include "Game/Screens/Screen.h"
#include "Game/Screens/ScreenEntry.h"
#include "Game/Screens/ScreenServices.h"
#include "Game/Screens/TextBox.h"
#include "Game/Shell/GameResourceManager.h"
#include "Game/Shell/TextManager.h"
#include "Particles/ParticleManager.h"
#include "Particles/ParticleSystem.h"
#include "Particles/Sprites.h"
#include "common/HeadlessTool.h"
#include "common/PngWriter.h"
#include "libCore/CommandListener.h"
#include "libCore/FrameworkBindings.h"
#include "libCore/ShellServices.h"
#include "libCore/scene/ActiveScene.h"
#include "libCore/scene/DialogsManager.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Kit;

namespace {

constexpr const char* kManifest = "Data/Properties/resources.xml";
constexpr const char* kStrings = "Data/Resources/Strings.xml";
constexpr const wchar_t* kScreen = L"SampleStreet";
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kTemplates = 32;

// The cursor of the window that is not there.
class ToolEnvironment : public ScreenEnvironment {
public:
    int GetCursor() const override { return cursor; }
    void SetCursor(int number) override { cursor = number; }
    int cursor = 0;
};

// Prints the screen switches the screen asks for (no screen manager runs here).
class SwitchLog : public CommandHandler {
public:
    explicit SwitchLog(const int& tick) : tick(tick) {
        for (const wchar_t* name : {L"load_screen", L"reload_screen"})
            CommandListener::Instance().RegisterCommand(name, this, L"");
    }
    ~SwitchLog() override { CommandListener::Instance().UnregisterHandler(this); }
    void HandleCommand(const std::wstring& name, const std::wstring& args) override {
        std::printf("tick %d: posted %s(%s)\n", tick, NarrowString(name).c_str(), NarrowString(args).c_str());
    }

private:
    const int& tick;
};

int Fail(const std::string& message) {
    std::fprintf(stderr, "screenview: %s\n", message.c_str());
    return 1;
}

int Run(const std::string& out) {
    SharedImageStore images;
    CResourceManager resources(&images);
    TheResourceManager = &resources;
    if (!resources.ParseResourcesFile(kManifest) || !resources.LoadGroup("Init"))
        return Fail(resources.GetErrorText());
    BindCoreToResources(&resources);
    ResourceSceneImages sceneImages(resources);
    SetSceneImageSource(&sceneImages);
    TextManager texts;
    texts.LoadStrings(kStrings);
    SetTextService(&texts);
    Particles::SetSpriteLoader([&images](const std::string& name) -> std::shared_ptr<Image> {
        std::string path = name;
        for (char& c : path)
            if (c == '\\')
                c = '/';
        return images.GetSharedImage(path, std::string(), nullptr);
    });
    // The game's particle templates, as the game loads them at start-up.
    Tools::ParticleTemplates templates("screenview", 1, kTemplates);
    ToolEnvironment environment;
    SetScreenEnvironment(&environment);
    PrepareEffectPaths();

    WidgetManager manager(nullptr);
    manager.width = kWidth;
    manager.height = kHeight;
    CommandListener& commands = CommandListener::Instance();
    commands.AttachToWidgetManager(&manager);
    DialogsManager& dialogs = DialogsManager::Instance();

    int tick = 0;
    SwitchLog switches(tick);
    auto screen = std::make_shared<Screen>(kScreen);
    auto entry = std::make_unique<ScreenEntry>(screen);
    entry->SetArguments({kScreen});
    entry->SetGeneric(true);
    SetActiveSceneSource([&screen] { return screen.get(); });

    // The loader's part, on a thread of its own, under the resource manager's lock.
    bool loaded = false;
    std::thread loader([&] {
        std::lock_guard<CriticalSectionObject> hold(resources.GetLock());
        loaded = entry->LoadContent(L"", {});
    });
    loader.join();
    if (!loaded) {
        for (const std::string& note : screen->loadNotes)
            std::printf("note: %s\n", note.c_str());
        return Fail("the scene file of SampleStreet did not load");
    }
    std::printf("loaded on the loader thread: %zu scene objects, %zu walk nodes, %zu work spots, %zu hints, "
                "%zu background animations\n",
                screen->sceneObjects.Size(), screen->walkNodes.size(), screen->workSpots.size(),
                screen->textHints.size(), screen->backgroundAnimations.size());
    for (const std::string& note : screen->loadNotes)
        std::printf("note: %s\n", note.c_str());

    manager.AddWidget(screen.get());
    screen->Activate(&manager);

    MemoryImage frame;
    frame.Create(kWidth, kHeight);
    auto run = [&](const std::wstring& text) {
        std::printf("tick %d: %s\n", tick, NarrowString(text).c_str());
        commands.ExecuteCommand(text, 0);
    };
    auto ticks = [&](int count) {
        for (int i = 0; i < count; ++i, ++tick)
            manager.UpdateFrame();
    };
    auto draw = [&] {
        Graphics g(&frame);
        g.SetColor(Color(0, 0, 0, 255));
        g.FillRect(0, 0, kWidth, kHeight);
        manager.DrawWidgetsTo(&g);
    };

    ticks(2);
    run(L"show_hint(welcome)");
    ticks(10);
    run(L"finger_on");
    std::printf("cursor: %d\n", environment.cursor);
    run(L"screen_particles(4,2,6,8,0.05,0.3,22,40,420,940,300)");
    run(L"play_efx_on(60,700,900,5,6,40)");
    run(L"show_hint(cake_hint)");
    ticks(60);
    run(L"show_dlg(StreetMenu)");
    ticks(3);
    std::printf("paused while the menu is up: %s\n", screen->IsPaused() ? "yes" : "no");
    std::printf("particle effects running: %d\n", screen->particles->GetCount());
    ticks(30);
    draw();
    std::string error;
    const bool written = Tools::WritePng(out, frame.GetBits(), kWidth, kHeight, kWidth, false, &error);

    run(L"hide_hint(cake_hint)");
    run(L"menu_dialog(mainmenu)");
    run(L"menu_dialog(mainmenu)");
    run(L"menu_dialog(restart)");
    run(L"menu_dialog(post_continue)");
    ticks(60);
    std::printf("paused after the menu closed: %s (leaving: %s)\n", screen->IsPaused() ? "yes" : "no",
                screen->leaving ? "yes" : "no");

    // Leaving, as the screen manager makes a screen leave.
    screen->OnUnload();
    screen->Deactivate();
    manager.RemoveWidget(screen.get());
    screen->RemoveAllDialogs();
    SetActiveSceneSource(nullptr);
    entry.reset();
    screen.reset();
    dialogs.ClearDialogs();
    commands.Update();
    commands.DetachFromWidgetManager();
    SetScreenEnvironment(nullptr);
    Particles::SetSpriteLoader(nullptr);
    SetTextService(nullptr);
    SetSceneImageSource(nullptr);
    BindCoreToResources(nullptr);
    TheResourceManager = nullptr;
    if (!written)
        return Fail(error);
    std::printf("picture: %s\n", out.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Tools::ToolOptions options;
    options.out = "tools/sheets/screenview/example.png";
    if (const int exit =
            Tools::StartTool(argc, argv, "screenview",
                             "usage: screenview [OUT.png] [--root DIR]\n"
                             "  Shows the sample screen folder of DIR/Data (default: the current folder),\n"
                             "  drives it through its commands and writes the frame with its menu up to\n"
                             "  OUT.png (default tools/sheets/screenview/example.png).\n",
                             options))
        return exit;
    return Run(options.out);
}
