#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Particles {
class ParticleSystem;
}

namespace Kit {

class GameApp;
class TrailWidget;

// The places in the game's start-up where the parts built on top of the shell
// plug in their managers. GameApp::Init and the loading thread run the actions of
// each step at its place in the start-up order; a step without actions is skipped.
enum class StartupStep {
    // GameApp::Init, main thread, after the Init group, the cursors and the particles:
    SaveSlots,        // the save-slot settings ("Data\\Resources\\SaveSlots.xml")
    Tutorials,        // the tutorial system ("Data\\Resources\\Tutorials.xml")
    CustomerKinds,    // after the command registry exists: the customer behaviour kinds
    Food,             // the food manager and its recipes
    Equipment,        // the equipment manager
    CustomerManagers, // the four customer managers, prices, customer definitions
    Progress,         // trophy commands, the player manager (save file), levels, products
    Options,          // last: the options manager's commands
    // The loading thread, after the groups "Game" and "MainMenu" loaded:
    Transitions, // each action is one precomputation and one step of progress
    Trophies,    // the trophy definitions
};

// The start-up screens: the logo sequence, the title screen that shows the loading
// progress, and the main menu it fades into. The screen manager provides them;
// without them the game loads its groups straight away and ends up with no screen.
// The loading thread only asks and waits: between polls it checks for shutdown.
class StartupScreens {
public:
    virtual ~StartupScreens() = default;

    // Main thread, in GameApp::Init.
    virtual void CreateTitleScreen(GameApp&) {}
    virtual void StartLogoScreen(GameApp&) {}
    virtual bool HasLogoScreen() const { return false; }

    // Loading thread.
    virtual bool LogosShown() { return true; }         // every logo has been shown
    virtual void StartTitleScreen() {}                 // its group and loading stars
    virtual bool LogoScreenFinished() { return true; } // the last logo has faded
    virtual void HideLogoScreen() {}
    virtual void CreateLoadingAnimation() {}
    virtual void BuildMainMenu() {}    // created and loaded, not active
    virtual void SnapshotMainMenu() {} // the title fades into its picture
    virtual void StartTitleFadeOut() {}
    virtual bool TitleFadedOut() { return true; }
    virtual void HideTitleScreen() {}

    // Main thread, in the first update after loading ended well.
    virtual void ActivateMainMenu() {}
    // Main thread, in the same update: the logo and title screens go. Screens still
    // there when the application goes leave with the provider (its destructor).
    virtual void DiscardStartScreens() {}
};

// The places in the game's end where the parts built on the shell plug in.
enum class ShutdownStep {
    // The game's shutdown, before the managers are reset: managers' widgets leave
    // the widget tree (the customer managers).
    RemoveWidgets,
    // The managers are reset, in this order, after the save file was written and
    // the dialogs emptied:
    Food,      // the food manager
    Customers, // the third-person, first-person, shop and pizza customer managers
    Equipment, // the equipment manager, then the heroine
    Products,  // the product manager
    Trophies,  // the trophy list
    // The application's destruction, after the dialogs are emptied: the widgets of
    // managers that outlive the application leave (the tutorial manager).
    Teardown,
};

// What the shell asks of the parts built on it while the game runs; each part
// fills in its own, and an empty one does nothing (or answers no).
struct GameHooks {
    // Writes the save file (the screen loader's thread and the shutdown call it;
    // GameApp::SavePlayers serialises the calls).
    std::function<void()> savePlayers;
    // The shutdown's save, which tells what it could not write once more; the
    // shutdown calls savePlayers when it is empty.
    std::function<void()> savePlayersAtExit;
    // The file whose lock keeps a second copy of the game off the save file (the
    // framework's instance lock), from the loaded configuration; empty: the
    // framework's own place.
    std::function<std::string()> saveLockFile;
    // Whether the current player has seen that movie of that group.
    std::function<bool(const std::wstring& group, const std::wstring& movie)> isMovieUnlocked;
    // The food manager forgets its spare foods (on every screen switch).
    std::function<void()> clearSpareFoods;
    // The tutorial hints the current player has seen show again.
    std::function<void()> resetSeenTutorials;
    // The player has left a location for the town map or the main menu: the
    // tables its screens filled (the equipment's templates, the foods, the
    // customers' bubbles) go back to what the start left, so that the pictures
    // they hold go too. Every shop and day loads its own again.
    std::function<void()> forgetLocation;
    // The current player's progress as a line of text (days won, money, what was
    // bought): a demo run notes it with every screen switch, and a replay must
    // come to the same.
    std::function<std::string()> progressText;
    // The exit question as it must read now (`dayRuns`: asked over a day not over
    // yet), when the game knows that something would stay unsaved; empty: the
    // question as the dialog has it ("Your progress is saved.").
    std::function<std::wstring(bool dayRuns)> exitQuestion;
};

// The mouse trail: a widget made from particle template 1 once the templates are
// read (null when there is none).
using MouseTrailFactory = std::function<std::unique_ptr<TrailWidget>(const Particles::ParticleSystem& trail)>;

// The plug-in points of one game application.
class GameStartup {
public:
    using Action = std::function<void()>;

    void Add(StartupStep step, Action action) { actions[step].push_back(std::move(action)); }
    const std::vector<Action>& Actions(StartupStep step) const {
        static const std::vector<Action> none;
        auto found = actions.find(step);
        return found == actions.end() ? none : found->second;
    }
    void Run(StartupStep step) const {
        for (const Action& action : Actions(step))
            action();
    }

    void AddAtShutdown(ShutdownStep step, Action action) {
        shutdownActions[step].push_back(std::move(action));
    }
    void Run(ShutdownStep step) const {
        auto found = shutdownActions.find(step);
        if (found == shutdownActions.end())
            return;
        for (const Action& action : found->second)
            action();
    }

    GameHooks& Hooks() { return hooks; }
    const GameHooks& Hooks() const { return hooks; }

    // Null puts back the screens that do nothing.
    void SetScreens(std::unique_ptr<StartupScreens> newScreens) {
        screens = newScreens ? std::move(newScreens) : std::make_unique<StartupScreens>();
    }
    StartupScreens& Screens() const { return *screens; }

    void SetMouseTrailFactory(MouseTrailFactory factory) { mouseTrail = std::move(factory); }
    const MouseTrailFactory& GetMouseTrailFactory() const { return mouseTrail; }

private:
    std::map<StartupStep, std::vector<Action>> actions;
    std::map<ShutdownStep, std::vector<Action>> shutdownActions;
    GameHooks hooks;
    std::unique_ptr<StartupScreens> screens = std::make_unique<StartupScreens>();
    MouseTrailFactory mouseTrail;
};

} // namespace Kit
