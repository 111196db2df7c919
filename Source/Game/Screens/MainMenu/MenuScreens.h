#pragma once

#include "Game/Screens/MainMenu/MovieLauncher.h"

#include <functional>

namespace Kit {

class CSceneManager;

// The main menu and the movie screen join the screen manager's factories
// ("MainMenu", "MovieLauncher"; "MovieLauncherX" leaves the movie unrecorded),
// over the game's player and level managers. `isClosing` tells the menu that the
// game is closing (menu switches are then dropped); it may be empty. The movie
// screens play through `movieHost`.
void RegisterMainMenuScreens(CSceneManager& manager, std::function<bool()> isClosing = {},
                             MovieHost movieHost = MovieHost());

// Gives the keyboard focus to the name field "PlayerName" of the dialog
// "CreatePlayer"; false when either is missing or the field is in no widget
// manager (the player manager's "focus_player_dialog").
bool FocusPlayerNameField();

} // namespace Kit
