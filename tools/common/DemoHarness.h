#pragma once
#include "Framework/App/AppBase.h"
#include "Framework/Util/Fnv.h"
#include "Platform/System.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kit {
class Widget;
class WidgetManager;
} // namespace Kit

// Recording and replaying a program's demo headless: the program on the null
// platform (no window system, a clock that moves only when the loop sleeps,
// settings in memory, silent audio, its data and lock files in a scratch folder),
// driven by a script of window records at fixed update counts, and replayed twice
// against a reference checksum of the state it ends in.
namespace DemoHarness {

class RunCheck;

// One window record of a script. A message of 0 takes the mouse out of the window.
struct ScriptStep {
    int atUpdate;
    uint32_t message;
    uint32_t wParam;
    int x;
    int y;
};

// A line typed at an update: one character record each, then Enter (down at the
// next update, up at the one after).
struct TypedLine {
    int atUpdate;
    const wchar_t* text;
};

// A left click at (x, y): the mouse moves there, the button goes down the update
// after and up two updates later.
std::vector<ScriptStep> Click(int at, int x, int y);
// A key pressed at an update and let go at the next.
std::vector<ScriptStep> Key(int at, uint32_t key);
// The parts one after the other.
std::vector<ScriptStep> Join(const std::vector<std::vector<ScriptStep>>& parts);

// The script with the typed lines added, in update order.
std::vector<ScriptStep> WithTypedLines(std::vector<ScriptStep> script, const std::vector<TypedLine>& lines);

// How a headless run paints its frames. Nothing looks at the frames of a player's
// run judged by how it ends, nor at those of a replay judged by the state it ends
// in: such a run paints one frame in a second of the game's time, so that every
// screen it passes through is still drawn, at a small part of the cost; the loop
// takes the frames between as drawn without painting them (AppBase::paintInterval).
enum class Painting { EveryFrame, NowAndThen };

// Whether KIT_PAINT_EVERY_FRAME asks the replays to paint every frame, so that
// the check of frames drawn by their changed rectangles sees each one.
bool PaintingEveryFrame();

// A new folder of its own under the system's temporary folder, for a run's data,
// settings and lock files; the caller removes it.
std::string ScratchFolder();

// A program made by `makeApp` on the null platform.
class HeadlessRun {
public:
    HeadlessRun(std::unique_ptr<Kit::AppBase> app, const std::string& scratchFolder,
                Painting painting = Painting::EveryFrame);
    ~HeadlessRun();

    Kit::AppBase& App() { return *app; }
    Platform::NullWindow* Window() { return window; }
    Platform::NullSystem* System() { return system; }

    // Init and the loading thread, as Start does before its loop.
    void Begin();
    // One step of the main loop.
    void Step();
    // Hands a script record to the null window.
    void Post(const ScriptStep& step);

private:
    std::unique_ptr<Kit::AppBase> app;
    Platform::NullWindow* window = nullptr;
    Platform::NullSystem* system = nullptr;
};

// Decides a run's records as it goes, from what the program shows (a player):
// called before every update, it may add records for that update or later ones
// and returns false when the run is over.
using Player = std::function<bool(Kit::AppBase&, std::vector<ScriptStep>& records)>;

// The player that follows a script and nothing else.
Player Scripted(std::vector<ScriptStep> script);

// The input of a demo file (mouse, keys, text, the window's state) as a script at
// the updates it came at, and the demo's length in updates; what the program asked
// for (settings, files, the end of loading) is left for a run to ask again. False,
// with why, for a file that holds no demo.
bool InputScriptOf(const std::string& file, std::vector<ScriptStep>& script, int& updates,
                   std::string& error);

// Steps the program, handing it the player's records on their updates, until the
// player ends the run, the program shuts down, the update `untilUpdate` or, with
// a check, its first fault (printed with its update; false).
bool Play(HeadlessRun& run, const Player& player, int untilUpdate, RunCheck* check = nullptr);

// After a step: the check's fault, if any, printed with the update it came on;
// false then. True without a check or when the update did not move.
bool CheckedStep(Kit::AppBase& app, RunCheck* check, int updateBefore);
// Where a run ends: the check's fault at the end (RunCheck::AtEnd), if any,
// printed; false then.
bool CheckedEnd(Kit::AppBase& app, RunCheck* check);

// Whether a replay still follows its recording (AppBase::DemoDeparture): its
// departure, if any, printed; false then.
bool FollowsItsRecording(Kit::AppBase& app);
// At a replay's end: whether it followed its recording to the end and passed
// every checkpoint the recording passed; a program that passes checkpoints must
// have them in its recording (one recorded before they were kept is refused).
// What does not hold is printed; false then.
bool CameToEveryCheckpoint(Kit::AppBase& app);

// 64-bit FNV-1a over 64-bit values. While a StateLines records (on this thread),
// the values also go into it as text: a line per Note, the values after it.
class Fnv {
public:
    void Add(int64_t value);
    // Begins a line of the state's description (a widget, say).
    void Note(const std::string& what);
    uint64_t hash = Kit::kFnvOffsetBasis;
};

// The state a checksum covers, as text: what every Fnv on this thread adds while
// it lives, a line per Note. A replay that differs shows where.
class StateLines {
public:
    StateLines();
    ~StateLines();
    StateLines(const StateLines&) = delete;
    StateLines& operator=(const StateLines&) = delete;

    std::vector<std::string> lines;

private:
    StateLines* previous;
};

// The first line where two states differ, with its number, both sides one under
// the other; empty when they are the same.
std::string FirstDifference(const std::vector<std::string>& left, const std::string& leftName,
                            const std::vector<std::string>& right, const std::string& rightName);

// The widget tree's child counts, geometry, z-order and flags, depth first; `extra`
// may add what a widget of the program's own holds. The focus widget's place in
// that walk follows, then the modal layers, the mouse and the held buttons.
void AddWidgetTree(Fnv& fnv, const Kit::WidgetManager& root,
                   const std::function<void(Fnv&, const Kit::Widget&)>& extra = nullptr);

std::string Hex(uint64_t value);

// Checks of what must be true while a run plays, made anew for each run and
// asked after every update: a fault stops the run and fails it.
class RunCheck {
public:
    virtual ~RunCheck() = default;
    // Empty while everything holds; otherwise what does not.
    virtual std::string AfterUpdate(Kit::AppBase& app) = 0;
    // What must hold where a replay or a recorded player's run ends; empty when it
    // does.
    virtual std::string AtEnd(Kit::AppBase&) { return {}; }
};

// What a program's recorded runs need of it; `makeCheck`, when set, makes the
// checks every replay and every player's run of it passes.
struct Program {
    std::function<std::unique_ptr<Kit::AppBase>()> makeApp;
    std::function<uint64_t(Kit::AppBase&)> checksum;
    std::function<std::string(Kit::AppBase&)> describe;
    std::function<std::unique_ptr<RunCheck>()> makeCheck = nullptr;
    // A line a replay prints at its end besides the description (what the run
    // cost, say); none when null.
    std::function<std::string(Kit::AppBase&)> report = nullptr;
};

// One replay of the file on a fresh program; false when it did not come to an end
// or the program's check found a fault.
// With `state`, the state the checksum covers as text; with `description`, the
// program's description of where it ended.
bool ReplayOnce(const Program& program, const std::string& file, uint64_t& checksum,
                std::vector<std::string>* state = nullptr, std::string* description = nullptr);

// Runs the player on a fresh program headless up to an update, stepped as a
// recording steps; with `recordTo` the run is written there as a demo. `atEnd`
// sees the program at the end, before the demo is written. False when the
// program's check found a fault (the run stopped there). A recording with
// KIT_DEMO_RECORD_INPUT naming a demo file is driven by that demo's input instead
// of the player, for as many updates (InputScriptOf): a demo recorded before its
// checkpoints were kept is recorded again as it went.
bool RunPlayer(const Program& program, const Player& player, int untilUpdate, const std::string& recordTo,
               const std::function<void(Kit::AppBase&)>& atEnd, Painting painting = Painting::EveryFrame);

// Records the player's run, or the script, into `out` (at most maxUpdates
// updates). Exit code.
int Record(const Program& program, const Player& player, const std::string& out, int maxUpdates);
int Record(const Program& program, const std::vector<ScriptStep>& script, const std::string& out,
           int maxUpdates);
// Replays twice, each replay failing where it leaves its recording (a file or
// setting read back that is not what it wrote, a record out of step, a
// checkpoint passed otherwise or not at all: FollowsItsRecording,
// CameToEveryCheckpoint), and compares the checksum with the reference file, or writes it
// with KIT_DEMO_UPDATE_REFERENCE=1, and beside it the state it covers as text
// (<name>.state for <name>.checksum). Both replays run in this process, each a
// new game. When a checksum differs, the first line of the state where the two
// replays, or the replay and the reference, differ is printed, and where two
// differing replays ended. With `passes` 1 the file is replayed once (a second
// process replays it again). Exit code (1 also when the reference or its state
// cannot be written: the file's name is printed, and a file not written is left
// as it was).
int Replay(const Program& program, const std::string& file, const std::string& referencePath, int passes = 2);
// Runs the player, or the script, headless up to an update and writes the last
// frame to `path` as PNG. `report` says what the run ended in (by default the program's description).
// Exit code.
int WritePicture(const Program& program, const Player& player, int atUpdate, const std::string& path,
                 const std::function<void(Kit::AppBase&)>& report = nullptr);
int WritePicture(const Program& program, const std::vector<ScriptStep>& script, int atUpdate,
                 const std::string& path, const std::function<void(Kit::AppBase&)>& report = nullptr);

// Runs the player headless up to an update, stepped as a recording steps (nothing
// is written), and prints the program's description whenever the state's `key`
// changes and at the end, then what `atEnd` adds. Exit code.
int Trace(const Program& program, const Player& player, int untilUpdate,
          const std::function<std::string(Kit::AppBase&)>& key,
          const std::function<void(Kit::AppBase&)>& atEnd = nullptr);

// A part of the frame: x, y, width and height; a width of 0 takes the whole frame.
struct FrameArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Replays the file headless and writes the frames of the given updates (their
// `area`, the whole frame by default), each reduced `scaleDown` times, side by side
// into one PNG strip. Exit code.
int WriteReplayStrip(const Program& program, const std::string& file, const std::vector<int>& updates,
                     int scaleDown, const std::string& path, const FrameArea& area = {});

// Plays the file in a window of the real platform at the program's own pace (for
// pictures taken under Xvfb), calling `afterUpdate` after every update, until the
// recording's end; the game then goes on in the window until it is closed. Exit
// code.
int PlayInWindow(const Program& program, const std::string& file,
                 const std::function<void(Kit::AppBase&)>& afterUpdate);

} // namespace DemoHarness
