/*
 * Runs a Kit program against a null system with a clock moved by hand, either replaying a recorded
 * demo or playing scripted input, and reduces the state it ends in to a checksum. Input reaches
 * the program as ScriptStep records: a Player hands them to Play, which posts those that are due
 * to the HeadlessRun's window and then steps the loop. Replay goes through ReplayOnce up to twice
 * and compares the checksums with each other and with a reference file. While a StateLines object
 * lives, what goes into an Fnv is also kept as text on that thread, so that two differing states
 * can be compared line by line. PlayInWindow alone leaves the program its own system.
 */
#include "common/DemoHarness.h"

#include "Framework/App/Demo.h"
#include "Framework/Display/DDImage.h"
#include "Framework/Display/DDInterface.h"
#include "Framework/Resources/ResourceManager.h"
#include "Framework/Sound/BassMusicInterface.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Platform/CrashSafeIo.h"
#include "Platform/WindowMessages.h"
#include "common/PngWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

namespace DemoHarness {
namespace {

using namespace Platform;

// A replay that has not ended after this many loop steps is stuck.
constexpr long MaxReplaySteps = 5'000'000;

// The StateLines recording on this thread, if any.
thread_local StateLines* recording = nullptr;

// A widget that only watches the program (a trace) is no part of its state.
void AddTree(Fnv& fnv, const Kit::WidgetContainer& container, const Kit::Widget* focus, int& index,
             int& focusIndex, const std::function<void(Fnv&, const Kit::Widget&)>& extra) {
    // The number of counted children goes in ahead of them, so that the same widgets nested
    // differently do not give the same sequence of values. Watchers are left out here as well as
    // in the loop below, or running with a trace would change the checksum.
    fnv.Add(std::count_if(container.children.begin(), container.children.end(),
                          [](const Kit::Widget* widget) { return !widget->onlyWatches; }));
    for (const Kit::Widget* widget : container.children) {
        if (widget->onlyWatches)
            continue;
        // Numbers the widgets depth first from 1, a parent before its children. The counter is
        // shared through the recursion by reference, so a number belongs to one widget of the
        // whole tree.
        ++index;
        fnv.Note("widget " + std::to_string(index) + " (" + std::to_string(widget->children.size()) +
                 " children): x y width height z, visible disabled focus down over");
        // The focus is remembered by its number: a pointer's value differs from run to run and
        // could not go into a checksum.
        if (widget == focus)
            focusIndex = index;
        for (int value : {widget->x, widget->y, widget->width, widget->height, widget->zOrder})
            fnv.Add(value);
        for (bool flag :
             {widget->visible, widget->disabled, widget->hasFocus, widget->isDown, widget->isOver})
            fnv.Add(flag ? 1 : 0);
        // The caller's values for a widget follow its own and come before its children's. Moving
        // this call behind the recursion would change the checksum of a tree with nested widgets.
        if (extra)
            extra(fnv, *widget);
        // The same index and focusIndex go down by reference, so the numbering goes on after a
        // subtree where the subtree left off.
        AddTree(fnv, *widget, focus, index, focusIndex, extra);
    }
}

} // namespace

// Returns true only if the recording was followed to its end, its checkpoints were passed and the
// checks found nothing. The checksum, the state and the description are filled in for a failed
// replay too, so they show where it stopped.
bool ReplayOnce(const Program& program, const std::string& file, uint64_t& checksum,
                std::vector<std::string>* state, std::string* description) {
    std::string scratch = ScratchFolder();
    bool ended = false;
    {
        // The inner block bounds the run's life: the program is destroyed at its end, before the
        // scratch folder it works in is removed.
        HeadlessRun run(program.makeApp(), scratch, Painting::NowAndThen);
        Kit::AppBase& app = run.App();
        app.demoPlayback = true;
        // Made absolute so that the name still holds should the working directory change before
        // the program opens the file.
        app.demoFileName = std::filesystem::absolute(file).string();
        run.Begin();
        // KIT_DEMO_FAST_FORWARD=1: the demo's fast-forward to its end (updates back
        // to back, a frame drawn when a record is due).
        if (const char* fast = std::getenv("KIT_DEMO_FAST_FORWARD"); fast && std::string(fast) == "1")
            app.fastForwardTo = app.demoLength;
        // Made only after Begin, so that a check can look at a program that has been through Init.
        const std::unique_ptr<RunCheck> check = program.makeCheck ? program.makeCheck() : nullptr;
        // The checks see every update, also the many a fast-forward runs in one step.
        std::string fault;
        if (check)
            app.afterEachUpdate = [&app, &check, &fault] {
                // Only the first fault is kept. A fast-forward may run many more updates before
                // Step returns, and what they would report could be a mere consequence of the
                // first.
                if (fault.empty())
                    if (const std::string found = check->AfterUpdate(app); !found.empty())
                        fault = "update " + std::to_string(app.updateCount) + ": " + found;
            };
        bool held = true;
        // Three ways out: the end is reached, the replay departs from its recording or a check
        // finds a fault, or the step limit runs out. Only the first sets ended.
        for (long steps = 0; steps < MaxReplaySteps && held; ++steps) {
            // The stream being at its end is not enough: the program must also be asking for a
            // record, and the updates must have reached the demo's length. A demo whose last input
            // is at update 900 of 1000 thus runs on for the 100 updates without input.
            const bool streamOver = app.demoBuffer.AtEnd() && app.demoNeedRecord;
            if (app.shutdown || (streamOver && app.updateCount >= app.demoLength)) {
                ended = true;
                break;
            }
            run.Step();
            // Asked after each step, so the replay stops at the first departure instead of running
            // on with input that no longer fits the screen.
            held = FollowsItsRecording(app) && fault.empty();
        }
        // The callback refers to check and fault, which are locals declared after run and so are
        // destroyed before the program. Taking it out here keeps it from outliving them.
        app.afterEachUpdate = nullptr;
        if (!fault.empty())
            std::fprintf(stderr, "%s\n", fault.c_str());
        // The checkpoints come first: a replay that missed one is not put to the end check, whose
        // complaint would only follow from that.
        if (ended)
            ended = CameToEveryCheckpoint(app) && CheckedEnd(app, check.get());
        {
            // Lives just around the checksum, so that the lines hold the values of this one
            // calculation. They are moved out before the block closes; without a state to fill
            // they are dropped.
            StateLines lines;
            checksum = program.checksum(app);
            if (state)
                *state = std::move(lines.lines);
        }
        const std::string described = program.describe(app);
        std::printf("%s\n", described.c_str());
        if (description)
            *description = described;
        std::printf("replayed %d of %d updates, %d records\n", app.updateCount, app.demoLength,
                    app.demoRecordCount + 1);
        // The cast gives null when the program runs with some other music interface, and the
        // counts are then left out.
        if (auto* music = dynamic_cast<Kit::BassMusicInterface*>(app.musicInterface)) {
            // What the sounds played cost: a sound is decoded as its list loads,
            // behind the loading fade, and kept, so that no play reads or decodes.
            const Kit::BassMusicInterface::KeptSoundCounts sounds = music->GetKeptSoundCounts();
            // The count at a play is the difference of two counters: 40 files decoded, 38 of them
            // as their lists loaded, leaves 2 at a play.
            std::printf("sounds: %d files read and decoded (%d as their lists loaded, %d at a play), %d of "
                        "them decoded again, %d plays from memory\n",
                        sounds.decoded, sounds.preloaded, sounds.decoded - sounds.preloaded,
                        sounds.decodedAgain, sounds.fromMemory);
        }
        if (program.report)
            std::printf("%s\n", program.report(app).c_str());
    }
    std::filesystem::remove_all(scratch);
    if (!ended)
        std::fprintf(stderr, "the replay did not come to its recording's end\n");
    return ended;
}

// An empty departure means the replay still agrees with its recording. Otherwise the place is
// printed, so a caller needs to add no message about it.
bool FollowsItsRecording(Kit::AppBase& app) {
    const std::string departure = app.DemoDeparture();
    if (departure.empty())
        return true;
    std::fprintf(stderr, "the replay left its recording at %s\n", departure.c_str());
    return false;
}

// Meant for the end of a replay: a checkpoint still ahead would count as unpassed if this were
// asked midway.
bool CameToEveryCheckpoint(Kit::AppBase& app) {
    if (!FollowsItsRecording(app))
        return false;
    // Without markers there is nothing to compare the passed checkpoints with, so such a recording
    // is refused rather than taken as matching. A replay that passed none goes on to the test
    // below.
    if (app.DemoCheckpointsPassed() > 0 && app.demoMarkers.empty()) {
        std::fprintf(stderr,
                     "the replay passed %d checkpoints (screen switches) and its recording holds none: "
                     "it was recorded before they were kept; record it again\n",
                     app.DemoCheckpointsPassed());
        return false;
    }
    const std::string unpassed = app.DemoUnpassedCheckpoint();
    if (unpassed.empty())
        return true;
    std::fprintf(stderr, "the replay left its recording: %s\n", unpassed.c_str());
    return false;
}

// A program without checks hands in null here, which counts as nothing found.
bool CheckedEnd(Kit::AppBase& app, RunCheck* check) {
    const std::string fault = check ? check->AtEnd(app) : std::string();
    if (fault.empty())
        return true;
    std::fprintf(stderr, "at the end, update %d: %s\n", app.updateCount, fault.c_str());
    return false;
}

// For loops that step the program themselves. A step need not bring an update, and looking at the
// same update twice could mislead a check that compares one update with the one before; the count
// taken before the step tells the two cases apart. After a step of several updates the check sees
// the last one.
bool CheckedStep(Kit::AppBase& app, RunCheck* check, int updateBefore) {
    if (!check || app.updateCount == updateBefore)
        return true;
    const std::string fault = check->AfterUpdate(app);
    if (fault.empty())
        return true;
    std::fprintf(stderr, "update %d: %s\n", app.updateCount, fault.c_str());
    return false;
}

// The move comes an update ahead of the press, so that the program knows where the mouse is when
// the button goes down. Click(100, 40, 50) moves at update 100, presses at 101 and releases at
// 103.
std::vector<ScriptStep> Click(int at, int x, int y) {
    return {{at, WM_MOUSEMOVE, 0, x, y}, {at + 1, WM_LBUTTONDOWN, 0, x, y}, {at + 3, WM_LBUTTONUP, 0, x, y}};
}

std::vector<ScriptStep> Key(int at, uint32_t key) {
    return {{at, WM_KEYDOWN, key, 0, 0}, {at + 1, WM_KEYUP, key, 0, 0}};
}

// The parts are put one after another as they are, without sorting, so they may overlap in time:
// Play sorts by update before it posts. Steps of the same update keep the order of the parts.
std::vector<ScriptStep> Join(const std::vector<std::vector<ScriptStep>>& parts) {
    std::vector<ScriptStep> script;
    for (const auto& part : parts)
        script.insert(script.end(), part.begin(), part.end());
    return script;
}

// The characters of a line all fall on its update, and Return follows one update later, when the
// text is in. "ok" at update 50 gives both characters at 50, Return down at 51 and up at 52.
std::vector<ScriptStep> WithTypedLines(std::vector<ScriptStep> script, const std::vector<TypedLine>& lines) {
    for (const TypedLine& line : lines) {
        for (const wchar_t* c = line.text; *c; ++c)
            script.push_back({line.atUpdate, WM_CHAR, static_cast<uint32_t>(*c), 0, 0});
        script.push_back({line.atUpdate + 1, WM_KEYDOWN, VK_RETURN, 0, 0});
        script.push_back({line.atUpdate + 2, WM_KEYUP, VK_RETURN, 0, 0});
    }
    // The sort has to be stable: characters of one line share an update, and their order is kept
    // by nothing else.
    std::stable_sort(script.begin(), script.end(),
                     [](const ScriptStep& a, const ScriptStep& b) { return a.atUpdate < b.atUpdate; });
    return script;
}

// mkdtemp makes the folder and writes its name over the six X in place, so pattern holds the real
// path afterwards. The folder belongs to the caller, who removes it. Without a folder nothing here
// can run, so failing ends the process with code 2.
std::string ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kit_demorecord_XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(2);
    }
    return pattern;
}

// Unset, empty and "0" mean no; other text means yes, "no" and "false" included.
bool SetInEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value && std::string(value) != "0";
}

bool PaintingEveryFrame() {
    return SetInEnvironment("KIT_PAINT_EVERY_FRAME");
}

HeadlessRun::HeadlessRun(std::unique_ptr<Kit::AppBase> program, const std::string& scratchFolder,
                         Painting painting)
    : app(std::move(program)) {
    // The data folder and the instance lock of the run stay in the scratch folder.
    setenv("XDG_DATA_HOME", (scratchFolder + "/data").c_str(), 1);
    // These variables belong to the whole process and stay set after the run. The next HeadlessRun
    // overwrites them with its own folder, so two runs in one process must not overlap.
    setenv("XDG_RUNTIME_DIR", scratchFolder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (scratchFolder + "/config").c_str(), 1);
    auto nullSystem = std::make_unique<Platform::NullSystem>(
        std::make_shared<Platform::ManualClock>(100000), std::make_shared<Platform::MemorySettingsStore>());
    // The program takes over ownership in the next line; the plain pointer is kept so that Begin
    // can fetch the window from the system after Init.
    system = nullSystem.get();
    app->UseSystem(std::move(nullSystem));
    app->singleInstance = false;
    // Updates on the plain 10 ms grid: at the null window's 60 Hz the loop would
    // wait fractions of a millisecond, which a clock that moves only when the
    // loop sleeps never lets pass.
    app->vsyncUpdates = false;
    // KIT_PAINT_EVERY_FRAME: every frame is painted, each checked by Replay.
    if (PaintingEveryFrame())
        return;
    // With a frameTime of 10 the interval is 1000 / 10 = 100. The inner max keeps a frameTime of 0
    // from dividing by zero, and the outer one keeps the interval at 1 or more when frameTime is
    // above 1000.
    if (painting == Painting::NowAndThen)
        app->paintInterval = std::max(1000 / std::max(app->frameTime, 1), 1);
}

HeadlessRun::~HeadlessRun() = default;

// Call it once, after the program's demo fields are set and before the first Step.
void HeadlessRun::Begin() {
    app->Init();
    // Fetched only now because Init is what makes the window. Until then, and when none was made,
    // window is null and Post drops its messages.
    window = system->lastWindow;
    // Init may already have ended the program; no loading thread is started then and the main loop
    // is not marked as running.
    if (app->shutdown)
        return;
    if (app->startLoadingThread)
        app->StartLoadingThread();
    app->mainLoopRunning = true;
}

// One pass of the loop may bring no update, one or several. The flag is not handed on: callers
// compare updateCount before and after.
void HeadlessRun::Step() {
    bool updated = false;
    app->UpdateAppStep(&updated);
}

void HeadlessRun::Post(const ScriptStep& step) {
    if (!window)
        return;
    // Message 0 stands for the mouse leaving the window. It is no real window message, so it only
    // changes the window's state and nothing is posted.
    if (step.message == 0) {
        window->mouseInside = false; // the timer's watch notices the leave
        return;
    }
    WindowMessage message;
    message.message = step.message;
    message.wParam = step.wParam;
    // The mouse messages lie together in this range, from the move over the buttons to the wheel.
    // Their position goes into the message and also into the window's own fields, so that a
    // program asking the window finds the same place the message names. Keys and characters leave
    // the mouse as it is.
    if (step.message >= WM_MOUSEMOVE && step.message <= WM_MOUSEWHEEL) {
        message.lParam = MakePointParam(step.x, step.y);
        window->mouseX = step.x;
        window->mouseY = step.y;
        window->mouseInside = true;
    }
    window->Post(message);
}

Player Scripted(std::vector<ScriptStep> script) {
    // Player is a copyable function object, so the script sits behind a shared pointer: copies of
    // this player share one list, and it is handed out once among them all.
    auto pending = std::make_shared<std::vector<ScriptStep>>(std::move(script));
    return [pending](Kit::AppBase&, std::vector<ScriptStep>& records) {
        // The first call hands over the whole script, whatever the update; Play holds back what is
        // not yet due. Later calls add nothing and still return true, so the run goes on to its
        // last update after the script is used up.
        records.insert(records.end(), pending->begin(), pending->end());
        pending->clear();
        return true;
    };
}

// Returns false only when a check finds a fault. The program shutting down, the last update being
// reached and the player returning false are all ordinary ends.
bool Play(HeadlessRun& run, const Player& player, int untilUpdate, RunCheck* check) {
    Kit::AppBase& app = run.App();
    std::vector<ScriptStep> records;
    while (!app.shutdown && app.updateCount < untilUpdate) {
        if (!player(app, records))
            break;
        // Sorted on each pass because the player may have added records in any order behind those
        // still waiting. The stable sort leaves records of one update in the order they were
        // given.
        std::stable_sort(records.begin(), records.end(),
                         [](const ScriptStep& a, const ScriptStep& b) { return a.atUpdate < b.atUpdate; });
        auto due = records.begin();
        // At update 100 the records for 100 and earlier are posted, while one for 101 waits. A
        // record added too late is thus posted at the next chance and not lost.
        while (due != records.end() && due->atUpdate <= app.updateCount)
            run.Post(*due++);
        // Cut off before the player is called again, or the posted records would be posted a
        // second time.
        records.erase(records.begin(), due);
        const int before = app.updateCount;
        run.Step();
        if (!CheckedStep(app, check, before))
            return false;
    }
    return true;
}

namespace {

// A window record of a demo stream (Demo.h) as the script step that makes it again;
// false for the records of outcomes and those that need no step (the mouse's
// entry follows its first message). `x` and `y` follow the mouse.
bool InputStep(Kit::Buffer& stream, bool mouse, int command, int at, int& x, int& y, ScriptStep& step) {
    // The step starts with message 0 at the current position. A button record fills in just its
    // message and takes the position from here, and a leave needs nothing more.
    step = {at, 0, 0, x, y};
    if (mouse) {
        if (command == Kit::Demo::MouseMove) {
            // Moves are stored as signed differences, so a missed one would shift the later
            // positions. From 100, 50 the differences -3 and 2 lead to 97, 52.
            x += stream.ReadBits(Kit::Demo::RelativeBits, true);
            y += stream.ReadBits(Kit::Demo::RelativeBits, true);
            step = {at, WM_MOUSEMOVE, 0, x, y};
            return true;
        }
        const bool down = stream.ReadBits(1, false) != 0;
        // Keyed by the signed click count: positive for the left button, negative for the right, 2
        // and -2 for double clicks, 3 for the middle one. A double click is released by the same
        // message as a single one.
        static const std::map<int, std::pair<uint32_t, uint32_t>> buttons = {
            {1, {WM_LBUTTONDOWN, WM_LBUTTONUP}},  {2, {WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
            {-1, {WM_RBUTTONDOWN, WM_RBUTTONUP}}, {-2, {WM_RBUTTONDBLCLK, WM_RBUTTONUP}},
            {3, {WM_MBUTTONDOWN, WM_MBUTTONUP}},
        };
        const auto button = buttons.find(stream.ReadBits(3, true));
        // The bits of an unlisted count are already read, so leaving the record out does not put
        // the stream out of step.
        if (button == buttons.end())
            return false;
        step.message = down ? button->second.first : button->second.second;
        return true;
    }
    switch (command) {
    case Kit::Demo::AbsoluteMouse:
        // Sets the position anew, and the relative moves that follow count from here.
        x = stream.ReadBits(Kit::Demo::AbsoluteBits, true);
        y = stream.ReadBits(Kit::Demo::AbsoluteBits, true);
        step = {at, WM_MOUSEMOVE, 0, x, y};
        return true;
    case Kit::Demo::Activation:
        step.message = WM_ACTIVATEAPP;
        step.wParam = static_cast<uint32_t>(stream.ReadBits(1, false));
        return true;
    case Kit::Demo::Size:
        step.message = WM_SIZE;
        step.wParam = stream.ReadByte() != 0 ? SIZE_MINIMIZED : 0;
        return true;
    case Kit::Demo::KeyDown:
    case Kit::Demo::KeyUp:
        step.message = command == Kit::Demo::KeyDown ? WM_KEYDOWN : WM_KEYUP;
        step.wParam = static_cast<uint32_t>(stream.ReadBits(8, false));
        return true;
    case Kit::Demo::Char:
        step.message = WM_CHAR;
        // The inner read comes first and takes the width flag: 1 for a character of 16 bits, 0 for
        // one of 8.
        step.wParam = static_cast<uint32_t>(stream.ReadBits(stream.ReadBits(1, false) != 0 ? 16 : 8, false));
        return true;
    case Kit::Demo::Close:
        step.message = WM_CLOSE;
        return true;
    case Kit::Demo::MouseLeave:
        return true; // message 0: the mouse leaves the window
    case Kit::Demo::Wheel:
        step.message = WM_MOUSEWHEEL;
        // The wheel message carries its signed distance in the upper half of wParam. One notch
        // back is -1 * 120 = -120, which is 0xFF88 in 16 bits and 0xFF880000 once shifted.
        step.wParam = static_cast<uint32_t>(static_cast<uint16_t>(stream.ReadBits(8, true) * WHEEL_DELTA))
                      << 16;
        return true;
    case Kit::Demo::ScreenMode:
        // The payload is read although it makes no step: records have no length of their own, and
        // the next one is found only where this one ends.
        stream.ReadBits(16, false);
        return false;
    default: // the mouse's entry, the end of loading, a filler
        return false;
    }
}

// Passes over the payload of a record that an operation read (Demo::IsCallerRecord).
bool SkipOutcome(Kit::Buffer& stream, int command) {
    // A length of 32 bits followed by that many bytes. The length is taken as unsigned and
    // multiplied in 64 bits, and the skip is held to INT32_MAX / 2, so that a damaged length such
    // as 0xFFFFFFFF cannot turn into a negative skip.
    auto bytes = [&stream] {
        const int64_t length = static_cast<uint32_t>(stream.ReadInt32());
        stream.SeekReadBitPos(stream.GetReadBitPos() +
                              static_cast<int>(std::min<int64_t>(length * 8, INT32_MAX / 2)));
    };
    switch (command) {
    // A flag says whether the read had succeeded; only then do a number and the bytes of the value
    // follow.
    case Kit::Demo::RegistryRead:
        if (stream.ReadBits(1, false) != 0) {
            stream.ReadInt32();
            bytes();
        }
        return true;
    case Kit::Demo::RegistryWrite:
        stream.ReadBits(1, false);
        return true;
    case Kit::Demo::FileRead:
        if (stream.ReadBits(1, false) != 0)
            bytes();
        return true;
    case Kit::Demo::Data:
        bytes();
        return true;
    case Kit::Demo::TransferResult:
        stream.ReadInt32();
        stream.ReadByte();
        stream.ReadString();
        return true;
    default:
        // Nothing has been read for another command, so InputStep can still take its payload from
        // the right place.
        return false;
    }
}

} // namespace

// Walks the demo's records and keeps only what came in through the window. On failure error is
// set, and script and updates may be partly filled, so a caller must not use them.
bool InputScriptOf(const std::string& file, std::vector<ScriptStep>& script, int& updates,
                   std::string& error) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Kit::Buffer stream;
    stream.SetData(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
    // The size is tested first, so that a file too short for the header is refused before the
    // magic number is read from it.
    if (bytes.size() < 18 || static_cast<uint32_t>(stream.ReadInt32()) != Kit::Demo::FileMagic) {
        error = file + " holds no demo";
        return false;
    }
    const int version = stream.ReadInt32();
    stream.ReadInt32(); // the seed, which the recording draws again
    stream.ReadString();
    if (version > 1) {
        const int markers = stream.ReadInt32();
        // The number read is used as a length in bytes: 40 moves the position on by 320 bits.
        stream.SeekReadBitPos(stream.GetReadBitPos() + 8 * markers);
    }
    updates = stream.ReadInt32();
    script.clear();
    int at = 0;
    int x = 0;
    int y = 0;
    auto left = [&stream] { return static_cast<int64_t>(stream.GetDataBitSize()) - stream.GetReadBitPos(); };
    while (left() >= Kit::Demo::DeltaBits + 1) {
        // A record holds the updates passed since the record before it. The sum is therefore taken
        // before it is known whether the record gives a step; leaving out the delta of a skipped
        // one would bring the later steps too early.
        at += stream.ReadBits(Kit::Demo::DeltaBits, false);
        const bool mouse = stream.ReadBits(1, false) != 0;
        // What is left may be enough for a delta and the mouse bit and still too little for a
        // command.
        if (left() < (mouse ? 1 : Kit::Demo::CommandBits))
            break; // the padding of the last byte
        const int command = stream.ReadBits(mouse ? 1 : Kit::Demo::CommandBits, false);
        if (!mouse && SkipOutcome(stream, command))
            continue;
        ScriptStep step;
        if (InputStep(stream, mouse, command, at, x, y, step))
            script.push_back(step);
    }
    // A record cut short shows only afterwards, by a read position behind the end of the data.
    if (left() < 0) {
        error = file + " ends inside a record";
        return false;
    }
    return true;
}

void Fnv::Add(int64_t value) {
    // The value goes in as eight bytes, the lowest first, so the hash does not depend on the
    // machine's byte order. 258 gives the bytes 2 and 1 and then six zeros; the unsigned cast
    // gives a negative value its two's complement bytes.
    for (int i = 0; i < 8; ++i)
        hash = Kit::FnvStep(hash, static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
    if (recording) {
        if (recording->lines.empty())
            recording->lines.emplace_back("values:");
        // Values gather on the line that the last Note began; those ahead of the first Note go on
        // a line named "values:".
        recording->lines.back() += " " + std::to_string(value);
    }
}

void Fnv::Note(const std::string& what) {
    // The text does not enter the hash: rewording a note changes the kept state lines but leaves
    // the checksum as it was.
    if (recording)
        recording->lines.push_back(what + ":");
}

// Recordings nest: the newest one takes the values, and the one before it resumes when this one is
// destroyed. They have to end in the reverse of the order they began in, on the thread that made
// them.
StateLines::StateLines() : previous(recording) {
    recording = this;
}

StateLines::~StateLines() {
    recording = previous;
}

// Empty when the two are equal. Runs to the length of the longer side, so that a state which
// merely stops early differs too, against "(no line)".
std::string FirstDifference(const std::vector<std::string>& left, const std::string& leftName,
                            const std::vector<std::string>& right, const std::string& rightName) {
    const size_t count = std::max(left.size(), right.size());
    const size_t width = std::max(leftName.size(), rightName.size());
    for (size_t i = 0; i < count; ++i) {
        const std::string a = i < left.size() ? left[i] : "(no line)";
        const std::string b = i < right.size() ? right[i] : "(no line)";
        // The shorter name is padded so that the two lines stand under each other: "replay" gets
        // three spaces beside "reference". The line number counts from 1.
        if (a != b)
            return "first difference, line " + std::to_string(i + 1) + " of the state:\n  " + leftName +
                   std::string(width - leftName.size(), ' ') + "  " + a + "\n  " + rightName +
                   std::string(width - rightName.size(), ' ') + "  " + b + "\n";
    }
    return {};
}

void AddWidgetTree(Fnv& fnv, const Kit::WidgetManager& root,
                   const std::function<void(Fnv&, const Kit::Widget&)>& extra) {
    int index = 0;
    // Stays -1 when nothing has the focus or when the widget that has it is not counted in the
    // tree.
    int focusIndex = -1;
    AddTree(fnv, root, root.focusWidget, index, focusIndex, extra);
    fnv.Note("focus widget, modal layers, mouse x y buttons in");
    fnv.Add(focusIndex);
    fnv.Add(static_cast<int64_t>(root.modalStack.size()));
    for (int value : {root.lastMouseX, root.lastMouseY, root.downButtons, root.mouseIn ? 1 : 0})
        fnv.Add(value);
    // Heads the values that the caller adds after this call; without it they would run on in the
    // line of the mouse.
    fnv.Note("the program's own");
}

std::string Hex(uint64_t value) {
    // Sixteen digits and the closing zero. Leading zeros are kept, so 255 gives 00000000000000ff,
    // and equal values have equal text.
    char text[17];
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(value));
    return text;
}

int Record(const Program& program, const std::vector<ScriptStep>& script, const std::string& out,
           int maxUpdates) {
    return Record(program, Scripted(script), out, maxUpdates);
}

bool RunPlayer(const Program& program, const Player& player, int untilUpdate, const std::string& recordTo,
               const std::function<void(Kit::AppBase&)>& atEnd, Painting painting) {
    // KIT_DEMO_RECORD_INPUT: the recording follows an earlier demo's input.
    Player driver = player;
    // Applies only to a run that writes a recording. The given player is then replaced, and
    // untilUpdate takes the length of the earlier demo in place of the caller's.
    if (const char* input = std::getenv("KIT_DEMO_RECORD_INPUT"); input && *input && !recordTo.empty()) {
        std::vector<ScriptStep> script;
        std::string error;
        if (!InputScriptOf(input, script, untilUpdate, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
        std::printf("recording the input of %s: %zu window records, %d updates\n", input, script.size(),
                    untilUpdate);
        driver = Scripted(std::move(script));
    }
    std::string scratch = ScratchFolder();
    bool held = true;
    {
        // A recording paints every frame, as the program does while a person records.
        HeadlessRun run(program.makeApp(), scratch, recordTo.empty() ? painting : Painting::EveryFrame);
        Kit::AppBase& app = run.App();
        // Stepped as a recording steps also when nothing is written, so that every
        // screen switch lands on the update it lands on in the recording.
        app.demoRecording = true;
        // Must be set before Begin, whose Init already sees the demo fields.
        if (!recordTo.empty())
            app.demoFileName = std::filesystem::absolute(recordTo).string();
        run.Begin();
        const std::unique_ptr<RunCheck> check = program.makeCheck ? program.makeCheck() : nullptr;
        // A fault during play skips the check at the end, so one run reports one fault.
        held = Play(run, driver, untilUpdate, check.get()) && CheckedEnd(app, check.get());
        // Called after a fault too, and while the program still lives: this is where callers take
        // the checksum, a description or the screen.
        if (atEnd)
            atEnd(app);
        if (!recordTo.empty()) {
            // Written even when a check failed, so that the faulty run can be replayed. It has to
            // come before demoRecording is cleared and the program is destroyed.
            app.WriteDemoFile();
            std::printf("recorded %d updates, %d records into %s\n", app.updateCount, app.demoRecordCount + 1,
                        recordTo.c_str());
        }
        app.demoRecording = false;
    }
    std::filesystem::remove_all(scratch);
    return held;
}

int Record(const Program& program, const Player& player, const std::string& out, int maxUpdates) {
    uint64_t checksum = 0;
    // The checksum is taken inside the callback because the program is gone when RunPlayer
    // returns. It is printed as the live run's value, to be set beside that of a replay.
    const bool held = RunPlayer(program, player, maxUpdates, out, [&](Kit::AppBase& app) {
        checksum = program.checksum(app);
        std::printf("%s\n", program.describe(app).c_str());
    });
    std::printf("live run %s\n", Hex(checksum).c_str());
    return held ? 0 : 1;
}

namespace {

// The state as text beside the reference checksum: "x.checksum" keeps it in "x.state".
std::string StatePath(const std::string& referencePath) {
    const std::string suffix = ".checksum";
    // "day.checksum" gives "day.state", while "day.ref" has no such ending and gives
    // "day.ref.state". The size test keeps the subtraction from wrapping round for short names.
    const bool named =
        referencePath.size() > suffix.size() &&
        referencePath.compare(referencePath.size() - suffix.size(), suffix.size(), suffix) == 0;
    return (named ? referencePath.substr(0, referencePath.size() - suffix.size()) : referencePath) + ".state";
}

// Replaces the file whole (Platform::ReplaceFileSafe), readable by all as the
// recorded demo beside it: a failed write leaves the old file as it was and is
// told, with the file's name. False then.
bool WriteWhole(const std::string& path, const std::string& text) {
    Platform::FileReplacement replacement;
    // The replacement holds plain pointers into path and text, which must live until the call is
    // done.
    replacement.path = path.c_str();
    replacement.bytes = text.data();
    replacement.length = text.size();
    replacement.permissions = 0644;
    if (Platform::ReplaceFileSafe(replacement))
        return true;
    std::fprintf(stderr, "%s could not be written: %s\n", path.c_str(), std::strerror(errno));
    return false;
}

// A file that cannot be opened gives no lines, the same as an empty one; CompareWithReference
// takes both as having no state to show.
std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Compares the two replays' checksums with each other and with the reference
// file, or writes it (and the state beside it) with KIT_DEMO_UPDATE_REFERENCE=1,
// each file whole or not at all.
// A difference prints where the states differ. Exit code.
int CompareWithReference(const std::string (&checksums)[2], const std::vector<std::string> (&states)[2],
                         const std::string (&descriptions)[2], const std::string& referencePath) {
    const std::string& text = checksums[0];
    // The replays are held against each other before the reference is touched, so a state that
    // does not repeat is not written as the new reference.
    if (checksums[0] != checksums[1]) {
        std::fprintf(
            stderr,
            "two replays differ: %s and %s\nwhere they ended:\n  first replay   %s\n  second replay  "
            "%s\n%s",
            text.c_str(), checksums[1].c_str(), descriptions[0].c_str(), descriptions[1].c_str(),
            FirstDifference(states[0], "first replay", states[1], "second replay").c_str());
        return 1;
    }
    const std::string statePath = StatePath(referencePath);
    const char* update = std::getenv("KIT_DEMO_UPDATE_REFERENCE");
    if (update && std::string(update) == "1") {
        std::string state;
        for (const std::string& line : states[0])
            state += line + "\n";
        // The state goes first and the checksum last: if the state cannot be written, the
        // reference checksum stays the old one.
        if (!WriteWhole(statePath, state) || !WriteWhole(referencePath, text + "\n"))
            return 1;
        std::printf("reference %s written: %s\n", referencePath.c_str(), text.c_str());
        return 0;
    }
    std::string expected;
    // Reads one word and so drops the line's end. A missing file leaves expected empty, which
    // cannot equal the sixteen digits and is reported as "nothing".
    std::ifstream(referencePath) >> expected;
    if (expected != text) {
        std::fprintf(stderr, "final state %s, reference %s holds %s\n", text.c_str(), referencePath.c_str(),
                     expected.empty() ? "nothing" : expected.c_str());
        const std::vector<std::string> recorded = ReadLines(statePath);
        if (recorded.empty())
            std::fprintf(stderr, "(no state beside the reference to compare with: %s)\n", statePath.c_str());
        else
            std::fprintf(stderr, "%s", FirstDifference(recorded, "reference", states[0], "replay").c_str());
        return 1;
    }
    std::printf("final state %s matches the reference\n", text.c_str());
    return 0;
}

} // namespace

int Replay(const Program& program, const std::string& file, const std::string& referencePath, int passes) {
    // Painting every frame, each checked: one replay is enough.
    if (PaintingEveryFrame())
        passes = 1;
    // Every frame painted is drawn by its changed rectangles and again in full,
    // and the two compared; a frame that differs fails the replay.
    // KIT_UNCHECKED_FRAMES: no such check, the frames drawn as a player's are
    // (to time them, as the switch timings do).
    Kit::WidgetManager::SetCheckingChangedRects(!SetInEnvironment("KIT_UNCHECKED_FRAMES"));
    uint64_t values[2] = {0, 0};
    std::vector<std::string> states[2];
    std::string descriptions[2];
    for (int i = 0; i < 2; ++i) {
        // Without a second replay the first result stands in for it, and the comparison of the two
        // holds by itself.
        if (i >= passes) {
            values[i] = values[0];
            states[i] = states[0];
            descriptions[i] = descriptions[0];
        } else if (!ReplayOnce(program, file, values[i], &states[i], &descriptions[i])) {
            return 1;
        }
    }
    const std::string checksums[2] = {Hex(values[0]), Hex(values[1])};
    // Read only when the replays are done, since the frames are compared while they are drawn.
    const int mismatches = Kit::WidgetManager::ChangedRectsMismatches();
    std::printf("%d frames drawn by their changed rectangles checked against a full draw, %d differ\n",
                Kit::WidgetManager::ChangedRectsCheckedFrames(), mismatches);
    if (mismatches > 0)
        return 1;
    // A resource looked up under the display's lock waits on a loading thread that
    // holds the resources' lock and waits for the display's.
    const int underDisplayLock = Kit::ResourceManager::LockTakenUnderDisplayLock();
    std::printf("%d lookups of resources under the display's lock\n", underDisplayLock);
    if (underDisplayLock > 0)
        return 1;
    // Comes last, so that a replay with differing frames or lookups under the lock can neither
    // pass nor write a new reference.
    return CompareWithReference(checksums, states, descriptions, referencePath);
}

int WritePicture(const Program& program, const std::vector<ScriptStep>& script, int atUpdate,
                 const std::string& path, const std::function<void(Kit::AppBase&)>& report) {
    return WritePicture(program, Scripted(script), atUpdate, path, report);
}

int WritePicture(const Program& program, const Player& player, int atUpdate, const std::string& path,
                 const std::function<void(Kit::AppBase&)>& report) {
    int result = 0;
    // No file to record to is given, so the run writes no demo. The picture is taken in the
    // callback, while the program still owns the screen image.
    RunPlayer(program, player, atUpdate, {}, [&](Kit::AppBase& app) {
        if (report)
            report(app);
        else
            std::printf("%s\n", program.describe(app).c_str());
        Kit::DDImage* screen = app.GetScreenImage();
        std::string error;
        if (!screen || !Kit::Tools::WritePng(path, screen->GetBits(), screen->GetWidth(), screen->GetHeight(),
                                             screen->GetWidth(), false, &error)) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), screen ? error.c_str() : "no screen image");
            result = 1;
        } else {
            std::printf("picture: %s\n", path.c_str());
        }
    });
    return result;
}

int Trace(const Program& program, const Player& player, int untilUpdate,
          const std::function<std::string(Kit::AppBase&)>& key,
          const std::function<void(Kit::AppBase&)>& atEnd) {
    std::string last;
    // Wraps the player to get a look at the program ahead of each step. A description is printed
    // when the key differs from the last one, and shows the state before the input added in this
    // call.
    const Player tracing = [&](Kit::AppBase& app, std::vector<ScriptStep>& records) {
        std::string now = key(app);
        if (now != last)
            std::printf("%s\n", program.describe(app).c_str());
        last = std::move(now);
        return player(app, records);
    };
    // What the last step changed is seen by no further call of the player, so the final state is
    // printed here.
    RunPlayer(program, tracing, untilUpdate, {}, [&](Kit::AppBase& app) {
        std::printf("%s\n", program.describe(app).c_str());
        if (atEnd)
            atEnd(app);
    });
    return 0;
}

// The update numbers must ascend: they are awaited one after another while the replay runs
// forward. Returns 2 for arguments it cannot use, 1 when a frame or the file fails and 0 when the
// strip is written.
int WriteReplayStrip(const Program& program, const std::string& file, const std::vector<int>& updates,
                     int scaleDown, const std::string& path, const FrameArea& area) {
    if (updates.empty() || scaleDown < 1)
        return 2;
    std::string scratch = ScratchFolder();
    std::vector<uint32_t> strip;
    int frameWidth = 0;
    int frameHeight = 0;
    size_t taken = 0;
    {
        HeadlessRun run(program.makeApp(), scratch);
        Kit::AppBase& app = run.App();
        app.demoPlayback = true;
        app.demoFileName = std::filesystem::absolute(file).string();
        run.Begin();
        for (long steps = 0; steps < MaxReplaySteps && taken < updates.size() && !app.shutdown; ++steps) {
            run.Step();
            // Takes the first state at or after the wanted update, as one step may run past it. A
            // step gives at most one frame.
            if (app.updateCount < updates[taken])
                continue;
            Kit::DDImage* screen = app.GetScreenImage();
            if (!screen)
                break;
            // The area held inside the frame.
            const int left = std::clamp(area.x, 0, screen->GetWidth() - 1);
            // The corner is clamped first and the size then cut to what remains: in a frame 800
            // wide, an area at 700 with a width of 300 becomes 100 wide.
            const int top = std::clamp(area.y, 0, screen->GetHeight() - 1);
            const int width =
                area.width > 0 ? std::min(area.width, screen->GetWidth() - left) : screen->GetWidth();
            const int height =
                area.width > 0 ? std::min(area.height, screen->GetHeight() - top) : screen->GetHeight();
            // The first frame taken fixes the size for the whole strip. The division drops the
            // rest: 803 pixels at a scale of 4 give 200, and the last three columns are left out.
            if (strip.empty()) {
                frameWidth = width / scaleDown;
                frameHeight = height / scaleDown;
                if (frameWidth < 1 || frameHeight < 1)
                    break;
                strip.assign(static_cast<size_t>(frameWidth) * updates.size() * frameHeight, 0xFF000000u);
            }
            // Each pixel of the strip is the average of its square of the frame.
            const uint32_t* bits = screen->GetBits();
            const int pitch = screen->GetWidth();
            const int stripWidth = frameWidth * static_cast<int>(updates.size());
            for (int y = 0; y < frameHeight; ++y)
                for (int x = 0; x < frameWidth; ++x) {
                    uint32_t sum[3] = {0, 0, 0};
                    for (int dy = 0; dy < scaleDown; ++dy)
                        for (int dx = 0; dx < scaleDown; ++dx) {
                            const uint32_t p =
                                bits[(top + y * scaleDown + dy) * pitch + left + x * scaleDown + dx];
                            sum[0] += (p >> 16) & 0xFF;
                            sum[1] += (p >> 8) & 0xFF;
                            sum[2] += p & 0xFF;
                        }
                    // Each colour is averaged by itself and rounded down: 10, 11, 11 and 11 add up
                    // to 43, and 43 / 4 gives 10.
                    const uint32_t n = static_cast<uint32_t>(scaleDown * scaleDown);
                    // The frames stand side by side in one row. With three frames 200 wide a strip
                    // row has 600 pixels, so pixel 5 of row 2 in the second frame lands at 2 * 600
                    // + 200 + 5 = 1405.
                    strip[static_cast<size_t>(y) * stripWidth + taken * frameWidth + x] =
                        0xFF000000u | ((sum[0] / n) << 16) | ((sum[1] / n) << 8) | (sum[2] / n);
                }
            std::printf("frame %zu: %s\n", taken + 1, program.describe(app).c_str());
            ++taken;
        }
    }
    std::filesystem::remove_all(scratch);
    // taken is then the index of the first update that gave no frame.
    if (taken < updates.size()) {
        std::fprintf(stderr, "the replay ended before update %d\n", updates[taken]);
        return 1;
    }
    std::string error;
    const int stripWidth = frameWidth * static_cast<int>(updates.size());
    if (!Kit::Tools::WritePng(path, strip.data(), stripWidth, frameHeight, stripWidth, false, &error)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    std::printf("strip: %s\n", path.c_str());
    return 0;
}

// Plays at the program's own pace through UpdateApp, with no checks and no checksum, until the
// program shuts down.
int PlayInWindow(const Program& program, const std::string& file,
                 const std::function<void(Kit::AppBase&)>& afterUpdate) {
    std::string scratch = ScratchFolder();
    // Data and settings go to the scratch folder, so the replay does not touch the user's.
    // XDG_RUNTIME_DIR is left alone here, since on Linux desktops the sockets of the display and
    // sound servers commonly lie there.
    setenv("XDG_DATA_HOME", (scratch + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (scratch + "/config").c_str(), 1);
    {
        std::unique_ptr<Kit::AppBase> app = program.makeApp();
        app->singleInstance = false;
        app->demoPlayback = true;
        app->demoFileName = std::filesystem::absolute(file).string();
        app->Init();
        if (!app->shutdown) {
            if (app->startLoadingThread)
                app->StartLoadingThread();
            app->mainLoopRunning = true;
            // No update has the number -1, so the callback also comes after the first pass, even
            // with the count still at 0. Passes that bring no update are left out.
            int seen = -1;
            while (!app->shutdown) {
                app->UpdateApp();
                if (app->updateCount != seen) {
                    seen = app->updateCount;
                    if (afterUpdate)
                        afterUpdate(*app);
                }
            }
        }
        std::printf("%s\n", program.describe(*app).c_str());
    }
    std::filesystem::remove_all(scratch);
    return 0;
}

} // namespace DemoHarness
