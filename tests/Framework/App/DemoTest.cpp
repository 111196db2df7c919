/*
 * Records the input, settings, file reads and outside data of a run as a stream of bits and plays
 * it back in a fresh application object, checking that both runs agree. RecordingApp and
 * PlaybackApp go through a demo file that Init opens, while Recorded and ReplayOf hand the bare
 * records over in memory. A new application replaces the old one, so the records, or the file,
 * have to be taken before the replay is set up. Both runs share the test's clock and settings
 * store. The later fixtures check how a replay reports that it has left its recording, or that its
 * file ends too early.
 */
#include "Framework/App/Demo.h"
#include "AppFixture.h"
#include "Framework/Display/DDInterface.h"
#include "Framework/Widgets/ListWidget.h"
#include "Framework/Widgets/RecordingWidget.h"

#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"
#include "Platform/RegularFile.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

using namespace Platform;
namespace Demo = Kit::Demo;

namespace {

// Reads a recorded stream back field by field.
struct StreamReader {
    // Reads through a buffer of its own, so the recorder's read position is not touched and the
    // test can go on recording.
    explicit StreamReader(const Kit::Buffer& recorded) {
        buffer.SetData(recorded.GetData(), recorded.GetDataLength());
    }
    struct Header {
        int delta;
        bool mouse;
        int command;
    };
    // The fields carry no marks of their own, so they must be read in the order written: the
    // updates since the last record, one bit for a mouse record, then the command. The command is
    // a single bit for mouse records and CommandBits wide for others. The caller must read the
    // payload before the next header.
    Header Next() {
        Header h;
        h.delta = buffer.ReadBits(Demo::DeltaBits, false);
        h.mouse = buffer.ReadBits(1, false) != 0;
        h.command = buffer.ReadBits(h.mouse ? 1 : Demo::CommandBits, false);
        return h;
    }
    int Bits(int count, bool isSigned = false) { return buffer.ReadBits(count, isSigned); }
    Kit::Buffer buffer;
};

class DemoTest : public AppTest {
protected:
    std::string DemoPath() const { return (folder / "run.dmo").string(); }

    // The switch and the file name are set before Begin, because Init acts on them. The file is
    // written when WriteDemoFile is called or when the application object is destroyed.
    TestApp& RecordingApp() {
        NewApp();
        app->demoRecording = true;
        app->demoFileName = DemoPath();
        return Begin();
    }

    // Init reads the file, so a recording must have been written to DemoPath first. A refused file
    // ends Init through Exit.
    TestApp& PlaybackApp() {
        NewApp();
        app->demoPlayback = true;
        app->demoFileName = DemoPath();
        Begin();
        // The test runs without a loading thread; loading counts as done in both.
        app->demoLoadingDone = true;
        return *app;
    }

    // The records written so far.
    std::vector<uint8_t> Recorded() const {
        // Copies whole bytes, the last one padded, so the result outlives the application object
        // that NewApp is about to destroy.
        return {app->demoBuffer.GetData(), app->demoBuffer.GetData() + app->demoBuffer.GetDataLength()};
    }

    // A new application object that plays a stream back (not initialised).
    TestApp& ReplayOf(const std::vector<uint8_t>& stream) {
        // Wraps the records in a version 2 header without markers and parses it directly, so
        // neither a file nor Init is involved. The header gives the recording a length of 500
        // updates. As Init does not run, `window` is not set for this object, and tests have to
        // drive it through its own methods.
        NewApp();
        app->demoPlayback = true;
        std::string error;
        const std::vector<uint8_t> file = FileBytes(2, "", stream);
        EXPECT_TRUE(app->ParseDemoFile(file.data(), file.size(), error)) << error;
        return *app;
    }

    // Only the records written from now on.
    void ClearRecording() {
        // Drops what Init recorded. The next delta is counted from demoNextUpdate, so it is moved
        // to the present update; the first record afterwards then has a delta of 0 if no update
        // lies between.
        app->demoBuffer.Clear();
        app->demoNextUpdate = app->updateCount;
    }

    // Feeds a message in without the window's queue or a step of the loop, then drains the
    // deferred messages until none is left, so that its effects and records are there when the
    // call returns.
    void Handle(const WindowMessage& m) {
        app->OnWindowMessage(m);
        while (app->ProcessDeferredMessages(true)) {
        }
    }

    void WriteFile(const std::vector<uint8_t>& bytes) {
        std::ofstream out(DemoPath(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // A demo file of the given version and version text around a stream.
    static std::vector<uint8_t> FileBytes(int version, const std::string& text,
                                          const std::vector<uint8_t>& stream,
                                          const std::vector<std::pair<std::string, int>>& markers = {}) {
        // The layout is magic, version, random seed, version text, for versions above 1 a marker
        // block, then the length in updates and the stream. The tests rely on the 1234 and 500
        // written here.
        Kit::Buffer out;
        out.WriteInt32(static_cast<int>(Demo::FileMagic));
        out.WriteInt32(version);
        out.WriteInt32(1234);
        out.WriteString(text);
        if (version > 1) {
            // The block is built on its own because its length in bytes is written ahead of it.
            // Version 1 has no block, so markers passed for it are dropped.
            Kit::Buffer block;
            block.WriteInt32(static_cast<int>(markers.size()));
            for (const auto& marker : markers) {
                block.WriteString(marker.first);
                block.WriteInt32(marker.second);
            }
            out.WriteInt32(block.GetDataLength());
            out.WriteBytes(block.GetData(), block.GetDataLength());
        }
        out.WriteInt32(500);
        out.WriteBytes(stream.data(), static_cast<int>(stream.size()));
        return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetDataLength());
    }
};

TEST_F(DemoTest, ALongGapIsBridgedByFillersAndTheRecordCarriesTheRest) {
    TestApp& a = RecordingApp();
    ClearRecording();
    Handle(Msg(WM_KEYDOWN, 'A'));
    a.updateCount += 40;
    Handle(Msg(WM_KEYDOWN, 'B'));

    StreamReader r(a.demoBuffer);
    auto first = r.Next();
    EXPECT_EQ(first.delta, 0);
    EXPECT_EQ(first.command, Demo::KeyDown);
    EXPECT_EQ(r.Bits(8), 'A');
    // A header's delta goes up to 15, so a gap of 40 updates becomes 15 + 15 + 10. A filler is a
    // header alone, without payload, and the key record brings the remaining 10.
    for (int i = 0; i < 2; ++i) {
        auto filler = r.Next();
        EXPECT_EQ(filler.delta, 15);
        EXPECT_FALSE(filler.mouse);
        EXPECT_EQ(filler.command, Demo::Filler);
    }
    auto second = r.Next();
    EXPECT_EQ(second.delta, 10);
    EXPECT_EQ(second.command, Demo::KeyDown);
    EXPECT_EQ(r.Bits(8), 'B');
}

TEST_F(DemoTest, SmallMovesAreRelativeAndMovesOf32PixelsAbsolute) {
    TestApp& a = RecordingApp();
    ClearRecording();
    // Moves are measured from this position. The relative form has two signed fields of 6 bits,
    // which hold -32 to 31: from (100, 100) to (69, 131) is (-31, 31) and fits. From there to
    // (101, 131) is 32 to the right, which does not, so that move is written as two absolute
    // fields of 12 bits.
    a.demoMouseX = 100;
    a.demoMouseY = 100;
    Handle(Msg(WM_MOUSEMOVE, 0, MakePointParam(69, 131)));  // (-31, 31)
    Handle(Msg(WM_MOUSEMOVE, 0, MakePointParam(101, 131))); // (32, 0)
    Handle(Msg(WM_MOUSEMOVE, 0, MakePointParam(101, 131))); // no move: nothing
    Handle(Msg(WM_RBUTTONDBLCLK, 0, MakePointParam(101, 100)));

    StreamReader r(a.demoBuffer);
    auto relative = r.Next();
    EXPECT_TRUE(relative.mouse);
    EXPECT_EQ(relative.command, Demo::MouseMove);
    EXPECT_EQ(r.Bits(6, true), -31);
    EXPECT_EQ(r.Bits(6, true), 31);
    // The first mouse message after leaving writes the enter record.
    auto enter = r.Next();
    EXPECT_EQ(enter.command, Demo::MouseEnter);
    auto absolute = r.Next();
    EXPECT_FALSE(absolute.mouse);
    EXPECT_EQ(absolute.command, Demo::AbsoluteMouse);
    EXPECT_EQ(r.Bits(12), 101);
    EXPECT_EQ(r.Bits(12), 131);
    // The double click came at (101, 100) while the last recorded position was (101, 131), so a
    // relative move of (0, -31) is written ahead of the button to bring the replay's mouse there.
    auto move = r.Next();
    EXPECT_TRUE(move.mouse);
    EXPECT_EQ(move.command, Demo::MouseMove);
    EXPECT_EQ(r.Bits(6, true), 0);
    EXPECT_EQ(r.Bits(6, true), -31);
    auto button = r.Next();
    EXPECT_TRUE(button.mouse);
    EXPECT_EQ(button.command, Demo::MouseButton);
    EXPECT_EQ(r.Bits(1), 1);
    EXPECT_EQ(r.Bits(3, true), -2);
    // Fewer than 8 bits may be left, the padding of the last byte. This also proves that the
    // repeated move to the same place left no record.
    EXPECT_TRUE(r.buffer.AtEnd() || r.buffer.GetDataBitSize() - r.buffer.GetReadBitPos() < 8);
}

TEST_F(DemoTest, FilesAreRefusedWithTheirMessages) {
    NewApp();
    // The version text in a demo file is held against this one, so the files below that should get
    // past that check carry "1.0".
    app->productVersion = "1.0";
    app->demoFileName = DemoPath();
    std::string error;
    EXPECT_FALSE(app->ReadDemoFile(error));
    EXPECT_EQ(error, "Demo file not found: " + DemoPath());

    const std::vector<uint8_t> stream = {0x30, 0x01};
    WriteFile(FileBytes(2, "2.5 beta", stream));
    EXPECT_FALSE(app->ReadDemoFile(error));
    const std::string refused = "Demo file " + DemoPath() + " is not played: ";
    EXPECT_EQ(error, refused + "This demo file appears to be for '2.5 beta'");

    // One flipped bit in the first byte spoils the magic number, while everything after it stays
    // valid.
    std::vector<uint8_t> badMagic = FileBytes(2, "1.0", stream);
    badMagic[0] ^= 1;
    WriteFile(badMagic);
    EXPECT_FALSE(app->ReadDemoFile(error));
    EXPECT_EQ(error, refused + "Invalid demo file.");

    // A marker block that claims more markers than it holds.
    std::vector<uint8_t> markers = FileBytes(2, "1.0", stream, {{"start", 10}});
    // The offset skips magic, version and seed (4 bytes each), the text "1.0" (2 bytes of length
    // and 3 characters) and the block's length (4). Byte 21 is the low byte of the marker count,
    // which goes from 1 to 2 while the block still holds one marker.
    markers[4 + 4 + 4 + 2 + 3 + 4] = 2;
    WriteFile(markers);
    EXPECT_FALSE(app->ReadDemoFile(error));
    EXPECT_EQ(error, refused + "Invalid demo file.");
}

TEST_F(DemoTest, EveryCutOfTheHeaderIsRefusedAndVersionOneHasNoMarkers) {
    NewApp();
    app->productVersion = "1.0";
    app->demoFileName = DemoPath();
    const std::vector<uint8_t> stream = {0x30, 0x01, 0x55};
    for (int version : {1, 2}) {
        std::vector<uint8_t> whole = FileBytes(version, "1.0", stream, {{"start", 10}, {"end", 400}});
        // Everything before the stream. A cut at exactly this size is refused as well, since then
        // not one byte of records is left.
        const size_t header = whole.size() - stream.size();
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            std::string error;
            bool ok = app->ParseDemoFile(whole.data(), cut, error);
            if (cut <= header) {
                EXPECT_FALSE(ok) << "version " << version << " cut at " << cut;
            }
            // A cut inside the stream may be accepted or refused here, as the header is whole; if
            // it is refused, the message has to be the same one.
            if (!ok) {
                EXPECT_EQ(error, "Invalid demo file.") << cut;
            }
        }
        WriteFile(whole);
        std::string error;
        ASSERT_TRUE(app->ReadDemoFile(error)) << error;
        EXPECT_EQ(app->demoLength, 500);
        EXPECT_EQ(app->randomSeed, 1234);
        EXPECT_EQ(app->demoBuffer.GetDataLength(), 3);
        EXPECT_EQ(app->demoMarkers.size(), version == 1 ? 0u : 2u);
    }
}

TEST_F(DemoTest, ARefusedDemoEndsTheProgramWithTheFatalCode) {
    NewApp();
    app->demoPlayback = true;
    app->demoFileName = DemoPath();
    // Nothing wrote a file to this test's folder, so Init cannot find it. It leaves through Exit,
    // and playback is switched off before that.
    EXPECT_EQ(ExitCodeOf([this] { app->Init(); }), Kit::ExitCodeFatal);
    EXPECT_FALSE(app->demoPlayback);
}

TEST_F(DemoTest, UpdatesStopAtTheNextRecordUntilItIsReplayed) {
    RecordingApp();
    ClearRecording();
    // The count is moved after ClearRecording, so the key's record carries a delta of 5 and falls
    // due at update 5.
    app->updateCount = 5;
    Handle(Msg(WM_KEYDOWN, 'K'));

    ReplayOf(Recorded());
    // ReplayOf runs no Init, so the state that Begin and PlaybackApp set up is put in place by
    // hand; without it the updates would wait for loading.
    app->loaded = true;
    app->demoLoadingDone = true;
    RecordingWidget field("field", 0, 0, 10, 10);
    app->widgetManager->AddWidget(&field);
    app->widgetManager->SetFocus(&field);

    // A playback step reads the next record's header and replays what is due. Five updates, 0 to
    // 4, may run before the key's update is reached.
    for (int i = 0; i < 5; ++i) {
        app->DemoPlaybackStep();
        EXPECT_TRUE(app->DoUpdateFrames());
    }
    EXPECT_EQ(app->updateCount, 5);
    // The count has reached the record's update, so updates are refused, however often they are
    // asked for, until a playback step has replayed the key. Otherwise the key would arrive late
    // and the run would differ.
    EXPECT_FALSE(app->DoUpdateFrames());
    EXPECT_FALSE(app->DoUpdateFrames());
    EXPECT_EQ(app->updateCount, 5);
    app->DemoPlaybackStep();
    EXPECT_NE(std::find(field.log.begin(), field.log.end(), "keydown 75"), field.log.end());
    EXPECT_TRUE(app->DoUpdateFrames());
    EXPECT_EQ(app->updateCount, 6);
    // The widget lives on the stack and goes before the fixture destroys the application, so the
    // manager must let go of it first.
    app->widgetManager->RemoveWidget(&field);
}

TEST_F(DemoTest, RecordedSettingsAreClampedToTheCallersBufferAndKeepTheStreamInStep) {
    // A settings read recorded with a long text, replayed into a four-byte buffer.
    RecordingApp();
    ClearRecording();
    std::string longText(3000, 'x');
    app->RegistryWriteString("Name", longText);
    std::string read;
    ASSERT_TRUE(app->RegistryReadString("Name", read));
    bool flag = true;
    app->DemoSyncBool(flag);
    const std::vector<uint8_t> stream = Recorded();

    ReplayOf(stream);
    EXPECT_TRUE(app->RegistryWriteString("Name", "ignored"));
    int number = 0;
    // An int cannot take the 3000 characters, so the read fails, but its record has to be consumed
    // whole. If it stopped after the caller's four bytes, the next DemoSyncBool would take bits of
    // the text for its value.
    EXPECT_FALSE(app->RegistryReadInteger("Name", number));
    bool replayed = false;
    app->DemoSyncBool(replayed);
    EXPECT_TRUE(replayed);

    // The same stream cut inside the text: the replay ends at the read, which
    // never answers (DemoCutShortTest).
    ReplayOf(std::vector<uint8_t>(stream.begin(), stream.begin() + 100));
    EXPECT_TRUE(app->RegistryWriteString("Name", "ignored"));
    EXPECT_EQ(ExitCodeOf([&] { app->RegistryReadString("Name", read); }), Kit::ExitCodeFatal);
    EXPECT_TRUE(app->demoBuffer.AtEnd());
}

TEST_F(DemoTest, FileReadsAndClipboardAreReplayedWithoutTheSystem) {
    const std::string path = (folder / "data.bin").string();
    { std::ofstream(path) << "recorded contents"; }
    RecordingApp();
    ClearRecording();
    Kit::Buffer contents;
    ASSERT_TRUE(app->ReadBufferFromFile(path, contents, FileKind::Save));
    // A failed read leaves a record as well; the replay has to fail at the same place without
    // looking at the disk.
    EXPECT_FALSE(app->ReadBufferFromFile(path + ".missing", contents, FileKind::Save));
    Kit::Buffer unsynced;
    // The last argument keeps this read out of the recording. The replay below makes no such call,
    // so a record left here would be met by the later requests and put them out of step.
    ASSERT_TRUE(app->ReadBufferFromFile(path, unsynced, FileKind::Save, true));
    system->clipboard = "clip";
    EXPECT_EQ(app->GetClipboard(), "clip");
    const std::vector<uint8_t> stream = Recorded();

    // With the file gone and the clipboard changed further down, the right answers can only come
    // from the stream.
    std::filesystem::remove(path);
    ReplayOf(stream);
    ASSERT_TRUE(app->ReadBufferFromFile(path, contents, FileKind::Save));
    EXPECT_EQ(std::string(contents.GetData(), contents.GetData() + contents.GetDataLength()),
              "recorded contents");
    EXPECT_FALSE(app->ReadBufferFromFile(path + ".missing", contents, FileKind::Save));
    system->clipboard = "live";
    EXPECT_EQ(app->GetClipboard(), "clip");
}

TEST_F(DemoTest, ARecordedRunOfTheLoopReplaysEventForEvent) {
    struct Input {
        int atUpdate;
        WindowMessage message;
    };
    const std::vector<Input> script = {
        {3, Msg(WM_MOUSEMOVE, 0, MakePointParam(20, 20))},
        {5, Msg(WM_LBUTTONDOWN, 0, MakePointParam(22, 25))},
        {6, Msg(WM_MOUSEMOVE, 0, MakePointParam(90, 25))},
        {8, Msg(WM_LBUTTONUP, 0, MakePointParam(90, 26))},
        {30, Msg(WM_KEYDOWN, 'Q')},
        {30, Msg(WM_CHAR, 'q')},
        {31, Msg(WM_KEYUP, 'Q')},
        {50, Msg(WM_MOUSEWHEEL, static_cast<uint32_t>(-240) << 16, MakePointParam(90, 26))},
        {52, Msg(WM_RBUTTONDOWN, 0, MakePointParam(10, 10))},
        {52, Msg(WM_RBUTTONUP, 0, MakePointParam(10, 10))},
        {70, Msg(WM_KEYDOWN, VK_ESCAPE)},
    };
    // Twenty updates lie after the last input at 70, which leaves a stretch that runs at normal
    // pace even when the replay is fast-forwarded.
    const int endUpdate = 90;

    int longestStep = 0; // the most updates one step ran
    // One run of the loop in any of the three modes, returning the widget's log and the number of
    // menu keys. The recording has to come first, as both replays open the file it writes.
    auto run = [&](bool playback, bool fast = false) {
        TestApp& a = playback ? PlaybackApp() : RecordingApp();
        a.fastForwardToEnd = fast;
        auto field = std::make_unique<RecordingWidget>("field", 0, 0, 200, 200);
        a.widgetManager->AddWidget(field.get());
        a.widgetManager->SetFocus(field.get());
        size_t next = 0;
        while (a.updateCount < endUpdate) {
            // Only the recording gets input from the window; in playback the same events must come
            // out of the file. The inner loop posts all messages of one update together, such as
            // the three pairs that share or follow each other at 30 and 52, and `next` keeps them
            // from being posted twice.
            if (!playback)
                while (next < script.size() && script[next].atUpdate == a.updateCount)
                    window->Post(script[next++].message);
            const int before = a.updateCount;
            Step();
            longestStep = std::max(longestStep, a.updateCount - before);
        }
        if (!playback)
            a.WriteDemoFile();
        // The manager holds a plain pointer, so the widget is taken out before the unique_ptr
        // deletes it on return.
        a.widgetManager->RemoveWidget(field.get());
        return std::make_pair(field->log, a.menuKeys);
    };
    auto recorded = run(false);
    auto replayed = run(true);
    EXPECT_EQ(replayed.first, recorded.first);
    // Fast-forwarded to the end, the same events come in the same order, with
    // the updates up to the last record (at 70) run back to back; only the rest
    // take their 10 ms each.
    EXPECT_EQ(longestStep, 1);
    // The clock is shared by all runs and moves only when told or when the loop sleeps, so the
    // difference is the time the fast run waited: at most (90 - 70) * 10 = 200 ms.
    const uint32_t begin = clock.Milliseconds();
    auto fast = run(true, true);
    EXPECT_EQ(fast.first, recorded.first);
    EXPECT_LE(clock.Milliseconds() - begin, static_cast<uint32_t>((endUpdate - 70) * 10));
    // Between two records the updates run in one step.
    EXPECT_GE(longestStep, 10);
    EXPECT_EQ(replayed.second, 1);
    EXPECT_EQ(recorded.second, 1);
    // Live input does not reach the widgets during playback.
    EXPECT_EQ(std::count(recorded.first.begin(), recorded.first.end(), "char 113"), 1);
}

TEST_F(DemoTest, ReplayedMinimisingAndActivationTakeTheFocusAsTheLiveOnesDid) {
    const std::vector<std::pair<int, WindowMessage>> script = {
        {3, Msg(WM_SIZE, SIZE_MINIMIZED)},
        {6, Msg(WM_SIZE, SIZE_RESTORED)},
        {9, Msg(WM_ACTIVATEAPP, 0)},
        {12, Msg(WM_ACTIVATEAPP, 1)},
    };
    // Focus, minimised and mute count after every update.
    auto run = [&](bool playback) {
        TestApp& a = playback ? PlaybackApp() : RecordingApp();
        std::vector<std::string> states;
        size_t next = 0;
        while (a.updateCount < 15) {
            if (!playback)
                while (next < script.size() && script[next].first == a.updateCount)
                    window->Post(script[next++].second);
            const int before = a.updateCount;
            Step();
            // A step may run no update at all, and recording and playback need not have the same
            // number of such steps. Noting the state only after an update makes the two lists
            // comparable.
            if (a.updateCount != before)
                states.push_back(std::to_string(a.hasFocus) + std::to_string(a.minimized) +
                                 std::to_string(a.muteCount));
        }
        if (!playback)
            a.WriteDemoFile();
        return states;
    };
    const std::vector<std::string> recorded = run(false);
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), "012"), recorded.end()); // minimised
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), "001"), recorded.end()); // inactive
    EXPECT_EQ(recorded.back(), "100");
    EXPECT_EQ(run(true), recorded);
}

TEST_F(DemoTest, ARecordingEndedByTheSystemIsCompleteAndReplaysToItsEnd) {
    RecordingApp();
    RecordingWidget field("field", 0, 0, 200, 200);
    app->widgetManager->AddWidget(&field);
    app->widgetManager->SetFocus(&field);
    while (app->updateCount < 5)
        Step();
    window->Post(Msg(WM_CHAR, 'a'));
    while (app->updateCount < 30)
        Step();
    window->Post(Msg(WM_ENDSESSION, 1));
    // Shutting down may take more than one step; the bound keeps a failure from looping for ever.
    for (int i = 0; i < 10 && !app->shutdown; ++i)
        Step();
    ASSERT_TRUE(app->shutdown);
    const int endUpdate = app->updateCount;
    // The log is copied while the application still stands, because resetting it further down
    // could otherwise add to what is compared.
    const std::vector<std::string> recorded = field.log;
    app->widgetManager->RemoveWidget(&field);
    app.reset(); // writes the demo file

    TestApp& a = PlaybackApp();
    RecordingWidget replayed("field", 0, 0, 200, 200);
    a.widgetManager->AddWidget(&replayed);
    a.widgetManager->SetFocus(&replayed);
    // Nothing is posted here: the shutdown has to come from the recording itself. The limit only
    // stops a replay that never ends.
    for (int i = 0; i < 10000 && !a.shutdown; ++i)
        Step();
    EXPECT_TRUE(a.shutdown); // the playback ends where the recording did
    EXPECT_EQ(a.updateCount, endUpdate);
    EXPECT_EQ(a.demoLength, endUpdate);
    EXPECT_TRUE(a.demoBuffer.AtEnd());
    EXPECT_EQ(replayed.log, recorded);
    a.widgetManager->RemoveWidget(&replayed);
}

TEST_F(DemoTest, LiveInputDuringPlaybackOnlyClosesTheWindow) {
    TestApp& a = StartedApp();
    // Playback is switched on after a normal start and without a file, so the only events about
    // are the live ones that Handle sends.
    a.demoPlayback = true;
    RecordingWidget field("field", 0, 0, 100, 100);
    a.widgetManager->AddWidget(&field);
    a.widgetManager->SetFocus(&field);
    // Taking the focus has already been logged, so the log is emptied before the check that no
    // live input arrives.
    field.log.clear();
    Handle(Msg(WM_KEYDOWN, 'A'));
    Handle(Msg(WM_LBUTTONDOWN, 0, MakePointParam(5, 5)));
    EXPECT_TRUE(field.log.empty());
    EXPECT_FALSE(a.shutdown);
    Handle(Msg(WM_CLOSE));
    EXPECT_TRUE(a.shutdown);
    EXPECT_TRUE(a.userExitRequested);
    // Once the user asked to leave, settings writes are dropped and reads fail.
    EXPECT_TRUE(a.RegistryWriteInteger("Value", 3));
    int value = 0;
    EXPECT_FALSE(a.RegistryReadInteger("Value", value));
    a.widgetManager->RemoveWidget(&field);
}

TEST_F(DemoTest, TheMarkerListShowsTheMarkersAheadAndJumpsToTheOneChosen) {
    TestApp& a = StartedApp();
    a.demoPlayback = true;
    a.demoLength = 1000;
    a.updateCount = 100;
    // At update 100 the marker at 50 lies behind and is left out. The times count back from the
    // end at 100 updates a second, cut to whole seconds: (1000 - 150) / 100 gives 8 for "b", (1000
    // - 400) / 100 gives 6 for "c".
    a.demoMarkers = {{"a", 50}, {"b", 150}, {"c", 400}};
    Handle(Msg(WM_CHAR, 'l'));
    ASSERT_TRUE(a.DemoDialogOpen());
    Kit::ListWidget* list = nullptr;
    // The list is a child of the dialog, which is a child of the manager, so the search goes two
    // levels down.
    for (Kit::Widget* widget : a.widgetManager->children)
        for (Kit::Widget* child : widget->children)
            if (auto* found = dynamic_cast<Kit::ListWidget*>(child))
                list = found;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->lines, (std::vector<std::wstring>{L"b (00:00:08)", L"c (00:00:06)"}));
    EXPECT_GE(list->width, list->GetOptimalWidth());
    list->listener->OnListClick(list->id, 1, 1);
    EXPECT_TRUE(a.DemoDialogOpen());
    list->listener->OnListClick(list->id, 1, 2);
    EXPECT_FALSE(a.DemoDialogOpen());
    EXPECT_EQ(a.fastForwardTo, 400);
}

TEST_F(DemoTest, PlaybackTakesTheRecordedScreenModeAfterTheWindowExists) {
    Kit::Buffer stream;
    stream.WriteBits(0, Demo::DeltaBits);
    stream.WriteBits(0, 1);
    stream.WriteBits(Demo::ScreenMode, Demo::CommandBits);
    // After the header come one byte for windowed and one for the refresh rate, here full screen
    // at 75. PlaybackApp asks for a window, so the values found afterwards must be the record's.
    stream.WriteByte(0);
    stream.WriteByte(75);
    WriteFile(
        FileBytes(2, "", std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetDataLength())));
    TestApp& a = PlaybackApp();
    EXPECT_FALSE(a.windowed);
    EXPECT_EQ(a.refreshRate, 75);
    // The record has been consumed, so the next playback step reads a new header and does not
    // handle this one twice.
    EXPECT_TRUE(a.demoNeedRecord); // taken
}

TEST_F(DemoTest, PlaybackTakesEveryScreenModeOfTheStartSoThatTheRecordsAfterThemMeetTheirReads) {
    // The window's display and the 3-D test's each left a screen mode; the save
    // file read at start-up follows them.
    Kit::Buffer stream;
    // Two windowed modes at 60 and then full screen at 75: the last one has to win, which shows
    // that all three were taken.
    for (int rate : {60, 60, 75}) {
        stream.WriteBits(0, Demo::DeltaBits);
        stream.WriteBits(0, 1);
        stream.WriteBits(Demo::ScreenMode, Demo::CommandBits);
        stream.WriteByte(rate == 75 ? 0 : 1);
        stream.WriteByte(static_cast<uint8_t>(rate));
    }
    const std::string saved = "saved players";
    stream.WriteBits(0, Demo::DeltaBits);
    stream.WriteBits(0, 1);
    stream.WriteBits(Demo::FileRead, Demo::CommandBits);
    // A file read's payload is a success bit, the length as 32 bits and then the bytes.
    stream.WriteBits(1, 1);
    stream.WriteInt32(static_cast<int>(saved.size()));
    stream.WriteBytes(reinterpret_cast<const uint8_t*>(saved.data()), static_cast<int>(saved.size()));
    WriteFile(
        FileBytes(2, "", std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetDataLength())));
    TestApp& a = PlaybackApp();
    EXPECT_FALSE(a.windowed);
    EXPECT_EQ(a.refreshRate, 75);
    Kit::Buffer contents;
    // No such file exists, so the contents come from the record. Had a screen mode been left in
    // the stream, this read would meet it instead of its own record.
    ASSERT_TRUE(a.ReadBufferFromFile((folder / "nowhere.qz").string(), contents, FileKind::Save));
    EXPECT_EQ(std::string(contents.GetData(), contents.GetData() + contents.GetDataLength()), saved);
}

TEST_F(DemoTest, AFileReadWhenLoadingCompletesIsReplayedAtTheCompletion) {
    // The main menu that the completion opens reads the save file.
    const std::string path = (folder / "players.qz").string();
    { std::ofstream(path) << "saved players"; }
    std::string read;
    // Stands for what the completion opens. The parameter hides the fixture's `app`, and both runs
    // are given the same function, so `read` shows what each of them got.
    auto readSave = [&path, &read](TestApp* app) {
        Kit::Buffer contents;
        read = app->ReadBufferFromFile(path, contents, FileKind::Save)
                   ? std::string(contents.GetData(), contents.GetData() + contents.GetDataLength())
                   : "(not read)";
    };
    RecordingApp();
    ClearRecording();
    app->loadingCompleted = readSave;
    // Begin has already marked loading as done; taking that back and reporting the thread as
    // finished makes the next DoUpdateFrames run the completion, and with it the read.
    app->loaded = false;
    app->loadingThreadCompleted = true;
    ASSERT_TRUE(app->DoUpdateFrames());
    ASSERT_EQ(read, "saved players");
    const std::vector<uint8_t> stream = Recorded();

    std::filesystem::remove(path);
    read.clear();
    ReplayOf(stream);
    app->loadingCompleted = readSave;
    app->loadingThreadCompleted = true;
    // The completion waits for its record, so a playback step comes before each try at an update.
    // Five rounds are the limit for a replay that gets stuck.
    for (int step = 0; step < 5 && !app->loaded; ++step) {
        app->DemoPlaybackStep();
        app->DoUpdateFrames();
    }
    EXPECT_TRUE(app->loaded);
    EXPECT_EQ(read, "saved players");
}

TEST_F(DemoTest, TheEnvironmentNamesTheDemoFile) {
    // A relative name is completed with the working folder, as the expected path shows; the
    // absolute one further down is taken as it stands.
    setenv("KIT_DEMO_RECORD", "run.dmo", 1);
    NewApp();
    app->TakeDemoSwitchFromEnvironment();
    EXPECT_TRUE(app->demoRecording);
    EXPECT_FALSE(app->demoPlayback);
    EXPECT_EQ(app->demoFileName, (std::filesystem::current_path() / "run.dmo").string());
    app->demoRecording = false; // nothing to write into the working folder
    // The record variable is still set here, so this also checks that playback wins when both are
    // given.
    setenv("KIT_DEMO_PLAY", "/tmp/other.dmo", 1);
    NewApp();
    app->TakeDemoSwitchFromEnvironment();
    EXPECT_TRUE(app->demoPlayback);
    EXPECT_FALSE(app->demoRecording);
    EXPECT_EQ(app->demoFileName, "/tmp/other.dmo");
    // The environment belongs to the process and outlives the test, so both names are removed
    // again before the last application starts.
    unsetenv("KIT_DEMO_RECORD");
    unsetenv("KIT_DEMO_PLAY");
    // Without a folder the default name lives in the data folder.
    NewApp();
    app->Init();
    EXPECT_FALSE(app->demoRecording || app->demoPlayback);
    EXPECT_EQ(app->demoFileName, app->appDataFolder + "kitapp.dmo");
}

TEST_F(DemoTest, PlaybackKeysSteerSpeedFastForwardPauseAndSound) {
    TestApp& a = StartedApp();
    a.demoPlayback = true;
    a.demoLength = 20000;
    a.updateCount = 100;
    RecordingWidget field("field", 0, 0, 10, 10);
    a.widgetManager->AddWidget(&field);
    a.widgetManager->SetFocus(&field);
    field.log.clear();
    auto key = [&](char ch) { Handle(Msg(WM_CHAR, static_cast<uint32_t>(ch))); };

    key('+');
    // Each key multiplies or divides the speed by 1.5, so two presses of '-' go from 1.5 over 1 to
    // 1 / 1.5, and '=' sets it back to 1.
    EXPECT_DOUBLE_EQ(a.updateMultiplier, 1.5);
    key('-');
    key('-');
    EXPECT_DOUBLE_EQ(a.updateMultiplier, 1.0 / 1.5);
    key('=');
    EXPECT_DOUBLE_EQ(a.updateMultiplier, 1.0);
    key('0');
    // The digits jump to places counted from the end: '0' to the end itself, '4' to 12000 updates
    // before it (two minutes at 100 a second), '9' to 500 before it (five seconds).
    EXPECT_EQ(a.fastForwardTo, 20000);
    key('4');
    EXPECT_EQ(a.fastForwardTo, 20000 - 12000);
    key('9');
    EXPECT_EQ(a.fastForwardTo, 20000 - 500);
    key('n');
    // A single step is a fast-forward to the next update, 100 + 1, with stepAndDraw set.
    EXPECT_EQ(a.fastForwardTo, 101);
    EXPECT_TRUE(a.stepAndDraw);
    key('M');
    EXPECT_TRUE(a.fastForwardToEnd);
    key('p');
    EXPECT_TRUE(a.paused);
    key('P');
    EXPECT_FALSE(a.paused);
    a.musicVolume = 0.4;
    a.sfxVolume = 0.6;
    // The first press keeps both volumes before setting them to 0, so that the second one can
    // bring back 0.4 and 0.6.
    key('s');
    EXPECT_EQ(a.musicVolume, 0.0);
    EXPECT_EQ(a.sfxVolume, 0.0);
    key('S');
    EXPECT_EQ(a.musicVolume, 0.4);
    EXPECT_EQ(a.sfxVolume, 0.6);
    EXPECT_TRUE(field.log.empty());

    // The jump dialog counts "m:s" back from the end and keeps the text.
    key('j');
    EXPECT_TRUE(a.DemoDialogOpen());
    key('+'); // typed into the dialog, not a playback key
    EXPECT_DOUBLE_EQ(a.updateMultiplier, 1.0);
    a.ApplyDemoJump("1:30");
    // "1:30" is 90 seconds and the jump goes one second further back: 91 * 100 = 9100 updates
    // before the end, so update 10900.
    EXPECT_EQ(a.fastForwardTo, 20000 - 91 * 100);
    Platform::SettingValue value;
    ASSERT_TRUE(settings.Read("SOFTWARE\\Kit Tests\\App", "DemoJumpTime", value));
    // The text is stored with its closing zero, so five bytes are compared and not four.
    EXPECT_EQ(std::string(value.data.begin(), value.data.end()), std::string("1:30", 5));
    a.widgetManager->RemoveWidget(&field);
}

} // namespace

TEST_F(DemoTest, ThePlaybackCursorShowsTheDemosMouseAndNoEntryOverTheWindow) {
    // Sets the window's own idea of the mouse as well as posting the message, since the
    // application can ask the window where the mouse is.
    auto moveTo = [this](int x, int y) {
        window->mouseInside = true;
        window->mouseX = x;
        window->mouseY = y;
        window->Post(Msg(WM_MOUSEMOVE, 0, MakePointParam(x, y)));
    };
    {
        TestApp& a = RecordingApp();
        // A step may leave the update count where it was, so these flags keep a move from being
        // posted a second time at the same update.
        bool movedFirst = false;
        bool movedSecond = false;
        while (a.updateCount < 20) {
            if (a.updateCount == 3 && !movedFirst)
                moveTo(40, 50), movedFirst = true;
            if (a.updateCount == 10 && !movedSecond)
                moveTo(120, 90), movedSecond = true;
            Step();
        }
        a.WriteDemoFile();
    }

    TestApp& a = PlaybackApp();
    auto& cursor = dynamic_cast<NullMouseCursor&>(a.display->GetDevice()->Cursor());
    cursor.acceptPictures = true; // the window system could show the picture itself
    Kit::MemoryImage picture;
    std::vector<uint32_t> pixels(8 * 8, 0xFFFFFF00);
    picture.SetBits(pixels.data(), 8, 8);
    a.SetCursorImage(0, &picture); // custom cursors stay off: playback shows it anyway

    // The real mouse lies over the window somewhere else; its moves reach nothing.
    window->mouseInside = true;
    window->mouseX = 300;
    window->mouseY = 200;
    Handle(Msg(WM_MOUSEMOVE, 0, MakePointParam(300, 200)));
    // Update 15 lies past the second recorded move at 10, so the demo's mouse must stand at (120,
    // 90) by then.
    for (int i = 0; i < 500 && a.updateCount < 15; ++i)
        Step();
    ASSERT_GE(a.updateCount, 15);

    EXPECT_TRUE(a.mouseIn);
    EXPECT_EQ(cursor.current, SystemCursor::No);
    EXPECT_FALSE(a.display->IsCursorShownBySystem());
    EXPECT_EQ(a.display->cursorImage, &picture);
    EXPECT_EQ(a.display->cursorX, 120);
    EXPECT_EQ(a.display->cursorY, 90);
    int x = 0;
    int y = 0;
    // The cursor thread is given the demo's position as well; with the real one it would draw the
    // picture at (300, 200).
    ASSERT_TRUE(a.GetCursorThreadMouse(x, y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(120, 90));
    // The frame shows the picture where the demo's mouse is, not at the real one.
    auto pixel = [&](int px, int py) {
        Platform::Surface* surface = a.display->GetPrimarySurface();
        uint32_t value = 0;
        std::memcpy(&value, surface->Pixels() + py * surface->Pitch() + px * 4, 4);
        return value & 0xFFFFFF;
    };
    // The picture is 8 by 8, so (123, 93) lies 3 pixels inside it at the demo's mouse. (303, 203)
    // is the same spot relative to the real mouse and must not be yellow.
    EXPECT_EQ(pixel(123, 93), 0xFFFF00u);
    EXPECT_NE(pixel(303, 203), 0xFFFF00u);

    // The real mouse leaves the window: the arrow; the demo's cursor stays.
    window->mouseInside = false;
    // The timer message makes the application look again at whether the real mouse is over the
    // window, as no move is posted when it leaves.
    Handle(Msg(WM_TIMER, 100));
    EXPECT_EQ(cursor.current, SystemCursor::Arrow);
    EXPECT_EQ(a.display->cursorImage, &picture);
    // Back outside playback the window system may show the picture again.
    a.demoPlayback = false;
    a.EnableCustomCursors(true);
    EXPECT_TRUE(a.display->IsCursorShownBySystem());
}

// What a replay reads back of what it wrote, and the records and checkpoints it
// meets: each must be as its recording had them, or the replay has left it.
class DemoFollowTest : public DemoTest {
protected:
    std::string SavePath() const { return (folder / "players.qz").string(); }
    // The stream is a temporary that closes at the end of the statement, so the text is on the
    // disk before the next read.
    void Put(const std::string& text) const { std::ofstream(SavePath(), std::ios::binary) << text; }
    std::string Read() {
        Kit::Buffer contents;
        if (!app->ReadBufferFromFile(SavePath(), contents, FileKind::Save))
            return "(none)";
        return std::string(contents.GetData(), contents.GetData() + contents.GetDataLength());
    }
    // The departure, or "(follows)".
    std::string Departure() const {
        const std::string departure = app->DemoDeparture();
        return departure.empty() ? "(follows)" : departure;
    }
};

TEST_F(DemoFollowTest, AFileTheReplayWroteIsReadBackAsWrittenAndMustBeWhatTheRecordingRead) {
    // The recording reads the save, writes it, and reads it again five updates later.
    Put("first");
    RecordingApp();
    ClearRecording();
    ASSERT_EQ(Read(), "first");
    Put("second");
    // The test writes the file behind the application's back, so it has to say so; a replay uses
    // this note to tell its own file from the recording's.
    app->NoteFileWritten(SavePath());
    app->updateCount += 5;
    ASSERT_EQ(Read(), "second");
    const std::vector<uint8_t> stream = Recorded();

    struct Case {
        const char* what;
        const char* written; // null: the replay writes nothing
        const char* readBack;
        std::string departure;
    };
    const std::string file = "update 5: the file " + SavePath();
    // The replay gets its own version of the file, not the recorded one, and a difference is
    // reported. "third" has 5 bytes against the 6 of "second", and 't' and 's' already differ at
    // byte 0. If nothing is written, the replay gets "first" again, as it last read it, and the
    // change in the recording is the departure.
    const Case cases[] = {
        {"the replay writes what the recording wrote", "second", "second", "(follows)"},
        {"the replay writes other bytes", "third", "third",
         file + " read back is not what this replay wrote there: this replay has 5 bytes there, the "
                "recording read 6 bytes; the first difference at byte 0"},
        {"the replay writes nothing", nullptr, "first",
         file + " changed in the recording since this replay last read it, and the replay did not write "
                "it: this replay has 5 bytes there, the recording read 6 bytes; the first difference at "
                "byte 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A file the replay did not write is the recording's, whatever the disk holds.
        Put("not read");
        ReplayOf(stream);
        EXPECT_EQ(Read(), "first");
        if (c.written) {
            Put(c.written);
            app->NoteFileWritten(SavePath());
        }
        // The second read was recorded five updates after the first, so its record is only due at
        // this count.
        app->updateCount = 5;
        EXPECT_EQ(Read(), c.readBack);
        EXPECT_EQ(Departure(), c.departure);
    }
}

TEST_F(DemoFollowTest, ASettingTheReplayWroteIsReadBackAsWrittenAndMustBeWhatTheRecordingRead) {
    RecordingApp();
    ClearRecording();
    ASSERT_TRUE(app->RegistryWriteInteger("Volume", 5));
    int volume = 0;
    ASSERT_TRUE(app->RegistryReadInteger("Volume", volume));
    const std::vector<uint8_t> stream = Recorded();

    for (const int written : {5, 7}) {
        SCOPED_TRACE(written);
        ReplayOf(stream);
        EXPECT_TRUE(app->RegistryWriteInteger("Volume", written));
        ASSERT_TRUE(app->RegistryReadInteger("Volume", volume));
        // The replay reads what it wrote itself, 7 in the second round, although the recording
        // holds 5. Both values are kept as 8 bytes, of which the first four are equal, so the
        // difference is found at byte 4.
        EXPECT_EQ(volume, written);
        EXPECT_EQ(Departure(), written == 5
                                   ? "(follows)"
                                   : "update 0: the setting Volume read back is not what this replay "
                                     "wrote there: this replay has 8 bytes there, the recording read 8 "
                                     "bytes; the first difference at byte 4");
    }
}

TEST_F(DemoFollowTest, ARecordOutOfStepIsADepartureTillTheRecordingEnds) {
    // Two reads of the save, at updates 0 and 10.
    Put("saved");
    RecordingApp();
    ClearRecording();
    ASSERT_EQ(Read(), "saved");
    app->updateCount += 10;
    ASSERT_EQ(Read(), "saved");
    const std::vector<uint8_t> stream = Recorded();
    std::filesystem::remove(SavePath());

    // Asked for before its update: the file is not there for the replay.
    ReplayOf(stream);
    EXPECT_EQ(Read(), "saved");
    // The next record is due at 10, so the request at 3 has no record to answer it. It fails, and
    // the replay names both what was asked for and what the recording has next.
    app->updateCount = 3;
    EXPECT_EQ(Read(), "(none)");
    EXPECT_EQ(Departure(), "update 3: this replay asked for a read of " + SavePath() +
                               ", which the recording did not ask for now (its next record, file read at "
                               "update 10)");

    // Never asked for at its update: the update after it passes it over.
    ReplayOf(stream);
    EXPECT_EQ(Read(), "saved");
    app->DemoPlaybackStep(); // finds the next record's update
    app->updateCount = 10;
    // The read due at 10 was not made, and going on past that update leaves its record unused;
    // this check is where it is noticed.
    app->DemoHoldsUpdate();
    EXPECT_EQ(Departure(),
              "update 10: the recording's file read at update 10 was not asked for by this replay");

    // After the recording's end (update 10) the run goes on without it.
    ReplayOf(stream);
    // Shortens the recording to end at its last record. The read at 10 is still answered from the
    // stream. At 12 the recording is over, so the read goes to the disk, where the file was
    // removed, and this is no departure.
    app->demoLength = 10;
    EXPECT_EQ(Read(), "saved");
    app->updateCount = 10;
    EXPECT_EQ(Read(), "saved");
    app->updateCount = 12;
    EXPECT_EQ(Read(), "(none)");
    EXPECT_EQ(Departure(), "(follows)");
}

TEST_F(DemoFollowTest, CheckpointsArePassedAsTheRecordingPassedThem) {
    // The recording passes two checkpoints and ends at update 20; the demo file
    // keeps them as its markers.
    RecordingApp();
    app->updateCount = 3;
    app->DemoCheckpoint("screen A");
    app->updateCount = 7;
    app->DemoCheckpoint("screen B");
    app->updateCount = 20;
    // Taken from memory while the recording is still open; the count of 20 becomes the length, and
    // the two checkpoints become markers.
    const std::vector<uint8_t> file = app->DemoFileBytes();

    using Passes = std::vector<std::pair<std::string, int>>;
    struct Case {
        const char* what;
        Passes passes;
        std::string departure;
        std::string unpassed;
    };
    // A checkpoint must match in both text and update. A missing one is no departure, as it might
    // still come, so DemoUnpassedCheckpoint reports it instead. One too many is a departure at
    // update 9 but not at 21, because the recording ended at 20.
    const Case cases[] = {
        {"as recorded", {{"screen A", 3}, {"screen B", 7}}, "(follows)", ""},
        {"another text",
         {{"screen A", 3}, {"screen C", 7}},
         "update 7: this replay passed\n  screen C\nwhere the recording passed, at update 7,\n  screen B",
         ""},
        {"another update",
         {{"screen A", 3}, {"screen B", 8}},
         "update 8: this replay passed\n  screen B\nwhere the recording passed, at update 7,\n  screen B",
         ""},
        {"one short",
         {{"screen A", 3}},
         "(follows)",
         "the recording passed, at update 7,\n  screen B\nwhich this replay never came to (1 of the "
         "recording's 2 checkpoints passed)"},
        {"one more",
         {{"screen A", 3}, {"screen B", 7}, {"screen C", 9}},
         "update 9: this replay passed\n  screen C\nafter the last of the recording's checkpoints",
         ""},
        {"one more after the recording's end",
         {{"screen A", 3}, {"screen B", 7}, {"screen C", 21}},
         "(follows)",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewApp();
        app->demoPlayback = true;
        std::string error;
        // The file is parsed as it is: ReplayOf would wrap the stream in a header without markers,
        // and there would be nothing to compare with.
        ASSERT_TRUE(app->ParseDemoFile(file.data(), file.size(), error)) << error;
        ASSERT_EQ(app->demoMarkers.size(), 2u);
        for (const auto& [text, update] : c.passes) {
            app->updateCount = update;
            app->DemoCheckpoint(text);
        }
        EXPECT_EQ(Departure(), c.departure);
        EXPECT_EQ(app->DemoUnpassedCheckpoint(), c.unpassed);
    }

    // A recording made before checkpoints were kept has none to compare with.
    ReplayOf({0});
    app->DemoCheckpoint("screen A");
    app->DemoCheckpoint("screen B");
    EXPECT_EQ(Departure(), "(follows)");
    EXPECT_EQ(app->DemoUnpassedCheckpoint(), "");
    EXPECT_EQ(app->DemoCheckpointsPassed(), 2);
}

// A demo file cut short: whatever the replay needs next that the file no longer
// holds ends the replay there, with the file, the update and what is missing, and
// the operation that asked never answers (a read answered with nothing would have
// the program take the player's files for missing).
class DemoCutShortTest : public DemoFollowTest {
protected:
    // The run: a setting written and read at update 0, a key at 2, the save read at
    // 4, outside data at 5 and the setting read again at 6. Recording, each step's
    // records are noted as a span of the stream's bits.
    // Replaying, the records due are replayed before the update and the next
    // record's header read after it, as the loop does.
    void RunUpdate(int update, bool recording) {
        // The count is set by hand, without the loop, so each operation falls on exactly the
        // update that the cut positions are worked out for.
        app->updateCount = update;
        if (!recording)
            app->DemoPlaybackStep();
        RunOperations(update, recording);
        if (!recording)
            app->DemoPlaybackStep();
    }
    void RunOperations(int update, bool recording) {
        int volume = 0;
        bool flag = true;
        switch (update) {
        case 0:
            app->RegistryWriteInteger("Volume", 5);
            app->RegistryReadInteger("Volume", volume);
            break;
        case 2:
            // In a replay the key comes out of the stream in DemoPlaybackStep; sending it here as
            // well would be live input.
            if (recording)
                Handle(Msg(WM_KEYDOWN, 'K'));
            break;
        case 4:
            reads.push_back(Read());
            break;
        case 5:
            app->DemoSyncBool(flag);
            break;
        case 6:
            app->RegistryReadInteger("Volume", volume);
            break;
        default:
            break;
        }
    }
    static constexpr int Updates = 7;

    // Positions in bits, with the end not included. An update that records nothing, such as 1 or
    // 3, has both equal.
    struct Span {
        int begin;
        int end;
    };
    std::map<int, Span> Record() {
        Put("saved players");
        RecordingApp();
        ClearRecording();
        std::map<int, Span> spans;
        for (int update = 0; update < Updates; ++update) {
            // Records are not aligned to bytes, so the position is taken in bits around each
            // update.
            const int begin = app->demoBuffer.GetWriteBitPos();
            RunUpdate(update, true);
            spans[update] = {begin, app->demoBuffer.GetWriteBitPos()};
        }
        stream = Recorded();
        app->demoRecording = false; // its file is the test's to write
        reads.clear();
        return spans;
    }

    // The stream's first `bits` bits, the last byte filled with zero bits as the
    // recorder leaves it.
    std::vector<uint8_t> CutAt(int bits) const {
        // Rounds up to whole bytes and clears what lies past the cut. For 13 bits two bytes are
        // kept, and the second is masked with (1 << 5) - 1 = 31, which leaves its low 5 bits, as
        // the stream fills each byte from the low end.
        std::vector<uint8_t> cut(stream.begin(), stream.begin() + (bits + 7) / 8);
        if (bits % 8 != 0)
            cut.back() &= static_cast<uint8_t>((1u << (bits % 8)) - 1);
        return cut;
    }

    // Replays the cut stream (its recording went on to update 500); the exit code
    // it ends with, or -1 when it plays through.
    int Replay(const std::vector<uint8_t>& cut) {
        ReplayOf(cut);
        // Only the messages need the name; the records were handed over in memory and no file is
        // opened.
        app->demoFileName = DemoPath();
        reads.clear();
        // Exit throws, so the updates after the one that hit the end are not run, and ExitCodeOf
        // turns the throw into the code.
        return ExitCodeOf([this] {
            for (int update = 0; update < Updates; ++update)
                RunUpdate(update, false);
        });
    }

    std::vector<uint8_t> stream;
    std::vector<std::string> reads;
};

TEST_F(DemoCutShortTest, WhatTheFileNoLongerHoldsEndsTheReplayThereAndIsTold) {
    const std::map<int, Span> at = Record();
    const std::string path = SavePath();
    // Cut at the byte before `bits`: what is left of a value that ends at `end`.
    const auto byteCut = [](int bits) { return bits / 8 * 8; };
    // The whole bytes left of a value that ends at `end`. If the 13 bytes of the save ended at bit
    // 200, they would begin at 200 - 104 = 96; a cut at 180 is rounded to 176, and (176 - 96) / 8
    // = 10 bytes are left.
    const auto held = [&byteCut](int bits, int valueBytes, int end) {
        return std::to_string((byteCut(bits) - (end - 8 * valueBytes)) / 8);
    };
    struct Case {
        const char* where;
        int bits;          // of the stream kept (whole bytes, but for one)
        std::string told;  // what is missing, after "cut short: "
        int readsAnswered; // of the save at update 4
    };
    // Offsets count from a record's span so that rounding down cannot leave the part meant. A
    // header takes 10 bits, and begin + 8 rounds to between 1 and 8 bits of it. For the save's
    // length, 10 + 1 + 20 skips the header and the success bit and ends within the 32 bits of
    // length. The one cut that is not rounded ends right before the setting's record, so that zero
    // padding must not be taken for another record.
    const Case cases[] = {
        {"inside the key's header", byteCut(at.at(2).begin + 8),
         "it ends inside the header of the record after update 0", 0},
        {"inside the key", byteCut(at.at(2).end - 1), "it ends inside the recording's key down at update 2",
         0},
        {"inside the save read's length", byteCut(at.at(4).begin + 10 + 1 + 20),
         "it ends inside the recording's file read at update 4 (a read of " + path + ")", 0},
        {"inside the save read's bytes", byteCut(at.at(4).end - 20),
         "it ends inside the recording's file read at update 4 (a read of " + path +
             "): of its 13 bytes it holds " + held(at.at(4).end - 20, 13, at.at(4).end),
         0},
        {"inside the outside data", byteCut(at.at(5).end - 1),
         "it ends inside the recording's outside data (clipboard, display test) at update 5: of its 1 "
         "bytes it holds 0",
         1},
        // Where the read's record would begin, the last byte's rest zero as the
        // recorder leaves it.
        {"just before the setting's read", at.at(6).begin,
         "it holds no records after update 5, where its recording went on to update 500; this replay asks "
         "for a read of the setting Volume at update 6",
         1},
        {"inside the setting's read", byteCut(at.at(6).end - 9),
         "it ends inside the recording's setting read at update 6 (a read of the setting Volume): of its 4 "
         "bytes it holds " +
             held(at.at(6).end - 9, 4, at.at(6).end),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(Replay(CutAt(c.bits)), Kit::ExitCodeFatal);
        const std::string why = "the demo file " + DemoPath() + " is cut short: " + c.told;
        EXPECT_EQ(Departure(), "update " + std::to_string(app->updateCount) + ": " + why);
        EXPECT_EQ(app->popups.empty() ? "(no popup)" : Kit::NarrowString(app->popups.back()),
                  "The replay ends at update " + std::to_string(app->updateCount) + ": " + why + ".");
        // A read that cannot be answered never returns, so it adds nothing to `reads`; cuts before
        // or inside the save's record leave the list empty.
        EXPECT_EQ(reads, std::vector<std::string>(c.readsAnswered, "saved players"));
    }
    // The whole stream, and the padding of its last byte, play through.
    EXPECT_EQ(Replay(CutAt(at.at(Updates - 1).end)), -1);
    EXPECT_EQ(Departure(), "(follows)");
    EXPECT_EQ(reads, std::vector<std::string>{"saved players"});
}

TEST_F(DemoCutShortTest, ADemoCutInsideItsHeaderIsRefusedByName) {
    Record();
    std::vector<uint8_t> file = FileBytes(2, "", stream);
    // Ten bytes end inside the seed, the third of the header's 4-byte numbers.
    file.resize(10);
    WriteFile(file);
    NewApp();
    app->demoPlayback = true;
    app->demoFileName = DemoPath();
    // Init is called directly and not through Begin, because the throw from Exit has to be caught
    // here.
    EXPECT_EQ(ExitCodeOf([this] { app->Init(); }), Kit::ExitCodeFatal);
    ASSERT_EQ(app->popups.size(), 1u);
    EXPECT_EQ(Kit::NarrowString(app->popups[0]),
              "Demo file " + DemoPath() + " is not played: Invalid demo file.");
}

// Recording over a demo file cut short reads nothing of it: the run's reads are the
// disk's, and the file is replaced by a whole recording.
TEST_F(DemoCutShortTest, RecordingOverACutDemoIsNotInvolved) {
    Record();
    std::vector<uint8_t> cut = FileBytes(2, "", stream);
    // The five bytes come off the stream at the end of the file, so its header stays whole and
    // only the records are cut.
    cut.resize(cut.size() - 5);
    WriteFile(cut);
    RecordingApp();
    for (int update = 0; update < Updates; ++update)
        RunUpdate(update, true);
    EXPECT_EQ(reads, std::vector<std::string>{"saved players"});
    EXPECT_TRUE(app->popups.empty());
    app.reset(); // writes the demo file
    NewApp();
    app->demoFileName = DemoPath();
    std::string error;
    EXPECT_TRUE(app->ReadDemoFile(error)) << error;
    // The length is the update count when the file was written; RunUpdate last set it to 6.
    EXPECT_EQ(app->demoLength, Updates - 1);
}

// A demo larger than any recording needs is refused at once by name, before a byte
// of it is read; a recording that grows larger is kept, with a line that a replay
// refuses it.
TEST_F(DemoTest, ADemoPastTheLimitIsRefusedByNameAndARecordingPastItKeptAndTold) {
    const uint64_t largest = Platform::LargestFileOf(FileKind::Demo);
    // Further down a buffer of this size is filled in memory, so the test stops here if the limit
    // should ever be raised beyond 16 MiB.
    ASSERT_LE(largest, uint64_t(16) << 20);
    NewApp();
    app->demoFileName = DemoPath();
    { std::ofstream(DemoPath()) << "x"; }
    // One byte past the limit is the smallest size that must be refused; the message gives both
    // numbers.
    std::filesystem::resize_file(DemoPath(), largest + 1); // sparse: no room taken
    std::string error;
    EXPECT_FALSE(app->ReadDemoFile(error));
    EXPECT_EQ(error, "Demo file " + DemoPath() + " is not read: it is larger than " +
                         std::to_string(largest) + " bytes (" + std::to_string(largest + 1) + ")");

    RecordingApp();
    // The stream alone gets as many bytes as a whole file may have, so the header written around
    // it is enough to take the file past the limit.
    const std::vector<uint8_t> input(static_cast<size_t>(largest), 0x55);
    app->demoBuffer.WriteBytes(input.data(), static_cast<int>(input.size()));
    const std::string log = (folder / "debug.log").string();
    // The log goes to a file of its own just for this write, so that the line about the size can
    // be read back from it.
    ASSERT_TRUE(Kit::SetDebugLogFile(log));
    app->WriteDemoFile();
    Kit::SetDebugLogFile("");
    // With recording switched off, the application does not write the large file a second time
    // when the fixture destroys it.
    app->demoRecording = false;
    const uint64_t written = std::filesystem::file_size(DemoPath());
    EXPECT_GT(written, largest);
    std::ifstream in(log);
    const std::string told((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(told.find("Demo: " + DemoPath() + " holds " + std::to_string(written) +
                        " bytes, more than the " + std::to_string(largest) +
                        " a demo file may hold: it is kept, but a replay refuses it"),
              std::string::npos)
        << told;
}
