#include "Framework/App/AppBase.h"

#include "Framework/App/Demo.h"

#include "Framework/Display/DDImage.h"
#include "Framework/Display/DDInterface.h"
#include "Framework/Files/ImageLib.h"
#include "Framework/Files/PakInterface.h"
#include "Framework/Fonts/Font.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Resources/AppServices.h"
#include "Framework/Resources/ResourceManager.h"
#include "Framework/Sound/BassMusicInterface.h"
#include "Framework/Sound/MusicInterface.h"
#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/MersenneTwister.h"
#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Platform/CrashSignals.h"
#include "Platform/Folders.h"
#include "Platform/LottieMovie.h"
#include "Platform/SettingsStore.h"
#include "Platform/TextCodec.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace Kit {

AppBase* TheAppBase = nullptr;
AppBase* TheCrashReportApp = nullptr;

namespace {

const struct {
    const char* id;
    const wchar_t* text;
} DefaultTexts[] = {
    {"DIALOG_BUTTON_OK", L"OK"},
    {"DIALOG_BUTTON_CANCEL", L"CANCEL"},
    {"UPDATE_CHECK_TITLE", L"Update Check"},
    {"UPDATE_CHECK_BODY", L"Checking if there are any updates available for this product ..."},
    {"UP_TO_DATE_TITLE", L"Up to Date"},
    {"UP_TO_DATE_BODY", L"There are no updates available for this product at this time."},
    {"NEW_VERSION_TITLE", L"New Version"},
    {"NEW_VERSION_BODY",
     L"There is an update available for this product.  Would you like to visit the web site to download it?"},
};

bool FolderHasData(const std::string& folder) {
    std::error_code error;
    return std::filesystem::is_directory(folder + "/Data", error) ||
           std::filesystem::exists(folder + "/main.pak", error);
}

} // namespace

AppBase::AppBase() {
    for (int i = 0; i < 512; ++i)
        SaturationTable[i] = static_cast<uint8_t>(i < 256 ? i : 255);
    programFolder = Platform::ProgramFolder();
    productVersion = GetProductVersion(programFolder);
    widgetManager = new WidgetManager(this);
    // Shared images are made on the display once there is one.
    sharedImages = std::make_unique<SharedImageStore>();
    sharedImages->SetImageFactory([this] { return new DDImage(display.get()); });
    for (const auto& entry : DefaultTexts)
        stringTable[entry.id] = entry.text;
    TheAppBase = this;
    SetDefaultImageHost(this);
    SetDefaultWidgetHost(this);
    SetSysFontHost(this);
    TheCrashReportApp = this;
}

AppBase::~AppBase() {
    if (TheCrashReportApp == this)
        TheCrashReportApp = nullptr;
    Shutdown();
    AskToKeep3D();
    StopCursorThread();
    // The loader may still use the resources and the display that follow.
    WaitForLoadingThread();
    DeleteAllDialogs();
    if (demoRecording)
        WriteDemoFile();
    CloseDemoDialog();
    // Widgets still waiting for their loop level to end (queued outside the loop,
    // or left by a step that never returned) go while their manager still exists.
    DeleteAllQueuedWidgets();
    delete widgetManager;
    widgetManager = nullptr;
    if (display)
        display->SetCursorImage(nullptr);
    delete resourceManager;
    resourceManager = nullptr;
    overlayImage.reset();
    sharedImages.reset();
    display.reset();
    delete musicInterface;
    musicInterface = nullptr;
    if (window)
        window->Destroy();
    window.reset();
    WaitForLoadingThread();
    if (GetDefaultImageHost() == this)
        SetDefaultImageHost(nullptr);
    if (GetDefaultWidgetHost() == this)
        SetDefaultWidgetHost(nullptr);
    if (GetSysFontHost() == this)
        SetSysFontHost(nullptr);
    if (TheAppBase == this)
        TheAppBase = nullptr;
}

void AppBase::AskToKeep3D() {
    // The renderer could not start a frame during the session: the player may
    // turn 3-D off for the next start.
    if (!display || !display->GetRenderer3D()->sceneStartFailed || screenSaverMode || !system)
        return;
    const std::wstring caption =
        WidenString(captionPrefix) + L" " +
        GetText("HARDWARE_ACCEL_CONFIRMATION", L"Hardware Acceleration Confirmation");
    const std::wstring text = GetText(
        "HARDWARE_ACCEL_NOT_WORKING",
        L"Hardware Acceleration may not have been working correctly during this session.\r\nIf you noticed "
        L"graphics problems, you may want to turn off Hardware Acceleration.\r\nWould you like to keep "
        L"Hardware "
        L"Acceleration switched on?");
    if (ShowMessageBoxW(*system, text, caption, MessageBoxType::YesNo | MessageBoxType::IconQuestion) ==
        MessageBoxResult::No)
        RegistryWriteInteger("Is3D", 0);
}

namespace {

// The button id a dialog's button reports as; 0 for buttons that do not report.
int DialogButtonId(int dialogId, int buttonId) {
    if (buttonId == 1000)
        return dialogId + 2000;
    if (buttonId == 1001)
        return dialogId + 3000;
    return 0;
}

} // namespace

void AppBase::OnDialogButtonPress(int dialogId, int buttonId) {
    if (int id = DialogButtonId(dialogId, buttonId))
        OnButtonPress(id);
}

void AppBase::OnDialogButtonRelease(int dialogId, int buttonId) {
    if (int id = DialogButtonId(dialogId, buttonId))
        OnButtonRelease(id);
}

void AppBase::UseSystem(std::unique_ptr<Platform::System> newSystem) {
    system = std::move(newSystem);
    clock = system ? &system->GetClock() : nullptr;
    settingsStore = system ? system->OpenSettingsStore() : nullptr;
    if (settingsStore)
        settingsStore->SetReporter([](const std::string& line) { WriteDebugOutput(line + "\n"); });
    timeLoaded = Now();
    lastDrawTime = Now();
    nextDrawTime = lastDrawTime;
    lastChange = previousChange = {lastDrawTime, 0, false};
}

bool AppBase::OnMainThread() const {
    return primaryThreadId == std::thread::id() || std::this_thread::get_id() == primaryThreadId;
}

std::string AppBase::UserDataFolderPath() const {
    // The per-user data folder: <data home>/<vendor>/<product>/.
    std::string folder = Platform::UserDataFolder();
    if (!vendorFolder.empty())
        folder += "/" + Platform::SafeFileName(vendorFolder);
    return folder + "/" + Platform::SafeFileName(productName) + "/";
}

void AppBase::Init() {
    primaryThreadId = std::this_thread::get_id();
    if (shutdown)
        return;
    if (!system)
        UseSystem(Platform::CreateSdlSystem());
    if (!demoRecording && !demoPlayback)
        TakeDemoSwitchFromEnvironment();
    if (!resourceManager)
        resourceManager = new ResourceManager(sharedImages.get());
    OnInitStart();

    const std::string dataFolder = UserDataFolderPath();
    if (std::string note = Platform::UserFoldersNote(); !note.empty())
        WriteDebugOutput(note + "\n");
    dataFolderPath = dataFolder;
    if (Platform::CreateFolders(dataFolder)) {
        appDataFolder = dataFolder;
        SetAppDataFolder(dataFolder);
        // A demo file named without a folder lives in the data folder.
        if (!std::filesystem::path(demoFileName).is_absolute())
            demoFileName = dataFolder + demoFileName;
    } else {
        WriteDebugOutput("Data folder: " + dataFolder + " cannot be made (" +
                         Platform::WhyNoFolder(dataFolder) + ")\n");
    }

    if (!commandLineParsed)
        ParseCommandLine();
    // The data lies next to the program in an installed copy; a developer build
    // runs from the source tree, whose data is in the working directory already.
    if (!OverrideWorkingDirectory(programFolder) && FolderHasData(programFolder))
        Platform::ChangeWorkingDirectory(programFolder);

    ThePakInterface->AddPakFile("main.pak");
    ImageLib::LoadJPEG2000Library();

    LoadGameConfig();
    // The demo is read before the settings, whose reads it replays.
    if (demoPlayback) {
        std::string error;
        if (!ReadDemoFile(error)) {
            demoPlayback = false;
            Popup(error);
            Exit(ExitCodeFatal);
        }
    }
    // Before the settings are read (which marks them in use): a second copy
    // writes nothing.
    TakeInstanceLock();
    ReadFromRegistry();

    if (!demoPlayback) {
        randomSeed = static_cast<int>(Now());
        SeedRandom(static_cast<uint32_t>(randomSeed));
    }
    // The C library's generator starts from the run's seed too, so that a replay
    // draws what its recording drew whatever the clock says now.
    std::srand(static_cast<unsigned>(randomSeed));

    BeforeDisplayCreated();

    widgetManager->x = 0;
    widgetManager->y = 0;
    widgetManager->width = width;
    widgetManager->height = height;
    widgetManager->SetViewRects(Rect(0, 0, width, height), Rect(0, 0, width, height));

    if (windowed && DesignExceedsWorkArea()) {
        windowed = false;
        forceFullScreen = true;
    }

    MakeWindow();
    // Each display initialisation of the recording (the window's, the 3-D test's)
    // left its screen mode; the last one holds. Every one is taken, so that the
    // records after them (settings, file reads) meet the operations that asked
    // for them.
    while (demoPlayback && DemoTakeRecord(Demo::ScreenMode)) {
        windowed = demoBuffer.ReadByte() != 0;
        refreshRate = demoBuffer.ReadByte();
    }
    musicInterface = CreateMusicInterface();
    // Sounds load through a working audio library only; without one they are
    // left out instead of failing their groups.
    if (resourceManager && dynamic_cast<BassMusicInterface*>(musicInterface))
        resourceManager->SetMusicInterface(musicInterface);
    ApplyOptionsAtStart();
    initialized = true;
}

void AppBase::Start() {
    if (shutdown)
        return;
    StartCursorThread();
    if (startLoadingThread)
        StartLoadingThread();
    if (window)
        window->Show(true);
    mainLoopRunning = true;
    lastInputTime = Now();
    lastTimerTick = lastInputTime;
    mainLoopStart = lastInputTime;
    MainLoop();
    ProcessSafeDeleteList();
    mainLoopRunning = false;
    WaitForLoadingThread();

    double seconds = (Now() - mainLoopStart) / 1000.0;
    OutputDebugFormat("Seconds       = %g\r\n", seconds);
    OutputDebugFormat("Sleep Count   = %d\r\n", sleepCount);
    OutputDebugFormat("Update Count  = %d\r\n", updateCount);
    OutputDebugFormat("Draw Count    = %d\r\n", drawCount.load());
    OutputDebugFormat("Draw Time     = %d\r\n", drawTime);
    OutputDebugFormat("Screen Blt    = %d\r\n", screenBltTime);
    if (drawTime + screenBltTime > 0)
        OutputDebugFormat("Avg FPS       = %d\r\n", drawCount.load() * 1000 / (drawTime + screenBltTime));

    OnMainLoopEnded();
    StoreSettings();
}

void AppBase::Shutdown() {
    if (!OnMainThread()) {
        shutdownRequested = true;
        return;
    }
    if (shutdown)
        return;
    exitLoops = true;
    shutdown = true;
    if (widgetManager)
        widgetManager->updatesEnded = true;
    OpenConfigUrl();
    StopCursorThread();
    if (!windowedInEffect)
        RestoreDesktopMode();
    if (window)
        window->Hide();
    if (demoPlayback) {
        // Volumes the playback's sound key silenced come back.
        if (musicVolume == 0.0 && savedMusicVolume != 0.0)
            SetMusicVolume(savedMusicVolume);
        if (sfxVolume == 0.0 && savedSfxVolume != 0.0)
            SetSfxVolume(savedSfxVolume);
    }
    if (registryRead)
        StoreSettings();
    ImageLib::FreeJPEG2000Library();
}

void AppBase::Exit(int code) {
    Platform::EndProcess(code);
}

std::wstring AppBase::GetText(const std::string& id, const std::wstring& fallback) const {
    auto it = stringTable.find(id);
    return it == stringTable.end() ? fallback : it->second;
}

void AppBase::SetText(const std::string& id, const std::wstring& text) {
    stringTable[id] = text;
}

void AppBase::SetMusicVolume(double volume) {
    musicVolume = volume;
    if (musicInterface)
        musicInterface->SetVolume(muteCount >= 1 ? 0.0 : volume);
}

MusicInterface* AppBase::CreateMusicInterface() {
    std::unique_ptr<Platform::Audio> audio;
    if (!noSound && system) {
        std::string whyNot;
        audio = system->OpenAudio(&whyNot);
        if (!audio)
            OutputDebugFormat("No sound: %s\n", whyNot.c_str());
    }
    return Kit::CreateMusicInterface(std::move(audio)).release();
}

void AppBase::SetSfxVolume(double volume) {
    sfxVolume = volume;
}

void AppBase::Mute(bool autoMute) {
    ++muteCount;
    if (autoMute)
        ++autoMuteCount;
    SetMusicVolume(musicVolume);
    SetSfxVolume(sfxVolume);
}

void AppBase::Unmute(bool autoMute) {
    if (muteCount > 0) {
        --muteCount;
        if (autoMute)
            --autoMuteCount;
    }
    SetMusicVolume(musicVolume);
    SetSfxVolume(sfxVolume);
}

void AppBase::StartLoadingThread() {
    if (loadingThreadStarted)
        return;
    yieldToLoader = true;
    loadingThreadStarted = true;
    try {
        loadingThread = std::thread([this] {
            Platform::PrepareCrashStack();
            LoadingThreadProc();
            OutputDebugFormat("Resource Loading Time: %d\r\n", static_cast<int>(Now() - timeLoaded));
            loadingThreadCompleted = true;
        });
    } catch (const std::system_error&) {
        // Without a thread nothing loads; the loop must not keep yielding to it.
        loadingThreadStarted = false;
        yieldToLoader = false;
    }
}

void AppBase::WaitForLoadingThread() {
    if (loadingThread.joinable())
        loadingThread.join();
}

double AppBase::GetLoadingThreadProgress() const {
    if (loaded)
        return 1.0;
    if (!loadingThreadStarted)
        return 0.0;
    int total = loadingTasksTotal;
    if (total == 0)
        return 0.0;
    return std::min(static_cast<double>(loadingTasksDone) / total, 1.0);
}

} // namespace Kit
