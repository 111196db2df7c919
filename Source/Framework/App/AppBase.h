#pragma once
#include "Framework/App/DemoFollow.h"
#include "Framework/App/SpareMemory.h"
#include "Framework/Display/CursorThread.h"
#include "Framework/Display/Cursors.h"
#include "Framework/Display/DisplayHost.h"
#include "Framework/Fonts/SysFontHost.h"
#include "Framework/Graphics/ImageHost.h"
#include "Framework/Resources/AppServices.h"
#include "Framework/Resources/SharedImages.h"
#include "Framework/Util/Buffer.h"
#include "Framework/Util/CritSect.h"
#include "Framework/Util/Rect.h"
#include "Framework/Widgets/Listeners.h"
#include "Framework/Widgets/WidgetHost.h"
#include "Platform/RegularFile.h"
#include "Platform/SingleInstance.h"
#include "Platform/System.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Kit {

class DDImage;
class DDInterface;
class DemoDialog;
class Dialog;
class Font;
class Graphics;
class Image;
class MemoryImage;
class MusicInterface;
class ResourceManager;
class Widget;
class WidgetManager;

// Exit code of a run that ends on an error the program cannot recover from.
constexpr int ExitCodeFatal = 1;

// The application object: one per process, reached through TheAppBase. It owns
// the window, the widget manager, the settings, the loading thread and the main
// loop (100 updates a second, drawing what is dirty). The game derives from it and
// overrides the virtual hooks, whose defaults do nothing.
class AppBase : public ButtonListener,
                public DialogListener,
                public ImageHost,
                public DisplayHost,
                public CursorThreadHost,
                public WidgetHost,
                public SysFontHost,
                public Platform::MessageSink {
public:
    AppBase();
    ~AppBase() override;
    AppBase(const AppBase&) = delete;
    AppBase& operator=(const AppBase&) = delete;

    // The platform every back-end comes from (window, display device, audio,
    // settings store, clock, message boxes, web addresses); set before Init, which
    // otherwise chooses the SDL system. No time passes before there is one.
    void UseSystem(std::unique_ptr<Platform::System> system);
    Platform::System* GetSystem() const { return system.get(); }
    Platform::Window* GetMainWindow() const { return window.get(); }
    Platform::Clock* GetClock() const { return clock; }

    // Dialog buttons 1000 and 1001 report as button ids dialog + 2000 and
    // dialog + 3000 to the application's own button operations.
    void OnDialogButtonPress(int dialogId, int buttonId) override;
    void OnDialogButtonRelease(int dialogId, int buttonId) override;

    // Life cycle.
    virtual void Init();
    virtual void Start();
    virtual void Shutdown();
    [[noreturn]] virtual void Exit(int code);

    // Replaceable texts.
    std::wstring GetText(const std::string& id, const std::wstring& fallback) const;
    void SetText(const std::string& id, const std::wstring& text);

    // Volumes and muting.
    virtual double GetMusicVolume() const { return musicVolume; }
    virtual double GetSfxVolume() const { return sfxVolume; }
    virtual bool IsMuted() const { return muteCount > 0; }
    virtual void PassVolumeToSoundSystem(double) {}
    virtual void SetMusicVolume(double volume);
    virtual void SetSfxVolume(double volume);
    virtual void Mute(bool autoMute);
    virtual void Unmute(bool autoMute);

    // Loading thread.
    void StartLoadingThread();
    void WaitForLoadingThread();
    virtual double GetLoadingThreadProgress() const;

    // Main loop.
    virtual void MainLoop();
    bool UpdateAppStep(bool* updated) override;
    virtual bool UpdateApp();
    virtual bool Process(bool allowSleep);
    virtual void UpdateFrames();
    virtual bool DoUpdateFrames();
    virtual void DoUpdateFramesF(float fraction);
    virtual bool DrawDirtyStuff();
    virtual void Redraw(const Rect* rect);
    void SafeDeleteWidget(Widget* widget) override;
    void ProcessSafeDeleteList();
    // Deletes every queued widget whatever its loop level (the destructor's last
    // word on them).
    void DeleteAllQueuedWidgets();
    void AccumulateUpdateTime();

    // Window and input.
    virtual void MakeWindow();
    // A display result code (RESULT_OK on success).
    virtual int InitDisplay();
    // True when the design size does not fit a window on the desktop's work area.
    bool DesignExceedsWorkArea();
    virtual void SwitchScreenMode(bool windowed, bool accel3D, bool force);
    // Turns 3-D on or off; with reinitialise the display is built again at once
    // (turning it on falls back to off when that fails).
    void Set3DAcceleration(bool accel3D, bool reinitialise);
    // At the end of a session in which the renderer failed to start a frame, asks
    // whether to keep 3-D on; "No" stores it off.
    void AskToKeep3D();
    virtual void SwitchScreenModeWindowed(bool windowed);
    virtual void ResetScreenMode();
    virtual void HideWindow();
    // Lets the next start run while this one is only a crash window.
    void ReleaseInstanceLock() { instanceLock.Release(); }
    // The file whose lock keeps a second copy of the program off this one's saves:
    // beside them, so that every copy that would use the same saves finds it,
    // whatever else tells the copies apart (their runtime folders). Here
    // <data folder>/<product>.lock; a program whose saves lie elsewhere names its own.
    virtual std::string InstanceLockFile();
    // How the lock stands now (Platform::InstanceLock::Check: a lock lost is taken
    // again where nobody else holds it); Held where several copies may run. Why it
    // is not held: InstanceLockProblem.
    Platform::InstanceLock::Standing CheckInstanceLock();
    const std::string& InstanceLockProblem() const { return instanceLock.Problem(); }
    virtual void RestoreAndActivate(bool skip);
    virtual bool IsAltKeyUsed(int ch);
    virtual bool DebugKeyDown(int key);
    virtual bool FilterKeyDown(int key, bool ctrl, bool alt);
    bool ProcessDeferredMessages(bool oneOnly);
    // The window procedure: handles or queues one record from the window layer.
    void OnWindowMessage(const Platform::WindowMessage& message) override;
    void ScaleMouseCoords(int& mx, int& my) const;
    bool SetupCoordinateScale();
    virtual bool CanRestore() const { return !windowDisabled; }
    void ResetKeyStates();

    // Cursors: thirteen numbers with system shapes, any of which may be given a
    // picture that replaces the shape while custom cursors are on (number 12
    // always). EnforceCursor applies the current one to the display and window.
    void SetCursor(int number) override;
    int GetCursor() const { return cursorNumber; }
    void EnableCustomCursors(bool on);
    // Ignored for numbers above 12; null removes the picture.
    void SetCursorImage(int number, Image* image);
    Image* GetCursorImage(int number) const { return cursors.GetCursorImage(number); }
    // While the cursor of the window system shows a picture of the program's own,
    // a cursor that replaces the numbered shapes (null clears it).
    void SetCursorOverride(const Platform::SystemCursor* shape);
    virtual void EnforceCursor();
    virtual void PauseCursorThread();
    virtual void ResumeCursorThread();
    // Starts the thread that moves the software cursor when frames are late.
    void StartCursorThread();
    void StopCursorThread();
    bool IsCursorThreadRunning() const { return cursorThread.IsRunning(); }

    // Settings.
    bool RegistryWrite(const std::string& valueName, uint32_t type, const uint8_t* data, uint32_t size);
    bool RegistryRead(const std::string& valueName, uint32_t& type, uint8_t* data, uint32_t& size);
    bool RegistryWriteString(const std::string& valueName, const std::string& text);
    bool RegistryWriteInteger(const std::string& valueName, int value);
    bool RegistryWriteBoolean(const std::string& valueName, bool value);
    bool RegistryReadString(const std::string& valueName, std::string& text);
    // A stored value that is not a four-byte number is told with a line and not read.
    bool RegistryReadInteger(const std::string& valueName, int& value);
    // As RegistryReadInteger, and a number outside lowest..highest is told and not
    // read either: the caller's default stays.
    bool RegistryReadInteger(const std::string& valueName, int lowest, int highest, int& value);
    bool RegistryReadBoolean(const std::string& valueName, bool& value);
    void RegistryEraseValue(const std::wstring& valueName);
    virtual void WriteToRegistry();
    virtual void ReadFromRegistry();
    // Writes the settings (WriteToRegistry) and stores them in one go: a settings
    // file is replaced at most once, and not at all when nothing in it changed.
    void StoreSettings();

    // Process services.
    // The program's name as the player knows it, for a box: its title ("Shop
    // Town"), not the product name, which may carry a number and names folders.
    std::wstring NameForPlayer() const;
    virtual void NotifyOtherInstanceAndExit();
    // The instance lock cannot be taken (its folder cannot be made, something else
    // stands at its name): the log and the player are told that nothing will be
    // saved, and the program goes on.
    virtual void NotifyInstanceLockFailed(const std::string& lockFile, const std::string& why);
    virtual void ParseCommandLine();
    virtual void HandleCommandLine(const std::string& text);
    void SetCommandLine(const std::string& text) { commandLine = text; }
    void SetClipboard(const std::string& text) override;
    std::string GetClipboard() override;
    virtual bool OpenURL(const std::string& url, bool shutdownAfter);
    virtual void OnUrlOpenFailed(const std::string& url);
    virtual void OnUrlOpened(const std::string& url);
    virtual std::string GetProductVersion(const std::string& path);
    virtual std::string GetCrashInfoText();
    virtual std::string GetExtraCrashInfo() { return {}; }
    virtual void GetCrashReportFields(std::map<std::string, std::string>&) {}

    // Messages to the user. Message boxes between BeginPopup and EndPopup, so that
    // the time spent in them is not caught up and no key stays down; in
    // screen-saver mode their texts go to "ScrError.txt" instead.
    virtual void BeginPopup();
    virtual void EndPopup();
    virtual int MsgBox(const std::string& text, const std::string& caption, int type);
    virtual int MsgBoxW(const std::wstring& text, const std::wstring& caption, int type);
    virtual void Popup(const std::string& text);
    virtual void PopupW(const std::wstring& text);
    virtual void LogScreenSaverError(const std::string& text);
    // The resource manager's first error in a popup; then Exit(0) when asked.
    void ShowResourceError(bool exit);

    // Dialogs by id.
    virtual Dialog* NewDialog(int id, bool isModal, const std::wstring& header, const std::wstring& lines,
                              const std::wstring& footer, int buttonMode);
    virtual Dialog* DoDialog(int id, bool isModal, const std::wstring& header, const std::wstring& lines,
                             const std::wstring& footer, int buttonMode);
    virtual Dialog* GetDialog(int id);
    virtual void AddDialog(int id, Dialog* dialog);
    virtual void AddDialogObject(Dialog* dialog);
    virtual bool KillDialog(int id);
    virtual bool KillDialogObject(Dialog* dialog);
    virtual bool KillDialogEx(int id, bool removeWidget, bool deleteDialog);
    virtual int GetDialogCount() const { return static_cast<int>(dialogMap.size()); }

    // Images shared by file name, image files and copies, fonts by resource id.
    virtual SharedImageRef GetSharedImage(const std::string& fileName, const std::string& variant,
                                          bool* isNew);
    // A screen switch's erase: see AppResources.cpp.
    void EraseSharedImages(const std::vector<std::string>& names);
    void CleanSharedImages();
    virtual void DeleteNativeImageData();
    virtual void DeleteExtraImageData();
    virtual void ReInitImages();
    void DropNativeImageData() { DeleteNativeImageData(); }
    // A new display image of the file; null when it cannot be read. Caller owns it.
    virtual MemoryImage* GetImage(const std::string& path, bool commitBits);
    MemoryImage* CopyImage(Image* image);
    MemoryImage* CopyImageRect(Image* image, const Rect& rect);
    virtual Font* GetFont(const std::string& id);
    virtual Font* GetFontW(const std::wstring& id);
    SharedImageStore& GetSharedImages() { return *sharedImages; }
    // Memory was let go that will not soon be used again (the game: a location
    // left): it goes back to the system once the game rests (see SpareMemory).
    // Any thread.
    void NoteMemoryLetGo() { spareMemory.Arm(); }
    SpareMemory& GetSpareMemory() { return spareMemory; }

    // ImageHost: new images land on the display.
    bool Is3DMode() override;
    NativeDisplay* GetDisplay() override;
    void Remove3DData(MemoryImage* image) override;

    // DisplayHost: the display's questions answered from the fields.
    int GetDesignWidth() const override { return width; }
    int GetDesignHeight() const override { return height; }
    bool IsDesignSizeAvailable() const override { return fullSizeDisplay; }
    bool IsMainThread() const override { return OnMainThread(); }
    int GetFullScreenDepth() const override { return colorDepth; }
    bool Wants3D() const override { return want3D; }
    bool Is3DSwitching() const override { return switching3D; }
    void SetVSyncBroken() override { vsyncBroken = true; }
    void SetScreenRect(const Rect& rect) override { presentationRect = rect; }
    bool IsPopupShowing() const override { return popupActive; }
    bool AllowsPageFlipping() const override { return allowPageFlip; }
    // The system's display device.
    std::unique_ptr<Platform::DisplayDevice> CreateDisplayDevice() override;
    // The system's renderer for the window; its failures are kept as the setting
    // "Test3D\RuntimeError"; the self-test keeps its verdict under "Test3D".
    std::unique_ptr<Platform::Renderer> CreateRenderer(Platform::Window& window) override;
    void OnRendererError(const std::string& text) override;
    Platform::SettingsStore* GetSettingsStore() override { return settingsStore.get(); }
    std::string GetSettingsKey() const override;
    int GetMinVideoMemory() const override { return minVideoMemory; }
    int GetRecommendedVideoMemory() const override { return recommendedVideoMemory; }
    bool IsDemoPlayback() const override { return demoPlayback; }

    // WidgetHost: the rest of what widgets ask of the application.
    bool HasFocus() const override { return hasFocus; }
    bool EditAllowsHighChars() const override { return editAllowsHighChars; }
    DialogListener* GetDefaultDialogListener() override { return this; }

    // SysFontHost: text is not drawn while the display is being set up.
    bool IsTextDrawingPaused() override { return cursorThreadPaused; }
    int GetDeviceDpi() override { return system ? system->GetScreenDpi() : 96; }

    // CursorThreadHost: what the cursor thread reads of the application.
    bool IsCursorThreadPaused() override { return cursorThreadPaused || displayLost; }
    bool GetCursorThreadMouse(int& x, int& y) override;
    int GetDrawCount() override { return drawCount; }
    uint32_t GetCursorThreadTime() override { return Now(); }
    uint32_t GetNextDrawTime() override { return nextDrawTime; }

    // Hooks with empty defaults that the game overrides.
    virtual void OnWindowCreated() {}
    virtual void OnLoadingThreadCompleted() {}
    virtual void ApplyOptionsAtStart() {}
    virtual void OpenConfigUrl() {}
    virtual void OnMainLoopEnded() {}
    virtual void LoadingThreadProc() {}
    virtual void BeforeDisplayCreated() {}
    virtual void OnInitStart() {}
    virtual void LoadGameConfig() {}
    virtual void OnModalDialogAdded() {}
    virtual void OnModalDialogRemoved() {}
    virtual void OnGotFocus() {}
    virtual void OnLostFocus() {}
    virtual void OnMenuKey() {}
    virtual void OnFirst3DTest() {}
    virtual bool ReservedQuery(int, int) { return false; }
    virtual void ReservedHookB(int, int) {}
    virtual void ReservedHookC(int, int) {}
    virtual void ReservedHookD(int) {}
    virtual double GetReservedValue() { return 0.0; }
    virtual bool OverrideWorkingDirectory(const std::string&) { return false; }
    // On the system's audio output; the silent interface when noSound is set or
    // the system has no audio output.
    virtual MusicInterface* CreateMusicInterface();
    virtual void* GetParticleTemplate(int) { return nullptr; }

    // Demo recording and playback: everything that reaches the program from
    // outside, as a bit stream of records keyed to the update count.
    // Passes a buffer through the demo: recorded while recording; during playback
    // its contents are replaced by the recorded bytes.
    void DemoSyncBuffer(Buffer& buffer);
    void DemoSyncBool(bool& value) override;
    void DemoSyncString(std::string& text) override;
    // A whole file through the archive layer, refused when it is not a regular file
    // of at most the kind's largest size; unless noSync, the outcome is recorded, or
    // replayed without opening the file.
    bool ReadBufferFromFile(const std::string& path, Buffer& buffer, Platform::FileKind kind,
                            bool noSync = false);
    // A file this run wrote, or moved into or out of its place, that it may read
    // again through ReadBufferFromFile: a replay reads it back from the disk, as it
    // wrote it, and a recording that read other bytes there is left (DemoDeparture).
    void NoteFileWritten(const std::string& path);
    // A point the program passes (a screen switch with the player's progress, say):
    // a recording keeps it as one of the demo's markers; a replay must pass the
    // recording's next one, with the same text at the same update.
    void DemoCheckpoint(const std::string& text);
    // The first way this replay left its recording, with its update: a file or
    // setting read back that is not what the replay wrote, a record asked for that
    // the recording did not make then or made and was not asked for, a checkpoint
    // passed otherwise. Empty while the replay follows its recording.
    std::string DemoDeparture() const { return demoFollow.Departure(); }
    // At a replay's end: the first of the recording's checkpoints it never came
    // to; empty when it came to all of them.
    std::string DemoUnpassedCheckpoint() const { return demoFollow.Unpassed(demoMarkers); }
    // The checkpoints this replay passed, compared with the recording's when it
    // has any (a recording made before checkpoints were kept has none).
    int DemoCheckpointsPassed() const { return demoFollow.CheckpointsPassed(); }
    // Replays the records due at the current update.
    void DemoPlaybackStep();
    // Reads the next record's header when needed; true when it is due now.
    bool DemoReadNextCommand();
    bool ReadDemoFile(std::string& error);
    // The demo file's layout from bytes already in memory.
    bool ParseDemoFile(const uint8_t* bytes, size_t length, std::string& error);
    void WriteDemoFile();
    // The demo file's bytes as WriteDemoFile stores them (of another record stream
    // in place of demoBuffer when given).
    std::vector<uint8_t> DemoFileBytes();
    std::vector<uint8_t> DemoFileBytes(const Buffer& stream);
    // Results of HTTP transfers pass through the demo: recorded while recording;
    // during playback the recorded result of this transfer, when its record is due
    // now (false, nothing consumed, otherwise).
    void DemoRecordTransferResult(int transferId, int result, const std::string& content);
    bool DemoTakeTransferResult(int transferId, int& result, std::string& content);
    // Marks the update of a crash in the recording.
    void DemoRecordCrash();
    // The last count bytes written to the stream hold private text (the clipboard);
    // a copy of the demo that leaves the machine has them blanked.
    void NoteDemoPrivateBytes(size_t count);
    // Writes the demo file with every private byte blanked to path; false when it
    // could not be written.
    bool WriteDemoFileWithoutPrivateText(const std::string& path);
    // Takes the display's refresh rate; while recording, writes the screen-mode record.
    virtual void UpdateRefreshRate();
    // The environment switches of recording and playback: KIT_DEMO_RECORD or
    // KIT_DEMO_PLAY name the demo file. Called by Init when neither is set yet.
    void TakeDemoSwitchFromEnvironment();
    // The playback keys: speed, fast forward, step, pause, sound, dialogs.
    void DemoPlaybackKey(int ch);
    void ShowDemoJumpDialog();
    void ShowDemoMarkerDialog();
    // The jump dialog's answer ("h:m:s" counted back from the end of the demo).
    void ApplyDemoJump(const std::string& text);
    // The time left in the demo as shown by the marker list.
    std::string DemoTimeText(int updates) const;
    bool DemoDialogOpen() const { return demoDialog != nullptr; }
    // Whether the stream has a record pending that holds the next update back.
    bool DemoHoldsUpdate();

    // The debug overlay in the top-right corner: frames per second (kind 0) or the
    // mouse position (kind 1), shown while showOverlay is set.
    void PrepareOverlay(uint32_t now);
    void DrawOverlay();

    // Where the main loop draws: the display's screen image, presented by Redraw.
    DDImage* GetScreenImage() const;
    // Draws the dirty widgets onto the screen image under the display's lock;
    // true when any was drawn.
    bool DrawScreenPass();

    // Fields.
    bool redrawSuppressed = false;
    int randomSeed = 0;
    std::string captionPrefix;
    std::string vendorFolder;
    std::string productName = "Product";
    std::wstring title = L"KitApp";
    std::string registryKey;
    std::string programFolder;
    // The data folder once it has been made (else empty), and where it is meant
    // to be in either case.
    std::string appDataFolder;
    std::string dataFolderPath;
    int noCatchUpTime = 0;
    int preferredX = -1;
    int preferredY = -1;
    int width = 640;
    int height = 480;
    int colorDepth = 16;
    double musicVolume = 0.85;
    double sfxVolume = 0.85;
    double savedMusicVolume = 0.0;
    double savedSfxVolume = 0.0;
    bool noSound = false;
    bool commandLineParsed = false;
    bool editAllowsHighChars = true;
    bool singleInstance = true;
    CriticalSectionObject appLock;
    uint8_t SaturationTable[512];
    WidgetManager* widgetManager = nullptr;
    std::thread::id primaryThreadId;
    bool windowHidden = false;
    std::atomic<bool> shutdown{false};
    bool exitLoops = false;
    bool windowed = false;
    bool windowedInEffect = true;
    bool forceFullScreen = false;
    bool forceWindowed = false;
    bool initialized = false;
    uint32_t timeLoaded = 0;
    bool screenSaverMode = false;
    bool allowMonitorPowerOff = true;
    std::list<Platform::WindowMessage> deferredMessages;
    Platform::WindowMessage currentMessage;
    bool popupActive = false;
    bool videoOnlyDraw = false;
    MusicInterface* musicInterface = nullptr;
    bool registryRead = false;
    std::string productVersion;
    bool urlPending = false;
    bool shutdownAfterUrl = false;
    std::string pendingUrl;
    uint32_t urlRequestTime = 0;
    uint32_t lastTimerTick = 0;
    uint32_t timerStreakStart = 0;
    int muteCount = 0;
    int autoMuteCount = 0;
    bool muteOnLostFocus = true;
    int updatesSinceDraw = 0;
    int frameTime = 10;
    bool drawing = false;
    bool lastDrawSkipped = false;
    bool updatedSinceDraw = true;
    double vsyncUpdateFraction = 0.0;
    double pendingUpdateTime = 0.0;
    uint32_t lastTimeCheck = 0;
    uint32_t lastInputTime = 0;
    int sleepCount = 0;
    // While the game is idle (no input for half a second, the frame standing still
    // or changing only now and then) the loop wakes this many milliseconds apart
    // instead of once per update, waiting on the window's events, and runs the
    // updates it owes back to back when it wakes: the same updates, later by at most
    // this long, and a change on the screen is drawn as late. Through a slow
    // animation's steady beat it rests until just before the next frame is due, up
    // to twice as long. 0: never rests.
    int idleRestTime = 100;
    // The loop's waits that were such rests.
    int restCount = 0;
    // A headless run that nothing looks at while it goes paints one frame in this
    // many updates; the frames between are settled as drawn (when anything is
    // marked dirty) without being painted, so the loop paces itself as it would.
    // 1: every frame is painted.
    int paintInterval = 1;
    int nextPaintUpdate = 0;
    std::atomic<int> drawCount{0};
    int updateCount = 0;
    // What the next step of the main loop does.
    enum class UpdateState {
        Messages,     // pump the window and handle one queued message
        UpdateOrDraw, // run an update when one is due, else draw or sleep
        AfterUpdate,  // the catch-up and partial updates that follow an update
        StepDone,     // the step is over; the next one begins with the messages
    };
    UpdateState updateState = UpdateState::Messages;
    int stepDepth = 0;
    double updateMultiplier = 1.0;
    bool paused = false;
    uint32_t lastDrawTime = 0;
    // When the look of a frame drawn changed, as near as the loop can tell: the
    // time the first update after which something was marked was due, or else the
    // frame's own time; and how much earlier than the change that may be. A widget
    // that marks itself at every update is marked at the first update after a
    // rest, and the change may have come at any update up to the frame; a mark
    // that came once the screen had been seen with nothing marked came with the
    // change (exact).
    struct SeenChange {
        uint32_t at = 0;
        uint32_t earlyBy = 0;
        bool exact = false; // seen as it came
    };
    // The last two frames' changes and the gap between the two before them, from
    // which the loop learns a slow animation's beat.
    SeenChange lastChange, previousChange;
    uint32_t previousChangeGap = 0;
    // Since the last frame, or the last look at a screen that had not changed:
    // whether the screen has been seen with nothing marked (after an update, or at
    // that look), whether an update has left something marked, and when the first
    // of those was due.
    bool cleanUpdateSeen = false;
    bool markSeen = false;
    uint32_t markSeenAt = 0;
    std::atomic<uint32_t> nextDrawTime{0};
    int cursorNumber = 0;
    struct SafeDeleteEntry {
        int depth;
        Widget* widget;
    };
    std::list<SafeDeleteEntry> safeDeleteList;
    bool mouseIn = false;
    bool mainLoopRunning = false;
    bool active = true;
    bool minimized = false;
    bool sizeMinimized = false;
    bool windowDisabled = false;
    bool hasFocus = true;
    int drawTime = 0;
    int screenBltTime = 0;
    bool startLoadingThread = true;
    std::atomic<bool> loadingThreadStarted{false};
    std::atomic<bool> loadingThreadCompleted{false};
    bool loaded = false;
    bool yieldToLoader = false;
    std::atomic<bool> shutdownRequested{false};
    bool customCursors = false;
    bool customCursorsAfterLoss = false;
    bool forceRedraw = false;
    bool lastRunEndedCleanly = true;
    std::atomic<int> loadingTasksTotal{0};
    std::atomic<int> loadingTasksDone{0};
    bool demoPlayback = false;
    bool demoRecording = false;
    std::string demoBaseName = "kitapp";
    std::string demoFileName = "kitapp.dmo";
    Buffer demoBuffer;
    int demoLength = 0;
    // The replayed mouse; the cursor thread reads it too.
    std::atomic<int> demoMouseX{0};
    std::atomic<int> demoMouseY{0};
    int demoNextUpdate = 0;
    bool demoNeedRecord = true;
    bool demoShortForm = false;
    int demoCommand = 0;
    int demoRecordCount = -1;
    int demoRecordPos = 0;
    bool demoLoadingDone = false;
    // Called at the end of every update: a tool's watch on the program (a replay's
    // checks, which a fast-forward's many updates in one step of the loop would
    // otherwise see only the last of); it must change nothing.
    std::function<void()> afterEachUpdate;
    // The demo's markers: the recording's checkpoints, in order.
    using DemoMarker = DemoFollow::Checkpoint;
    std::vector<DemoMarker> demoMarkers;
    // Bit positions and byte counts of the private texts in demoBuffer.
    struct DemoByteSpan {
        int bitPos;
        int bytes;
    };
    std::vector<DemoByteSpan> demoPrivateSpans;
    int fastForwardTo = 0;
    bool fastForwardToEnd = false;
    bool stepAndDraw = false;
    bool fastForwardMuted = false;
    bool userExitRequested = false;
    bool debugKeys = false;
    bool maximizeBox = false;
    bool ctrlDown = false;
    bool altDown = false;
    int refreshRate = 100;
    bool vsyncUpdates = false;
    bool vsyncBroken = false;
    int vsyncBrokenCount = 0;
    uint32_t vsyncCheckTime = 0;
    int vsyncCheckUpdates = 0;
    bool waitForVSync = false;
    bool softVSyncWindowed = true;
    bool want3D = false;
    // Video memory in megabytes the 3-D self-test requires and recommends.
    int minVideoMemory = 6;
    int recommendedVideoMemory = 14;
    Rect presentationRect;
    std::map<std::string, std::wstring> stringTable;
    bool fullSizeDisplay = true;
    bool scaleMouse = false;
    double scaleX = 1.0;
    double scaleY = 1.0;
    bool showOverlay = false;
    int overlayKind = 0;
    bool idleSuspended = false;
    bool displayLost = false;
    std::unique_ptr<DDInterface> display;
    ResourceManager* resourceManager = nullptr;
    std::map<int, Dialog*> dialogMap;
    std::list<Dialog*> dialogList;
    std::atomic<bool> cursorThreadPaused{false};
    bool allowPageFlip = true;
    bool switching3D = false;

    // Bound of the attempts to give the desktop back its own display mode after
    // focus loss in full screen.
    static constexpr int DesktopRestoreAttempts = 10;

protected:
    uint32_t Now() const { return clock ? clock->Milliseconds() : 0; }
    void Sleep(uint32_t ms) {
        if (clock)
            clock->Sleep(ms);
    }
    bool OnMainThread() const;
    // The key path of the settings, with a subkey taken from a value name that
    // contains '\'; false when there is no registry key.
    bool SettingsPath(const std::string& valueName, std::string& key, std::string& name) const;
    void UpdateFocusState();
    // The main window became active or inactive, live or replayed (active holds the
    // new state): the focus follows, a full-screen window is drawn again when it
    // comes back, and a pending web address counts as opened once the focus left.
    void ApplyActivation();
    // The main window was minimised or restored, live or replayed.
    void ApplyMinimized(bool nowMinimized);
    // Ctrl and Alt as a key record reports them, live or replayed.
    void NoteModifierKey(int key, bool down);
    // Follows the window into or out of the minimised state: mutes while minimised
    // (when asked to) and redraws everything on the way back.
    void SetMinimized(bool nowMinimized);
    void HandleTimerTick();
    void HandleMouseMessage(const Platform::WindowMessage& message);
    void HandleDeferredMessage(const Platform::WindowMessage& message);
    void QueueMessage(const Platform::WindowMessage& message);
    void VSyncCheck(uint32_t now);
    // The loop's step at the normal speed, in milliseconds: one update, or with
    // vsyncUpdates one refresh of the display.
    double StepPeriod() const;
    // True while the refresh paces the updates: with vsyncUpdates, the last frame
    // drawn, and the present waiting for the refresh (full screen, or a window
    // that waits for it), as long as that wait has been seen to hold.
    bool RefreshPacesUpdates() const;
    // How many milliseconds from time now the loop may rest (see idleRestTime):
    // 0 when it may not.
    uint32_t RestAllowed(uint32_t now) const;
    // Notes, after an update, whether it left something marked (see markSeen).
    void NoteMarks();
    // Notes the change that the frame drawn at the given time shows (see lastChange).
    void NoteChangeDrawn(uint32_t drawnAt);
    // Rests the given milliseconds or until the window has an event, where the
    // window can wait so; otherwise sleeps them.
    void Rest(uint32_t milliseconds);
    void IdleCheck(uint32_t now);
    // Generates the window timer's records at frameTime intervals.
    void PumpWindowTimer();
    bool RestoreDesktopMode();
    // Removes every dialog of the map from the widget manager and deletes it.
    void DeleteAllDialogs();
    // The mouse position as the window reported it last, for the cursor thread;
    // outside playback the software cursor goes there too.
    void NoteMousePosition(int x, int y);
    // Where the display draws the software cursor with the next frame; when it
    // moved, that frame is presented even if nothing else changed.
    void MoveDisplayCursor(int x, int y);
    // During playback: the system cursor tells whether the real mouse lies over
    // the window; applied again whenever that changes.
    void DemoWatchRealMouse();
    // A message box of the system (stderr before there is one), without the popup
    // bracket around it.
    int ShowBox(const std::wstring& text, const std::wstring& caption, int type);
    // What a fatal display failure says: the text, the result's name, a blank and
    // the display's error text.
    void FailDisplay(int result);
    // The window could not be made (why: the window system's reason): a line in the
    // log, the message, and the fatal exit code; nothing goes on without a window.
    void FailWindow(const std::string& why);

    std::unique_ptr<Platform::System> system;
    std::unique_ptr<Platform::Window> window;
    std::unique_ptr<Platform::SettingsStore> settingsStore;
    Platform::Clock* clock = nullptr;
    Platform::InstanceLock instanceLock;
    void TakeInstanceLock();
    // <data home>/<vendor>/<product>/ of the names as they are now (Init keeps
    // the one it makes in dataFolderPath).
    std::string UserDataFolderPath() const;
    std::thread loadingThread;
    CursorSet cursors;
    CursorThread cursorThread;
    std::unique_ptr<SharedImageStore> sharedImages;
    SpareMemory spareMemory;
    ScreenSaverErrorLog screenSaverLog;
    std::atomic<int> lastMouseX{0};
    std::atomic<int> lastMouseY{0};
    std::unique_ptr<MemoryImage> overlayImage;
    std::unique_ptr<Font> overlayFont;
    int overlayFrames = 0;
    int overlayFps = 0;
    uint32_t overlayMeasureTime = 0;
    std::string commandLine;
    uint32_t lastWindowTimer = 0;
    uint32_t lastIdleCheck = 0;
    uint32_t lastRecoveryAttempt = 0;
    Platform::WindowSettings windowSettings;
    uint32_t mainLoopStart = 0;

    // Demo internals.
    void DemoWriteDelta();
    void DemoWriteHeader(int command);
    bool DemoHasPending() const;
    void DemoWriteMouseHeader(bool button);
    void DemoRecordMessage(const Platform::WindowMessage& message);
    void DemoRecordMousePosition(int x, int y);
    void DemoRecordSimple(int command);
    // Reads the header of the next record when it is of the given kind and due now;
    // false (nothing consumed) otherwise.
    bool DemoTakeRecord(int command);
    // Reads a 32-bit length and as many bytes, bounded by what the stream holds; a
    // record cut short (`what`, DemoRecordText) ends the replay (DemoCutShort).
    bool DemoReadBytes(std::vector<uint8_t>& bytes, const std::string& what);
    // The record being read, for a departure's text: its kind and update, and what
    // the operation that takes it asked for.
    std::string DemoRecordText(const std::string& asked = {}) const;
    // Whether the stream holds that many more bits.
    bool DemoStreamHolds(int64_t bits) const;
    // The demo file does not hold what the replay needs next (`missing`: a record cut
    // short, or a read where the file holds no more records but its recording went
    // on): the replay ends there with the file, the update and what is missing told,
    // through Popup and Exit(ExitCodeFatal), before the program acts on anything of
    // it. Once the program shuts down or the user leaves, the stream only ends;
    // false then.
    bool DemoCutShort(const std::string& missing);
    // DemoCutShort of a record cut short: "it ends inside " + what.
    bool DemoEndsInside(const std::string& what);
    void DemoSkipRecord();
    // No record of the operation's kind due now: out of step while records are left (a departure); none
    // left before the recording's last update: the file is cut short (DemoCutShort).
    void DemoAskedUnrecorded(const std::string& what);
    // Whether records asked for are compared with the recording now: not once the
    // user asked to leave or the program shuts down (the recording keeps nothing then).
    bool DemoComparesRecords() const;
    // Keeps the replay's first departure from its recording, at this update.
    void DemoDepart(const std::string& why);
    bool DemoRegistryRead(const std::string& valueName, uint32_t& type, uint8_t* data, uint32_t& size);
    void DemoReplayRecord();
    void DemoEndStream();
    void DispatchKeyDown(int key);
    void DispatchMouseButton(uint32_t message, int x, int y, bool move);
    bool FastForwardBlock();
    // How many updates one step of the loop stands for: 1, or under refresh-rate
    // timing the update period over the refresh period.
    float UpdatesPerStep() const;
    // After an update: the whole updates that the refresh-rate timing owes (each
    // after the demo records due), then the partial update. countForDraw counts
    // the whole ones towards the updates since the last draw.
    void RunCatchUpUpdates(float updatesPerStep, bool countForDraw);
    void CompleteLoading();
    void OpenDemoDialog(DemoDialog* dialog);
    void CloseDemoDialog();
    bool DemoJumpSetting(std::string& key) const;
    friend class DemoDialog;
    Widget* demoDialog = nullptr;
    DemoFollow demoFollow;
    uint32_t lastFastForwardDraw = 0;
    bool demoMouseMoved = false;
    bool demoRealMouseInside = false;
};

// The application object of the process; null outside its lifetime.
extern AppBase* TheAppBase;
// The application object as the crash handler sees it: set once construction is
// complete, cleared as soon as destruction starts.
extern AppBase* TheCrashReportApp;

} // namespace Kit
