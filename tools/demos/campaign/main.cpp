// Every day of a location played in order in the game itself, headless, the way a
// player meets them: a new player on the location's progress map; Play, the shop
// between two days (a purchase when one is offered, then its Play), the day's
// intro and the day played to a win by the location's player, its accounts'
// Continue back to the map, and so on up to the last day, whose Continue plays the
// location's movie (skipped with Escape) and ends on the town map. The cards the
// maps show (trophies earned, shops unlocked) are closed on the way.
//
//   kit_campaign --play bakery|pizza|boutique [--from D] [--days N] [--replay]
//                      exit code 0 when every day of the location was won and the run
//                      came to the town map (after the ending, for the location whose
//                      last day ends the game); with --days, when the first N days
//                      were won in order (the run ends after the Nth day's accounts);
//                      with --from, the player has won the days before D (in the
//                      bakery with its first pieces, the display stand among them)
//                      and plays from D on; with --replay, the last day won is then
//                      picked on the map and played again, and the run ends after
//                      its accounts (won or lost: the day's checks judge it)
//
// Run from the repository root (where Data/ is).
#include "Game/Program/GameProgram.h"

#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Shell/GameApp.h"
#include "Game/Shell/ScreenManager.h"
#include "common/CampaignPlayer.h"
#include "common/DayChecks.h"
#include "common/DemoHarness.h"
#include "common/GameTool.h"
#include "libCore/CommandListener.h"
#include "libCore/CommandString.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Game::ActiveScreenName;

using DemoHarness::ScriptStep;
using Game::CampaignLocation;
using Game::CampaignPlayer;

// Every day with its intro and outro, the shops and the movies.
constexpr int MaxUpdates = 400000;

// What the command line asks for.
struct Options {
    const CampaignLocation* location = nullptr;
    int dayLimit = 0;
    int firstDay = 1;
    bool replay = false;
};

// Plays the location's days; exit code.
int Play(const Options& options) {
    const CampaignLocation& location = *options.location;
    const int firstDay = options.firstDay;
    DemoHarness::Program program{
        [&location, firstDay] { return Game::MakeCampaignGame(location, firstDay); }, nullptr,
        [&location](Kit::AppBase& app) { return Game::DescribeCampaign(app, location); },
        Game::MakeDayChecks};
    CampaignPlayer player(location, options.dayLimit, firstDay, options.replay);
    const DemoHarness::Player steps = [&player](Kit::AppBase& app, std::vector<ScriptStep>& records) {
        return player.AddRecords(app, records);
    };
    bool ended = false;
    bool earned = false;
    bool endsGame = false;
    const bool held = DemoHarness::RunPlayer(
        program, steps, MaxUpdates, "",
        [&](Kit::AppBase& app) {
            std::printf("%s\n", Game::DescribeCampaign(app, location).c_str());
            std::printf("%s\n", Game::DescribeSwitchCosts(app).c_str());
            ended = ActiveScreenName(app) == L"TownScreen";
            endsGame = location.id == Kit::LevelManager::Instance().GetEndingLevelId();
            earned = true;
            const std::shared_ptr<Kit::Player>& progress = Kit::PlayerManager::Instance().GetCurrentPlayer();
            for (const int d : player.Won())
                earned = earned && progress && progress->IsSublevelEarned(location.id, d);
        },
        DemoHarness::Painting::NowAndThen);
    // The last day of the last location ends the game: its ending is the last movie
    // of the run; no other location's last day plays it.
    const std::vector<std::wstring>& movies = player.Movies();
    const bool ending = !movies.empty() && movies.back() == L"main/outro";
    const bool movieRight = player.LimitReached() || ending == endsGame;
    if (!movieRight)
        std::printf("%s: the ending %s\n", location.option, endsGame ? "was not played" : "was played");
    if (!held)
        std::printf("%s: a day's check failed (above)\n", location.option);
    const bool ok = held && player.AllWon() && earned && (ended || player.LimitReached()) && movieRight;
    std::printf("%s: %zu of %d days won in order%s%s\n", location.option, player.Won().size(), player.Days(),
                options.replay ? (player.Replayed() ? ", the last one replayed" : ", the replay not played")
                               : "",
                ended ? ", then the town map" : ", the town map not reached");
    return ok ? 0 : 1;
}

// --play LOCATION [--from D] [--days N] [--replay]; false when the line is not that.
bool ReadOptions(int argc, char** argv, Options& options) {
    if (argc < 3 || std::string(argv[1]) != "--play")
        return false;
    for (const CampaignLocation& location : Game::kCampaignLocations)
        if (location.option == std::string(argv[2]))
            options.location = &location;
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--replay") {
            options.replay = true;
        } else if ((option == "--days" || option == "--from") && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            (option == "--days" ? options.dayLimit : options.firstDay) = std::atoi(argv[++i]);
        } else {
            return false;
        }
    }
    return options.location != nullptr;
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Options options;
    if (ReadOptions(argc, argv, options))
        return Play(options);
    std::fprintf(stderr,
                 "usage: kit_campaign --play bakery|pizza|boutique [--from D] [--days N] [--replay]\n");
    return 2;
}
