// The movie screen: its definitions, the movie it picks from its arguments, the
// screen after it (posted once), a chain of movies played in place, the movie
// recorded as opened and saved, a movie stopped by Escape or paused with the
// window, and absent or broken movies that finish at once.
#include "MenuTestSupport.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Game/Screens/MainMenu/MovieLauncher.h"
#include "Game/Shell/FlashPlayer.h"
#include "Platform/MovieControl.h"

using namespace Kit;
using namespace MenuTest;

namespace {

class MovieLauncherTest : public ::testing::Test, protected MenuEnvironment {
protected:
    MovieLauncherTest() { Add(L"Ida"); }

    std::unique_ptr<MovieLauncher> Launch(std::vector<std::wstring> arguments, bool record = true,
                                          MovieHost host = MovieHost()) {
        host.isActive = [this] { return active; };
        auto movie = std::make_unique<MovieLauncher>(players, record, host);
        movie->arguments = std::move(arguments);
        movie->LoadResources();
        movie->PlayMovie();
        Posted();
        return movie;
    }
    // Updates the screen until it asks for the next screen, at most for the ticks
    // given; returns what it posted and counts the ticks.
    std::vector<std::wstring> RunUntilPosted(MovieLauncher& movie, int most = 400) {
        std::vector<std::wstring> posted;
        for (ticks = 0; ticks < most && posted.empty(); ++ticks) {
            movie.Update();
            posted = Posted();
        }
        // A few more: nothing else is asked for.
        for (int i = 0; i < 5; ++i) {
            movie.Update();
            for (auto& more : Posted())
                posted.push_back(more);
        }
        return posted;
    }

    bool active = true;
    int ticks = 0;
};

TEST_F(MovieLauncherTest, DefinitionsAreLowerCasedCompleteAndTheLaterWins) {
    MovieLauncher movie(players, true);
    ASSERT_TRUE(movie.LoadMovieDefinitions(MovieLauncher::DefinitionsPath));
    const auto& all = movie.GetDefinitions();
    std::vector<std::wstring> names;
    for (const auto& [name, definition] : all.at(L"main"))
        names.push_back(name);
    EXPECT_EQ(names,
              (std::vector<std::wstring>{L"absent", L"broken", L"intro", L"noasset", L"shop1", L"shop2"}));
    EXPECT_EQ(all.at(L"main").at(L"intro").music, L"MUSIC_TINY");
    EXPECT_EQ(all.at(L"twice").at(L"movie").swf, L"Data/Movies/tiny.json");
    EXPECT_EQ(all.count(L"empty"), 0u);
    EXPECT_FALSE(movie.LoadMovieDefinitions("Data/Resources/Movies/none.xml"));
    EXPECT_TRUE(movie.GetDefinitions().empty());
}

TEST_F(MovieLauncherTest, TheMoviePlaysToItsEndThenTheNextScreenLoadsOnce) {
    const struct {
        std::vector<std::wstring> arguments;
        bool plays;
        std::wstring posted;
    } cases[] = {
        {{L"MovieLauncher", L"Main", L"Intro", L"TownScreen"}, true, L"load_screen(TownScreen)"},
        {{L"MovieLauncher", L"MAIN", L"intro", L"ProgressScreen", L"Shop", L"Continue"},
         true,
         L"load_screen(ProgressScreen,Shop,Continue)"},
        {{L"MovieLauncher", L"Main", L"Intro"}, true, L"load_screen(MainMenu)"},
        // A movie the group does not define: the group's first one, "absent", which is not there.
        {{L"MovieLauncher", L"Main", L"Credits", L"TownScreen"}, false, L"load_screen(TownScreen)"},
        {{L"MovieLauncher", L"Twice", L"Other", L"TownScreen"}, true, L"load_screen(TownScreen)"},
        {{L"MovieLauncher", L"Nowhere", L"Intro", L"TownScreen"}, false, L"load_screen(TownScreen)"},
        {{L"MovieLauncher", L"Main", L"Broken", L"TownScreen"}, false, L"load_screen(TownScreen)"},
        {{L"MovieLauncher", L"Main", L"Absent", L"TownScreen"}, false, L"load_screen(TownScreen)"},
        // Refused before rlottie reads it (it would crash there).
        {{L"MovieLauncher", L"Main", L"NoAsset", L"TownScreen"}, false, L"load_screen(TownScreen)"},
        {{L"MovieLauncher", L" "}, false, L"load_screen(MainMenu)"},
    };
    for (const auto& c : cases) {
        const std::wstring name = c.arguments.size() > 2 ? c.arguments[1] + L"," + c.arguments[2] : L"(none)";
        auto movie = Launch(c.arguments);
        EXPECT_EQ(RunUntilPosted(*movie), std::vector<std::wstring>{c.posted}) << name;
        // The movie finishes at 1.2 s (120 ticks); one that cannot play at the first update.
        if (c.plays)
            EXPECT_EQ(ticks, 120) << name;
        else
            EXPECT_EQ(ticks, 1) << name;
    }
}

// Takes any movie at 25 frames a second and shows a new frame at every tick; each
// frame drawn costs 1000 ms on the test's clock, 25 times the frame time.
class SlowControl : public Platform::TimelineMovieControl {
public:
    SlowControl() { header.frameRate = 25 * 256; }
    void SetEvents(Platform::MovieEvents* newEvents) override { events = newEvents; }
    bool LoadMovie(const uint8_t*, size_t, std::string&) override { return true; }
    void Advance(uint32_t) override {
        if (events)
            events->OnMovieInvalidate(nullptr);
    }
    const Platform::MovieHeader& Header() const override { return header; }
    bool RenderFrame(uint32_t*, int, int, std::vector<Platform::MovieTextPlace>&) override {
        *clock += 1000;
        return true;
    }
    Platform::MovieHeader header;
    Platform::MovieEvents* events = nullptr;
    std::shared_ptr<uint32_t> clock;
};

TEST_F(MovieLauncherTest, AMovieTooSlowToDrawIsSkippedAndTheNextScreenLoads) {
    auto clock = std::make_shared<uint32_t>(0);
    MovieHost host;
    host.drawClock = [clock] { return *clock; };
    host.makeControl = [clock] {
        auto control = std::make_unique<SlowControl>();
        control->clock = clock;
        return control;
    };
    auto movie = Launch({L"MovieLauncher", L"Main", L"Intro", L"TownScreen"}, true, host);
    MemoryImage screen;
    screen.Create(1024, 768);
    Graphics g(&screen);
    std::vector<std::wstring> posted;
    for (ticks = 0; ticks < 20 && posted.empty(); ++ticks) {
        movie->Draw(&g);
        movie->Update();
        posted = Posted();
    }
    EXPECT_EQ(posted, std::vector<std::wstring>{L"load_screen(TownScreen)"});
    // Its first two frames drawn, both slow: the movie gives up.
    EXPECT_EQ(ticks, 2);
}

TEST_F(MovieLauncherTest, TheMovieIsRecordedAndSavedUnlessAskedForAsMovieLauncherX) {
    auto unrecorded = Launch({L"MovieLauncherX", L"Main", L"Shop2", L"TownScreen"}, false);
    EXPECT_FALSE(players.IsMovieUnlocked(L"main", L"shop2"));

    auto movie = Launch({L"MovieLauncher", L"Main", L"Intro", L"TownScreen"});
    EXPECT_TRUE(players.IsMovieUnlocked(L"main", L"intro"));
    // Saved at once: the players file read again knows it.
    Kit::PlayerManager again{scores};
    Kit::SaveFileSettings settings;
    settings.rootFolder = saveRoot.Path().string();
    again.SetSaveFileSettings(settings);
    ASSERT_TRUE(again.LoadPlayers());
    EXPECT_TRUE(again.IsMovieUnlocked(L"main", L"intro"));
}

TEST_F(MovieLauncherTest, AChainPlaysItsMoviesInPlaceBeforeTheScreenAfterThem) {
    auto movie =
        Launch({L"MovieLauncher", L"Main", L"Shop1", L"MovieLauncher", L"Main", L"Shop2", L"TownScreen"});
    EXPECT_EQ(RunUntilPosted(*movie), std::vector<std::wstring>{L"load_screen(TownScreen)"});
    EXPECT_EQ(ticks, 240);
    EXPECT_TRUE(players.IsMovieUnlocked(L"main", L"shop1"));
    EXPECT_TRUE(players.IsMovieUnlocked(L"main", L"shop2"));

    // Only "MovieLauncher" as written chains.
    auto lower = Launch({L"MovieLauncher", L"Main", L"Shop1", L"movielauncher", L"Main", L"Shop2"});
    EXPECT_EQ(RunUntilPosted(*lower), std::vector<std::wstring>{L"load_screen(movielauncher,Main,Shop2)"});
    EXPECT_EQ(ticks, 120);
}

TEST_F(MovieLauncherTest, EscapeStopsTheMovieAndTheWindowPausesIt) {
    auto movie = Launch({L"MovieLauncher", L"Main", L"Intro", L"TownScreen"});
    FlashPlayer* player = movie->GetPlayer();
    ASSERT_NE(player, nullptr);
    for (int i = 0; i < 30; ++i)
        movie->Update();
    EXPECT_EQ(player->Control().CurrentFrame(), 3);

    active = false; // the window loses the focus: the movie waits
    for (int i = 0; i < 50; ++i)
        movie->Update();
    EXPECT_EQ(player->Control().GetVariable(L"play_state"), L"0");
    EXPECT_EQ(player->Control().CurrentFrame(), 3);
    active = true;
    movie->Update();
    EXPECT_EQ(player->Control().GetVariable(L"play_state"), L"2");
    EXPECT_TRUE(Posted().empty());

    movie->StopMovie();
    movie->StopMovie(); // asked twice: one stop
    EXPECT_EQ(RunUntilPosted(*movie), std::vector<std::wstring>{L"load_screen(TownScreen)"});
    EXPECT_EQ(ticks, 1);
}

} // namespace
