#include "Game/Shell/GameApp.h"

#include "Framework/Files/PakInterface.h"
#include "Framework/Fonts/SysFont.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Sound/BassMusicInterface.h"
#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Shell/GameResourceManager.h"
#include "Game/Shell/SoundManager.h"
#include "Game/Shell/TextManager.h"
#include "Particles/ParticleRandom.h"
#include "Particles/ParticleSystem.h"
#include "libCore/CommandListener.h"
#include "libCore/ConsoleWidgets.h"
#include "libCore/FrameworkBindings.h"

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

bool FileOpens(const std::string& name) {
    PakFilePtr file(OpenPakOrDiskFile(name, "rb"));
    return file != nullptr;
}

} // namespace

GameApp::GameApp() {
    TheGameApp = this;
    TheGameConfig = &config;
    sounds = std::make_unique<CSoundManager>(&CommandListener::Instance());
    texts = std::make_unique<TextManager>();
    gameResources = new CResourceManager(&GetSharedImages());
    gameResources->SetSoundManager(sounds.get());
    delete resourceManager;
    resourceManager = gameResources;
    // (The screen manager is created here, after the resource manager.)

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
}

GameApp::~GameApp() {
    // The loading thread uses everything below: it stops first.
    AppBase::Shutdown();
    WaitForLoadingThread();

    SetGameServices(nullptr);
    SetTextService(nullptr);
    SetSoundService(nullptr);
    if (console) {
        console->view.Hide();
        console.reset();
    }
    CommandListener::Instance().DetachFromWidgetManager();
    BindCoreToResources(nullptr);
    if (widgetManager && mouseTrail)
        widgetManager->RemoveWidget(mouseTrail.get());
    mouseTrail.reset();
    particleTemplates.clear();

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
    config.Load(GameConfig::DefaultPath);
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

void GameApp::Init() {
    AppBase::Init();
    if (shutdown)
        return;
    texts->LoadStrings(TextManager::DefaultPath);
    Particles::SeedParticleRandom(0);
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

template <typename Ready> bool GameApp::WaitUntil(Ready ready, uint32_t pollMs) {
    while (!ready()) {
        if (shutdown)
            return false;
        Sleep(pollMs);
    }
    return true;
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
    StartupScreens& screens = startup.Screens();
    if (screens.HasLogoScreen()) {
        if (!WaitUntil([&] { return screens.LogosShown(); }, LogoPollMs) || shutdown)
            return;
        screens.StartTitleScreen();
        if (!WaitUntil([&] { return screens.LogoScreenFinished(); }, ScreenPollMs) || shutdown)
            return;
        screens.HideLogoScreen();
    }
    if (shutdown)
        return;
    for (const char* group : {"Game", "MainMenu"}) {
        if (!LoadGroupInSteps(group))
            return;
        // Each group starts with a clear error: a failure is caught before the next.
        if (gameResources->HasFailed()) {
            OutputDebugFormat("Loading failed: %s\n", gameResources->GetErrorText().c_str());
            loadingFailed = true;
            ShowResourceError(false);
            return;
        }
    }
    for (const GameStartup::Action& precompute : startup.Actions(StartupStep::Transitions)) {
        precompute();
        ++loadingTasksDone;
        NoteProgress();
    }
    startup.Run(StartupStep::Trophies);
    loadingTasksDone = loadingTasksTotal.load();
    NoteProgress();

    screens.CreateLoadingAnimation();
    screens.BuildMainMenu();
    screens.SnapshotMainMenu();
    Sleep(ScreenPollMs);
    screens.StartTitleFadeOut();
    if (!WaitUntil([&] { return screens.TitleFadedOut(); }, ScreenPollMs) || shutdown)
        return;
    screens.HideTitleScreen();
}

void GameApp::OnLoadingThreadCompleted() {
    if (loadingFailed)
        return;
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
        if (!FileOpens(name))
            continue;
        particleTemplates.push_back(std::make_shared<Particles::ParticleSystem>(name, options));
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

} // namespace Kit
