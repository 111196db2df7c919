/*
 * Builds the demo application: one scene over a background picture, its dialogs, a game fader, a
 * screen fader and a console. Init loads the resources, then installs the process-wide services
 * (sounds, particle templates, command registry, active scene) and only then creates the objects
 * that use them. From there, commands reach the scene through the registry, and the scene offers
 * each one to its fader before its base class. The app owns everything, so its destructor takes
 * the widgets out of the manager and clears the services while the objects behind them still
 * exist. The free functions at the end let a caller holding only the base class look inside.
 */
#include "SquareApp.h"

#include "Framework/Fonts/SysFont.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Resources/ResourceManager.h"
#include "Framework/Resources/SharedImages.h"
#include "Framework/Sound/MusicInterface.h"
#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Particles/ParticleRandom.h"
#include "Particles/ParticleSystem.h"
#include "Platform/WindowMessages.h"
#include "libCore/CommandListener.h"
#include "libCore/ConsoleWidgets.h"
#include "libCore/FrameworkBindings.h"
#include "libCore/ParsedCommand.h"
#include "libCore/ShellServices.h"
#include "libCore/scene/AScene.h"
#include "libCore/scene/ActiveScene.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/Faders.h"

#include <cstdio>

namespace Square {
namespace {

constexpr const char* Manifest = "Data/Properties/framework.xml";
// Names both the scene and the set of dialogs loaded for it in Init.
constexpr const wchar_t* SceneName = L"DialogDemo";
constexpr const wchar_t* SceneFile = L"Data/Resources/Screens/DialogDemo/DialogDemo.xml";
// The particles that run round a dialog's border when it shows.
constexpr const char* BorderParticles = "Data/Particles/particle06.psi";

// Sounds by alias, played from the resource manager's sound list.
class ResourceSounds : public Kit::SoundService {
public:
    explicit ResourceSounds(Kit::ResourceManager& manager) : manager(manager) {}
    void PlaySound(const std::wstring& alias, bool, int) override { Play(Kit::NarrowString(alias)); }
    void PlaySoundNoPause(const std::string& alias, bool, int) override { Play(alias); }
    // Nothing here keeps track of what is playing, so stopping, pausing and fading do nothing and
    // IsPlaying answers false.
    void StopSound(const std::string&, bool) override {}
    bool IsPlaying(const std::wstring&) const override { return false; }
    bool HasAlias(const std::wstring& alias) const override {
        return manager.GetSoundRes(Kit::NarrowString(alias)) != nullptr;
    }
    void PauseAll(bool) override {}
    void FadeOutAll(bool) override {}
    void FadeOutSounds(bool) override {}

private:
    void Play(const std::string& alias) {
        Kit::ResourceManager::SoundRes* sound = manager.GetSoundRes(alias);
        // An unknown alias, an entry without a music interface or one with id -1 is skipped
        // silently. HasAlias tests only the first of these, so it can be true for a sound that
        // Play skips.
        if (sound && sound->music && sound->soundId != -1)
            sound->music->PlayMusic(sound->soundId, 0, true);
    }
    Kit::ResourceManager& manager;
};

// Particle template 6, as the game numbers its templates.
class SquareGame : public Kit::GameServices {
public:
    SquareGame() : border(BorderParticles) {}
    bool ParticlesEnabled() const override { return true; }
    // Index 6 gives the border system if its file loaded; another index, such as 5, gives null.
    // The pointer is to a member, so it is good only while this object lives.
    const Particles::ParticleSystem* GetParticleTemplate(int index) const override {
        return index == 6 && border.IsLoaded() ? &border : nullptr;
    }
    bool Is3DMode() const override { return false; }

private:
    Particles::ParticleSystem border;
};

// The town square: the street picture under the scene's layers and dialogs, the
// screen's layer and fade commands, and the game fader it ticks.
class SquareScene : public Kit::AScene {
public:
    explicit SquareScene(Kit::Image* street) : Kit::AScene(SceneName), street(street) {
        Kit::CommandListener& registry = Kit::CommandListener::Instance();
        for (const wchar_t* name :
             {L"screen_hide_layers", L"screen_show_layer", L"screen_hide_layer", L"fadein_command",
              L"fadeout_command", L"fadein_command_fast", L"fadeout_command_fast", L"play_sound"})
            registry.RegisterCommand(name, this, L"");
    }
    // The registry was given this scene as handler, so it must forget it before the object is
    // gone.
    ~SquareScene() override { Kit::CommandListener::Instance().UnregisterHandler(this); }

    void HandleCommand(const std::wstring& name, const std::wstring& arguments) override {
        // The fader is null until Init has loaded the scene, so fade commands arriving earlier go
        // on to the base class. Later, a command the fader takes stops here.
        if (fader && Kit::RunFadeCommand(*fader, name, arguments))
            return;
        if (name == L"play_sound") {
            // The first argument is the alias. ResourceSounds ignores the other two values.
            Kit::Sounds().PlaySound(Kit::ParsedCommand(name, arguments).Arg(0), true, -1);
            return;
        }
        Kit::AScene::HandleCommand(name, arguments);
    }
    void Update() override {
        Kit::AScene::Update();
        if (fader)
            fader->Update();
    }
    void Draw(Kit::Graphics* g) override {
        // Without a picture the whole widget is filled with a plain green instead.
        if (street) {
            g->DrawImage(street, 0, 0);
        } else {
            g->SetColor(Kit::Color(120, 170, 120));
            g->FillRect(0, 0, width, height);
        }
    }

    std::unique_ptr<Kit::GameFader> fader;

private:
    // Borrowed: the app's shared reference keeps the picture alive, and the app destroys the scene
    // before releasing it.
    Kit::Image* street;
};

class SquareApp : public Kit::AppBase {
public:
    SquareApp() {
        width = 1024;
        height = 768;
        productName = "ShopTown Dialogs";
        vendorFolder = "Quillon Games";
        registryKey = "Quillon Games\\ShopTown Dialogs";
        title = L"Shop Town - scenes and dialogs";
        windowed = true;
        // F1 opens the developer console.
        debugKeys = true;
    }

    ~SquareApp() override {
        // The source reads the scene through the app, so it goes before the scene does.
        Kit::SetActiveSceneSource(nullptr);
        // Init may have stopped early or never run, so either pointer can be null.
        if (widgetManager && scene) {
            scene->Deactivate();
            scene->RemoveAllDialogs();
            widgetManager->RemoveWidget(scene.get());
        }
        scene.reset();
        if (widgetManager && screenFader)
            widgetManager->RemoveWidget(screenFader.get());
        screenFader.reset();
        dialogs.reset();
        console.reset();
        Kit::CommandListener::Instance().DetachFromWidgetManager();
        // The service objects are members, destroyed only after this body ends, so the global
        // pointers are cleared while their targets still exist.
        Kit::SetGameServices(nullptr);
        Kit::SetSoundService(nullptr);
        Kit::BindCoreToResources(nullptr);
        if (widgetManager)
            widgetManager->RemoveAllWidgets(false, true);
    }

    void Init() override {
        AppBase::Init();
        if (shutdown)
            return;
        // The manifest is parsed only on the first pass, before group "Init" is loaded; "Controls"
        // and "Dialogs" just load. If any step fails, the error is printed, shutdown is requested
        // and nothing below is created, so the accessors keep returning null or empty.
        for (const char* group : {"Init", "Controls", "Dialogs"})
            if ((group == std::string("Init") && !resourceManager->ParseResourcesFile(Manifest)) ||
                !resourceManager->LoadGroup(group)) {
                std::fprintf(stderr, "kit_scenedemo: %s\n", resourceManager->GetErrorText().c_str());
                Shutdown();
                return;
            }
        Kit::BindCoreToResources(resourceManager);
        sounds = std::make_unique<ResourceSounds>(*resourceManager);
        Kit::SetSoundService(sounds.get());
        Particles::SeedParticleRandom(0);
        game = std::make_unique<SquareGame>();
        Kit::SetGameServices(game.get());
        Kit::CommandListener& registry = Kit::CommandListener::Instance();
        registry.AttachToWidgetManager(widgetManager);

        // The console first: the scene's first commands write into it.
        consoleFont = std::make_unique<Kit::SysFont>("DejaVu Sans Mono", 10);
        console = std::make_unique<Kit::WidgetConsole>(registry, *widgetManager, width, consoleFont.get());
        console->view.zOrder = 60;
        // The scene does not exist yet, so the lambda captures the app and looks the scene up when
        // called.
        console->view.defaultFocus = [this] { return static_cast<Kit::Widget*>(scene.get()); };

        dialogs = std::make_unique<Kit::DialogsManager>();
        dialogs->LoadDialogs(SceneName);

        street = resourceManager->GetImageShared("IMAGE_DIALOG_SQUARE");
        scene = std::make_unique<SquareScene>(street.get());
        // A failed load is only reported; setup goes on with the scene as it is.
        if (!scene->LoadDocument(SceneFile))
            std::fprintf(stderr, "kit_scenedemo: the scene file does not load\n");
        scene->OnLoad();
        // Set after loading, so commands run by LoadDocument or OnLoad do not reach the fader.
        scene->fader = std::make_unique<Kit::GameFader>();
        Kit::SetActiveSceneSource([this] { return static_cast<Kit::AScene*>(scene.get()); });
        widgetManager->AddWidget(scene.get());
        screenFader = std::make_unique<Kit::ScreenFader>(scene.get());
        widgetManager->AddWidget(screenFader.get());
        // Activation comes last, with the scene and the screen fader already in the widget
        // manager; the destructor deactivates before removing.
        scene->Activate(widgetManager);
    }

    bool DebugKeyDown(int key) override {
        if (key != Platform::VK_F1)
            return false;
        Kit::CommandListener::Instance().ExecuteCommand(L"console_show_hide");
        return true;
    }

    // The window's close button asks first.
    void OnMenuKey() override {
        // This only runs the command; the method itself does not end the program.
        Kit::CommandListener::Instance().ExecuteCommand(L"dlg_show_hide(AreYouSure)");
    }

    std::vector<std::wstring> ConsoleLines() const {
        std::vector<std::wstring> lines;
        std::wstring line;
        // The count so far is the next index: with three lines, indexes 0 to 2 succeed and 3 ends
        // the loop. Without a console the list is empty.
        while (console && console->view.GetLine(static_cast<int>(lines.size()), line))
            lines.push_back(line);
        return lines;
    }

    std::unique_ptr<SquareScene> scene;
    std::unique_ptr<Kit::DialogsManager> dialogs;

private:
    Kit::SharedImageRef street;
    std::unique_ptr<ResourceSounds> sounds;
    std::unique_ptr<SquareGame> game;
    std::unique_ptr<Kit::ScreenFader> screenFader;
    // Declared before the console, which uses it through a plain pointer, so it is destroyed after
    // it.
    std::unique_ptr<Kit::Font> consoleFont;
    std::unique_ptr<Kit::WidgetConsole> console;
};

SquareApp* AsSquare(Kit::AppBase& app) {
    // Null when the app is of another type, which the accessors below turn into null or an empty
    // list.
    return dynamic_cast<SquareApp*>(&app);
}

} // namespace

std::unique_ptr<Kit::AppBase> MakeSquareApp() {
    return std::make_unique<SquareApp>();
}

// The app keeps ownership, so the pointer must not outlive it.
Kit::AScene* SceneOf(Kit::AppBase& app) {
    SquareApp* square = AsSquare(app);
    return square ? square->scene.get() : nullptr;
}

Kit::DialogsManager* DialogsOf(Kit::AppBase& app) {
    SquareApp* square = AsSquare(app);
    return square ? square->dialogs.get() : nullptr;
}

Kit::GameFader* FaderOf(Kit::AppBase& app) {
    SquareApp* square = AsSquare(app);
    // The scene is checked too, since it is null before Init and after a failed one.
    return square && square->scene ? square->scene->fader.get() : nullptr;
}

std::vector<std::wstring> ConsoleLines(Kit::AppBase& app) {
    SquareApp* square = AsSquare(app);
    return square ? square->ConsoleLines() : std::vector<std::wstring>{};
}

} // namespace Square
