#pragma once

#include "Game/Screens/Screen.h"

#include <string>
#include <vector>

namespace Kit {

class PlayerManager;

// The movie screen between two others ("load_screen(MovieLauncher,group,movie,
// next,...)"). This build plays no movies: the screen stands in for the movie,
// records it as seen by the current player (unless asked for as
// "MovieLauncherX") and at its first update loads the screen after it, with its
// arguments ("MainMenu" when none is named). A next screen "MovieLauncher" starts
// the following movie of the chain in place.
class MovieLauncher : public Screen {
public:
    MovieLauncher(PlayerManager& players, bool recordOpened);

    // The movie's start from the screen's arguments (its loader calls it in place
    // of reading a folder: the movie screen has none).
    void Start();
    // The stand-in has nothing to play: the movie is over at once.
    void StopMovie() { finishedMovie = true; }

    const std::wstring& NextArguments() const { return nextArguments; }
    bool RecordsOpened() const { return recordOpened; }

    void Activate(WidgetManager* manager) override;
    void Update() override;
    void Draw(Graphics* g) override;

private:
    PlayerManager& players;
    bool recordOpened;
    bool finishedMovie = false;
    bool nextPosted = false;
    std::wstring nextScreen;
    std::wstring nextArguments;
    std::vector<std::wstring> chain;
};

} // namespace Kit
