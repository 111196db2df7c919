#pragma once
#include "Game/Shell/GameApp.h"

#include <memory>

namespace Game {

// The game's application with every part of the game plugged into its start-up
// (GameApp::Startup). The place where each part of the game that has a manager to
// create, data to read or a start-up screen to show joins the start-up.
// How the program starts.
struct ProgramOptions {
    // The logos and the title screen before the main menu. Without them the
    // loading thread loads the game and builds the main menu, which is shown when
    // loading ends (the demo programs start so).
    bool startScreens = true;
};

std::unique_ptr<Kit::GameApp> MakeGameApp(const ProgramOptions& options = {});

} // namespace Game
