// The movie player: reading the movie and its texts, the commands the movie
// sends, the variables it is given, and a Lottie movie played and drawn.
#include "Game/Shell/FlashPlayer.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include "Framework/Util/DebugOutput.h"

#include <fstream>
#include <iterator>
#include <sstream>

using namespace Kit;

namespace {

class SoundLog : public MovieSounds {
public:
    void Play(const std::wstring& alias) override { log.push_back(L"play " + alias); }
    void Stop(const std::wstring& alias) override { log.push_back(L"stop " + alias); }
    void FadeOut(const std::wstring& alias) override { log.push_back(L"fade " + alias); }
    std::vector<std::wstring> log;
};

// A control that takes any movie and lets the test send the movie's commands.
class ScriptedControl : public Platform::TimelineMovieControl {
public:
    void SetEvents(Platform::MovieEvents* newEvents) override { events = newEvents; }
    bool LoadMovie(const uint8_t*, size_t, std::string&) override { return accept; }
    void Send(const std::wstring& command, const std::wstring& arguments) {
        events->OnMovieCommand(command, arguments);
    }
    Platform::MovieEvents* events = nullptr;
    bool accept = true;
};

// A control whose frames cost the milliseconds the test sets on a clock of the
// test's own, at 25 frames a second (40 ms a frame).
class CostlyControl : public ScriptedControl {
public:
    CostlyControl() { header.frameRate = 25 * 256; }
    const Platform::MovieHeader& Header() const override { return header; }
    bool RenderFrame(uint32_t*, int, int, std::vector<Platform::MovieTextPlace>&) override {
        now += cost;
        ++frames;
        return true;
    }
    Platform::MovieHeader header;
    uint32_t now = 0;
    uint32_t cost = 0;
    int frames = 0;
};

// A control that draws its frames apart: each call costs 50 ms on the test's
// clock, and a frame is ready at the call the test sets (never: 0; -1: never
// begun, the drawing thread held by an earlier movie's frame).
class ApartControl : public CostlyControl {
public:
    FrameState DrawFrame(uint32_t* pixels, int width, int height, uint32_t,
                         std::vector<Platform::MovieTextPlace>&) override {
        now += 50;
        if (readyAt < 0)
            return FrameState::Busy;
        if (++calls != readyAt)
            return FrameState::Pending;
        calls = 0;
        ++frames;
        std::fill_n(pixels, static_cast<size_t>(width) * height, 0xFF00FF00u);
        return FrameState::Ready;
    }
    int readyAt = 0;
    int calls = 0;
};

std::string ReadLog(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string TinyMovie() {
    std::ifstream in(std::string(KIT_TEST_DATA_DIR) + "/movies/tiny.json", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class FlashPlayerTest : public ::testing::Test {
protected:
    FlashPlayerTest() {
        data.Write("Movies/m.json", "any bytes");
        data.Write("Movies/m.xml", R"(<FlashText>
  <Text id="title" value="Good morning"/>
  <Text id="only_id"/>
  <Text value="only value"/>
  <Text id="name" value="Zoë"/>
</FlashText>)");
    }
    std::unique_ptr<FlashPlayer> Make(ScriptedControl*& control,
                                      const std::wstring& texts = L"Movies/m.xml") {
        auto owned = std::make_unique<ScriptedControl>();
        control = owned.get();
        auto player = std::make_unique<FlashPlayer>(L"Movies/m.json", texts, std::move(owned), &sounds);
        player->post = [this](const std::wstring& text) { posted.push_back(text); };
        return player;
    }

    ShellTest::DataFolder data;
    SoundLog sounds;
    std::vector<std::wstring> posted;
};

} // namespace

TEST_F(FlashPlayerTest, TheMoviesCommandsCompareExactly) {
    const struct {
        const wchar_t* command;
        const wchar_t* arguments;
        bool finished;
        bool aborted;
        std::vector<std::wstring> sounds;
    } cases[] = {
        {L"FINISH_STATUS", L"TRUE", true, false, {}},
        {L"FINISH_STATUS", L"true", false, false, {}},
        {L"finish_status", L"TRUE", false, false, {}},
        {L"SOUND_PLAY", L"MUSIC_INTRO", false, false, {L"play MUSIC_INTRO"}},
        {L"SOUND_STOP", L"MUSIC_INTRO", false, false, {L"stop MUSIC_INTRO"}},
        {L"SOUND_FADE", L"MUSIC_INTRO", false, false, {L"fade MUSIC_INTRO"}},
        {L"SOUND_PLAY", L"", false, false, {}},
        {L"sugarloft", L"kaput", false, true, {}},
        {L"SUGARLOFT", L"kaput", false, false, {}},
        {L"quit", L"", false, false, {}},
    };
    for (const auto& c : cases) {
        sounds.log.clear();
        posted.clear();
        ScriptedControl* control = nullptr;
        auto player = Make(control);
        player->finishCommand = L"load_screen(TownScreen)";
        ASSERT_TRUE(player->Play());
        control->Send(c.command, c.arguments);
        EXPECT_EQ(player->IsFinished(), c.finished) << c.command << " " << c.arguments;
        EXPECT_EQ(player->IsAborted(), c.aborted) << c.command;
        EXPECT_EQ(sounds.log, c.sounds) << c.command;
        EXPECT_EQ(posted, c.finished ? std::vector<std::wstring>{L"load_screen(TownScreen)"}
                                     : std::vector<std::wstring>{})
            << c.command;
    }
}

TEST_F(FlashPlayerTest, TextsAndVolumesBecomeVariablesWhilePlaying) {
    EXPECT_EQ(FlashPlayer::VolumeText(0.5), L"50");
    EXPECT_EQ(FlashPlayer::VolumeText(0.57), L"56"); // 0.57 x 100 lies just below 57
    EXPECT_EQ(FlashPlayer::VolumeText(1.0), L"100");
    EXPECT_EQ(FlashPlayer::VolumeText(0.0), L"0");

    ScriptedControl* control = nullptr;
    auto player = Make(control);
    player->SetVolumes(0.57, 0.5); // not playing yet: nothing
    EXPECT_EQ(control->GetVariable(L"soundvol"), L"");
    player->CreateWindow(Rect(0, 0, 1024, 768));
    ASSERT_TRUE(player->Play());
    player->SetVolumes(0.57, 0.5);
    EXPECT_EQ(control->GetVariable(L"soundvol"), L"56");
    EXPECT_EQ(control->GetVariable(L"musicvol"), L"50");
    EXPECT_EQ(control->GetVariable(L"title"), L"Good morning");
    EXPECT_EQ(control->GetVariable(L"name"), L"Zo\u00EB");
    EXPECT_EQ(control->GetVariable(L"only_id"), L"");

    // A missing or broken text file sets nothing, and says nothing.
    for (const wchar_t* texts : {L"Movies/none.xml", L"Movies/m.json"}) {
        ScriptedControl* other = nullptr;
        auto quiet = Make(other, texts);
        quiet->CreateWindow(Rect(0, 0, 10, 10));
        ASSERT_TRUE(quiet->Play());
        quiet->SetVolumes(1, 1);
        EXPECT_EQ(other->GetVariable(L"title"), L"");
        EXPECT_EQ(other->GetVariable(L"soundvol"), L"100");
    }
}

TEST_F(FlashPlayerTest, PlayStateIsReadWithinItsBuffer) {
    ScriptedControl* control = nullptr;
    auto player = Make(control);
    control->SetVariable(L"play_state", L"2");
    EXPECT_EQ(player->GetPlayState(), 0); // no window yet
    player->CreateWindow(Rect(0, 0, 10, 10));
    ASSERT_TRUE(player->Play());
    const struct {
        const wchar_t* value;
        int state;
    } cases[] = {{L"2", 2}, {L"1", 1}, {L"", 0}, {L"-1", 0}, {L"12345", 12}, {L"x", 0}};
    for (const auto& c : cases) {
        control->SetVariable(L"play_state", c.value);
        EXPECT_EQ(player->GetPlayState(), c.state) << c.value;
    }
    player->SetPlayState(1);
    EXPECT_EQ(control->GetVariable(L"play_state"), L"1");
}

TEST_F(FlashPlayerTest, AMissingEmptyOrRefusedMovieDoesNotPlay) {
    data.Write("Movies/empty.json", "");
    for (const wchar_t* path : {L"Movies/none.json", L"Movies/empty.json"}) {
        FlashPlayer player(path, L"", std::make_unique<ScriptedControl>());
        EXPECT_FALSE(player.HasMovieFile()) << path;
        EXPECT_FALSE(player.Play()) << path;
    }
    data.Write("Movies/huge.json", std::string(FlashPlayer::LargestMovieFile + 1, ' '));
    EXPECT_FALSE(FlashPlayer(L"Movies/huge.json", L"").HasMovieFile());

    ScriptedControl* control = nullptr;
    auto refused = Make(control);
    control->accept = false;
    EXPECT_TRUE(refused->HasMovieFile());
    EXPECT_FALSE(refused->Play());
    refused->Close(); // no window: only the data goes
    EXPECT_FALSE(refused->HasMovieFile());
}

TEST_F(FlashPlayerTest, ALottieMoviePlaysDrawsAndFinishesOnce) {
    data.Write("Movies/tiny.json", TinyMovie());
    FlashPlayer player(L"Movies/tiny.json", L"", nullptr, &sounds);
    player.post = [this](const std::wstring& text) { posted.push_back(text); };
    player.finishCommand = L"load_screen(MainMenu)";
    player.CreateWindow(Rect(10, 0, 200, 160));
    ASSERT_TRUE(player.Play());
    for (int i = 0; i < 300 && !player.IsFinished(); ++i)
        player.Advance(10);
    EXPECT_EQ(sounds.log, (std::vector<std::wstring>{L"play MUSIC_A", L"fade MUSIC_A"}));
    EXPECT_EQ(posted, std::vector<std::wstring>{L"load_screen(MainMenu)"});
    EXPECT_EQ(player.Control().CurrentFrame(), 12);
    for (int i = 0; i < 100; ++i)
        player.Advance(10);
    EXPECT_EQ(posted.size(), 1u); // the end after the finish marker finishes no more

    MemoryImage screen;
    screen.Create(220, 160);
    Graphics g(&screen);
    player.Draw(&g);
    const uint32_t* bits = screen.GetBits();
    EXPECT_GE((bits[80 * 220 + 110] >> 16) & 0xFF, 0xF0u); // the movie's red, scaled and placed
    EXPECT_EQ(bits[80 * 220 + 110] & 0xFFFFu, 0u);
    EXPECT_EQ(bits[80 * 220 + 5] & 0xFFFFFFu, 0u);
}

// Frames drawn on the drawing thread, one buffer drawn over from frame to
// frame: each shows the movie as it is then, and nothing shows before the first.
TEST_F(FlashPlayerTest, FramesDrawnApartShowTheMovieFromTheFirstFrameOn) {
    data.Write("Movies/tiny.json", TinyMovie());
    FlashPlayer player(L"Movies/tiny.json", L"", nullptr, &sounds);
    player.drawClock = [] { return 0u; };
    player.CreateWindow(Rect(0, 0, 200, 160));
    ASSERT_TRUE(player.Play());
    MemoryImage screen;
    screen.Create(200, 160);
    Graphics g(&screen);
    for (int frame = 0; frame < 4; ++frame) {
        std::fill_n(screen.GetBits(), 200 * 160, 0xFF0000FFu); // blue where nothing is drawn
        screen.BitsChanged();
        player.Draw(&g);
        const uint32_t middle = screen.GetBits()[80 * 200 + 100];
        EXPECT_GE((middle >> 16) & 0xFFu, 0xF0u) << "frame " << frame; // the movie's red
        EXPECT_EQ(middle & 0xFFFFu, 0u) << "frame " << frame;
        player.Advance(100);
    }
}

// The budget is ten frame times, but never more than 400 ms, whatever frame
// rate the movie gives itself.
TEST(MovieFrameCost, TwoOfTheFirstThreeFramesOverTenFrameTimesSkipTheMovie) {
    const struct {
        const char* name;
        uint32_t frameTime;
        std::vector<uint32_t> costs;
        bool skipped;
    } cases[] = {
        {"quick frames", 40, {10, 40, 40, 40}, false},
        {"exactly ten frame times", 40, {400, 400, 400}, false},
        {"two slow frames at once", 40, {401, 401}, true},
        {"a slow first frame alone", 40, {5000, 20, 20, 20, 20}, false},
        {"slow first and third", 40, {500, 20, 500}, true},
        {"slow only after the third", 40, {20, 20, 20, 900, 900}, false},
        {"60 frames a second: ten frame times", 16, {161, 161}, true},
        {"60 frames a second: within them", 16, {160, 160, 160}, false},
        {"a frame a second: 400 ms all the same", 1000, {401, 401}, true},
        {"0.1 frames a second: 400 ms all the same", 10000, {401, 20, 9000}, true},
        {"a frame time the clock cannot hold ten times", 0xFFFFFFFFu, {401, 401}, true},
    };
    for (const auto& c : cases) {
        MovieFrameCost rule(c.frameTime);
        EXPECT_LE(rule.Budget(), MovieFrameCost::LongestBudget) << c.name;
        bool skipped = false;
        for (uint32_t cost : c.costs)
            skipped = rule.Note(cost);
        EXPECT_EQ(skipped, c.skipped) << c.name;
    }
}

TEST_F(FlashPlayerTest, AMovieTooSlowToDrawIsSkippedWithALineNamingIt) {
    const auto logFile = data.root / "debug.log";
    for (const uint32_t cost : {30u, 1000u}) {
        auto owned = std::make_unique<CostlyControl>();
        CostlyControl* control = owned.get();
        control->cost = cost;
        FlashPlayer player(L"Movies/m.json", L"", std::move(owned));
        player.post = [this](const std::wstring& text) { posted.push_back(text); };
        player.finishCommand = L"load_screen(TownScreen)";
        player.drawClock = [control] { return control->now; };
        player.CreateWindow(Rect(0, 0, 64, 48));
        ASSERT_TRUE(player.Play());
        ASSERT_TRUE(SetDebugLogFile(logFile.string()));
        MemoryImage screen;
        screen.Create(64, 48);
        Graphics g(&screen);
        for (int frame = 0; frame < 5; ++frame) {
            player.Draw(&g);
            control->events->OnMovieInvalidate(nullptr);
        }
        SetDebugLogFile("");
        const std::string log = ReadLog(logFile);
        if (cost == 30) {
            EXPECT_FALSE(player.IsSkipped());
            EXPECT_EQ(control->frames, 5);
            EXPECT_EQ(log.find("skipped"), std::string::npos) << log;
            continue;
        }
        // The second slow frame gives it up: finished, drawn no more, its finish command not posted.
        EXPECT_TRUE(player.IsSkipped());
        EXPECT_TRUE(player.IsFinished());
        EXPECT_FALSE(player.IsPlaying());
        EXPECT_EQ(control->frames, 2);
        EXPECT_TRUE(posted.empty());
        EXPECT_NE(log.find("Movie Movies/m.json is skipped: a frame took 1000 ms to draw, more than 400 ms"),
                  std::string::npos)
            << log;
    }
}

// The three movies that broke the game are refused when the player takes them,
// with a line naming the file; the movie screen then goes on (MovieLauncherTest).
TEST_F(FlashPlayerTest, TheMoviesThatBrokeTheGameAreRefusedWithALineNamingThem) {
    const std::string head = R"({"v":"5.5.2","fr":25,"ip":0,"op":20,"w":1024,"h":768,"layers":[)";
    const std::string rectangle = R"({"ty":"rc","p":{"k":[512,384]},"s":{"k":[1024,768]}})";
    std::string nested, rectangles;
    for (int i = 0; i < 100000; ++i)
        nested += R"({"ty":"gr","it":[)";
    nested += rectangle;
    for (int i = 0; i < 100000; ++i)
        nested += "]}";
    for (int i = 0; i < 22000; ++i)
        rectangles += (i ? "," : "") + std::string(R"({"ty":"gr","it":[)") + rectangle +
                      R"(,{"ty":"fl","c":{"k":[1,1,1,1]}},{"ty":"tr"}]})";
    const std::string shapeLayer = R"({"ty":4,"ip":0,"op":20,"st":0,"ks":{},"shapes":[)";
    const struct {
        const char* file;
        std::string bytes;
    } movies[] = {
        {"Movies/noasset.json",
         R"({"v":"5.5.2","fr":25,"ip":0,"op":20,"w":32,"h":32,"layers":[{"ty":2,"ip":0,"op":10,"st":0,"ks":{}}]})"},
        {"Movies/nested.json", head + shapeLayer + nested + "]}]}"},
        {"Movies/rectangles.json", head + shapeLayer + rectangles + "]}]}"},
    };
    const auto logFile = data.root / "debug.log";
    for (const auto& movie : movies) {
        ASSERT_LT(movie.bytes.size(), FlashPlayer::LargestMovieFile) << movie.file;
        data.Write(movie.file, movie.bytes);
        const std::string file = movie.file;
        FlashPlayer player(std::wstring(file.begin(), file.end()), L"");
        player.CreateWindow(Rect(0, 0, 64, 48));
        ASSERT_TRUE(SetDebugLogFile(logFile.string()));
        EXPECT_FALSE(player.Play()) << movie.file;
        SetDebugLogFile("");
        EXPECT_NE(ReadLog(logFile).find(std::string("Movie ") + movie.file + " cannot be played"),
                  std::string::npos)
            << movie.file;
    }
}

// A frame still being drawn past its budget (ten frame times, 400 ms at most)
// skips the movie there and then: the game is not held waiting for it, the
// skip is told in a line, and the movie is not drawn again. So does a frame
// that cannot begin while an earlier movie's frame holds the drawing thread. A
// frame ready within the budget is shown. A movie of a frame in ten seconds
// has the same 400 ms.
TEST_F(FlashPlayerTest, AFrameThatRunsPastItsBudgetSkipsTheMovieWithoutWaitingForIt) {
    const auto logFile = data.root / "debug.log";
    const struct {
        int readyAt;
        uint16_t frameRate; // frames a second, 8.8 fixed point
    } cases[] = {{8, 25 * 256}, {0, 25 * 256}, {-1, 25 * 256}, {0, 256 / 10}};
    for (const auto [readyAt, frameRate] : cases) {
        auto owned = std::make_unique<ApartControl>();
        ApartControl* control = owned.get();
        control->readyAt = readyAt;
        control->header.frameRate = frameRate;
        FlashPlayer player(L"Movies/m.json", L"", std::move(owned));
        player.drawClock = [control] { return control->now; };
        player.CreateWindow(Rect(0, 0, 64, 48));
        ASSERT_TRUE(player.Play());
        ASSERT_TRUE(SetDebugLogFile(logFile.string()));
        MemoryImage screen;
        screen.Create(64, 48);
        Graphics g(&screen);
        for (int tick = 0; tick < 20 && !player.IsSkipped() && control->frames == 0; ++tick)
            player.Draw(&g);
        SetDebugLogFile("");
        const std::string log = ReadLog(logFile);
        if (readyAt > 0) {
            EXPECT_FALSE(player.IsSkipped()) << log;
            EXPECT_EQ(control->frames, 1);
            const uint32_t middle = screen.GetBits()[24 * 64 + 32]; // the frame's green, once ready
            EXPECT_GE((middle >> 8) & 0xFFu, 0xF0u);
            EXPECT_EQ(middle & 0xFF00FFu, 0u);
            continue;
        }
        EXPECT_TRUE(player.IsSkipped());
        EXPECT_FALSE(player.IsPlaying());
        EXPECT_EQ(control->now, 450u); // the ninth call, the first past 400 ms
        const char* line =
            readyAt ? "Movie Movies/m.json is skipped: its frame could not begin for 450 ms, "
                      "more than 400 ms, while a frame of a movie given up earlier"
                    : "Movie Movies/m.json is skipped: a frame took 450 ms to draw, more than 400 ms";
        EXPECT_NE(log.find(line), std::string::npos) << log;
        control->events->OnMovieInvalidate(nullptr); // as a movie's time moving on would
        player.Draw(&g);
        EXPECT_EQ(control->now, 450u) << "drawn again";
    }
}
