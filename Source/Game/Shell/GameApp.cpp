#include "Game/Shell/GameApp.h"

#include "Framework/Display/DDInterface.h"
#include "Framework/Display/KeptDrawings.h"
#include "Framework/Files/PakInterface.h"
#include "Framework/Fonts/SysFont.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Sound/BassMusicInterface.h"
#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Framework/Widgets/WidgetServices.h"
#include "Game/Scene/Transitions/LoadingAnimation.h"
#include "Game/Shell/GameResourceManager.h"
#include "Game/Shell/SoundManager.h"
#include "Game/Shell/TextManager.h"
#include "Particles/ParticleRandom.h"
#include "Particles/ParticleSystem.h"
#include "libCore/CommandListener.h"
#include "libCore/ConsoleWidgets.h"
#include "libCore/FrameworkBindings.h"
#include "libCore/GameSession.h"
#include "libCore/RandomRange.h"
#include "libCore/controls/GUILabel.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"

#include <chrono>
#include <thread>

namespace Kit {

GameApp* TheGameApp = nullptr;

namespace {

const wchar_t* const ShowHideConsole = L"console_show_hide";

// Resource ids of the custom cursors and the cursor numbers they stand for.
const struct {
    const char* id;
    int number;
} CursorImages[] = {
    {"IMAGE_CURSOR_MAIN", 0},  {"IMAGE_CURSOR_HAND", 1}, {"IMAGE_CURSOR_GRAB", 2},
    {"IMAGE_CURSOR_PRES", 12}, {"IMAGE_CURSOR_TEXT", 3},
};

// Completed tasks the start-up itself counts before the loading thread begins.
constexpr int kInitTasks = 5;

// The game's settings beside the framework's.
const char* const TutorialsSetting = "Tutorials";
const char* const RelaxedModeSetting = "RelaxedMode";
const char* const Is3DSetting = "Is3D";

// The highest desktop on which a window is refused (the window would not fit).
constexpr int SmallestDesktopForWindow = 768;

bool FileOpens(const std::string& name) {
    PakFilePtr file(OpenPakOrDiskFile(name, "rb", FileKind::Data));
    return file != nullptr;
}

} // namespace

GameApp::GameApp() {
    TheGameApp = this;
    TheGameConfig = &config;
    // The particles' generator is seeded anew by this game's first emitter, as in a
    // program's first game, whatever a game before left.
    Particles::ResetParticleRandom();
    sounds = std::make_unique<CSoundManager>(&CommandListener::Instance());
    texts = std::make_unique<TextManager>();
    gameResources = new CResourceManager(&GetSharedImages());
    gameResources->SetSoundManager(sounds.get());
    delete resourceManager;
    resourceManager = gameResources;
    ScreenManagerHost& screenHost = *this;
    OptionsHost& optionsHost = *this;
    screenManager = std::make_unique<CSceneManager>(screenHost, CommandListener::Instance());
    options = std::make_unique<OptionsMng>(optionsHost, CommandListener::Instance());

    productName = "Shop Town";
    vendorFolder = "Quillon Games";
    title = L"Shop Town";
    width = 1024;
    height = 768;
    windowed = true;
    allowMonitorPowerOff = false;
    SetupCoordinateScale();
    vsyncUpdates = true;
    musicVolume = 0.5;
    sfxVolume = 0.5;
    // The developer console opens with F1.
    debugKeys = true;

    SetSoundService(sounds.get());
    SetTextService(texts.get());
    SetGameServices(&services);

    for (const wchar_t* command :
         {L"exit_game", L"exit_dialog", L"request_quit_game_on", L"request_quit_game_off"})
        CommandListener::Instance().RegisterCommand(command, this, L"");
}

GameApp::~GameApp() {
    // A game that never ended, or ended within an update of a loop a tool drove
    // itself, is torn down here.
    TearDownGame();

    // The resources go while the sound manager can still take their sound lists
    // back, and the sound manager lets go of the music interface before the
    // framework deletes it.
    delete gameResources;
    gameResources = nullptr;
    resourceManager = nullptr;
    sounds->SetMusicInterface(nullptr);
    if (TheGameConfig == &config)
        TheGameConfig = nullptr;
    if (TheGameApp == this)
        TheGameApp = nullptr;
}

// --- Start-up ----------------------------------------------------------------------------

void GameApp::OnInitStart() {
    if (Platform::System* platform = GetSystem()) {
        if (!platform->GetDesktopSize(desktopWidth, desktopHeight)) {
            desktopWidth = width;
            desktopHeight = height;
        }
    }
}

void GameApp::LoadGameConfig() {
    std::string problem;
    const bool loaded = config.Load(GameConfig::DefaultPath, &problem);
    for (const std::string& note : config.notes)
        WriteDebugOutput("Configuration: " + note + "\n");
    if (!loaded) {
        // The configuration names the folders of the settings, the lock and the
        // saves: without it the game would keep them elsewhere, and the players'
        // saves would seem gone.
        WriteDebugOutput("Configuration: " + problem + "\n");
        if (configRequired) {
            PopupW(WidenString("The game cannot start: " + problem));
            Exit(ExitCodeFatal);
        }
    }
    std::string product = NarrowString(config.ProductName());
    if (!Trim(product).empty())
        productName = product;
    versionText = NarrowString(config.versionNumber);
    fullVersionText = NarrowString(config.fullVersionText);
    if (!versionText.empty())
        productVersion = versionText;
    title = config.gameTitle;
    registryKey = NarrowString(config.registryKey);
}

std::string GameApp::InstanceLockFile() {
    if (startup.Hooks().saveLockFile)
        if (std::string file = startup.Hooks().saveLockFile(); !file.empty())
            return file;
    return AppBase::InstanceLockFile();
}

void GameApp::Init() {
    AppBase::Init();
    if (shutdown)
        return;
    texts->LoadStrings(TextManager::DefaultPath);
    // Every game draws its numbers from its own start: the particles' generator from
    // the framework's, seeded for the run, and the shared range generator from 0.
    Particles::SeedParticleRandom(0);
    SetRandomRangeSeed(0);
    sounds->SetMusicInterface(dynamic_cast<BassMusicInterface*>(musicInterface));
    SetSfxVolume(sfxVolume);
    SetMusicVolume(musicVolume);

    ParseResourcesFile();
    BindCoreToResources(gameResources);
    if (!gameResources->LoadGroup("Init")) {
        loadingFailed = true;
        Popup(gameResources->GetErrorText());
        Exit(ExitCodeFatal);
    }
    SetUpCursors();
    loadingTasksTotal = gameResources->CountGroupResources("Game");
    LoadParticles();

    startup.Run(StartupStep::SaveSlots);
    startup.Run(StartupStep::Tutorials);
    CommandListener::Instance().AttachToWidgetManager(widgetManager);
    BuildConsole();
    startup.Run(StartupStep::CustomerKinds);
    startup.Run(StartupStep::Food);
    startup.Run(StartupStep::Equipment);
    startup.Run(StartupStep::CustomerManagers);
    startup.Run(StartupStep::Progress);

    startup.Screens().CreateTitleScreen(*this);
    startup.Screens().StartLogoScreen(*this);

    // The main menu's resources count towards the progress when its manifest reads.
    if (gameResources->ParseResourcesFile(MainMenuManifestPath))
        loadingTasksTotal += gameResources->CountGroupResources("MainMenu");
    loadingTasksDone += kInitTasks;
    startup.Run(StartupStep::Options);
    options->RegisterCommands();
}

void GameApp::ParseResourcesFile() {
    if (gameResources->ParseResourcesFile(ManifestPath))
        return;
    Popup(gameResources->GetErrorText());
    Exit(ExitCodeFatal);
}

void GameApp::SetUpCursors() {
    for (const auto& cursor : CursorImages) {
        SharedImageRef image = gameResources->FindImage(cursor.id);
        if (image)
            SetCursorImage(cursor.number, image.get());
    }
    EnableCustomCursors(true);
}

void GameApp::BuildConsole() {
    if (console)
        return;
    consoleFont = std::make_unique<SysFont>("DejaVu Sans Mono", 10);
    console = std::make_unique<WidgetConsole>(CommandListener::Instance(), *widgetManager, width,
                                              consoleFont.get());
    console->view.zOrder = 1000; // above every screen
}

bool GameApp::DebugKeyDown(int key) {
    if (key != Platform::VK_F1)
        return false;
    CommandListener::Instance().ExecuteCommand(ShowHideConsole);
    return true;
}

// --- The loading thread --------------------------------------------------------------------

bool GameApp::WaitUntil(const std::function<bool()>& ready, uint32_t pollMs) {
    if (!IsDemoRun()) {
        while (!ready()) {
            if (shutdown)
                return false;
            Sleep(pollMs);
        }
        return true;
    }
    std::unique_lock<std::mutex> hold(loadingWaitMutex);
    loadingWaitReady = ready;
    loadingWaitGo = false;
    while (!loadingWaitGo && !shutdown) {
        hold.unlock();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        hold.lock();
    }
    loadingWaitReady = nullptr;
    loadingWaitGo = false;
    return !shutdown;
}

void GameApp::NoteProgress() {
    const int total = loadingTasksTotal;
    const double progress = total > 0 ? std::min(1.0, static_cast<double>(loadingTasksDone) / total) : 1.0;
    const int percent = static_cast<int>(progress * 100.0);
    if (!logProgress || percent == lastLoggedPercent)
        return;
    lastLoggedPercent = percent;
    OutputDebugFormat("Loading progress: %.2f\n", percent / 100.0);
}

bool GameApp::LoadGroupInSteps(const std::string& group) {
    {
        CriticalSectionLock hold(gameResources->GetLock());
        gameResources->BeginGroupLoad(group);
    }
    for (;;) {
        {
            // Whoever looks resources up meanwhile holds the manager's lock too.
            CriticalSectionLock hold(gameResources->GetLock());
            if (!gameResources->LoadStep())
                return true; // the group is done, or failed (HasFailed tells)
        }
        ++loadingTasksDone;
        NoteProgress();
        if (shutdown)
            return false;
        Sleep(ResourcePauseMs);
    }
}

void GameApp::LoadingThreadProc() {
    // The logos play for seconds of their own: everything that does not need them
    // gone loads meanwhile, and only the title's start and its fade wait for them.
    if (!LoadGameGroups())
        return;
    StartupScreens& screens = startup.Screens();
    screens.CreateLoadingAnimation();
    screens.BuildMainMenu();
    if (screens.HasLogoScreen()) {
        if (!WaitUntil([&] { return screens.LogosShown(); }, LogoPollMs) || shutdown)
            return;
        screens.StartTitleScreen();
        if (!WaitUntil([&] { return screens.LogoScreenFinished(); }, ScreenPollMs) || shutdown)
            return;
        screens.HideLogoScreen();
    }
    screens.SnapshotMainMenu();
    Sleep(ScreenPollMs);
    screens.StartTitleFadeOut();
    if (!WaitUntil([&] { return screens.TitleFadedOut(); }, ScreenPollMs) || shutdown)
        return;
    screens.HideTitleScreen();
}

bool GameApp::LoadGameGroups() {
    for (const char* group : {"Game", "MainMenu"}) {
        if (!LoadGroupInSteps(group))
            return false;
        // Each group starts with a clear error: a failure is caught before the next.
        if (gameResources->HasFailed()) {
            OutputDebugFormat("Loading failed: %s\n", gameResources->GetErrorText().c_str());
            loadingFailed = true;
            ShowResourceError(false);
            return false;
        }
    }
    // The buttons, edits and dialogs that have no font of their own open theirs as
    // they are first drawn: opened here once, a screen's first frame only copies it.
    WidgetServices::PrepareStockFonts();
    for (const GameStartup::Action& precompute : startup.Actions(StartupStep::Transitions)) {
        precompute();
        ++loadingTasksDone;
        NoteProgress();
    }
    startup.Run(StartupStep::Trophies);
    loadingTasksDone = loadingTasksTotal.load();
    NoteProgress();
    return !shutdown;
}

void GameApp::OnLoadingThreadCompleted() {
    // The message box has named the file; without its pictures there is no main
    // menu to go on to, and the title screen must not stay up for ever.
    if (loadingFailed)
        Exit(ExitCodeFatal);
    startup.Screens().ActivateMainMenu();
    startup.Screens().DiscardStartScreens();
}

// --- Particles -------------------------------------------------------------------------------

void GameApp::LoadParticles() {
    if (mouseTrail && widgetManager)
        widgetManager->RemoveWidget(mouseTrail.get());
    mouseTrail.reset();
    particleTemplates.clear();
    particleTemplates.push_back(nullptr);
    Particles::LoadOptions options;
    options.sprite = nullptr;
    options.stepsPerSecond = Particles::kTemplateStepsPerSecond;
    options.readExtensions = true;
    for (int n = 1; n <= ParticleFileCount; ++n) {
        const std::string name = FormatString(ParticleFileFormat, n);
        if (!FileOpens(name)) {
            OutputDebugFormat("Particles: %s cannot be read; the effects of template %d do not show\n",
                              name.c_str(), n);
            continue;
        }
        particleTemplates.push_back(std::make_shared<Particles::ParticleSystem>(name, options));
        if (!particleTemplates.back()->IsLoaded())
            OutputDebugFormat("Particles: %s is damaged; template %d shows nothing\n", name.c_str(), n);
    }
    const Particles::ParticleSystem* trail = ParticleTemplate(1);
    if (trail && startup.GetMouseTrailFactory()) {
        mouseTrail = startup.GetMouseTrailFactory()(*trail);
        if (mouseTrail)
            widgetManager->AddWidget(mouseTrail.get());
    }
}

void GameApp::EnableParticles(bool on) {
    if (on == particlesEnabled)
        return;
    if (on) {
        LoadParticles();
        particlesEnabled = true;
        return;
    }
    particlesEnabled = false;
    if (mouseTrail && widgetManager)
        widgetManager->RemoveWidget(mouseTrail.get());
    mouseTrail.reset();
    particleTemplates.clear();
}

const Particles::ParticleSystem* GameApp::ParticleTemplate(int index) const {
    if (index < 0 || index >= GetParticleTemplateCount())
        return nullptr;
    return particleTemplates[static_cast<size_t>(index)].get();
}

void* GameApp::GetParticleTemplate(int index) {
    return const_cast<Particles::ParticleSystem*>(ParticleTemplate(index));
}

std::unique_ptr<Particles::ParticleSystem> GameApp::CreateParticleSystem(int index) const {
    const Particles::ParticleSystem* prototype = ParticleTemplate(index);
    return prototype ? Particles::ParticleSystem::CopyOf(*prototype) : nullptr;
}

Image* GameApp::FindResourceById(const std::string& id) {
    return gameResources ? gameResources->FindImage(id).get() : nullptr;
}

// --- Sound -------------------------------------------------------------------------------------

void GameApp::SetMusicVolume(double volume) {
    musicVolume = volume;
    sounds->SetMusicVolume(IsMuted() ? 0.0 : volume);
}

void GameApp::SetSfxVolume(double volume) {
    sfxVolume = volume;
    sounds->SetSfxVolume(IsMuted() ? 0.0 : volume);
}

void GameApp::PushPause(bool automatic) {
    ++muteCount;
    if (automatic)
        ++autoMuteCount;
    PassPausedVolumes();
}

void GameApp::PopPause(bool automatic) {
    if (muteCount > 0) {
        --muteCount;
        if (automatic && autoMuteCount > 0)
            --autoMuteCount;
    }
    PassPausedVolumes();
}

void GameApp::PassPausedVolumes() {
    if (!sounds)
        return;
    const bool paused = muteCount > 0;
    sounds->SetMusicVolume(paused ? 0.0 : musicVolume);
    sounds->SetSfxVolume(paused ? 0.0 : sfxVolume);
}

void GameApp::ApplyVolumes(double sfx, double music) {
    SetSfxVolume(sfx);
    SetMusicVolume(music);
}

void GameApp::PreviewSfxVolume(double volume) {
    sounds->SetSfxVolume(volume);
}

void GameApp::PreviewMusicVolume(double volume) {
    sounds->SetMusicVolume(volume);
}

void GameApp::StopSoundsForScreenChange() {
    sounds->StopForScreenChange();
}

// --- Settings and options ------------------------------------------------------------------------

void GameApp::ReadFromRegistry() {
    AppBase::ReadFromRegistry();
    bool tutorials = true;
    bool relaxed = false;
    bool is3D = true;
    RegistryReadBoolean(TutorialsSetting, tutorials);
    RegistryReadBoolean(RelaxedModeSetting, relaxed);
    RegistryReadBoolean(Is3DSetting, is3D);
    OptionsRecord record;
    record.sfxVolume = sfxVolume;
    record.musicVolume = musicVolume;
    record.is3D = is3D;
    record.fullScreen = !windowed;
    record.tutorial = tutorials;
    record.relaxedMode = relaxed;
    options->SetOptions(record);
    StoreSettings();
}

void GameApp::WriteToRegistry() {
    AppBase::WriteToRegistry();
    // After the teardown the options' last record is written (the main loop's end
    // writes the settings once more).
    const OptionsRecord& record = options ? options->GetOptions() : keptOptions;
    RegistryWriteBoolean(TutorialsSetting, record.tutorial);
    RegistryWriteBoolean(RelaxedModeSetting, record.relaxedMode);
}

void GameApp::ApplyOptionsAtStart() {
    // The framework read the settings moments ago (ReadFromRegistry); reading them
    // again would count this run as one that did not end cleanly.
    OptionsRecord record = options->GetOptions();
    Set3DMode(record.is3D);
    AppBase::SwitchScreenModeWindowed(!record.fullScreen);
    record.is3D = Is3DMode();
    sfxVolume = record.sfxVolume;
    musicVolume = record.musicVolume;
    SetSfxVolume(sfxVolume);
    SetMusicVolume(musicVolume);
    options->SetOptions(record);
}

bool GameApp::Set3DMode(bool on) {
    bool result = true;
    if (on != Is3DMode()) {
        Set3DAcceleration(on, true);
        // The particle templates follow the drawing they are made for.
        LoadParticles();
        result = Is3DMode() == on;
    }
    RegistryWriteBoolean(Is3DSetting, Is3DMode());
    return result;
}

void GameApp::SwitchScreenModeLocked(bool wantWindowed, bool accel3D, bool force) {
    CriticalSectionLock hold(display ? &display->GetLock() : nullptr);
    SwitchScreenMode(wantWindowed, accel3D, force);
}

void GameApp::RequestWindowMode(bool wantWindowed) {
    if (wantWindowed && desktopHeight <= SmallestDesktopForWindow) {
        CommandListener::Instance().PostCommand(L"show_dlg(WarningDialog)");
        return;
    }
    SwitchScreenModeLocked(wantWindowed, Is3DMode(), false);
}

std::wstring GameApp::ActiveScreenName() {
    ManagedScreen* active = screenManager->GetActiveScreen();
    return active ? active->Name() : std::wstring();
}

void GameApp::ResetSeenTutorials() {
    if (startup.Hooks().resetSeenTutorials)
        startup.Hooks().resetSeenTutorials();
}

// --- Screens ----------------------------------------------------------------------------------------

void GameApp::SetLoadingAnimation(std::unique_ptr<LoadingAnimation> animation) {
    loadingAnimationView = nullptr;
    loadingAnimation = std::move(animation);
    loadingAnimationView = loadingAnimation.get();
    // The fade draws its pictures at every switch: their copies stay, or the fade
    // would make them again on the main thread as its pieces come in, at times in
    // the next screen's first frames.
    GetSharedImages().KeepCopiesOf(loadingAnimation ? loadingAnimation->Pictures()
                                                    : std::vector<SharedImageRef>());
}

bool GameApp::LoadingHoldsUpdate() {
    if (!IsDemoRun())
        return false;
    if (screenManager && screenManager->IsLoading())
        return true;
    if (!loadingThreadStarted || loadingThreadCompleted)
        return false;
    std::lock_guard<std::mutex> hold(loadingWaitMutex);
    if (!loadingWaitReady || loadingWaitGo)
        return true; // the thread works, or has been let go and has not taken it up yet
    if (!loadingWaitReady())
        return false; // it waits for later updates
    loadingWaitGo = true;
    return true;
}

void GameApp::UpdateFrames() {
    while (!shutdown && LoadingHoldsUpdate())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Here no loading runs beside the main thread: the screen and the progress are
    // those this update finds, in the recording as in its replay.
    CheckpointScreenSwitch();
    AppBase::UpdateFrames();
}

void GameApp::CheckpointScreenSwitch() {
    if (!IsDemoRun() || !screenManager || shutdown)
        return;
    const std::wstring screen = ActiveScreenName();
    if (screen == checkpointScreen)
        return;
    checkpointScreen = screen;
    std::string text = "screen " + AsciiForLog(screen.empty() ? std::wstring(L"none") : screen);
    if (startup.Hooks().progressText)
        text += "; " + startup.Hooks().progressText();
    DemoCheckpoint(text);
}

void GameApp::DrawNow() {
    DrawScreenPass();
}

void GameApp::PresentNow() {
    if (!display || !OnMainThread())
        return;
    DrawNow();
    Redraw(nullptr);
}

void GameApp::ClearSpareFoods() {
    if (startup.Hooks().clearSpareFoods)
        startup.Hooks().clearSpareFoods();
}

bool GameApp::IsMovieUnlocked(const std::wstring& group, const std::wstring& movie) {
    return startup.Hooks().isMovieUnlocked && startup.Hooks().isMovieUnlocked(group, movie);
}

void GameApp::SavePlayers() {
    std::lock_guard<std::mutex> hold(saveMutex);
    if (startup.Hooks().savePlayers)
        startup.Hooks().savePlayers();
}

void GameApp::SavePlayersAtExit() {
    if (!startup.Hooks().savePlayersAtExit)
        return SavePlayers();
    std::lock_guard<std::mutex> hold(saveMutex);
    startup.Hooks().savePlayersAtExit();
}

// --- Close, Escape, exit ------------------------------------------------------------------------

void GameApp::Shutdown() {
    // Asked from another thread, the framework only notes it; the main loop calls
    // here again.
    if (!OnMainThread()) {
        AppBase::Shutdown();
        return;
    }
    if (!shutdown) {
        const bool askedByPlayer = userExitRequested;
        userExitRequested = false;
        if (askedByPlayer)
            closeRequested = true;
        RequestClose(askedByPlayer);
    }
    // Within an update (a command, a window's message, a recorded close) the
    // screens and the command registry are still at work below this call: the
    // game is torn down once the main loop has ended (OnMainLoopEnded). Outside
    // one, the game is gone when this returns.
    if (shutdown && stepDepth == 0)
        TearDownGame();
}

void GameApp::OnMainLoopEnded() {
    TearDownGame();
}

void GameApp::ReportScreenLoadFailure(const std::wstring& screen, bool goingBack) {
    const wchar_t* id = goingBack ? L"ID_TEXT__SCREEN_FAILED_BACK" : L"ID_TEXT__SCREEN_FAILED";
    std::wstring text = texts ? texts->GetText(id) : std::wstring(id);
    if (text == id)
        text = goingBack ? L"The screen %SCREEN% could not be loaded: one of its files is missing or damaged "
                           L"(the log names it). The game goes back to the screen before it."
                         : L"The screen %SCREEN% could not be loaded: one of its files is missing or damaged "
                           L"(the log names it).";
    const std::wstring token = L"%SCREEN%";
    if (size_t at = text.find(token); at != std::wstring::npos)
        text.replace(at, token.size(), screen);
    MsgBoxW(text, title.empty() ? L"Shop Town" : title, MessageBoxType::IconError);
}

void GameApp::ReleaseMemoryOfScreenLeft() {
    ForgetKeptDrawings();
}

void GameApp::LetUnusedPicturesGo() {
    GetSharedImages().ForgetUnusedKept();
}

void GameApp::ForgetLocation() {
    if (startup.Hooks().forgetLocation)
        startup.Hooks().forgetLocation();
}

// Armed only now: a return that ran while the loading fade still held the
// picture of the screen left (and its out-transition what it draws with) left
// those pages to the pool for the rest of the game, as they went after it.
void GameApp::LeftLocation() {
    NoteMemoryLetGo();
}

void GameApp::ActiveScreenLeft() {
    // The exit question asked over the screen left is gone with it (its picture
    // on its way, or the question itself): the next close asks again.
    exitDialogOpen = false;
    closeRequested = false;
}

void GameApp::RequestQuit() {
    closeRequested = true;
    RequestClose(true);
}

void GameApp::RequestClose(bool asked) {
    if (!asked) {
        ShutdownGame();
        return;
    }
    // Before the main menu exists, or while a screen loads, there is nothing to ask,
    // and the close is dropped: left standing, it would keep the menus from
    // switching with no question up to take it back. A loaded screen is shown
    // while its loading picture plays out (a second or so): it is the player's,
    // and what is asked over it opens once that ends.
    if (!loaded || !screenManager->GetActiveScreen()) {
        closeRequested = false;
        return;
    }
    if (screenManager->StopMovieIfActive()) {
        // Escape or the close button on a movie stops the movie and nothing else.
        closeRequested = false;
        return;
    }
    if (exitDialogOpen)
        return;
    DialogsManager& dialogs = DialogsManager::Instance();
    if (dialogs.IsDialogUp(L"ExitDialog") || dialogs.IsDialogUp(L"ExitDialogShure"))
        return;
    exitDialogOpen = true;
    // Once the day is over (its accounts shown), leaving loses nothing: the plain question.
    ManagedScreen* active = screenManager->GetActiveScreen();
    const bool dayRuns = active && active->IsDayUnfinished();
    PrepareExitQuestion(dayRuns ? L"ExitDialogShure" : L"ExitDialog", dayRuns);
    CommandListener::Instance().PostCommand(
        dayRuns ? L"fadein_command( dlg_efx(ExitDialogShure, show, _, scale, 8) )"
                : L"fadein_command( dlg_efx(ExitDialog, show, _, scale, 8) )");
}

void GameApp::PrepareExitQuestion(const std::wstring& dialogName, bool dayRuns) {
    GUIDialog* dialog = DialogsManager::Instance().GetDialog(dialogName);
    GUILabel* question = dialog ? dialog->GetControlWidget<GUILabel>(L"question") : nullptr;
    if (!question)
        return;
    const std::wstring& own = ownExitQuestions.emplace(dialogName, question->GetText()).first->second;
    const std::wstring asked = startup.Hooks().exitQuestion ? startup.Hooks().exitQuestion(dayRuns) : L"";
    question->SetTextById(asked.empty() ? own : asked);
}

void GameApp::OnMenuKey() {
    userExitRequested = false;
    // The start-up screens take Escape themselves (a logo skips ahead).
    if (!loaded) {
        widgetManager->KeyDown(Platform::VK_ESCAPE);
        return;
    }
    ManagedScreen* active = screenManager->GetActiveScreen();
    const ScreenKind kind = active ? active->Kind() : ScreenKind::Menu;
    if (kind == ScreenKind::ThirdPersonPlay || kind == ScreenKind::FirstPersonPlay ||
        kind == ScreenKind::FashionShop) {
        // Over a day a dialog (its intro, its menu, its accounts, the exit question)
        // keeps Escape, also on its way in: the menu would open under it.
        if (DialogsManager::Instance().IsAnyModalUp() || active->IsVeilHeld()) {
            closeRequested = false;
            return;
        }
        CommandListener::Instance().PostCommand(L"fadein_command(show_dlg(MenuDialog))");
        return;
    }
    // Elsewhere Escape is the close button: it asks, whatever card or dialog is up
    // (a map's "Now open!" card, a trophy, a shop's question).
    closeRequested = true;
    RequestClose(true);
}

void GameApp::HandleCommand(const std::wstring& name, const std::wstring&) {
    if (name == L"exit_game") {
        ShutdownGame();
    } else if (name == L"request_quit_game_on") {
        closeRequested = true;
        exitDialogOpen = true;
    } else if (name == L"request_quit_game_off") {
        closeRequested = false;
        exitDialogOpen = false;
    } else if (name == L"exit_dialog") {
        DialogsManager& dialogs = DialogsManager::Instance();
        if (dialogs.IsDialogShown(L"ExitDialog"))
            CommandListener::Instance().PostCommand(L"fadeout_command(hide_dlg(ExitDialog))");
        else if (dialogs.IsDialogShown(L"ExitDialogShure"))
            CommandListener::Instance().PostCommand(L"fadeout_command(hide_dlg(ExitDialogShure))");
    }
}

void GameApp::ShutdownGame() {
    if (shutdown)
        return;
    if (console)
        console->view.Hide();
    // The exit question ("Your progress is saved.") goes before anything is saved,
    // and the window shows the screen without it: a save that fails says so in a
    // box over that frame, never under the question's claim.
    if (TheDialogsManager)
        TheDialogsManager->HideAllDialogs();
    PresentNow();
    CommandListener::Instance().DetachFromWidgetManager();
    // The screen loader ends first: it saves and loads with the managers below.
    screenManager->StopLoaderThread();
    // A won day whose accounts are shown is kept, as its Continue button would; a
    // day not won gives back its shop visit, as its Again would.
    if (ManagedScreen* active = screenManager->GetActiveScreen())
        active->SettleDay();
    startup.Run(ShutdownStep::RemoveWidgets);
    ResetManagers();
    AppBase::Shutdown();
}

void GameApp::ResetManagers() {
    SavePlayersAtExit();
    if (TheDialogsManager) {
        TheDialogsManager->HideAllDialogs();
        TheDialogsManager->ClearDialogs();
    }
    ResetManagerSteps();
}

void GameApp::ResetManagerSteps() {
    managersReset = true;
    for (ShutdownStep step : {ShutdownStep::Food, ShutdownStep::Customers, ShutdownStep::Equipment,
                              ShutdownStep::Products, ShutdownStep::Trophies})
        startup.Run(step);
}

void GameApp::TearDownGame() {
    if (tornDown)
        return;
    tornDown = true;
    // The loading thread uses everything below: it stops first.
    AppBase::Shutdown();
    WaitForLoadingThread();

    CommandListener& commands = CommandListener::Instance();
    commands.UnregisterHandler(this);
    if (widgetManager && loadingAnimation && loadingAnimation->manager)
        loadingAnimation->manager->RemoveWidget(loadingAnimation.get());
    // The start-up screens go with their provider, whose screens leave the tree.
    startup.SetScreens(nullptr);
    screenManager->StopLoaderThread();
    screenManager->UnloadScreens();
    if (TheDialogsManager)
        TheDialogsManager->ClearDialogs();
    WidgetServices::ForgetKeptFonts();
    // A game that ended without its shutdown (a replay that ran to its length) has
    // its managers reset in the shutdown order too, after its screens.
    if (!managersReset)
        ResetManagerSteps();
    startup.Run(ShutdownStep::Teardown);
    for (const char* group : {"Init", "TitleScreen", "TittleScreen", "Game"})
        gameResources->UnloadGroup(group);

    SetGameServices(nullptr);
    SetTextService(nullptr);
    SetSoundService(nullptr);
    if (console) {
        console->view.Hide();
        console.reset();
    }
    commands.DetachFromWidgetManager();
    BindCoreToResources(nullptr);
    if (widgetManager && mouseTrail)
        widgetManager->RemoveWidget(mouseTrail.get());
    mouseTrail.reset();
    particleTemplates.clear();
    keptOptions = options->GetOptions();
    options.reset();
    screenManager.reset();
    loadingAnimationView = nullptr;
    loadingAnimation.reset();
    sounds->LeaveRegistry();
    // The game's session goes with every manager of the game, in the shutdown order,
    // while the resources and the display their pictures come from still exist. A
    // next game in this program starts with new managers.
    GameSession::Current().Clear();
}

void GameApp::Exit(int code) {
    if (OnMainThread() && screenManager) {
        screenManager->UnloadScreens();
        screenManager->StopLoaderThread();
    }
    AppBase::Exit(code);
}

} // namespace Kit
