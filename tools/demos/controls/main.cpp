// The controls built from XML in a window: the layer of
// Data/Resources/Demo/Controls.xml (buttons with their hover, press and popping
// appearance, a selectable button, a page control switching pages, a picture
// that grows and spins and one that flies along an ellipse) and two sprites that
// move and fade by timed actions, under the developer console, where the
// commands the clicks post show up ("echo"). Escape or closing the window ends it.
//
//   kit_controls                    open the window (run from the repository root)
//   kit_controls --png <out.png>    play a scripted run headless and write its last frame
#include "ControlsDemo.h"

#include "Framework/App/AppBase.h"
#include "Framework/Fonts/SysFont.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Resources/ResourceManager.h"
#include "Framework/Resources/SharedImages.h"
#include "Framework/Sound/BassMusicInterface.h"
#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Particles/ParticleSystem.h"
#include "Platform/Audio.h"
#include "common/PngWriter.h"
#include "libCore/CommandListener.h"
#include "libCore/ConsoleWidgets.h"
#include "libCore/FrameworkBindings.h"
#include "libCore/ShellServices.h"
#include "libCore/controls/ControlContainer.h"
#include "libCore/controls/GUIButton.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr const char* Manifest = "Data/Properties/framework.xml";
constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;

// Sounds by alias, played from the resource manager's sound list.
class ResourceSounds : public Kit::SoundService {
public:
    explicit ResourceSounds(Kit::ResourceManager& manager) : manager(manager) {}
    void PlaySound(const std::wstring& alias, bool, int) override { Play(Kit::NarrowString(alias)); }
    void PlaySoundNoPause(const std::string& alias, bool, int) override { Play(alias); }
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
        if (sound && sound->music && sound->soundId != -1)
            sound->music->PlayMusic(sound->soundId, 0, true);
    }
    Kit::ResourceManager& manager;
};

// The particle template of the buttons' fireworks, from the sample data.
class DemoGame : public Kit::GameServices {
public:
    DemoGame() : fireworks(FireworksFile) {}
    bool ParticlesEnabled() const override { return true; }
    const Particles::ParticleSystem* GetParticleTemplate(int index) const override {
        return index == Kit::GUIButton::FireworksTemplate && fireworks.IsLoaded() ? &fireworks : nullptr;
    }
    bool Is3DMode() const override { return false; }

private:
    static constexpr const char* FireworksFile = "Data/Particles/particle22.psi";
    Particles::ParticleSystem fireworks;
};

bool LoadResources(Kit::ResourceManager& manager, std::string& error) {
    if (!manager.ParseResourcesFile(Manifest) || !manager.LoadGroup("Init") ||
        !manager.LoadGroup("Controls")) {
        error = manager.GetErrorText();
        return false;
    }
    return true;
}

// Everything the window and the headless run share: resources bound to the core
// library, the console (open) and the demonstration, on one widget manager.
struct Scene {
    Scene(Kit::ResourceManager& resources, Kit::WidgetManager& manager)
        : sounds(resources), consoleFont("DejaVu Sans Mono", 10),
          console(Kit::CommandListener::Instance(), manager, ScreenWidth, &consoleFont),
          demo(Kit::CommandListener::Instance(), manager) {
        Kit::BindCoreToResources(&resources);
        Kit::SetSoundService(&sounds);
        Kit::SetGameServices(&game);
        Kit::CommandListener::Instance().AttachToWidgetManager(&manager);
    }
    ~Scene() {
        Kit::SetGameServices(nullptr);
        Kit::SetSoundService(nullptr);
        Kit::BindCoreToResources(nullptr);
        Kit::CommandListener::Instance().DetachFromWidgetManager();
    }
    bool Start(std::string& error) {
        if (!demo.Load(error))
            return false;
        demo.Show();
        Kit::CommandListener::Instance().ExecuteCommand(L"console_show_hide");
        Kit::CommandListener::Instance().ExecuteCommand(
            L"echo(Click_the_buttons:_their_commands_show_up_here)");
        return true;
    }

    ResourceSounds sounds;
    DemoGame game;
    Kit::SysFont consoleFont;
    Kit::WidgetConsole console;
    ControlsDemo::Demo demo;
};

class DemoApp : public Kit::AppBase {
public:
    DemoApp() {
        width = ScreenWidth;
        height = ScreenHeight;
        productName = "ShopTown Controls";
        vendorFolder = "Quillon Games";
        registryKey = "Quillon Games\\ShopTown Controls";
        title = L"Shop Town - controls from XML";
        windowed = true;
    }
    ~DemoApp() override {
        scene.reset();
        if (widgetManager)
            widgetManager->RemoveAllWidgets(false, true);
    }
    void Init() override {
        AppBase::Init();
        if (shutdown)
            return;
        std::string error;
        if (!LoadResources(*resourceManager, error)) {
            std::fprintf(stderr, "kit_controls: %s\n", error.c_str());
            Shutdown();
            return;
        }
        scene = std::make_unique<Scene>(*resourceManager, *widgetManager);
        if (!scene->Start(error)) {
            std::fprintf(stderr, "kit_controls: %s\n", error.c_str());
            Shutdown();
        }
    }
    void OnMenuKey() override { Shutdown(); }

private:
    std::unique_ptr<Scene> scene;
};

// The headless run: presses, page turns, a typed command, hover, then the frame.
int WritePicture(const std::string& path) {
    Kit::BassMusicInterface music(Platform::CreateNullAudio());
    Kit::SharedImageStore images;
    Kit::ResourceManager resources(&images);
    resources.SetMusicInterface(&music);
    std::string error;
    if (!LoadResources(resources, error)) {
        std::fprintf(stderr, "kit_controls: %s\n", error.c_str());
        return 1;
    }
    Kit::WidgetManager manager(nullptr);
    manager.width = ScreenWidth;
    manager.height = ScreenHeight;
    {
        Scene scene(resources, manager);
        if (!scene.Start(error)) {
            std::fprintf(stderr, "kit_controls: %s\n", error.c_str());
            return 1;
        }
        auto ticks = [&manager](int count) {
            for (int i = 0; i < count; ++i)
                manager.UpdateFrame();
        };
        auto click = [&](int x, int y) {
            manager.MouseMove(x, y);
            manager.MouseDown(x, y, 1);
            ticks(3);
            manager.MouseUp(x, y, 1);
            ticks(5);
        };
        ticks(20);
        click(140, 382); // Say hello
        click(140, 510); // Pizza page
        click(490, 575); // Bake a pizza
        click(140, 638); // the sticky choice
        ticks(60);
        click(140, 574); // Play the effects: they start again, with fireworks
        for (wchar_t c : std::wstring(L"echo(typed_in_the_console)"))
            manager.KeyChar(c);
        manager.KeyDown(13);
        manager.KeyUp(13);
        manager.MouseMove(140, 380); // over Say hello: its hint shows
        ticks(70);

        std::wstring line;
        for (int i = 0; scene.console.view.GetLine(i, line); ++i)
            std::printf("console: %ls\n", line.c_str());

        Kit::MemoryImage frame;
        frame.Create(ScreenWidth, ScreenHeight);
        uint32_t* bits = frame.GetBits();
        for (int i = 0; i < ScreenWidth * ScreenHeight; ++i)
            bits[i] = 0xFF283040; // the window's backdrop
        frame.BitsChanged();
        Kit::Graphics g(&frame);
        manager.image = &frame; // the screen image particles are drawn on
        manager.DrawWidgetsTo(&g);
        manager.image = nullptr;
        if (!Kit::Tools::WritePng(path, frame.GetBits(), ScreenWidth, ScreenHeight, ScreenWidth, false,
                                  &error)) {
            std::fprintf(stderr, "kit_controls: %s\n", error.c_str());
            return 1;
        }
        std::printf("picture: %s\n", path.c_str());
        manager.RemoveAllWidgets(false, true);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--png") == 0)
        return WritePicture(argv[2]);
    if (argc != 1) {
        std::fprintf(stderr, "usage: kit_controls [--png <out.png>]\n");
        return 2;
    }
    DemoApp app;
    app.Init();
    app.Start();
    return 0;
}
