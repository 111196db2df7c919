#pragma once
#include "Game/Shell/GameApp.h"

#include <memory>

namespace Game {

// The game's application with every part of the game plugged into its start-up
// (GameApp::Startup). The place where each part of the game that has a manager to
// create, data to read or a start-up screen to show joins the start-up.
std::unique_ptr<Kit::GameApp> MakeGameApp();

} // namespace Game
