// The sample street (Data/Resources/Screens/SampleStreet) as the game shows a
// screen: its folder, scene file and dialogs load on a loader thread holding the
// resource manager's lock, then the main thread puts it into the widget tree and
// activates it, with the mouse trail of particle template 1 and the developer
// console (F1). In a window, or a scripted run recorded as a demo and replayed
// headless against a reference checksum.
//
//   kit_streetdemo                               open the window (run from the repository root)
//   kit_streetdemo record <out.dmo>              record the scripted run on the null platform
//   kit_streetdemo replay <file.dmo> <reference> replay it headless twice against the checksum
//
// The script: the mouse draws a trail across the street; the console shows the
// welcome hint, the hand cursor, screen particles, a wave and the cake hint; the
// mouse trails the hand; the menu comes up (the street pauses), the mouse passes
// over its buttons and clicks "Main menu": the menu goes, the game fader covers
// the street and the load_screen text is posted (no screen manager runs here to
// follow it); the mouse trails on and comes to rest.
#include "Framework/Fonts/SysFont.h"
#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Scene/SceneImages.h"
#include "Game/Screens/EffectPaths.h"
#include "Game/Screens/Effects.h"
#include "Game/Screens/Screen.h"
#include "Game/Screens/ScreenEntry.h"
#include "Game/Screens/TextBox.h"
#include "Game/Shell/GameResourceManager.h"
#include "Game/Shell/TextManager.h"
#include "Particles/ParticleManager.h"
#include "Particles/ParticleRandom.h"
#include "Particles/ParticleSystem.h"
#include "Particles/Sprites.h"
#include "Platform/WindowMessages.h"
#include "common/DemoHarness.h"
#include "common/HeadlessTool.h"
#include "libCore/CommandListener.h"
#include "libCore/ConsoleWidgets.h"
#include "libCore/FrameworkBindings.h"
#include "libCore/RandomRange.h"
#include "libCore/ShellServices.h"
#include "libCore/scene/ActiveScene.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Platform;
using DemoHarness::Click;
using DemoHarness::Join;
using DemoHarness::Key;
using DemoHarness::ScriptStep;

constexpr const char* kManifest = "Data/Properties/resources.xml";
constexpr const char* kStrings = "Data/Resources/Strings.xml";
constexpr const wchar_t* kScreen = L"SampleStreet";
constexpr int kTemplates = 32;
constexpr int kMaxRecordedUpdates = 500;

// The screen switches the street asks for (no screen manager runs here).
class SwitchLog : public Kit::CommandHandler {
public:
    SwitchLog() {
        for (const wchar_t* name : {L"load_screen", L"reload_screen"})
            Kit::CommandListener::Instance().RegisterCommand(name, this, L"");
    }
    ~SwitchLog() override { Kit::CommandListener::Instance().UnregisterHandler(this); }
    void HandleCommand(const std::wstring& name, const std::wstring& args) override {
        posted.push_back(name + L"(" + args + L")");
    }
    std::vector<std::wstring> posted;
};

class StreetApp : public Kit::AppBase {
public:
    StreetApp() {
        width = 1024;
        height = 768;
        productName = "ShopTown Street";
        vendorFolder = "Quillon Games";
        registryKey = "Quillon Games\\ShopTown Street";
        title = L"Shop Town - the sample street";
        windowed = true;
        // F1 opens the developer console.
        debugKeys = true;
        resources = new Kit::CResourceManager(&GetSharedImages());
        delete resourceManager;
        resourceManager = resources;
    }

    ~StreetApp() override {
        Kit::SetActiveSceneSource(nullptr);
        if (screen) {
            screen->OnUnload();
            screen->Deactivate();
            if (widgetManager)
                widgetManager->RemoveWidget(screen.get());
            screen->RemoveAllDialogs();
        }
        entry.reset();
        screen.reset();
        if (widgetManager && trail)
            widgetManager->RemoveWidget(trail.get());
        trail.reset();
        Kit::DialogsManager::Instance().ClearDialogs();
        switches.reset();
        console.reset();
        Kit::CommandListener::Instance().Update();
        Kit::CommandListener::Instance().DetachFromWidgetManager();
        templates.reset();
        Particles::SetSpriteLoader(nullptr);
        Kit::SetTextService(nullptr);
        Kit::SetSceneImageSource(nullptr);
        Kit::BindCoreToResources(nullptr);
        if (widgetManager)
            widgetManager->RemoveAllWidgets(false, true);
        if (Kit::TheResourceManager == resources)
            Kit::TheResourceManager = nullptr;
        delete resources;
        resources = nullptr;
        resourceManager = nullptr;
    }

    void Init() override {
        AppBase::Init();
        if (shutdown)
            return;
        Kit::TheResourceManager = resources;
        if (!resources->ParseResourcesFile(kManifest) || !resources->LoadGroup("Init")) {
            std::fprintf(stderr, "kit_streetdemo: %s\n", resources->GetErrorText().c_str());
            Shutdown();
            return;
        }
        Kit::BindCoreToResources(resources);
        sceneImages = std::make_unique<Kit::ResourceSceneImages>(*resources);
        Kit::SetSceneImageSource(sceneImages.get());
        texts.LoadStrings(kStrings);
        Kit::SetTextService(&texts);
        Kit::SharedImageStore& images = GetSharedImages();
        Particles::SetSpriteLoader([&images](const std::string& name) -> std::shared_ptr<Kit::Image> {
            std::string path = name;
            for (char& c : path)
                if (c == '\\')
                    c = '/';
            return images.GetSharedImage(path, std::string(), nullptr);
        });
        // Every run draws the same numbers.
        Particles::SeedParticleRandom(0);
        Kit::SetRandomRangeSeed(0);
        // The game's particle templates, as the game loads them at start-up.
        templates = std::make_unique<Kit::Tools::ParticleTemplates>("kit_streetdemo", 1, kTemplates);
        Kit::PrepareEffectPaths();

        Kit::CommandListener& registry = Kit::CommandListener::Instance();
        registry.AttachToWidgetManager(widgetManager);
        consoleFont = std::make_unique<Kit::SysFont>("DejaVu Sans Mono", 10);
        console = std::make_unique<Kit::WidgetConsole>(registry, *widgetManager, width, consoleFont.get());
        console->view.zOrder = 60;
        console->view.defaultFocus = [this] { return static_cast<Kit::Widget*>(screen.get()); };
        switches = std::make_unique<SwitchLog>();

        screen = std::make_shared<Kit::Screen>(kScreen);
        entry = std::make_unique<Kit::ScreenEntry>(screen);
        entry->SetArguments({kScreen});
        entry->SetGeneric(true);
        Kit::SetActiveSceneSource([this] { return static_cast<Kit::AScene*>(screen.get()); });
        // The loader's part, on a thread of its own, under the resource manager's lock.
        bool loaded = false;
        std::thread loader([this, &loaded] {
            std::lock_guard<Kit::CriticalSectionObject> hold(resources->GetLock());
            loaded = entry->LoadContent(L"", {});
        });
        loader.join();
        if (!loaded) {
            std::fprintf(stderr, "kit_streetdemo: the scene file of SampleStreet did not load\n");
            Shutdown();
            return;
        }
        widgetManager->AddWidget(screen.get());
        screen->Activate(widgetManager);
        trail = std::make_unique<Kit::MouseMoveEffect>(templates->GetParticleTemplate(1));
        widgetManager->AddWidget(trail.get());
    }

    bool DebugKeyDown(int key) override {
        if (key != VK_F1)
            return false;
        Kit::CommandListener::Instance().ExecuteCommand(L"console_show_hide");
        return true;
    }

    std::vector<std::wstring> ConsoleLines() const {
        std::vector<std::wstring> lines;
        std::wstring line;
        while (console && console->view.GetLine(static_cast<int>(lines.size()), line))
            lines.push_back(line);
        return lines;
    }

    Kit::CResourceManager* resources = nullptr;
    std::shared_ptr<Kit::Screen> screen;
    std::unique_ptr<Kit::MouseMoveEffect> trail;
    std::unique_ptr<SwitchLog> switches;

private:
    std::unique_ptr<Kit::ScreenEntry> entry;
    std::unique_ptr<Kit::ResourceSceneImages> sceneImages;
    Kit::TextManager texts;
    std::unique_ptr<Kit::Tools::ParticleTemplates> templates;
    std::unique_ptr<Kit::Font> consoleFont;
    std::unique_ptr<Kit::WidgetConsole> console;
};

StreetApp* AsStreet(Kit::AppBase& app) {
    return dynamic_cast<StreetApp*>(&app);
}

std::vector<ScriptStep> Moves(int at, int x0, int y0, int x1, int y1, int steps) {
    std::vector<ScriptStep> moves;
    for (int i = 0; i <= steps; ++i)
        moves.push_back(
            {at + 2 * i, WM_MOUSEMOVE, 0, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps});
    return moves;
}

// The menu's buttons (Data/Resources/Dialogs/SampleStreet.xml: the dialog at 292, 234,
// the buttons 200 x 56 at 120, 70 / 140 / 210 in it).
constexpr int kButtonX = 292 + 120 + 100;
constexpr int kMainMenuY = 234 + 70 + 28;
constexpr int kRestartY = 234 + 140 + 28;
constexpr int kContinueY = 234 + 210 + 28;

std::vector<ScriptStep> Script() {
    std::vector<std::vector<ScriptStep>> parts = {
        Moves(10, 100, 600, 700, 420, 15),
        Key(50, VK_F1),
        Key(150, VK_F1),
        Moves(160, 700, 420, 300, 500, 20),
        Key(220, VK_F1),
        Key(250, VK_F1),
        // Over "Restart" and "Continue", then a click on "Main menu".
        Moves(270, 300, 500, kButtonX, kContinueY, 5),
        Moves(290, kButtonX, kContinueY, kButtonX, kRestartY, 4),
        Click(310, kButtonX, kMainMenuY),
        // The game fader covers the street; the trail goes on over it and comes to rest.
        Moves(340, kButtonX, kMainMenuY, 900, 700, 10),
    };
    std::vector<ScriptStep> script = Join(parts);
    return DemoHarness::WithTypedLines(script,
                                       {
                                           {55, L"show_hint(welcome)"},
                                           {75, L"finger_on"},
                                           {95, L"screen_particles(4,2,6,8,0.05,0.3,22,40,420,940,300)"},
                                           {115, L"play_efx_on(60,700,900,5,6,40)"},
                                           {135, L"show_hint(cake_hint)"},
                                           {225, L"hide_hint(welcome)"},
                                           {235, L"show_dlg(StreetMenu)"},
                                       });
}

void AddText(DemoHarness::Fnv& fnv, const std::wstring& text) {
    fnv.Add(static_cast<int64_t>(text.size()));
    for (wchar_t c : text)
        fnv.Add(c);
}

// The widget tree (geometry, flags, order, focus, modal layers, mouse), the update
// count, the cursor, the street's pause and leaving, its scene objects, each hint's
// opacity, its running particle effects, the trail, the screen switches it posted
// and the console's lines.
uint64_t StateChecksum(Kit::AppBase& app) {
    DemoHarness::Fnv fnv;
    DemoHarness::AddWidgetTree(fnv, *app.widgetManager);
    fnv.Add(app.updateCount);
    fnv.Add(app.GetCursor());
    StreetApp* street = AsStreet(app);
    if (!street)
        return fnv.hash;
    if (Kit::Screen* screen = street->screen.get()) {
        for (bool flag :
             {screen->IsPaused(), screen->leaving, screen->modalDialogShown, screen->soundsPaused})
            fnv.Add(flag ? 1 : 0);
        fnv.Add(static_cast<int64_t>(screen->sceneObjects.Size()));
        for (const auto& [name, hint] : screen->textHints) {
            AddText(fnv, name);
            fnv.Add(hint->GetAlpha());
        }
        fnv.Add(screen->particles->GetCount());
    }
    if (Kit::MouseMoveEffect* trail = street->trail.get()) {
        fnv.Add(trail->IsEmitting() ? 1 : 0);
        fnv.Add(trail->GetParticles() ? trail->GetParticles()->GetAliveCount() : -1);
    }
    if (street->switches)
        for (const std::wstring& posted : street->switches->posted)
            AddText(fnv, posted);
    const std::vector<std::wstring> lines = street->ConsoleLines();
    fnv.Add(static_cast<int64_t>(lines.size()));
    for (const std::wstring& line : lines)
        AddText(fnv, line);
    return fnv.hash;
}

std::string Describe(Kit::AppBase& app) {
    StreetApp* street = AsStreet(app);
    std::string text =
        "update " + std::to_string(app.updateCount) + ", cursor " + std::to_string(app.GetCursor());
    if (!street || !street->screen)
        return text;
    Kit::Screen& screen = *street->screen;
    text += std::string(", paused ") + (screen.IsPaused() ? "yes" : "no") + ", leaving " +
            (screen.leaving ? "yes" : "no") + ", scene objects " +
            std::to_string(screen.sceneObjects.Size()) + ", particle effects " +
            std::to_string(screen.particles->GetCount()) + ", hints:";
    for (const auto& [name, hint] : screen.textHints)
        text += " " + Kit::NarrowString(name) + "=" + std::to_string(hint->GetAlpha());
    if (street->trail && street->trail->GetParticles())
        text += ", trail particles " + std::to_string(street->trail->GetParticles()->GetAliveCount());
    text += ", posted:";
    if (street->switches)
        for (const std::wstring& posted : street->switches->posted)
            text += " " + Kit::NarrowString(posted);
    if (Kit::GUIDialog* menu = Kit::DialogsManager::Instance().GetDialog(L"StreetMenu")) {
        const Kit::Rect r = menu->GetRect();
        text += ", menu " + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) +
                "x" + std::to_string(r.height) +
                (Kit::DialogsManager::Instance().IsDialogShown(L"StreetMenu") ? " shown" : " hidden");
    }
    text += ", console:";
    for (const std::wstring& line : street->ConsoleLines())
        text += " [" + Kit::NarrowString(line) + "]";
    return text;
}

DemoHarness::Program StreetProgram() {
    return {[] { return std::unique_ptr<Kit::AppBase>(std::make_unique<StreetApp>()); }, StateChecksum,
            Describe};
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "record" && argc == 3)
        return DemoHarness::Record(StreetProgram(), Script(), argv[2], kMaxRecordedUpdates);
    if (mode == "replay" && argc == 4)
        return DemoHarness::Replay(StreetProgram(), argv[2], argv[3]);
    if (argc == 1) {
        StreetApp app;
        app.Init();
        app.Start();
        return 0;
    }
    std::fprintf(stderr, "usage: kit_streetdemo\n"
                         "       kit_streetdemo record <out.dmo>\n"
                         "       kit_streetdemo replay <file.dmo> <reference>\n");
    return 2;
}
