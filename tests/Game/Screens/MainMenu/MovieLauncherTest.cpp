// The movie screen's stand-in: the movie recorded as seen, then the screen after
// it (with its arguments), a chain of movies, and the unrecorded variant.
#include "MenuTestSupport.h"

#include "Game/Screens/MainMenu/MovieLauncher.h"

using namespace Kit;
using namespace MenuTest;

namespace {

class MovieLauncherTest : public ::testing::Test, protected MenuEnvironment {
protected:
    MovieLauncherTest() { Add(L"Ida"); }

    // Starts a movie screen with the arguments and updates it until it asks for
    // the next screen (at most a few ticks).
    std::vector<std::wstring> Play(std::vector<std::wstring> arguments, bool record = true) {
        MovieLauncher movie(players, record);
        movie.arguments = std::move(arguments);
        movie.Start();
        Posted();
        std::vector<std::wstring> posted;
        for (int tick = 0; tick < 4 && posted.empty(); ++tick) {
            movie.Update();
            posted = Posted();
        }
        return posted;
    }
};

TEST_F(MovieLauncherTest, TheMovieIsRecordedAndTheNextScreenLoads) {
    EXPECT_EQ(Play({L"MovieLauncher", L"Main", L"Intro", L"TownScreen"}),
              std::vector<std::wstring>{L"load_screen(TownScreen)"});
    EXPECT_TRUE(players.IsMovieUnlocked(L"main", L"intro"));

    EXPECT_EQ(Play({L"MovieLauncher", L"Main", L"Shop1", L"ProgressScreen", L"Shop", L"Continue"}),
              std::vector<std::wstring>{L"load_screen(ProgressScreen,Shop,Continue)"});
    EXPECT_EQ(Play({L"MovieLauncher", L"Main", L"Outro"}),
              std::vector<std::wstring>{L"load_screen(MainMenu)"});

    // Asked for as "MovieLauncherX": nothing is recorded.
    EXPECT_EQ(Play({L"MovieLauncherX", L"Main", L"Shop2", L"TownScreen"}, false),
              std::vector<std::wstring>{L"load_screen(TownScreen)"});
    EXPECT_FALSE(players.IsMovieUnlocked(L"main", L"shop2"));
}

TEST_F(MovieLauncherTest, AChainPlaysItsMoviesInPlaceBeforeTheScreenAfterThem) {
    EXPECT_EQ(Play({L"MovieLauncher", L"Main", L"Shop1", L"MovieLauncher", L"Main", L"Shop2", L"TownScreen"}),
              std::vector<std::wstring>{L"load_screen(TownScreen)"});
    EXPECT_TRUE(players.IsMovieUnlocked(L"main", L"shop1"));
    EXPECT_TRUE(players.IsMovieUnlocked(L"main", L"shop2"));
}

} // namespace
