#pragma once

#include "Framework/App/AppBase.h"
#include "Game/Shell/GameConfig.h"
#include "Game/Shell/GameStartup.h"
#include "libCore/ShellServices.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Particles {
class ParticleSystem;
}

namespace Kit {

class CResourceManager;
class CSoundManager;
class TextManager;
class WidgetConsole;

// The game's application object. It creates the game's sound, text and resource
// managers (and installs them as the shell services the rest of the game asks),
// reads the game configuration, runs the game's start-up on the main thread and
// the loading thread that loads the groups "Game" and "MainMenu" behind the
// start-up screens, and keeps the particle templates.
//
// Start-up (Init), in this order: the framework's initialisation (which reads
// Config.xml through LoadGameConfig and makes the window), the strings, the
// particle generator's seed, the sound manager on the music interface, the
// volumes, the manifest "Data\Properties\resources.xml" and its group "Init"
// (both fatal when they fail), the custom cursors, the loading thread's task
// count, the particle templates, then the steps of the parts built on the shell
// (GameStartup: save slots, tutorials, the command registry and developer console
// with the customer kinds, food, equipment, customer managers, progress), the
// title and logo screens, the main menu's manifest, and the options' commands.
class GameApp : public AppBase {
public:
    static constexpr const char* ManifestPath = "Data\\Properties\\resources.xml";
    static constexpr const char* MainMenuManifestPath = "Data\\Resources\\Screens\\MainMenu\\resources.xml";
    static constexpr const char* ParticleFileFormat = "Data/Particles/particle%02d.psi";
    static constexpr int ParticleFileCount = 32;
    // The loading thread's pause after each resource, and its polling periods.
    static constexpr uint32_t ResourcePauseMs = 50;
    static constexpr uint32_t LogoPollMs = 10;
    static constexpr uint32_t ScreenPollMs = 50;

    GameApp();
    ~GameApp() override;

    // --- Start-up ------------------------------------------------------------------
    void Init() override;
    void LoadGameConfig() override;
    void LoadingThreadProc() override;
    void OnLoadingThreadCompleted() override;
    void OnInitStart() override;

    // Where the parts built on the shell plug in (before Init).
    GameStartup& Startup() { return startup; }

    // Parses the start-up manifest; on failure shows its error and ends the program.
    void ParseResourcesFile();
    // The loading thread's loop over one group: a resource, a step of progress and a
    // pause, until the group is done; false when shutdown interrupted it.
    bool LoadGroupInSteps(const std::string& group);

    // --- Particles -----------------------------------------------------------------
    // (Re)reads the 32 templates "Data/Particles/particleNN.psi": entry 0 is empty,
    // a file that cannot be opened is left out (later templates move down one), then
    // the mouse trail is made from template 1.
    void LoadParticles();
    void EnableParticles(bool on);
    bool ParticlesEnabled() const { return particlesEnabled; }
    // The template at that index; null for entry 0 and at or past the count.
    const Particles::ParticleSystem* ParticleTemplate(int index) const;
    void* GetParticleTemplate(int index) override;
    int GetParticleTemplateCount() const { return static_cast<int>(particleTemplates.size()); }
    // A fresh emitter copied from the template; null when there is none.
    std::unique_ptr<Particles::ParticleSystem> CreateParticleSystem(int index) const;

    // The image of a resource id, not loaded when it is not; null when none.
    Image* FindResourceById(const std::string& id);

    // --- Sound ---------------------------------------------------------------------
    // Music reaches the sound manager's streams, effects its samples (0 while muted).
    void SetMusicVolume(double volume) override;
    void SetSfxVolume(double volume) override;

    // F1 opens and closes the developer console.
    bool DebugKeyDown(int key) override;

    // --- Managers ------------------------------------------------------------------
    CResourceManager& Resources() { return *gameResources; }
    CSoundManager& Sounds() { return *sounds; }
    TextManager& Texts() { return *texts; }
    GameConfig& Config() { return config; }
    WidgetConsole* GetConsole() { return console.get(); }
    // The completed and total loading tasks.
    int LoadingTasksDone() const { return loadingTasksDone; }
    int LoadingTasksTotal() const { return loadingTasksTotal; }

    // Version texts from the configuration.
    std::string versionText;
    std::string fullVersionText;
    // The desktop size, measured when the start-up begins.
    int desktopWidth = 0;
    int desktopHeight = 0;
    // Set by the loading thread when a group failed; the game then stays where it is.
    std::atomic<bool> loadingFailed{false};
    // The lines the loading thread logs its progress with (to the debug output).
    bool logProgress = true;

protected:
    // Custom cursors from the images of group "Init".
    void SetUpCursors();
    void BuildConsole();
    // The loading thread's wait: polls until ready, sleeping between polls; false
    // when shutdown began first.
    template <typename Ready> bool WaitUntil(Ready ready, uint32_t pollMs);
    void NoteProgress();

private:
    // The game services the core library, particles and scenes ask for.
    class Services : public GameServices {
    public:
        explicit Services(GameApp& app) : app(app) {}
        bool ParticlesEnabled() const override { return app.particlesEnabled; }
        const Particles::ParticleSystem* GetParticleTemplate(int index) const override {
            return app.ParticleTemplate(index);
        }
        bool Is3DMode() const override { return app.Is3DMode(); }

    private:
        GameApp& app;
    };

    GameConfig config;
    GameStartup startup;
    std::unique_ptr<CSoundManager> sounds;
    std::unique_ptr<TextManager> texts;
    CResourceManager* gameResources = nullptr; // also the framework's resourceManager
    // The screen manager joins here, created right after the resource manager.
    Services services{*this};
    std::vector<std::shared_ptr<Particles::ParticleSystem>> particleTemplates;
    bool particlesEnabled = true;
    std::unique_ptr<Widget> mouseTrail;
    int lastLoggedPercent = -1; // loading thread only
    std::unique_ptr<Font> consoleFont;
    std::unique_ptr<WidgetConsole> console;
};

// The running game application; null outside its life.
extern GameApp* TheGameApp;

} // namespace Kit
