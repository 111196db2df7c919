#pragma once

#include "Framework/Widgets/Widget.h"
#include "Game/Scene/ActiveScreenQueue.h"
#include "Game/Shell/ManagedScreen.h"
#include "Game/Shell/TrailWidget.h"
#include "libCore/CommandHandler.h"
#include "libCore/CommandString.h"
#include "libCore/ParsedCommand.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Kit {

class AScene;
class CommandListener;
class CResourceManager;
class LoadingAnimation;
class WidgetManager;

// What the screen manager asks of the program around it (the game application;
// tests give their own).
class ScreenManagerHost {
public:
    virtual ~ScreenManagerHost() = default;
    virtual WidgetManager* Widgets() = 0;
    virtual int WindowWidth() const = 0;
    virtual int WindowHeight() const = 0;
    virtual int GetCursor() const = 0;
    virtual void SetCursor(int number) = 0;
    // The widget manager draws its dirty widgets at once (the loading animation
    // then takes a picture of the screen being left).
    virtual void DrawNow() = 0;
    // The mouse trail widget; null when there is none.
    virtual TrailWidget* MouseTrail() = 0;
    // The loading animation shown while a screen loads; null before it exists.
    virtual LoadingAnimation* GetLoadingAnimation() = 0;
    // The game's resources (groups unloaded on a switch, the lock a load holds);
    // null when there are none.
    virtual CResourceManager* GameResources() = 0;
    virtual void StopSoundsForScreenChange() = 0;
    // The food manager forgets its spare foods.
    virtual void ClearSpareFoods() = 0;
    // Writes the save file; called on the loader thread, so it must serialise
    // itself against the saves of the main thread.
    virtual void SavePlayers() = 0;
    virtual bool IsMovieUnlocked(const std::wstring& group, const std::wstring& movie) = 0;
    // The display's copies of the shared images go.
    virtual void DropSharedImageCopies() = 0;
    // "quit" and "exit": the player asks to leave.
    virtual void RequestQuit() = 0;
    // The active screen is left (a switch, an unload): what was asked over it and
    // has not come or not been answered (the exit question) goes with it.
    virtual void ActiveScreenLeft() {}
    // A screen could not be loaded (its file missing or broken: the log names it);
    // `goingBack`: the screen before it is loaded again. Called on the main thread,
    // once the loader has ended, so that it may show a desktop message box.
    virtual void ReportScreenLoadFailure(const std::wstring& /*screen*/, bool /*goingBack*/) {}
    // A switch has begun: the screen left, its groups and its objects have gone.
    // What the main thread kept for drawing it goes, before the loading fade, so
    // that what that fade draws is kept into the next screen's first frames.
    // Called on the main thread, in the switch's first step: keep it short.
    virtual void ReleaseMemoryOfScreenLeft() {}
    // The next screen is loaded: the pictures that the shared images keep and that
    // it did not take back go. Called when the player leaves a location (its days,
    // its map and its shop lead back to one another) for the town map or the main
    // menu, on the main thread as the load is joined, the screens left gone: a
    // picture one of them still held would stay kept.
    virtual void LetUnusedPicturesGo() {}
    // The player leaves a location for the town map or the main menu: what its
    // screens loaded into the game's tables goes, the pictures it holds among the
    // kept ones, which LetUnusedPicturesGo then lets go. Called on the main
    // thread, in the switch's first step, the screen left gone.
    virtual void ForgetLocation() {}
    // A switch that left a location is over, its loading fade and the picture it
    // showed of the screen left gone: what it let go goes back to the system at
    // the next rest. Called on the main thread as the load is joined.
    virtual void LeftLocation() {}
};

// Makes a screen of one class; `requestedName` is the name it is asked for (the
// movie player reads it). Null refuses.
using ScreenFactory = std::function<std::shared_ptr<ManagedScreen>(const std::wstring& requestedName)>;

// The game's screens: made by class name from a table of factories, listed while
// they live, one of them active. "load_screen" switches to another screen: the old
// one and its resource groups go, a loader thread loads the new screen's folder
// while the loading animation plays, and "show_screen" shows it when it is ready.
// From the end of a load until the main thread has joined the loader (or while
// "lock_screen" holds), the layer commands aimed at the active screen are held
// back and then delivered one per update.
//
// Threads: everything runs on the main thread but LoadContent of the screen being
// loaded and the end of a load (posting "show_screen" or "unload_screen" and
// waiting, up to 300 updates, for the loading animation to finish), which run on
// the loader thread. The loader ends on its own and is always joined, never
// killed; a second switch asked for while one loads waits for it (as do the other
// commands that change the screen list). The screen being loaded is not offered
// to anyone (GetActiveScreen is null) until "show_screen" shows it (the loader
// is done with it then, though it may still wait for the animation), and every
// screen is released on the main thread, once, after it has left the widget tree.
// A load that failed is told by the main thread when it joins the loader (the
// host may show a message box then), and the screen the player came from loads
// again.
//
// The manager is also the black widget behind every screen.
class CSceneManager : public Widget, public CommandHandler, private ActiveScreenQueue {
public:
    // The factory keys: the lower-cased class names.
    static const std::vector<std::string>& ScreenClassKeys();
    // The most updates the end of a load waits for the loading animation.
    static constexpr int FinishWaitUpdates = 300;

    CSceneManager(ScreenManagerHost& host, CommandListener& commands);
    ~CSceneManager() override;
    CSceneManager(const CSceneManager&) = delete;
    CSceneManager& operator=(const CSceneManager&) = delete;

    // --- Factories --------------------------------------------------------------------
    // Every screen class key starts out refusing, with a message that names the
    // class: the screens register when they exist.
    void RegisterFactory(const std::string& key, ScreenFactory factory);
    // Screens whose name has no factory: a plain screen of that name, loaded from
    // its folder.
    void SetPlainScreenFactory(ScreenFactory factory) { plainFactory = std::move(factory); }
    // A screen class of that name (letter case aside) has registered its factory.
    bool HasScreenClass(const std::wstring& name) const;
    // Lower-cases the name and asks its factory; null when none makes it.
    std::shared_ptr<ManagedScreen> CreateScreenByName(const std::wstring& name);
    // A screen for the name as a switch makes it (its class, else a plain screen of
    // its folder), not listed; null when none can be made. Any thread: it touches
    // only the factory table (the start-up's loading thread makes the main menu).
    std::shared_ptr<ManagedScreen> MakeScreen(const std::wstring& name) { return MakeForLoad(name); }

    // --- The screen list (main thread) ----------------------------------------------
    ManagedScreen* FindScreen(const std::wstring& name) const;
    // Lists a screen made elsewhere (the start-up's main menu, made and loaded on
    // its loading thread).
    void AddScreen(std::shared_ptr<ManagedScreen> screen);
    std::shared_ptr<ManagedScreen> CreateScreen(const std::wstring& name);
    void InitScreen(const std::wstring& name, const std::vector<std::wstring>& args);
    // Loads a made screen's content on the calling thread (the start-up's loading
    // thread builds the main menu this way); false when its scene file did not load.
    bool InitScreenNoArgs(ManagedScreen& screen);
    void ActivateScreen(const std::wstring& name);
    bool ShowScreen(const std::wstring& name);
    bool UnloadScreen(const std::wstring& name);
    void UnloadActiveScreen();
    void UnloadScreens();
    // Null while there is none, and while the loader thread loads it.
    ManagedScreen* GetActiveScreen() const;
    const std::vector<std::shared_ptr<ManagedScreen>>& GetScreens() const { return screens; }

    // --- Switching ---------------------------------------------------------------------
    // False (nothing done) when a screen of that name is listed, unless it is the
    // movie player.
    bool LoadScreenCommand(const std::wstring& name, const std::vector<std::wstring>& args);
    // The switch without that check; every listed screen of the name (letter case
    // ignored) makes way for the new one.
    bool LoadScreenDirect(const std::wstring& name, const std::vector<std::wstring>& args);
    bool ReloadScreen(const std::wstring& name, const std::vector<std::wstring>& args);
    // The switch itself; false only when no screen can be made for the name. Asked
    // while a load runs, it waits until that load has been joined (and answers true).
    bool LoadScreen(const std::wstring& name, const std::vector<std::wstring>& args);
    // Ends the loader thread cooperatively and joins it; the manager's widget
    // leaves the widget tree. Shutdown only.
    void StopLoaderThread();
    bool StopMovieIfActive();
    // A load runs (its loader thread is not done).
    bool IsLoading() const { return loading; }
    // A switch has not been completed by the main thread yet.
    bool IsSwitching() const { return loaderThread.joinable(); }

    // Milliseconds of wall time and of the main thread's processor time, and the
    // times the thread waited or was put aside for another meanwhile.
    struct Spent {
        double wall = 0, processor = 0;
        long waits = 0, preemptions = 0;
        Spent operator+(const Spent& other) const {
            return {wall + other.wall, processor + other.processor, waits + other.waits,
                    preemptions + other.preemptions};
        }
        Spent operator-(const Spent& other) const {
            return {wall - other.wall, processor - other.processor, waits - other.waits,
                    preemptions - other.preemptions};
        }
    };
    // What a switch's memory work cost the main thread, piece by piece: as the
    // switch starts, the pictures of the groups let go listed, the scene's objects
    // cleared, the groups unloaded, the screen left taken out of the list, the
    // display's copies dropped and the host's release of what it kept for the
    // screen left; at the next update, the screens retired. Then the longest of the main thread's
    // first steps once the screen shows (from one update of the manager to the
    // next: the updates and any frame drawn between, FirstStepsWatched of them),
    // the longest by processor time, a replay's check of its frames left out.
    struct SwitchCost {
        std::wstring screen; // the screen switched to
        Spent collect, clearObjects, unloadGroups, unloadScreen, dropCopies, releaseKept;
        Spent retired; // the screens left freed, and the kept pictures let go at the join
        Spent firstSteps;
        // The large copies in the display's format (MemoryImage::LargeNativeCopyBytes)
        // the main thread made itself in those steps: the loader makes those of the
        // pictures it loads, so one made here is one that held a frame up.
        uint64_t largeCopiesInFirstSteps = 0;
        // Likewise the big pictures whose rows it scanned for where they show
        // (LargeVisibleSpansBuiltOnThisThread), which the loader finds from its copies.
        uint64_t largeScansInFirstSteps = 0;
        // The system fonts it opened in them (Platform::SystemFont::OpenedOnThisThread).
        uint64_t fontsOpenedInFirstSteps = 0;
        // The pieces run back to back as the switch starts.
        Spent Teardown() const {
            return collect + clearObjects + unloadGroups + unloadScreen + dropCopies + releaseKept;
        }
    };
    // The newest switches' costs, oldest first.
    const std::deque<SwitchCost>& SwitchCosts() const { return switchCosts; }
    static constexpr size_t SwitchCostsKept = 4096;
    static constexpr int FirstStepsWatched = 200;

    // --- Commands for the active screen -------------------------------------------------
    static bool IsLayerCommand(const std::wstring& name);
    void DispatchToActiveScreen(const QueuedCommand& command);
    void ReplayQueuedCommand();
    bool AreCommandsLocked() const { return commandsLocked; }
    size_t QueuedCommandCount() const { return queuedCommands.size(); }

    // --- CommandHandler, Widget ----------------------------------------------------------
    void HandleCommand(const std::wstring& name, const std::wstring& argumentText) override;
    void Update() override;
    void Draw(Graphics* g) override;

private:
    struct LoadRequest {
        std::wstring screenName;
        std::shared_ptr<ManagedScreen> screen;
        std::wstring previousScreenName;
        // Where a failed load goes back to (see backScreen), with its arguments.
        std::wstring backScreenName;
        std::vector<std::wstring> backArguments;
        std::vector<std::string> releasedImages;
        bool returning = false;      // back to the screen before a failed load
        bool failed = false;         // set by the loader, read after the join
        bool leavesLocation = false; // for the town map or the main menu
    };
    // The groups a screen's load loaded beside those loaded before it: those of
    // manifests parsed before the load (the start-up manifest's), whose records
    // stay when their pictures go, and those whose manifests the load parsed
    // (the location's room and equipment), which go whole, as the screen's own
    // group does, and are defined anew where their manifest is parsed again.
    struct GroupsBroughtIn {
        std::vector<std::string> ofEarlierManifests;
        std::vector<std::string> ofManifestsParsed;
    };
    struct FactoryEntry {
        ScreenFactory make;
        std::string refusal; // why the entry makes nothing, until one registers
    };

    // ActiveScreenQueue: to the running screen's queue.
    void QueueAddObject(const ImageObjectRef& object, int layer) override;
    void QueueRemoveObject(const ImageObject* object) override;

    void RegisterCommands();
    void HandleLoadScreen(const ParsedCommand& command);
    // Commands that change the screen list wait while a load runs.
    bool MustWait() const;
    bool DeferWhileLoading(std::function<void()> action);
    void RunDeferred();

    std::shared_ptr<ManagedScreen> MakeForLoad(const std::wstring& name);
    std::shared_ptr<ManagedScreen> MakeByKey(const std::string& key, const std::wstring& name);
    void StartLoadingAnimation(bool previousWasMovie);
    // Notes a step of the main thread among the shown screen's first (see SwitchCost).
    void WatchStep();
    void HideMouseTrail();
    void ShowMouseTrail();
    std::vector<std::string> CollectReleasedImages(const std::wstring& previous);
    void UnloadGroups(const std::wstring& previous);
    // Loads on the calling thread holding the resource manager's lock;
    // `prepareCopies` (the loader thread): the pictures' copies in the display's
    // format are made there too, for AdoptPreparedCopies. `broughtIn`, when
    // given, gets the groups the load loaded that were not loaded before it.
    bool LoadHoldingResources(ManagedScreen& screen, const std::wstring& previous,
                              const std::vector<std::string>& released, bool prepareCopies = false,
                              GroupsBroughtIn* broughtIn = nullptr);
    // On the main thread: the copies the loader made go into their pictures.
    void AdoptPreparedCopies();
    void LoaderThreadProc();
    void FinishLoad(bool success);
    void WaitForLoadingAnimation();
    // Joins a loader that has ended and takes the loading animation away; returns
    // the finished request (and its screen reference) to be freed on this thread.
    std::unique_ptr<LoadRequest> JoinLoader();
    // A load that failed, told on the main thread; `mayGoBack`: the screen the
    // player came from is loaded again (not when another switch is on its way).
    void TellFailedLoad(const LoadRequest& failed, bool mayGoBack);
    // A load that left a location for the town map or the main menu, joined in
    // an update: the kept pictures it did not take back go, then the memory let
    // go is armed to go back (the time taken counts with the retired screens').
    void LeftLocation();
    void Leave(ManagedScreen& screen);
    void Retire(std::shared_ptr<ManagedScreen> screen);
    // Every listed screen of that name (letter case ignored) leaves.
    bool RemoveScreensNamed(const std::wstring& name);
    static bool IsMovieName(const std::wstring& name);
    AScene* ActiveScene() const;
    // To the debug output and the console.
    void Report(const std::wstring& name, const std::string& what);

    ScreenManagerHost& host;
    CommandListener& commands;
    std::map<std::string, FactoryEntry> factories;
    ScreenFactory plainFactory;

    std::vector<std::shared_ptr<ManagedScreen>> screens;
    ManagedScreen* activeScreen = nullptr;
    std::atomic<bool> loading{false};
    std::atomic<bool> commandsLocked{false};
    // "show_screen" has shown the screen of the running load (main thread only).
    bool loadedScreenShown = false;
    std::thread loaderThread;
    std::unique_ptr<LoadRequest> request;      // while a switch runs; read by the loader
    std::vector<std::wstring> activeArguments; // those the active screen was loaded with
    std::wstring returningTo;                  // the screen a failed load goes back to, until its load starts
    // The screen the player came from: the last one left that is not a movie
    // (a movie on the way would play on into the screen that failed), with the
    // arguments it was loaded with; empty when no screen was left.
    std::wstring backScreen;
    std::vector<std::wstring> backArguments;
    bool loadingAnimationShown = false;
    bool inSwitch = false;        // the main thread's part of a switch runs
    bool runningDeferred = false; // a waiting command runs now
    std::deque<QueuedCommand> queuedCommands;
    std::deque<std::function<void()>> deferred;
    // Screens that have left, released at the next update (never inside a call of
    // their own).
    std::vector<std::shared_ptr<ManagedScreen>> retired;
    // The groups the last switch's load brought in beside those loaded before it
    // (a shop's book, the location's room and equipment): the next switch lets
    // them go with the screen they came for. Written by the load, read by the
    // main thread once the load is joined.
    GroupsBroughtIn groupsOfScreenLoaded;
    std::deque<SwitchCost> switchCosts; // main thread only
    int stepsToWatch = 0;               // of the shown screen's first steps, main thread only
    Spent stepStart;                    // the thread's clocks as the step watched began
    double checkAtStepStart = 0;        // and the replay's check's time (WidgetManager)
    uint64_t copiesAtShow = 0;          // the main thread's copies made as the screen showed
    uint64_t scansAtShow = 0;           // and its pictures' rows scanned
    uint64_t fontsAtShow = 0;           // and the system fonts opened

    // The loader's wait for the loading animation: woken every update.
    std::mutex waitMutex;
    std::condition_variable waitCondition;
    uint64_t updates = 0;    // guarded by waitMutex
    bool stopLoader = false; // guarded by waitMutex
};

// The game's screen manager; null outside its life.
extern CSceneManager* TheSceneManager;

} // namespace Kit
