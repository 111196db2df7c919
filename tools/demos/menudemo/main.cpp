// The main menu on the game's own program: a first start that asks for a name,
// a player created, the list of players, the high scores (the play menu's High
// scores, and the dialog's Close), and a new game through the intro movie on its
// way to the town. In a window, as a recorded demo replayed against a
// reference checksum, or as pictures of the scripted run.
//
//   kit_menudemo                               open the window (run from the repository root)
//   kit_menudemo record <out.dmo>              record the scripted run on the null platform
//   kit_menudemo replay <file.dmo> <reference> replay it headless twice against the checksum
//   kit_menudemo --png <out.png> [--at N]      the scripted run's frame at update N
//   kit_menudemo --movie <name> <out.png> --at N
//                                              the movie Main/<name> (asked for once the
//                                              main menu is up) at update N
//
// The game starts without its logos and title (the main menu is up from the
// first update), and as in every demo run of the game its loading happens between
// two updates, so that a run is the same however fast the machine is. The
// recorded script ends while the intro movie plays, some four seconds in; the
// checksum sees the movie's frame number and a small drawing of that frame.
#include "Game/Program/GameProgram.h"

#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/MainMenu/MovieLauncher.h"
#include "Game/Shell/FlashPlayer.h"
#include "Game/Shell/ScreenManager.h"
#include "Platform/WindowMessages.h"
#include "common/DemoHarness.h"
#include "common/GameTool.h"
#include "libCore/CommandListener.h"
#include "libCore/scene/AScene.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Game::ActiveScreenName;

using namespace Platform;
using DemoHarness::Click;
using DemoHarness::Join;
using DemoHarness::ScriptStep;

// A replay runs the program twice in one process: what the game's managers kept
// of the run before goes first (the players, the commands still queued).
void ForgetEarlierRun() {
    Kit::CommandListener::Instance().Update();
    Kit::PlayerManager& players = Kit::PlayerManager::Instance();
    while (players.GetCurrentPlayer())
        players.DeleteCurrentPlayer();
}

std::unique_ptr<Kit::AppBase> MakeMenuApp() {
    ForgetEarlierRun();
    return Game::MakeToolGame();
}

Kit::GameApp& Game(Kit::AppBase& app) {
    return static_cast<Kit::GameApp&>(app);
}

// Button centres of the sample main menu (Data/Resources/Screens/MainMenu).
constexpr int ColumnX = 512;
constexpr int SecondRowY = 330;       // "Players" of the first menu, "New game" of the play menu
constexpr int HighScoresY = 438;      // "High scores" of the play menu
constexpr int HighScoresCloseY = 582; // the high-score dialog's "Close"

std::vector<ScriptStep> Script() {
    std::vector<std::vector<ScriptStep>> parts = {
        {{5, WM_MOUSEMOVE, 0, 700, 700}},
        // The name dialog has the keys: "Zoë Baker", then its OK.
        {{40, WM_CHAR, L'Z', 0, 0},
         {41, WM_CHAR, L'o', 0, 0},
         {42, WM_CHAR, 0xEB, 0, 0},
         {43, WM_CHAR, L' ', 0, 0},
         {44, WM_CHAR, L'B', 0, 0},
         {45, WM_CHAR, L'a', 0, 0},
         {46, WM_CHAR, L'k', 0, 0},
         {47, WM_CHAR, L'e', 0, 0},
         {48, WM_CHAR, L'r', 0, 0}},
        Click(60, 402, 432),
        // "Players": the list with Zoë selected; "Back".
        Click(160, ColumnX, SecondRowY),
        Click(280, ColumnX, 666),
        // "Play", its "High scores" (no score yet) and the dialog's "Close".
        Click(400, ColumnX, 276),
        Click(520, ColumnX, HighScoresY),
        Click(600, ColumnX, HighScoresCloseY),
        // "New game": the intro movie on the way to the town.
        Click(680, ColumnX, SecondRowY),
    };
    std::vector<ScriptStep> script = Join(parts);
    return script;
}

constexpr int MaxRecordedUpdates = 1120;
constexpr int PictureUpdate = 240;

// The movie playing on the movie screen; null on any other screen.
Kit::FlashPlayer* PlayingMovie(Kit::AppBase& app) {
    Kit::ManagedScreen* active = Game(app).Screens().GetActiveScreen();
    auto* movie = active ? dynamic_cast<Kit::MovieLauncher*>(active->GetScreen()) : nullptr;
    return movie ? movie->GetPlayer() : nullptr;
}

// The widget tree, the update count, the active screen, the players with the
// current one and the intro's seen flag, and the dialogs shown.
uint64_t StateChecksum(Kit::AppBase& app) {
    DemoHarness::Fnv fnv;
    DemoHarness::AddWidgetTree(fnv, *app.widgetManager);
    fnv.Add(app.updateCount);
    for (wchar_t c : ActiveScreenName(app))
        fnv.Add(c);
    Kit::PlayerManager& players = Kit::PlayerManager::Instance();
    for (size_t i = 0; i < players.GetPlayerCount(); ++i)
        for (wchar_t c : players.GetPlayerAt(i)->GetName())
            fnv.Add(c);
    for (wchar_t c : players.GetCurrentPlayerName())
        fnv.Add(c);
    fnv.Add(players.IsMovieUnlocked(L"main", L"intro") ? 1 : 0);
    if (Kit::FlashPlayer* movie = PlayingMovie(app)) {
        fnv.Add(movie->Control().CurrentFrame());
        // The frame itself, drawn small.
        std::vector<uint32_t> pixels(128 * 96);
        std::vector<Platform::MovieTextPlace> places;
        movie->Control().RenderFrame(pixels.data(), 128, 96, places);
        for (uint32_t pixel : pixels)
            fnv.Add(pixel);
        for (const auto& place : places)
            for (char c : place.id)
                fnv.Add(c);
    }
    for (const auto& entry : Kit::DialogsManager::Instance().GetDialogs())
        if (entry.second->IsShown())
            for (wchar_t c : entry.first)
                fnv.Add(c);
    return fnv.hash;
}

std::string Describe(Kit::AppBase& app) {
    Kit::PlayerManager& players = Kit::PlayerManager::Instance();
    std::string shown;
    for (const auto& entry : Kit::DialogsManager::Instance().GetDialogs())
        if (entry.second->IsShown())
            shown += " " + Kit::AsciiForLog(entry.first);
    return "update " + std::to_string(app.updateCount) + ", screen " +
           Kit::AsciiForLog(ActiveScreenName(app)) + ", players " + std::to_string(players.GetPlayerCount()) +
           ", current " + Kit::AsciiForLog(players.GetCurrentPlayerName()) + ", intro seen " +
           (players.IsMovieUnlocked(L"main", L"intro") ? "yes" : "no") +
           (PlayingMovie(app) ? ", movie frame " + std::to_string(PlayingMovie(app)->Control().CurrentFrame())
                              : std::string()) +
           ", dialogs:" + shown;
}

DemoHarness::Program MenuProgram() {
    return {MakeMenuApp, StateChecksum, Describe};
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "record" && argc == 3)
        return DemoHarness::Record(MenuProgram(), Script(), argv[2], MaxRecordedUpdates);
    if (mode == "replay" && argc == 4)
        return DemoHarness::Replay(MenuProgram(), argv[2], argv[3]);
    if (mode == "--png" && (argc == 3 || (argc == 5 && std::string(argv[3]) == "--at")))
        return DemoHarness::WritePicture(MenuProgram(), Script(),
                                         argc == 5 ? std::atoi(argv[4]) : PictureUpdate, argv[2]);
    if (mode == "--movie" && argc == 6 && std::string(argv[4]) == "--at") {
        // Not a player's input: the movie screen asked for straight away, as the
        // pictures of the README show it.
        const std::wstring request =
            L"load_screen(MovieLauncherX,Main," + Kit::WidenString(argv[2]) + L",MainMenu)";
        bool asked = false;
        DemoHarness::Player player = [&](Kit::AppBase& app, std::vector<ScriptStep>&) {
            if (!asked && ActiveScreenName(app) == L"MainMenu") {
                Kit::CommandListener::Instance().PostCommand(request);
                asked = true;
            }
            return true;
        };
        return DemoHarness::WritePicture(MenuProgram(), player, std::atoi(argv[5]), argv[3]);
    }
    if (argc == 1) {
        std::unique_ptr<Kit::AppBase> app = MakeMenuApp();
        app->Init();
        app->Start();
        return 0;
    }
    std::fprintf(stderr, "usage: kit_menudemo\n"
                         "       kit_menudemo record <out.dmo>\n"
                         "       kit_menudemo replay <file.dmo> <reference>\n"
                         "       kit_menudemo --png <out.png> [--at N]\n"
                         "       kit_menudemo --movie <name> <out.png> --at N\n");
    return 2;
}
