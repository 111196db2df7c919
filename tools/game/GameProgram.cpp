#include "GameProgram.h"

namespace Game {

std::unique_ptr<Kit::GameApp> MakeGameApp() {
    auto app = std::make_unique<Kit::GameApp>();
    // Each part of the game registers its start-up steps here, for example:
    //   app->Startup().Add(Kit::StartupStep::Food, [] { /* food manager, recipes */ });
    //   app->Startup().SetScreens(std::make_unique<...>()); // logo, title, main menu
    return app;
}

} // namespace Game
