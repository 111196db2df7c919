// The movie player: reading the movie and its texts, the commands the movie
// sends, the variables it is given, and a Lottie movie played and drawn.
#include "Game/Shell/FlashPlayer.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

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
