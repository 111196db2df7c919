#include "Game/Shell/ScreenManager.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Graphics/VisibleSpans.h"
#include "Framework/Util/CritSect.h"
#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Scene/Transitions/LoadingAnimation.h"
#include "Game/Shell/GameResourceManager.h"
#include "Platform/SystemFont.h"
#include "Platform/ThreadTime.h"
#include "libCore/CommandListener.h"
#include "libCore/scene/AScene.h"
#include "libCore/scene/ActiveScene.h"

#include <algorithm>
#include <chrono>
#include <climits>

namespace Kit {

CSceneManager* TheSceneManager = nullptr;

namespace {

// The calling thread's clocks now: its processor time, waits and preemptions
// since it began, beside the wall time of the steady clock.
CSceneManager::Spent ThreadClocks() {
    const Platform::ThreadTimes times = Platform::CurrentThreadTimes();
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    return {wall, times.processorMs, times.waits, times.preemptions};
}

// What the thread spent since the watch was made or last asked.
class Stopwatch {
public:
    CSceneManager::Spent Lap() {
        const CSceneManager::Spent now = ThreadClocks();
        const CSceneManager::Spent spent = now - start;
        start = now;
        return spent;
    }

private:
    CSceneManager::Spent start = ThreadClocks();
};

// The screen classes, in the order of the factory table, with their keys.
const struct {
    const char* key;
    const char* className;
} ScreenClasses[] = {
    {"mainmenu", "MainMenu"},
    {"titlescreen", "TitleScreen"},
    {"bakery", "Bakery"},
    {"progressscreen", "ProgressScreen"},
    {"bakeryshopscreen", "BakeryShopScreen"},
    {"trophyroom", "TrophyRoom"},
    {"movielauncher", "MovieLauncher"},
    {"mousetracker", "MouseTracker"},
    {"fashionshop", "FashionShop"},
    {"pizzashop", "PizzaShop"},
    {"pizzashopscreen", "PizzaShopScreen"},
    {"collectionshopscreen", "CollectionShopScreen"},
    {"townscreen", "TownScreen"},
};

const wchar_t* const MovieKey = L"movielauncher";
const wchar_t* const MovieKeyX = L"movielauncherx";
const wchar_t* const MovieScreenName = L"MovieLauncher";

// The groups a switch releases the images of, after the previous screen's own,
// and the groups it unloads after it. The title screen's group is named like its
// folder, "TittleScreen"; "TitleScreen" is unloaded too, for data that spells it so.
const char* const ReleasedImageGroups[] = {"Equipment", "Customers", "Character", "Shoes"};
const char* const UnloadedGroups[] = {"Customers", "Equipment",   "Character",
                                      "Shoes",     "TitleScreen", "TittleScreen"};
// The groups only a day loads beside those (with the groups of its equipment and
// food named after it, "EquipmentBakery"): a switch lets their pictures go, so
// that the next screen has not only what a day needs. Their records stay, as the
// start-up manifest that defines most of them is not parsed again; the next day
// loads them anew.
const char* const DayGroups[] = {"PowerUps", "Food", "Products", "Bubbles"};
const char* const DayGroupPrefixes[] = {"Equipment", "Food"};

// The day's groups a switch from the screen `previous` lets go.
std::vector<std::string> DayGroupsAfter(const std::wstring& previous) {
    std::vector<std::string> groups(std::begin(DayGroups), std::end(DayGroups));
    if (!previous.empty())
        for (const char* prefix : DayGroupPrefixes)
            groups.push_back(prefix + NarrowString(previous));
    return groups;
}

bool ListsGroup(const std::vector<std::string>& groups, const std::string& group) {
    const std::string key = LowerCaseCopy(group);
    return std::any_of(groups.begin(), groups.end(),
                       [&key](const std::string& listed) { return LowerCaseCopy(listed) == key; });
}

// The screens outside every location: loading one lets go of the pictures kept
// of the location left.
const wchar_t* const ScreensOutsideLocations[] = {L"TownScreen", L"MainMenu"};

// Cursor numbers: the pointer, and none at all.
constexpr int PointerCursor = 0;
constexpr int NoCursor = 11;

// The loading animation lies above the screens and their dialogs.
constexpr int LoadingAnimationOrder = 4;

bool SameNameIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return LowerCaseCopyW(a) == LowerCaseCopyW(b);
}

bool LeavesLocation(const std::wstring& next) {
    for (const wchar_t* screen : ScreensOutsideLocations)
        if (SameNameIgnoringCase(next, screen))
            return true;
    return false;
}

// The screen-list commands, which wait while a load runs.
bool ChangesScreenList(const std::wstring& name) {
    static const wchar_t* const names[] = {L"unload_screens",  L"unload_screen",        L"load_screen",
                                           L"reload_screen",   L"unload_active_screen", L"create_screen",
                                           L"activate_screen", L"init_screen"};
    for (const wchar_t* listed : names)
        if (name == listed)
            return true;
    return false;
}

} // namespace

const std::vector<std::string>& CSceneManager::ScreenClassKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> all;
        for (const auto& entry : ScreenClasses)
            all.push_back(entry.key);
        return all;
    }();
    return keys;
}

CSceneManager::CSceneManager(ScreenManagerHost& host, CommandListener& commands)
    : host(host), commands(commands) {
    RegisterCommands();
    TheSceneManager = this;
    Resize(0, 0, 1024, 768);
    zOrder = INT_MIN / 2; // behind every other widget: the black background
    if (WidgetManager* widgets = host.Widgets()) {
        widgets->AddWidget(this);
        widgets->BringToBack(this);
    }
    for (const auto& entry : ScreenClasses)
        factories[entry.key].refusal =
            std::string("the screen class ") + entry.className + " is not part of this build yet";
    SetActiveSceneSource([this] { return ActiveScene(); });
    SetActiveScreenQueue(this);
}

CSceneManager::~CSceneManager() {
    StopLoaderThread();
    UnloadScreens();
    retired.clear();
    deferred.clear();
    commands.UnregisterHandler(this);
    if (GetActiveScreenQueue() == this)
        SetActiveScreenQueue(nullptr);
    SetActiveSceneSource(nullptr);
    if (TheSceneManager == this)
        TheSceneManager = nullptr;
}

void CSceneManager::RegisterCommands() {
    const struct {
        const wchar_t* name;
        const wchar_t* help;
    } table[] = {
        {L"unload_screens", L"Unload and remove all screens"},
        {L"unload_screen", L"Unload screen ( screen_name )"},
        {L"load_screen", L"Load screen ( screen_name )"},
        {L"reload_screen", L"Reload screen ( screen_name )"},
        {L"unload_active_screen", L"Unload current screen"},
        {L"create_screen", L"Create screen ( screen_name ), init + load"},
        {L"activate_screen", L"Activate screen ( screen_name ), init + load"},
        {L"init_screen", L"Init screen ( screen_name )"},
        {L"show_screen", L"Show screen ( screen_name )"},
        {L"quit", L"Exit game"},
        {L"exit", L"Exit game"},
        {L"screen_hide_layers", L"hide all layers at the screen"},
        {L"screen_show_layer", L"screen_show_layer(layerName). Show layer at the screen"},
        {L"screen_hide_layer", L"screen_hide_layer(layerName). Hide layer at the screen"},
        {L"lock_screen", L"Lock active screen to execute commands"},
        {L"unlock_screen", L"Unlock active screen to execute commands"},
        {L"init_comp_food_generators", L""},
    };
    for (const auto& entry : table)
        commands.RegisterCommand(entry.name, this, entry.help);
}

// --- Factories --------------------------------------------------------------------------------

void CSceneManager::RegisterFactory(const std::string& key, ScreenFactory factory) {
    FactoryEntry& entry = factories[NarrowString(LowerCaseCopyW(WidenString(key)))];
    entry.make = std::move(factory);
}

bool CSceneManager::HasScreenClass(const std::wstring& name) const {
    auto found = factories.find(NarrowString(LowerCaseCopyW(name)));
    return found != factories.end() && found->second.make;
}

std::shared_ptr<ManagedScreen> CSceneManager::MakeByKey(const std::string& key, const std::wstring& name) {
    auto found = factories.find(key);
    if (found == factories.end())
        return nullptr;
    if (!found->second.make) {
        Report(name, found->second.refusal);
        return nullptr;
    }
    return found->second.make(name);
}

std::shared_ptr<ManagedScreen> CSceneManager::CreateScreenByName(const std::wstring& name) {
    return MakeByKey(NarrowString(LowerCaseCopyW(name)), name);
}

std::shared_ptr<ManagedScreen> CSceneManager::MakeForLoad(const std::wstring& name) {
    std::shared_ptr<ManagedScreen> made =
        IsMovieName(name) ? MakeByKey(NarrowString(MovieKey), name) : CreateScreenByName(name);
    if (!made && plainFactory) {
        made = plainFactory(name);
        if (made)
            made->SetGeneric(true);
    }
    if (!made)
        Report(name, "no screen can be made of that name");
    return made;
}

void CSceneManager::Report(const std::wstring& name, const std::string& what) {
    OutputDebugFormat("Screen %s: %s\n", NarrowString(name).c_str(), what.c_str());
    // Also on the console; posted, since the start-up's loading thread makes screens too.
    std::wstring line = L"Screen " + name + L": " + WidenString(what);
    for (wchar_t& c : line)
        if (c == L' ' || c == L'(' || c == L')' || c == L';' || c == L',')
            c = L'_';
    commands.PostCommand(L"echo(" + line + L")");
}

bool CSceneManager::IsMovieName(const std::wstring& name) {
    const std::wstring lower = LowerCaseCopyW(name);
    return lower == MovieKey || lower == MovieKeyX;
}

// --- The screen list --------------------------------------------------------------------------

ManagedScreen* CSceneManager::FindScreen(const std::wstring& name) const {
    for (const auto& screen : screens)
        if (screen->Name() == name)
            return screen.get();
    return nullptr;
}

void CSceneManager::AddScreen(std::shared_ptr<ManagedScreen> screen) {
    if (screen)
        screens.push_back(std::move(screen));
}

ManagedScreen* CSceneManager::GetActiveScreen() const {
    // Once shown, the loaded screen is the active one even while the loader still
    // waits for the loading animation: it runs and draws beneath it, and what it
    // does on those updates (its dialogs, its notices, the objects it adds) must
    // reach it.
    return loading && !loadedScreenShown ? nullptr : activeScreen;
}

AScene* CSceneManager::ActiveScene() const {
    ManagedScreen* active = GetActiveScreen();
    return active ? &active->Scene() : nullptr;
}

std::shared_ptr<ManagedScreen> CSceneManager::CreateScreen(const std::wstring& name) {
    UnloadScreen(name);
    std::shared_ptr<ManagedScreen> made = CreateScreenByName(name);
    if (made)
        screens.push_back(made);
    return made;
}

bool CSceneManager::LoadHoldingResources(ManagedScreen& screen, const std::wstring& previous,
                                         const std::vector<std::string>& released, bool prepareCopies,
                                         GroupsBroughtIn* broughtIn) {
    CResourceManager* resources = host.GameResources();
    if (!resources)
        return screen.LoadContent(previous, released);
    CriticalSectionLock hold(resources->GetLock());
    const std::vector<std::string> loadedBefore = resources->LoadedGroups();
    const std::vector<std::string> definedBefore = resources->DefinedGroups();
    resources->SetPrepareNativeCopies(prepareCopies);
    const bool loaded = screen.LoadContent(previous, released);
    resources->SetPrepareNativeCopies(false);
    if (broughtIn) {
        *broughtIn = GroupsBroughtIn();
        for (const std::string& group : resources->LoadedGroups())
            if (!ListsGroup(loadedBefore, group))
                (ListsGroup(definedBefore, group) ? broughtIn->ofEarlierManifests
                                                  : broughtIn->ofManifestsParsed)
                    .push_back(group);
    }
    return loaded;
}

void CSceneManager::AdoptPreparedCopies() {
    if (CResourceManager* resources = host.GameResources())
        resources->AdoptPreparedCopies();
}

void CSceneManager::InitScreen(const std::wstring& name, const std::vector<std::wstring>& args) {
    ManagedScreen* screen = FindScreen(name);
    if (!screen)
        return;
    screen->SetArguments(args);
    LoadHoldingResources(*screen, std::wstring(), {});
    screen->Scene().Resize(0, 0, host.WindowWidth(), host.WindowHeight());
}

bool CSceneManager::InitScreenNoArgs(ManagedScreen& screen) {
    const bool loaded = LoadHoldingResources(screen, std::wstring(), {});
    screen.Scene().Resize(0, 0, host.WindowWidth(), host.WindowHeight());
    return loaded;
}

void CSceneManager::ActivateScreen(const std::wstring& name) {
    ManagedScreen* screen = FindScreen(name);
    WidgetManager* widgets = host.Widgets();
    if (!screen || !widgets)
        return;
    activeScreen = screen;
    widgets->AddWidget(&screen->Scene());
    screen->Scene().Activate(widgets);
    screen->Scene().MarkDirty();
}

bool CSceneManager::ShowScreen(const std::wstring& name) {
    WidgetManager* widgets = host.Widgets();
    for (const auto& listed : screens) {
        if (!SameNameIgnoringCase(listed->Name(), name))
            continue;
        ManagedScreen* screen = listed.get();
        // The loader has loaded this screen (it asked for the show): its pictures'
        // copies in the display's format, made there, come before the first frame.
        AdoptPreparedCopies();
        activeScreen = screen;
        loadedScreenShown = true;
        if (widgets) {
            widgets->AddWidget(&screen->Scene());
            screen->Scene().Activate(widgets);
            widgets->SetFocus(&screen->Scene());
        }
        screen->Scene().Resize(0, 0, host.WindowWidth(), host.WindowHeight());
        screen->Scene().MarkDirty();
        if (!switchCosts.empty()) {
            switchCosts.back().firstSteps = Spent();
            stepsToWatch = FirstStepsWatched;
            stepStart = ThreadClocks();
            checkAtStepStart = WidgetManager::ChangedRectsCheckMilliseconds();
            copiesAtShow = MemoryImage::LargeNativeCopiesMadeOnThisThread();
            scansAtShow = LargeVisibleSpansBuiltOnThisThread();
            fontsAtShow = Platform::SystemFont::OpenedOnThisThread();
        }
        return true;
    }
    return false;
}

void CSceneManager::WatchStep() {
    if (stepsToWatch == 0 || switchCosts.empty())
        return;
    --stepsToWatch;
    const Spent now = ThreadClocks();
    Spent step = now - stepStart;
    stepStart = now;
    // A replay's check of the changed rectangles draws its painted frames again
    // in full: its time is the replay's, not the screen's.
    const double check = WidgetManager::ChangedRectsCheckMilliseconds();
    step.processor -= check - checkAtStepStart;
    step.wall -= check - checkAtStepStart;
    checkAtStepStart = check;
    switchCosts.back().largeCopiesInFirstSteps =
        MemoryImage::LargeNativeCopiesMadeOnThisThread() - copiesAtShow;
    switchCosts.back().largeScansInFirstSteps = LargeVisibleSpansBuiltOnThisThread() - scansAtShow;
    switchCosts.back().fontsOpenedInFirstSteps = Platform::SystemFont::OpenedOnThisThread() - fontsAtShow;
    Spent& longest = switchCosts.back().firstSteps;
    if (step.processor > longest.processor)
        longest = step;
}

void CSceneManager::Leave(ManagedScreen& screen) {
    if (&screen == activeScreen)
        host.ActiveScreenLeft();
    AScene& scene = screen.Scene();
    scene.OnUnload();
    scene.Deactivate();
    // A leaving screen forgets the dialogs it had (the fader of the fade that led
    // here, say): the next screen's loading deletes them, before this one goes.
    scene.RemoveAllDialogs();
    if (scene.manager)
        scene.manager->RemoveWidget(&scene);
}

void CSceneManager::Retire(std::shared_ptr<ManagedScreen> screen) {
    if (screen.get() == activeScreen)
        activeScreen = nullptr;
    retired.push_back(std::move(screen));
}

bool CSceneManager::RemoveScreensNamed(const std::wstring& name) {
    bool removed = false;
    for (;;) {
        auto entry = std::find_if(screens.begin(), screens.end(), [&](const auto& screen) {
            return SameNameIgnoringCase(screen->Name(), name);
        });
        if (entry == screens.end())
            return removed;
        std::shared_ptr<ManagedScreen> screen = std::move(*entry);
        screens.erase(entry);
        Leave(*screen);
        Retire(std::move(screen));
        removed = true;
    }
}

bool CSceneManager::UnloadScreen(const std::wstring& name) {
    return RemoveScreensNamed(name);
}

void CSceneManager::UnloadActiveScreen() {
    if (activeScreen)
        UnloadScreen(activeScreen->Name());
}

void CSceneManager::UnloadScreens() {
    std::vector<std::shared_ptr<ManagedScreen>> all;
    all.swap(screens);
    for (const auto& screen : all) {
        AScene& scene = screen->Scene();
        scene.ClearLayout();
        scene.OnUnload();
        // Deactivated too, so that no screen keeps commands or the focus.
        scene.Deactivate();
        if (scene.manager)
            scene.manager->RemoveWidget(&scene);
    }
    activeScreen = nullptr;
    for (auto& screen : all)
        Retire(std::move(screen));
}

// --- Switching ------------------------------------------------------------------------------

bool CSceneManager::MustWait() const {
    // Behind earlier waiting commands too, so that they keep their order.
    return loading || inSwitch || (!deferred.empty() && !runningDeferred);
}

bool CSceneManager::DeferWhileLoading(std::function<void()> action) {
    if (!MustWait())
        return false;
    deferred.push_back(std::move(action));
    return true;
}

void CSceneManager::RunDeferred() {
    while (!deferred.empty() && !loading && !inSwitch) {
        std::function<void()> action = std::move(deferred.front());
        deferred.pop_front();
        runningDeferred = true;
        action();
        runningDeferred = false;
    }
}

bool CSceneManager::LoadScreenCommand(const std::wstring& name, const std::vector<std::wstring>& args) {
    if (DeferWhileLoading([this, name, args] { LoadScreenCommand(name, args); }))
        return true;
    if (!IsMovieName(name) && FindScreen(name))
        return false;
    return LoadScreenDirect(name, args);
}

bool CSceneManager::LoadScreenDirect(const std::wstring& name, const std::vector<std::wstring>& args) {
    return LoadScreen(name, args);
}

bool CSceneManager::ReloadScreen(const std::wstring& name, const std::vector<std::wstring>& args) {
    return LoadScreenDirect(name, args);
}

bool CSceneManager::LoadScreen(const std::wstring& name, const std::vector<std::wstring>& args) {
    if (DeferWhileLoading([this, name, args] { LoadScreen(name, args); }))
        return true;
    std::shared_ptr<ManagedScreen> next = MakeForLoad(name);
    if (!next)
        return false;
    // What the old screen's "Unload" event asks for waits until this switch is on its way.
    inSwitch = true;
    const bool movie = next->Kind() == ScreenKind::Movie;
    const std::wstring previous = activeScreen ? activeScreen->Name() : std::wstring();
    const bool previousWasMovie = activeScreen && activeScreen->Kind() == ScreenKind::Movie;
    const std::vector<std::wstring> previousArguments = activeArguments;
    const bool returning = !returningTo.empty() && SameNameIgnoringCase(returningTo, name);
    returningTo.clear();
    if (!activeScreen) {
        backScreen.clear();
        backArguments.clear();
    } else if (!previousWasMovie) {
        backScreen = previous;
        backArguments = previousArguments;
    }
    activeArguments = args;
    next->SetArguments(args);

    if (!movie)
        host.SetCursor(PointerCursor);
    const int savedCursor = host.GetCursor();
    host.SetCursor(NoCursor);
    HideMouseTrail();
    // A finished load the main loop has not joined yet; a failure is told, but
    // this switch goes on instead of going back.
    if (loaderThread.joinable()) {
        std::unique_ptr<LoadRequest> finished = JoinLoader();
        if (finished && finished->failed)
            TellFailedLoad(*finished, false);
    }
    if (!movie) {
        host.DrawNow();
        StartLoadingAnimation(previousWasMovie);
    }
    host.SetCursor(savedCursor);
    if (!movie)
        ShowMouseTrail();

    SwitchCost cost;
    cost.screen = name;
    stepsToWatch = 0; // the screen left's first steps are over
    Stopwatch watch;
    std::vector<std::string> released = CollectReleasedImages(previous);
    cost.collect = watch.Lap();
    if (activeScreen)
        activeScreen->ClearSceneObjects();
    host.ClearSpareFoods();
    cost.clearObjects = watch.Lap();
    UnloadGroups(previous);
    cost.unloadGroups = watch.Lap();
    UnloadActiveScreen();
    activeScreen = nullptr;
    RemoveScreensNamed(name);
    screens.push_back(next);
    cost.unloadScreen = watch.Lap();
    host.DropSharedImageCopies();
    cost.dropCopies = watch.Lap();
    host.ReleaseMemoryOfScreenLeft();
    if (LeavesLocation(name))
        host.ForgetLocation();
    cost.releaseKept = watch.Lap();
    if (switchCosts.size() == SwitchCostsKept)
        switchCosts.pop_front();
    switchCosts.push_back(std::move(cost));

    if (movie) {
        LoadHoldingResources(*next, previous, released, false, &groupsOfScreenLoaded);
        commands.PostCommand(L"show_screen(" + std::wstring(MovieScreenName) + L")");
        inSwitch = false;
        RunDeferred();
        return true;
    }

    activeScreen = next.get();
    loadedScreenShown = false;
    request = std::make_unique<LoadRequest>();
    request->screenName = name;
    request->screen = std::move(next);
    request->previousScreenName = previous;
    request->backScreenName = backScreen;
    request->backArguments = backArguments;
    request->returning = returning;
    request->leavesLocation = LeavesLocation(name);
    request->releasedImages = std::move(released);
    {
        std::lock_guard<std::mutex> hold(waitMutex);
        stopLoader = false;
    }
    loading = true;
    inSwitch = false;
    loaderThread = std::thread([this] { LoaderThreadProc(); });
    return true;
}

void CSceneManager::HideMouseTrail() {
    TrailWidget* trail = host.MouseTrail();
    if (!trail)
        return;
    trail->Stop();
    trail->SetVisible(false);
    trail->Update();
    if (trail->manager)
        trail->manager->RemoveWidget(trail);
}

void CSceneManager::ShowMouseTrail() {
    TrailWidget* trail = host.MouseTrail();
    WidgetManager* widgets = host.Widgets();
    if (!trail || !widgets)
        return;
    trail->SetVisible(true);
    trail->Enable();
    // The screen that comes starts without a veil; its update tells of one.
    trail->SetVeiled(false);
    widgets->AddWidget(trail);
}

void CSceneManager::StartLoadingAnimation(bool previousWasMovie) {
    LoadingAnimation* animation = host.GetLoadingAnimation();
    WidgetManager* widgets = host.Widgets();
    if (!animation || !widgets)
        return;
    animation->zOrder = LoadingAnimationOrder;
    widgets->AddWidget(animation);
    loadingAnimationShown = true;
    if (previousWasMovie)
        animation->StartWithStars();
    else
        animation->Start(0, OutTransition::Random, false);
}

std::vector<std::string> CSceneManager::CollectReleasedImages(const std::wstring& previous) {
    std::vector<std::string> released;
    CResourceManager* resources = host.GameResources();
    if (!resources)
        return released;
    CriticalSectionLock hold(resources->GetLock());
    std::vector<std::string> groups;
    if (!previous.empty())
        groups.push_back(NarrowString(previous));
    groups.insert(groups.end(), std::begin(ReleasedImageGroups), std::end(ReleasedImageGroups));
    const std::vector<std::string> dayGroups = DayGroupsAfter(previous);
    groups.insert(groups.end(), dayGroups.begin(), dayGroups.end());
    for (const std::vector<std::string>* broughtIn :
         {&groupsOfScreenLoaded.ofEarlierManifests, &groupsOfScreenLoaded.ofManifestsParsed})
        groups.insert(groups.end(), broughtIn->begin(), broughtIn->end());
    for (const std::string& group : groups) {
        std::vector<std::string> images = resources->CollectGroupResources(group, true);
        released.insert(released.end(), images.begin(), images.end());
    }
    return released;
}

void CSceneManager::UnloadGroups(const std::wstring& previous) {
    CResourceManager* resources = host.GameResources();
    if (!resources)
        return;
    CriticalSectionLock hold(resources->GetLock());
    if (!previous.empty())
        resources->UnloadGroup(NarrowString(previous));
    for (const char* group : UnloadedGroups)
        resources->UnloadGroup(group);
    for (const std::string& group : DayGroupsAfter(previous))
        resources->ReleaseGroupImages(group);
    // What the screen left brought in beside its own group: the groups a shop
    // between days loads for its book and for the location's room and equipment
    // would otherwise stay loaded for the rest of the game, on the town map too.
    // A group whose manifest its load parsed goes whole: its records kept would
    // hold ids that another location's manifest defines too (the goal logos), and
    // a redefinition keeps a record in the group that defined it first.
    for (const std::string& group : groupsOfScreenLoaded.ofEarlierManifests)
        resources->ReleaseGroupImages(group);
    for (const std::string& group : groupsOfScreenLoaded.ofManifestsParsed)
        resources->UnloadGroup(group);
    groupsOfScreenLoaded = GroupsBroughtIn();
}

// --- The loader thread ------------------------------------------------------------------------

void CSceneManager::LoaderThreadProc() {
    host.SavePlayers();
    // The request and its screen are the main thread's; the loader only reads
    // them until it clears `loading`, and the main thread frees them after the join.
    // The big pictures' copies in the display's format are made here too, behind
    // the loading fade, and handed over as the screen shows.
    const bool success = LoadHoldingResources(*request->screen, request->previousScreenName,
                                              request->releasedImages, true, &groupsOfScreenLoaded);
    FinishLoad(success);
}

void CSceneManager::FinishLoad(bool success) {
    commands.PostCommand((success ? L"show_screen(" : L"unload_screen(") + request->screenName + L")");
    // The failure is told by the main thread once it has joined this one: a
    // desktop message box shown from here would run beside the main loop, which
    // keeps drawing and reading the window's events on the same display, and the
    // box's own process, forked from here, could start with a lock the main thread
    // held at that moment and never show (seen live: the game stayed on the
    // loading picture while this thread waited for the box).
    request->failed = !success;
    commandsLocked = true;
    if (LoadingAnimation* animation = host.GetLoadingAnimation()) {
        animation->Finish();
        WaitForLoadingAnimation();
    }
    loading = false;
}

void CSceneManager::TellFailedLoad(const LoadRequest& failed, bool mayGoBack) {
    // Not a black window: the player is told, and the screen the player came
    // from (with its arguments) comes back, unless this was already the way back.
    const std::wstring& previous = failed.backScreenName;
    const bool goBack = mayGoBack && !failed.returning && !previous.empty() &&
                        !SameNameIgnoringCase(previous, failed.screenName);
    Report(failed.screenName,
           goBack ? "could not be loaded; back to the screen before it" : "could not be loaded");
    host.ReportScreenLoadFailure(failed.screenName, goBack);
    if (!goBack)
        return;
    // The arguments start with the screen's name, as "load_screen" gives them.
    std::wstring command = L"load_screen(" + previous;
    for (size_t i = 1; i < failed.backArguments.size(); ++i)
        command += L"," + failed.backArguments[i];
    returningTo = previous;
    commands.PostCommand(command + L")");
}

void CSceneManager::WaitForLoadingAnimation() {
    LoadingAnimation* animation = host.GetLoadingAnimation();
    std::unique_lock<std::mutex> hold(waitMutex);
    const uint64_t start = updates;
    waitCondition.wait(hold, [&] {
        return stopLoader || animation->IsIdle() ||
               updates - start >= static_cast<uint64_t>(FinishWaitUpdates);
    });
}

std::unique_ptr<CSceneManager::LoadRequest> CSceneManager::JoinLoader() {
    if (loaderThread.joinable())
        loaderThread.join();
    // Those of a screen that failed to load, or that showed before they came.
    AdoptPreparedCopies();
    if (loadingAnimationShown) {
        loadingAnimationShown = false;
        LoadingAnimation* animation = host.GetLoadingAnimation();
        if (animation && animation->manager)
            animation->manager->RemoveWidget(animation);
    }
    commandsLocked = false;
    return std::move(request);
}

void CSceneManager::StopLoaderThread() {
    if (manager)
        manager->RemoveWidget(this);
    {
        std::lock_guard<std::mutex> hold(waitMutex);
        stopLoader = true;
    }
    waitCondition.notify_all();
    if (loaderThread.joinable()) {
        loaderThread.join();
        loading = false;
        // Nothing is told at the game's end.
        JoinLoader();
    }
}

bool CSceneManager::StopMovieIfActive() {
    ManagedScreen* active = GetActiveScreen();
    if (!active || active->Kind() != ScreenKind::Movie)
        return false;
    active->StopMovie();
    return true;
}

// --- Commands for the active screen ---------------------------------------------------------

bool CSceneManager::IsLayerCommand(const std::wstring& name) {
    return name == L"screen_hide_layers" || name == L"screen_show_layer" || name == L"screen_hide_layer";
}

void CSceneManager::DispatchToActiveScreen(const QueuedCommand& command) {
    // A screen the loader thread is loading takes nothing either.
    if (commandsLocked || loading) {
        queuedCommands.push_back(command);
        return;
    }
    if (ManagedScreen* active = GetActiveScreen())
        active->Scene().HandleCommand(command.name, command.argumentText);
}

void CSceneManager::ReplayQueuedCommand() {
    if (commandsLocked || loading || queuedCommands.empty())
        return;
    ManagedScreen* active = GetActiveScreen();
    if (!active)
        return;
    const QueuedCommand command = queuedCommands.front();
    queuedCommands.pop_front();
    active->Scene().HandleCommand(command.name, command.argumentText);
}

void CSceneManager::QueueAddObject(const ImageObjectRef& object, int layer) {
    ManagedScreen* active = GetActiveScreen();
    if (ActiveScreenQueue* queue = active ? active->ObjectQueue() : nullptr)
        queue->QueueAddObject(object, layer);
}

void CSceneManager::QueueRemoveObject(const ImageObject* object) {
    ManagedScreen* active = GetActiveScreen();
    if (ActiveScreenQueue* queue = active ? active->ObjectQueue() : nullptr)
        queue->QueueRemoveObject(object);
}

void CSceneManager::HandleLoadScreen(const ParsedCommand& command) {
    if (command.HasNoArgs())
        return;
    host.StopSoundsForScreenChange();
    std::wstring name = command.Arg(0);
    std::vector<std::wstring> list = command.Arguments();
    if (IsMovieName(name)) {
        if (list.size() < 3)
            list.push_back(L" ");
        if (list.size() < 4)
            list.push_back(L"MainMenu");
    }
    // A movie the player has seen already is skipped: the screen after it loads.
    if (LowerCaseCopyW(name) == MovieKey && list.size() > 3 && host.IsMovieUnlocked(list[1], list[2])) {
        name = list[3];
        list.erase(list.begin(), list.begin() + 3);
    }
    LoadScreenCommand(name, list);
}

void CSceneManager::HandleCommand(const std::wstring& name, const std::wstring& argumentText) {
    if (ChangesScreenList(name) && MustWait()) {
        deferred.push_back([this, name, argumentText] { HandleCommand(name, argumentText); });
        return;
    }
    const ParsedCommand command(name, argumentText);
    const std::wstring& screenName = command.Arg(0);
    if (name == L"unload_screens") {
        UnloadScreens();
    } else if (name == L"unload_screen") {
        if (!command.HasNoArgs())
            UnloadScreen(screenName);
    } else if (name == L"load_screen") {
        HandleLoadScreen(command);
    } else if (name == L"reload_screen") {
        host.StopSoundsForScreenChange();
        if (!command.HasNoArgs())
            ReloadScreen(screenName, command.Arguments());
    } else if (name == L"unload_active_screen") {
        UnloadActiveScreen();
    } else if (name == L"create_screen") {
        if (!command.HasNoArgs() && CreateScreen(screenName))
            InitScreen(screenName, command.Arguments());
    } else if (name == L"activate_screen") {
        if (!command.HasNoArgs())
            ActivateScreen(screenName);
    } else if (name == L"init_screen") {
        if (!command.HasNoArgs())
            LoadScreenDirect(screenName, {});
    } else if (name == L"show_screen") {
        if (!command.HasNoArgs())
            ShowScreen(screenName);
    } else if (name == L"quit" || name == L"exit") {
        host.RequestQuit();
    } else if (IsLayerCommand(name)) {
        QueuedCommand layerCommand;
        layerCommand.name = name;
        layerCommand.argumentText = argumentText;
        DispatchToActiveScreen(layerCommand);
    } else if (name == L"lock_screen") {
        commandsLocked = true;
    } else if (name == L"unlock_screen") {
        commandsLocked = false;
    } else if (name == L"init_comp_food_generators") {
        if (ManagedScreen* active = GetActiveScreen())
            active->InitCompFoodGenerators();
    }
}

// --- Widget -------------------------------------------------------------------------------------

void CSceneManager::Update() {
    WatchStep();
    if (!retired.empty()) {
        Stopwatch watch;
        retired.clear();
        if (!switchCosts.empty())
            switchCosts.back().retired = switchCosts.back().retired + watch.Lap();
    }
    {
        std::lock_guard<std::mutex> hold(waitMutex);
        ++updates;
    }
    waitCondition.notify_all();
    ReplayQueuedCommand();
    if (screens.empty())
        MarkDirty();
    if (!loading && loaderThread.joinable()) {
        std::unique_ptr<LoadRequest> finished = JoinLoader();
        if (finished && finished->failed)
            TellFailedLoad(*finished, true);
        else if (finished && finished->leavesLocation)
            LeftLocation();
        finished.reset();
        RunDeferred();
    }
}

void CSceneManager::LeftLocation() {
    // The screens left went at the top of this update. The loader let the kept
    // pictures go as it ended, before a busy main thread had freed them at times,
    // and the pictures they still held then stayed kept on the town map.
    Stopwatch watch;
    host.LetUnusedPicturesGo();
    if (!switchCosts.empty())
        switchCosts.back().retired = switchCosts.back().retired + watch.Lap();
    host.LeftLocation();
}

void CSceneManager::Draw(Graphics* g) {
    g->SetColor(Color(0, 0, 0, 255));
    g->FillRect(0, 0, width, height);
}

} // namespace Kit
