#include "Game/Screens/MainMenu/MovieLauncher.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Progress/PlayerManager.h"
#include "libCore/CommandListener.h"
#include "libCore/ShellServices.h"

namespace Kit {

MovieLauncher::MovieLauncher(PlayerManager& players, bool recordOpened)
    : Screen(L"MovieLauncher"), players(players), recordOpened(recordOpened) {}

void MovieLauncher::Start() {
    Sounds().FadeOutAll(true);
    if (arguments.size() >= 3 && recordOpened)
        players.UnlockMovie(LowerCaseCopyW(arguments[1]), LowerCaseCopyW(arguments[2]));
    nextScreen = arguments.size() >= 4 ? arguments[3] : std::wstring();
    nextArguments.clear();
    chain.clear();
    for (size_t i = 3; i < arguments.size(); ++i)
        nextArguments += (i > 3 ? L"," : L"") + arguments[i];
    if (nextScreen == L"MovieLauncher")
        chain.assign(arguments.begin() + 3, arguments.end());
    if (nextScreen.empty())
        nextScreen = nextArguments = L"MainMenu";
    // No movie to play: it is over before it starts.
    finishedMovie = true;
    nextPosted = false;
}

void MovieLauncher::Activate(WidgetManager* manager) {
    // No music of its own and no screen commands: the movie is all it shows.
    AScene::Activate(manager);
}

void MovieLauncher::Update() {
    Screen::Update();
    if (!finishedMovie || nextPosted)
        return;
    finishedMovie = false;
    if (!chain.empty()) {
        arguments = chain;
        Start();
        return;
    }
    nextPosted = true;
    CommandListener::Instance().PostCommand(L"load_screen(" + nextArguments + L")");
}

void MovieLauncher::Draw(Graphics* /*g*/) {
    // Only the black behind every screen shows while the next one loads.
}

} // namespace Kit
