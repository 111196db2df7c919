#include "common/GameTool.h"

#include "Framework/Widgets/WidgetManager.h"
#include "Game/Shell/GameApp.h"
#include "Game/Shell/ScreenManager.h"

namespace Game {

std::wstring ActiveScreenName(Kit::AppBase& app) {
    Kit::ManagedScreen* active = static_cast<Kit::GameApp&>(app).Screens().GetActiveScreen();
    return active ? active->Name() : std::wstring(L"none");
}

void AddToolWidget(Kit::GameApp& app, std::function<std::unique_ptr<Kit::Widget>(Kit::GameApp&)> make) {
    Kit::GameApp* game = &app;
    auto widget = std::make_shared<std::unique_ptr<Kit::Widget>>();
    app.Startup().Add(Kit::StartupStep::Options, [game, widget, make = std::move(make)] {
        *widget = make(*game);
        game->widgetManager->AddWidget(widget->get());
    });
    app.Startup().AddAtShutdown(Kit::ShutdownStep::RemoveWidgets, [game, widget] {
        if (*widget && game->widgetManager)
            game->widgetManager->RemoveWidget(widget->get());
        widget->reset();
    });
}

} // namespace Game
