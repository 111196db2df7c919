#include "common/GameTool.h"

#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Shell/GameApp.h"
#include "Game/Shell/ScreenManager.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace Game {

std::wstring ActiveScreenName(Kit::AppBase& app) {
    Kit::ManagedScreen* active = static_cast<Kit::GameApp&>(app).Screens().GetActiveScreen();
    return active ? active->Name() : std::wstring(L"none");
}

namespace {

// The value at a fraction of the sorted values (0.5 the median); 0 for none.
double Centile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5)];
}

} // namespace

std::string DescribeSwitchCosts(Kit::AppBase& app) {
    using Cost = Kit::CSceneManager::SwitchCost;
    const std::deque<Cost>& costs = static_cast<Kit::GameApp&>(app).Screens().SwitchCosts();
    if (costs.empty())
        return "screen switches: none";
    std::vector<double> teardown, joined, retired;
    const Cost* worst = &costs.front();
    for (const Cost& cost : costs) {
        teardown.push_back(cost.Teardown());
        joined.push_back(cost.releaseAtJoin);
        retired.push_back(cost.retired);
        if (cost.Teardown() > worst->Teardown())
            worst = &cost;
    }
    char line[512];
    std::snprintf(line, sizeof line,
                  "screen switches: %zu; the main thread's memory work, ms: as a switch starts median %.2f, "
                  "90th centile %.2f, longest %.2f (to %s: listing %.2f, objects %.2f, groups %.2f, "
                  "screens %.2f, copies %.2f); once joined median %.2f, longest %.2f; retired screens "
                  "median %.2f, longest %.2f",
                  costs.size(), Centile(teardown, 0.5), Centile(teardown, 0.9), Centile(teardown, 1),
                  Kit::AsciiForLog(worst->screen).c_str(), worst->collect, worst->clearObjects,
                  worst->unloadGroups, worst->unloadScreen, worst->dropCopies, Centile(joined, 0.5),
                  Centile(joined, 1), Centile(retired, 0.5), Centile(retired, 1));
    return line;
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
