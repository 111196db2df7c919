#pragma once

#include "Framework/App/AppBase.h"
#include "Game/Shell/GameConfig.h"
#include "Game/Shell/GameStartup.h"
#include "Game/Shell/OptionsManager.h"
#include "Game/Shell/ScreenManager.h"
#include "libCore/CommandHandler.h"
#include "libCore/ShellServices.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Particles {
class ParticleSystem;
}

namespace Kit {

class CResourceManager;
class CSoundManager;
class LoadingAnimation;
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
//
// The settings add "Tutorials", "RelaxedMode" and "Is3D" to the framework's and
// become the options (OptionsMng). The close button and Escape open the exit
// dialog ("ExitDialogShure" while a day is played and not yet over, else
// "ExitDialog", whatever card is up; Escape on a playing screen opens "MenuDialog"
// instead, and nothing while a modal dialog is over the day); a stop that
// does not come from the player, and "exit_game", shut the game down at once: the
// dialogs go and the window shows the screen without them (a save that fails says so
// over it, not under the exit question), a won day whose accounts are shown is kept
// and a day not won gives back the shop visit before it (ManagedScreen::SettleDay),
// the save file is written, the managers reset, and the framework ends the loop and
// writes the settings.
// Then the game is torn down (TearDownGame): the screens unloaded, the loaders
// joined and the game's session cleared, so that no manager of the game is left.
// A shutdown asked outside an update tears down before it returns; one asked
// within an update (a command, a window's message) when the main loop has ended.
class GameApp : public AppBase, public CommandHandler, private ScreenManagerHost, private OptionsHost {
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
    // Beside the save file (GameHooks::saveLockFile), once Config.xml has named it.
    std::string InstanceLockFile() override;
    // The main loop has ended: the game is torn down.
    void OnMainLoopEnded() override;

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
    // The pause count: while it is above 0 both of the sound manager's volumes are 0;
    // back at 0 the stored volumes return. `automatic` counts the pauses the game
    // takes by itself (focus lost, window minimised, a demo's fast-forward) apart, so
    // that the settings keep only the player's. Popping at 0 changes no count and
    // applies the stored volumes again.
    void PushPause(bool automatic);
    void PopPause(bool automatic);
    // The framework pauses and resumes through them.
    void Mute(bool autoMute) override { PushPause(autoMute); }
    void Unmute(bool autoMute) override { PopPause(autoMute); }
    int PauseCount() const { return muteCount; }

    // F1 opens and closes the developer console.
    bool DebugKeyDown(int key) override;

    // One answer for the framework and for the screens and options.
    int GetCursor() const override { return AppBase::GetCursor(); }
    void SetCursor(int number) override { AppBase::SetCursor(number); }
    double GetSfxVolume() const override { return AppBase::GetSfxVolume(); }
    double GetMusicVolume() const override { return AppBase::GetMusicVolume(); }
    bool Is3DMode() override { return AppBase::Is3DMode(); }

    // --- Settings and options ------------------------------------------------------
    // The framework's settings, then "Tutorials", "RelaxedMode" and "Is3D", which
    // the options take; every read is followed by a write.
    void ReadFromRegistry() override;
    // The framework's settings, then "Tutorials" and "RelaxedMode" of the options.
    void WriteToRegistry() override;
    // The options applied when the framework's start-up ends: 3-D, window mode,
    // volumes.
    void ApplyOptionsAtStart() override;
    // False when the display stays in its old mode; "Is3D" records the mode it is in.
    bool Set3DMode(bool on);
    // The framework's screen-mode switch under the display's lock.
    void SwitchScreenModeLocked(bool windowed, bool accel3D, bool force);
    // A window on a desktop of 768 pixels height or less is refused with the
    // dialog "WarningDialog".
    void RequestWindowMode(bool windowed);

    // --- Close, Escape, exit ---------------------------------------------------------
    // The framework's shutdown entry: a close asked for by the player (the window's
    // close button) goes to RequestClose, any other request shuts the game down.
    // Called outside an update, a game that has shut down is torn down too.
    void Shutdown() override;
    // `asked`: the player asked (close button, Escape, "quit"); otherwise the game
    // shuts down at once.
    void RequestClose(bool asked);
    // Gives the exit question's label "question" of that dialog the text the game
    // asks for now (GameHooks::exitQuestion), or back the dialog's own.
    void PrepareExitQuestion(const std::wstring& dialog, bool dayRuns);
    void OnMenuKey() override;
    // The game's shutdown: the dialogs go and the window shows the screen without
    // them, the managers' widgets leave, the screen loader ends, the managers are
    // reset (the save file written first), then the framework's.
    void ShutdownGame();
    void ResetManagers();
    // Once, after the shutdown: the loading thread joined, the screens unloaded and
    // their loader ended, the dialogs emptied, the start-up's groups unloaded, the
    // console, mouse trail, particles, options and screen manager gone, then every
    // manager of the game's session, those of the shutdown order first. The
    // display, the resources and the sound manager stay for the application's end.
    void TearDownGame();
    bool IsTornDown() const { return tornDown; }
    // Fatal errors: the screens go and the loader ends before the process does.
    [[noreturn]] void Exit(int code) override;
    // "exit_game", "exit_dialog", "request_quit_game_on", "request_quit_game_off".
    void HandleCommand(const std::wstring& name, const std::wstring& argumentText) override;
    // Writes the save file; calls from the screen loader and the shutdown take turns.
    void SavePlayers();
    // The shutdown's save (GameHooks::savePlayersAtExit), in turn with the others.
    void SavePlayersAtExit();
    bool IsExitDialogOpen() const { return exitDialogOpen; }
    // The player asked to leave and has not taken it back.
    bool IsCloseRequested() const { return closeRequested; }

    // --- Managers ------------------------------------------------------------------
    CResourceManager& Resources() { return *gameResources; }
    CSoundManager& Sounds() { return *sounds; }
    TextManager& Texts() { return *texts; }
    GameConfig& Config() { return config; }
    WidgetConsole* GetConsole() { return console.get(); }
    CSceneManager& Screens() { return *screenManager; }
    OptionsMng& Options() { return *options; }
    // The loading animation of screen switches, made once on the loading thread.
    void SetLoadingAnimation(std::unique_ptr<LoadingAnimation> animation);
    // None in a demo run: a screen switch then completes between two updates.
    LoadingAnimation* GetLoadingAnimation() override {
        return IsDemoRun() ? nullptr : loadingAnimationView.load();
    }
    // A demo run (recorded or played back) loads only between two updates, so that
    // every start-up step and screen switch lands on the same update in every run:
    // the update first waits while the loading thread works (that thread goes on
    // from a wait for updates only when the main thread, between two updates, finds
    // what it waits for ready) and while the screen loader loads.
    // Each update of a demo run also notes a screen switch since the last one as a
    // checkpoint: the screen's name with the player's progress (GameHooks), which a
    // replay must pass as its recording did.
    void UpdateFrames() override;
    bool IsDemoRun() const { return demoRecording || demoPlayback; }
    // True while a demo run's update must wait for loading (see UpdateFrames).
    bool LoadingHoldsUpdate();
    TrailWidget* GetMouseTrail() const { return mouseTrail.get(); }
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
    // A missing or broken configuration ends the start with a message (the game
    // program); otherwise its defaults are used (tests of parts of the game).
    bool configRequired = false;

protected:
    // --- ScreenManagerHost -------------------------------------------------------------
    WidgetManager* Widgets() override { return widgetManager; }
    int WindowWidth() const override { return width; }
    int WindowHeight() const override { return height; }
    void DrawNow() override;
    // Draws what changed and presents it at once, outside the main loop's draw: the
    // window then shows the screen as it is before the game blocks (a message box).
    void PresentNow();
    TrailWidget* MouseTrail() override { return mouseTrail.get(); }
    CResourceManager* GameResources() override { return gameResources; }
    void StopSoundsForScreenChange() override;
    void ClearSpareFoods() override;
    bool IsMovieUnlocked(const std::wstring& group, const std::wstring& movie) override;
    void DropSharedImageCopies() override { DropNativeImageData(); }
    void RequestQuit() override;
    // The exit question asked over the screen left goes with it.
    void ActiveScreenLeft() override;
    // A message box naming the screen; its file's fault is in the log.
    void ReportScreenLoadFailure(const std::wstring& screen, bool goingBack) override;
    // What the drawing kept of the pictures drawn so far; the memory the switch let
    // go is given back to the system once the game rests (SpareMemory).
    void ReleaseMemoryOfScreenLeft() override;
    void LetUnusedPicturesGo() override;
    void ForgetLocation() override;
    void LeftLocation() override;

    // --- OptionsHost -----------------------------------------------------------------
    void ApplyVolumes(double sfx, double music) override;
    void PreviewSfxVolume(double volume) override;
    void PreviewMusicVolume(double volume) override;
    bool IsFullScreen() override { return !windowed; }
    void SwitchWindowMode(bool windowed) override { SwitchScreenModeWindowed(windowed); }
    void WriteSettings() override { StoreSettings(); }
    std::wstring ActiveScreenName() override;
    void ResetSeenTutorials() override;

    // Custom cursors from the images of group "Init".
    void SetUpCursors();
    void BuildConsole();
    // The loading thread's wait for something the updates bring about: polls until
    // ready, sleeping between polls; false when shutdown began first. In a demo run
    // the main thread checks `ready` between two updates and lets the thread go.
    bool WaitUntil(const std::function<bool()>& ready, uint32_t pollMs);
    // The groups "Game" and "MainMenu", the transitions' precomputation and the
    // trophies; false when loading stops (a failed group, or shutting down).
    bool LoadGameGroups();
    void NoteProgress();

private:
    // Both volumes to the sound manager: 0 while paused, else the stored ones.
    void PassPausedVolumes();
    // A demo run's checkpoint when the active screen has changed (see UpdateFrames).
    void CheckpointScreenSwitch();
    std::wstring checkpointScreen;
    // The managers' shutdown steps, once (the shutdown, else the teardown).
    void ResetManagerSteps();
    bool managersReset = false;
    bool tornDown = false;
    // The options' record when the options manager has gone with the teardown.
    OptionsRecord keptOptions;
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
    std::unique_ptr<CSceneManager> screenManager;
    std::unique_ptr<OptionsMng> options;
    std::unique_ptr<LoadingAnimation> loadingAnimation;
    std::atomic<LoadingAnimation*> loadingAnimationView{nullptr};
    // A demo run's loading thread waiting for updates: what it waits for, and
    // whether the main thread has let it go on.
    std::mutex loadingWaitMutex;
    std::function<bool()> loadingWaitReady;
    bool loadingWaitGo = false;
    Services services{*this};
    bool exitDialogOpen = false;
    // The exit dialogs' own questions, by dialog, as their data gave them.
    std::map<std::wstring, std::wstring> ownExitQuestions;
    // The player asked to leave (set by "request_quit_game_on", "quit" and a close
    // or Escape that reached RequestClose; cleared by "request_quit_game_off").
    bool closeRequested = false;
    std::mutex saveMutex;
    std::vector<std::shared_ptr<Particles::ParticleSystem>> particleTemplates;
    bool particlesEnabled = true;
    std::unique_ptr<TrailWidget> mouseTrail;
    int lastLoggedPercent = -1; // loading thread only
    std::unique_ptr<Font> consoleFont;
    std::unique_ptr<WidgetConsole> console;
};

// The running game application; null outside its life.
extern GameApp* TheGameApp;

} // namespace Kit
