/*
 * Tests a movie from its file header to the widget that plays it. MakeMovie assembles small files
 * in memory for the header reader, for the timeline control and for one run of the widget with a
 * real control. The other widget tests inject FakeControl, whose answers the test sets, and raise
 * movie events through the pointer the widget registered with it. Time moves by explicit steps of
 * 10 ms, so play lengths can be checked to the tick.
 */
#include "StockWidgetSupport.h"

#include "Framework/App/AppFixture.h"
#include "Framework/Widgets/FlashWidget.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Platform/MovieControl.h"
#include "Platform/WindowMessages.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

using Kit::FlashWidget;
using Platform::MovieHeader;

namespace {

// Writes bit fields most significant bit first.
class BitWriter {
public:
    // Fields follow each other without padding, and a new zero byte is added whenever the previous
    // one is full. Writing 15 in 5 bits gives 01111000, or 0x78, with three bits left for the next
    // field.
    void Write(uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            if (used % 8 == 0)
                bytes.push_back(0);
            if ((value >> i) & 1u)
                bytes.back() |= static_cast<uint8_t>(0x80u >> (used % 8));
            ++used;
        }
    }
    std::vector<uint8_t> bytes;

private:
    size_t used = 0;
};

// Low byte first, as the file format stores its numbers; PutU32 keeps that order by writing the
// low half first.
void PutU16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// A movie file: the frame rectangle in twentieths of a pixel with the given field
// width, the 8.8 frame rate, the frame count and some tag bytes after them.
std::vector<uint8_t> MakeMovie(bool compressed, int version, int widthTwips, int heightTwips, int fieldBits,
                               uint16_t rate, uint16_t frames, size_t tagBytes = 40) {
    BitWriter rect;
    // The width of the four following fields is itself stored in 5 bits, so 31 is the largest
    // possible.
    rect.Write(static_cast<uint32_t>(fieldBits), 5);
    // The order is left, right, top, bottom. With 15-bit fields that makes 5 + 60 = 65 bits, so
    // the rectangle fills 9 bytes, and a right edge of 11000 is 550 pixels.
    for (int v : {0, widthTwips, 0, heightTwips})
        rect.Write(static_cast<uint32_t>(v), fieldBits);
    std::vector<uint8_t> body = rect.bytes;
    // The high byte holds whole frames and the low byte 256ths: 0x0C80 is 12 + 128 / 256 = 12.5.
    PutU16(body, rate);
    PutU16(body, frames);
    // Filler rather than real tags.
    for (size_t i = 0; i < tagBytes; ++i)
        body.push_back(static_cast<uint8_t>(i * 7));
    std::vector<uint8_t> file = {static_cast<uint8_t>(compressed ? 'C' : 'F'), 'W', 'S',
                                 static_cast<uint8_t>(version)};
    // The stored length counts the 8-byte prefix and the body before compression, also in a
    // compressed file.
    PutU32(file, static_cast<uint32_t>(8 + body.size()));
    if (!compressed) {
        file.insert(file.end(), body.begin(), body.end());
        return file;
    }
    // compressBound gives the largest size that can be needed. compress then overwrites packedSize
    // with the real one, so only that many bytes are appended.
    uLongf packedSize = compressBound(static_cast<uLong>(body.size()));
    std::vector<uint8_t> packed(packedSize);
    compress(packed.data(), &packedSize, body.data(), static_cast<uLong>(body.size()));
    file.insert(file.end(), packed.begin(), packed.begin() + static_cast<long>(packedSize));
    return file;
}

TEST(MovieHeader, EachKindIsRead) {
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        bool compressed;
        int version, width, height;
        double fps;
        int frames;
        uint32_t lengthMs;
    } cases[] = {
        {"plain", MakeMovie(false, 8, 11000, 8000, 15, 24 << 8, 48), false, 8, 550, 400, 24.0, 48, 2000},
        {"compressed", MakeMovie(true, 10, 6400, 4800, 14, 0x0C80, 25), true, 10, 320, 240, 12.5, 25, 2000},
        {"wide fields", MakeMovie(false, 9, 20480, 15360, 31, 30 << 8, 1, 0), false, 9, 1024, 768, 30.0, 1,
         34},
        {"compressed, long body", MakeMovie(true, 6, 2000, 2000, 12, 1 << 8, 3, 100000), true, 6, 100, 100,
         1.0, 3, 3000},
    };
    for (const auto& c : cases) {
        MovieHeader header;
        std::string error;
        ASSERT_TRUE(Platform::ReadMovieHeader(c.file.data(), c.file.size(), header, error))
            << c.name << ": " << error;
        EXPECT_EQ(header.compressed, c.compressed) << c.name;
        EXPECT_EQ(header.version, c.version) << c.name;
        EXPECT_EQ(header.width, c.width) << c.name;
        EXPECT_EQ(header.height, c.height) << c.name;
        EXPECT_DOUBLE_EQ(header.FramesPerSecond(), c.fps) << c.name;
        EXPECT_EQ(header.frameCount, c.frames) << c.name;
        // Length is the frame count divided by the rate, rounded up: one frame at 30 per second
        // takes 33.3 ms and gives 34, while 25 frames at 12.5 give exactly 2000.
        EXPECT_EQ(header.LengthMilliseconds(), c.lengthMs) << c.name;
    }
}

TEST(MovieHeader, BrokenFilesAreRefused) {
    const std::vector<uint8_t> plain = MakeMovie(false, 8, 11000, 8000, 15, 24 << 8, 48);
    const std::vector<uint8_t> packed = MakeMovie(true, 8, 11000, 8000, 15, 24 << 8, 48, 5000);
    auto cut = [](const std::vector<uint8_t>& file, size_t size) {
        return std::vector<uint8_t>(file.begin(), file.begin() + static_cast<long>(size));
    };
    std::vector<uint8_t> corrupt = packed;
    // Starts at byte 12, so the signature, the length and the beginning of the packed data stay
    // intact and the failure has to come from unpacking.
    for (size_t i = 12; i < corrupt.size(); ++i)
        corrupt[i] ^= 0x5A;
    std::vector<uint8_t> lzma = plain;
    lzma[0] = 'Z';
    std::vector<uint8_t> shortLength = plain;
    // Bytes 4 to 7 hold the length, low byte first. It becomes 4, less than the 8-byte prefix it
    // must include.
    shortLength[4] = 4;
    shortLength[5] = shortLength[6] = shortLength[7] = 0;
    const struct {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"empty", {}},
        {"signature only", cut(plain, 3)},
        {"prefix only", cut(plain, 8)},
        {"half a rectangle", cut(plain, 11)},
        {"body shorter than its length", cut(plain, plain.size() - 1)},
        {"compressed, cut short", cut(packed, packed.size() / 2)},
        {"compressed, corrupt", corrupt},
        {"not a movie", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}},
        {"other compression", lzma},
        {"length below the prefix", shortLength},
        {"frame rate 0", MakeMovie(false, 8, 100, 100, 10, 0, 5)},
    };
    for (const auto& c : cases) {
        MovieHeader header;
        std::string error;
        EXPECT_FALSE(Platform::ReadMovieHeader(c.file.data(), c.file.size(), header, error)) << c.name;
        // A refusal must come with a message as well as a false result.
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(MovieHeader, EveryShorterPrefixIsRefused) {
    for (bool compressed : {false, true}) {
        const std::vector<uint8_t> file = MakeMovie(compressed, 8, 11000, 8000, 15, 24 << 8, 48, 300);
        // Stops one byte short of the full file, which would be valid. With 300 tag bytes most
        // cuts fall behind the header fields, so the reader must check the whole body and not just
        // what it needs for the header.
        for (size_t size = 0; size < file.size(); ++size) {
            const std::vector<uint8_t> prefix(file.begin(), file.begin() + static_cast<long>(size));
            MovieHeader header;
            std::string error;
            EXPECT_FALSE(Platform::ReadMovieHeader(prefix.data(), prefix.size(), header, error))
                << (compressed ? "compressed " : "plain ") << size;
        }
    }
}

TEST(MovieControl, PlaysForItsLengthThenEnds) {
    const std::vector<uint8_t> movie = MakeMovie(false, 8, 2000, 2000, 12, 10 << 8, 5); // 500 ms
    Platform::TimelineMovieControl control;
    std::string error;
    ASSERT_TRUE(control.LoadMovie(movie.data(), movie.size(), error));
    control.Play();
    int ticks = 0;
    // The bound keeps a movie that fails to end from hanging the test.
    while (control.IsPlaying() && ticks < 1000) {
        control.Advance(10);
        ++ticks;
    }
    // 5 frames at 10 per second last 500 ms, or 50 steps of 10. Frames count from 0, so the last
    // one is 4.
    EXPECT_EQ(ticks, 50);
    EXPECT_EQ(control.CurrentFrame(), 4);
    control.Play(); // an ended movie stays ended until rewound
    EXPECT_FALSE(control.IsPlaying());
    control.Rewind();
    control.Play();
    EXPECT_TRUE(control.IsPlaying());
    // Ten bytes are too few to load, and the failed attempt also discards the movie that was
    // there.
    EXPECT_FALSE(control.LoadMovie(movie.data(), 10, error));
    EXPECT_FALSE(control.HasMovie());
}

// ---- The widget -----------------------------------------------------------------

// A control whose answers the test sets, counting the play and stop requests.
class FakeControl : public Platform::TimelineMovieControl {
public:
    // Changes the playing flag at once, as a real control would, and counts the call so that tests
    // can tell a repeated request from a single one.
    void Play() override { ++plays, playing = true; }
    void StopPlay() override { ++stops, playing = false; }
    bool IsPlaying() const override { return playing; }
    // Lets the widget play without a file having been loaded.
    bool HasMovie() const override { return true; }
    void Rewind() override {}
    // Does nothing, so the playing state changes by a request or by the test, not through passing
    // time.
    void Advance(uint32_t) override {}
    // Keeps the widget's event receiver, through which the tests deliver invalidations and
    // commands.
    void SetEvents(Platform::MovieEvents* e) override { events = e; }
    void MouseMessage(uint32_t message, uint32_t wParam, int32_t lParam) override {
        messages.push_back({message, wParam, lParam});
    }
    Platform::MovieCursor Cursor() const override { return cursor; }

    struct Message {
        uint32_t message, wParam;
        int32_t lParam;
    };
    int plays = 0;
    int stops = 0;
    bool playing = false;
    Platform::MovieEvents* events = nullptr;
    std::vector<Message> messages;
    Platform::MovieCursor cursor = Platform::MovieCursor::Arrow;
};

class FlashWidgetTest : public AppTest {
protected:
    FlashWidget& Make() {
        auto fake = std::make_unique<FakeControl>();
        // Taken before ownership moves into the widget. The pointer stays valid as long as that
        // widget lives, and another call to Make replaces both.
        control = fake.get();
        widget = std::make_unique<FlashWidget>(3, &log, std::move(fake));
        widget->Resize(10, 20, 64, 48);
        return *widget;
    }
    ListenerLog log;
    FakeControl* control = nullptr;
    // Declared after the log, so the widget is destroyed before the listener it points to.
    std::unique_ptr<FlashWidget> widget;
};

TEST_F(FlashWidgetTest, RealMovieEndsOnceAfterItsLength) {
    Kit::WidgetManager manager(nullptr);
    FlashWidget flash(4, &log);
    flash.Resize(0, 0, 32, 32);
    manager.AddWidget(&flash);
    const std::vector<uint8_t> movie = MakeMovie(true, 8, 2000, 2000, 12, 20 << 8, 10); // 500 ms
    std::string error;
    ASSERT_TRUE(flash.LoadMovie(movie, error)) << error;
    flash.PlayMovie();
    EXPECT_EQ(flash.movieState, FlashWidget::MoviePlaying);
    // 10 frames at 20 per second last 500 ms: 49 updates stop 10 ms short, and the next one ends
    // the movie.
    for (int i = 0; i < 49; ++i)
        manager.UpdateFrame();
    EXPECT_TRUE(log.calls.empty()); // 490 ms played
    manager.UpdateFrame();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"ended 4"}));
    // Further updates on a finished movie must not report the end again.
    for (int i = 0; i < 20; ++i)
        manager.UpdateFrame();
    EXPECT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(flash.movieState, FlashWidget::MovieFinished);
    manager.RemoveWidget(&flash);
}

TEST_F(FlashWidgetTest, FocusLossPausesOnceAndTheReturnResumes) {
    TestApp& app = StartedApp();
    FlashWidget& flash = Make();
    flash.PlayMovie();
    ASSERT_EQ(flash.movieState, FlashWidget::MoviePlaying);
    // Drops the count from PlayMovie, so that the 1 expected later stands for the resume alone.
    control->plays = 0;
    app.hasFocus = false;
    flash.Update();
    EXPECT_EQ(control->stops, 1);
    EXPECT_EQ(flash.pauseCount, 1);
    EXPECT_EQ(flash.movieState, FlashWidget::MovieIdle);
    // A redraw is requested while the dirty flag is clear, so an update that carried on past the
    // focus check would show up in the flag.
    flash.dirty = false;
    flash.needsRedraw = true;
    for (int i = 0; i < 5; ++i)
        flash.Update();
    EXPECT_EQ(control->stops, 1);
    EXPECT_FALSE(flash.dirty); // nothing at all while unfocused
    app.hasFocus = true;
    // The first update with focus undoes the one pause, and with the count back at 0 the movie
    // plays again.
    flash.Update();
    EXPECT_EQ(control->plays, 1);
    EXPECT_EQ(flash.pauseCount, 0);
    EXPECT_EQ(flash.movieState, FlashWidget::MoviePlaying);
}

TEST_F(FlashWidgetTest, AMovieEndingWhilePausedIsNotReported) {
    FlashWidget& flash = Make();
    // Keeps focus handling out of this test, so the pause count is the one set here.
    flash.pauseOnFocusLoss = false;
    flash.movieState = FlashWidget::MoviePlaying;
    flash.pauseCount = 1; // paused by its owner, yet the control stopped on its own
    control->playing = false;
    // The widget sees a stopped control while it believes the movie is playing, and marks it
    // finished. Because it was paused, the listener hears nothing.
    flash.Update();
    EXPECT_EQ(flash.movieState, FlashWidget::MovieFinished);
    flash.ResumeMovie();
    flash.PauseMovie();
    flash.Update();
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(control->plays, 0); // a finished movie is neither played nor stopped
    EXPECT_EQ(control->stops, 0);
}

TEST_F(FlashWidgetTest, InvalidationsGrowTheDirtyRectangle) {
    FlashWidget& flash = Make();
    flash.needsRedraw = false;
    const int first[4] = {12, 22, 10, 10};
    const int second[4] = {40, 30, 5, 20};
    control->events->OnMovieInvalidate(first);
    control->events->OnMovieInvalidate(second);
    // The smallest rectangle around both: x runs from 12 to 45 and y from 22 to 50, giving 33 by
    // 28.
    EXPECT_EQ(flash.dirtyRect, Kit::Rect(12, 22, 33, 28));
    EXPECT_TRUE(flash.needsRedraw);
    // Null stands for the whole movie, so the dirty area grows to the widget's full rectangle.
    control->events->OnMovieInvalidate(nullptr);
    EXPECT_EQ(flash.dirtyRect, Kit::Rect(10, 20, 64, 48));
}

TEST_F(FlashWidgetTest, CommandsReachTheListenerAsNarrowText) {
    Make();
    control->events->OnMovieCommand(L"FINISH_STATUS", L"TRUE");
    control->events->OnMovieCommand(L"say", std::wstring(L"caf\u00e9 \u4e2d"));
    // Characters up to 0xFF keep their value as a single byte, so U+00E9 becomes 0xE9; U+4E2D does
    // not fit and turns into a question mark.
    EXPECT_EQ(log.calls,
              (std::vector<std::string>{"command 3 FINISH_STATUS TRUE", "command 3 say caf\xe9 ?"}));
}

TEST_F(FlashWidgetTest, OnlyTheLeftButtonAndMovesReachTheMovie) {
    TestApp& app = StartedApp();
    FlashWidget& flash = Make();
    app.widgetManager->AddWidget(&flash);
    Kit::WidgetManager& manager = *app.widgetManager;
    manager.MouseMove(15, 25);
    manager.MouseDown(15, 25, -1); // right
    manager.MouseUp(15, 25, -1);
    manager.MouseDown(15, 25, 3); // middle
    manager.MouseUp(15, 25, 3);
    ASSERT_EQ(control->messages.size(), 1u); // just the move
    manager.MouseMove(16, 26);
    control->messages.clear();
    control->cursor = Platform::MovieCursor::Hand;
    manager.MouseDown(16, 26, 1);
    // The movie's hand cursor maps to cursor number 1 of the application.
    EXPECT_EQ(app.cursorNumber, 1);
    manager.MouseUp(16, 26, 1);
    ASSERT_EQ(control->messages.size(), 2u);
    EXPECT_EQ(control->messages[0].message, Platform::WM_LBUTTONDOWN);
    EXPECT_EQ(control->messages[0].wParam, Platform::MK_LBUTTON);
    // The point is passed in the manager's coordinates: (16, 26), not the widget-relative (6, 6).
    EXPECT_EQ(control->messages[0].lParam, Platform::MakePointParam(16, 26));
    EXPECT_EQ(control->messages[1].message, Platform::WM_LBUTTONUP);
    manager.MouseMove(300, 200); // leaving: cursor 0 whatever the movie asked for
    EXPECT_EQ(app.cursorNumber, 0);
    // On leaving, the movie is sent a point one pixel outside the widget's corner at (10, 20)
    // rather than the real mouse position, so it sees the pointer go.
    EXPECT_EQ(control->messages.back().lParam, Platform::MakePointParam(9, 19));
    // The fixture destroys the widget before the application it inherits, so it must be out of the
    // manager by then.
    manager.RemoveWidget(&flash);
}

} // namespace
