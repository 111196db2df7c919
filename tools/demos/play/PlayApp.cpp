// The program scripts/play starts until the game exists: a window of coloured
// widgets on the application framework. Boxes light up under the mouse, darken
// while pressed and can be dragged; Escape or the close button opens a modal exit
// panel that mutes everything below it; F switches between window and full screen,
// M mutes, O shows the frame-rate overlay (P: the mouse position instead). F1, the
// "Console" button or the command "console_show_hide" open the developer console.
// Window position, volumes and screen mode are kept between runs, and a second
// copy of the program exits at once. Without a display it runs headless for
// KIT_HEADLESS_SECONDS seconds.
#include "PlayApp.h"

#include "Framework/App/AppBase.h"
#include "Framework/Fonts/SysFont.h"
#include "Framework/Widgets/ButtonWidget.h"
#include "Framework/Widgets/Listeners.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Gallery.h"
#include "Platform/WindowMessages.h"
#include "PlayWidgets.h"
#include "ResourceShow.h"
#include "libCore/CommandListener.h"
#include "libCore/ConsoleWidgets.h"
#include "libCore/FrameworkBindings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace Play {
namespace {

using Kit::Color;

// The bottom layer: takes the keyboard focus and passes keys on.
class Backdrop : public Play::Panel {
public:
    using Play::Panel::Panel;
    void KeyDown(int key) override {
        Play::Panel::KeyDown(key);
        if (onKey)
            onKey(key);
    }
    std::function<void(int)> onKey;
};

// A stock button that runs a function when pressed.
class ActionButton : public Kit::ButtonWidget, private Kit::ButtonListener {
public:
    explicit ActionButton(std::function<void()> action)
        : Kit::ButtonWidget(0, this), action(std::move(action)) {}

private:
    void OnButtonPress(int, int) override { action(); }
    std::function<void()> action;
};

const wchar_t* const ShowHideConsole = L"console_show_hide";

class PlayApp : public Kit::AppBase {
public:
    PlayApp() {
        width = 1024;
        height = 768;
        productName = "ShopTown Play";
        vendorFolder = "Quillon Games";
        registryKey = "Quillon Games\\ShopTown Play";
        title = L"Shop Town - framework demo";
        musicVolume = 0.5;
        sfxVolume = 0.5;
        windowed = true;
        vsyncUpdates = true;
        allowMonitorPowerOff = false;
        // F1 opens the developer console, in every build of the program.
        debugKeys = true;
    }

    ~PlayApp() override {
        // The console leaves the registry before the widgets and resources go.
        console.reset();
        Kit::CommandListener::Instance().DetachFromWidgetManager();
        Kit::BindCoreToResources(nullptr);
        if (widgetManager)
            widgetManager->RemoveAllWidgets(false, true);
    }

    void Init() override {
        AppBase::Init();
        if (shutdown)
            return;
        BuildScene();
        BuildConsole();
        std::printf("Settings: music %.2f, sfx %.2f, %s, window at (%d, %d); last run %s\n", musicVolume,
                    sfxVolume, windowed ? "windowed" : "full screen", preferredX, preferredY,
                    lastRunEndedCleanly ? "ended cleanly" : "did not end cleanly");
        std::fflush(stdout);
    }

    // KIT_SOFTWARE_CURSOR=1 has the display draw the custom cursor into the frames
    // instead of handing it to the window system (screenshots then show it).
    std::unique_ptr<Platform::DisplayDevice> CreateDisplayDevice() override {
        auto device = Kit::AppBase::CreateDisplayDevice();
        const char* software = std::getenv("KIT_SOFTWARE_CURSOR");
        if (software && *software && *software != '0')
            return Play::WithSoftwareCursor(std::move(device));
        return device;
    }

    void NotifyOtherInstanceAndExit() override {
        std::fprintf(stderr, "%s is already running.\n", productName.c_str());
        AppBase::NotifyOtherInstanceAndExit();
    }

    // Escape and the close button ask first; any other request ends the run.
    void Shutdown() override {
        if (userExitRequested && OnMainThread() && !shutdown) {
            userExitRequested = false;
            if (!exitPanelOpen) {
                OpenExitPanel();
                return;
            }
        }
        AppBase::Shutdown();
    }

    bool DebugKeyDown(int key) override {
        if (key != Platform::VK_F1)
            return false;
        Kit::CommandListener::Instance().ExecuteCommand(ShowHideConsole);
        return true;
    }

    std::vector<std::wstring> ConsoleLines() const {
        std::vector<std::wstring> lines;
        std::wstring line;
        while (console && console->view.GetLine(static_cast<int>(lines.size()), line))
            lines.push_back(line);
        return lines;
    }

    void OnMenuKey() override {
        userExitRequested = false;
        if (exitPanelOpen)
            CloseExitPanel();
        else
            OpenExitPanel();
    }

    void SetMusicVolume(double volume) override {
        AppBase::SetMusicVolume(volume);
        if (musicBar)
            musicBar->SetLevel(IsMuted() ? 0.0 : volume);
    }
    void SetSfxVolume(double volume) override {
        AppBase::SetSfxVolume(volume);
        if (sfxBar)
            sfxBar->SetLevel(IsMuted() ? 0.0 : volume);
    }

private:
    template <class T, class... Args> T* Make(Args&&... args) {
        owned.push_back(std::make_unique<T>(std::forward<Args>(args)...));
        return static_cast<T*>(owned.back().get());
    }

    Play::ColorBox* Box(Kit::WidgetContainer* parent, const Color& color, int x, int y, int w, int h,
                        bool movable) {
        auto* box = Make<Play::ColorBox>(color, movable);
        box->Resize(x, y, w, h);
        parent->AddWidget(box);
        return box;
    }

    void BuildScene() {
        Kit::WidgetManager* root = widgetManager;
        auto* backdrop = Make<Backdrop>(Color(40, 48, 64));
        backdrop->Resize(0, 0, width, height);
        backdrop->zOrder = -10;
        backdrop->onKey = [this](int key) { OnKey(key); };
        root->AddWidget(backdrop);
        root->SetFocus(backdrop);
        this->backdrop = backdrop;

        const Color palette[] = {Color(220, 80, 60),  Color(240, 170, 40), Color(90, 180, 90),
                                 Color(60, 140, 220), Color(150, 90, 200), Color(230, 110, 170)};
        // Two columns on the left; the rows leave the points the recorded demo
        // clicks (tools/demos/demorecord) on the same boxes and the backdrop.
        const int rowY[] = {60, 250, 410};
        for (int i = 0; i < 6; ++i)
            Box(root, palette[i], 50 + (i % 2) * 230, rowY[i / 2], 200, 150, true);

        // The right half: the resource group "Init" loading, its images, fonts,
        // sounds and cursors, and the music.
        owned.push_back(Play::MakeResourceShow(*this));
        owned.back()->Resize(500, 52, 504, 592);
        root->AddWidget(owned.back().get());

        // Bottom row: screen mode, mute, volumes, and how the last run ended.
        Box(root, Color(200, 200, 200), 40, 660, 120, 60, false)->onClick = [this] {
            SwitchScreenModeWindowed(!windowed);
        };
        Box(root, Color(120, 120, 120), 180, 660, 120, 60, false)->onClick = [this] { ToggleMute(); };
        Box(root, Color(70, 70, 160), 330, 660, 50, 60, false)->onClick = [this] {
            SetMusicVolume(std::max(0.0, musicVolume - 0.1));
        };
        musicBar = Make<Play::LevelBar>(Color(90, 160, 255));
        musicBar->Resize(385, 675, 200, 30);
        root->AddWidget(musicBar);
        Box(root, Color(70, 70, 160), 590, 660, 50, 60, false)->onClick = [this] {
            SetMusicVolume(std::min(1.0, musicVolume + 0.1));
        };
        Box(root, Color(160, 110, 50), 660, 660, 50, 60, false)->onClick = [this] {
            SetSfxVolume(std::max(0.0, sfxVolume - 0.1));
        };
        sfxBar = Make<Play::LevelBar>(Color(255, 190, 80));
        sfxBar->Resize(715, 675, 200, 30);
        root->AddWidget(sfxBar);
        Box(root, Color(160, 110, 50), 920, 660, 50, 60, false)->onClick = [this] {
            SetSfxVolume(std::min(1.0, sfxVolume + 0.1));
        };
        auto* lastRun = Make<Play::Panel>(lastRunEndedCleanly ? Color(60, 200, 90) : Color(220, 50, 50));
        lastRun->Resize(984, 20, 20, 20);
        root->AddWidget(lastRun);
        SetMusicVolume(musicVolume);
        SetSfxVolume(sfxVolume);
        owned.push_back(Play::MakeGallery(root));

        // The exit panel: a veil over everything with a dialog and two buttons.
        veil = Make<Play::Panel>(Color(0, 0, 0, 140));
        veil->Resize(0, 0, width, height);
        veil->zOrder = 100;
        auto* dialog = Make<Play::Panel>(Color(230, 225, 210));
        dialog->Resize(312, 259, 400, 250);
        veil->AddWidget(dialog);
        Box(dialog, Color(70, 190, 80), 40, 150, 140, 70, false)->onClick = [this] { AppBase::Shutdown(); };
        Box(dialog, Color(210, 70, 60), 220, 150, 140, 70, false)->onClick = [this] { CloseExitPanel(); };
    }

    // The developer console across the top of the window, its commands on the
    // program's registry, whose queue is drained on every update.
    void BuildConsole() {
        Kit::BindCoreToResources(resourceManager);
        Kit::CommandListener& registry = Kit::CommandListener::Instance();
        registry.AttachToWidgetManager(widgetManager);
        consoleFont = std::make_unique<Kit::SysFont>("DejaVu Sans Mono", 10);
        console = std::make_unique<Kit::WidgetConsole>(registry, *widgetManager, width, consoleFont.get());
        console->view.zOrder = 60; // above the gallery, below the exit panel
        console->view.defaultFocus = [this] { return static_cast<Kit::Widget*>(backdrop); };

        auto* button =
            Make<ActionButton>([] { Kit::CommandListener::Instance().ExecuteCommand(ShowHideConsole); });
        button->label = L"Console (F1)";
        button->SetFont(consoleFont.get());
        button->Resize(180, 20, 110, 26);
        button->zOrder = 50;
        widgetManager->AddWidget(button);
    }

    void OnKey(int key) {
        if (key == 'F')
            SwitchScreenModeWindowed(!windowed);
        else if (key == 'M')
            ToggleMute();
        else if (key == 'O')
            showOverlay = !showOverlay;
        else if (key == 'P')
            overlayKind = 1 - overlayKind;
        else if (key == 'D')
            Toggle3D();
    }

    // 3-D on or off, kept for the next start; turning it on runs the display's
    // self-test the first time.
    void Toggle3D() {
        const bool on = !Is3DMode();
        want3D = want3D || on;
        RegistryWriteInteger("Is3D", on ? 1 : 0);
        Set3DAcceleration(on, true);
    }

    void ToggleMute() {
        if (muteCount - autoMuteCount > 0)
            Unmute(false);
        else
            Mute(false);
    }

    void OpenExitPanel() {
        exitPanelOpen = true;
        widgetManager->AddWidget(veil);
        widgetManager->AddBaseModal(veil);
    }

    void CloseExitPanel() {
        exitPanelOpen = false;
        widgetManager->RemoveBaseModal(veil);
        widgetManager->RemoveWidget(veil);
    }

    std::vector<std::unique_ptr<Kit::Widget>> owned;
    std::unique_ptr<Kit::Font> consoleFont;
    std::unique_ptr<Kit::WidgetConsole> console;
    Backdrop* backdrop = nullptr;
    Play::LevelBar* musicBar = nullptr;
    Play::LevelBar* sfxBar = nullptr;
    Play::Panel* veil = nullptr;
    bool exitPanelOpen = false;
};

} // namespace

std::unique_ptr<Kit::AppBase> MakePlayApp() {
    return std::make_unique<PlayApp>();
}

std::vector<std::wstring> ConsoleLines(Kit::AppBase& app) {
    auto* play = dynamic_cast<PlayApp*>(&app);
    return play ? play->ConsoleLines() : std::vector<std::wstring>{};
}

} // namespace Play
