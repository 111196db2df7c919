/*
 * Gives tools a game they can drive and report on. A tool makes its game with MakeToolGame, then
 * hangs widgets on it through AddToolWidget, which registers one startup step to create the widget
 * and one shutdown step to take it away. OnMainMenu builds on that with a widget that polls the
 * active screen and fires a request once, and LoadScreenOnMainMenu makes that request a posted
 * command. The remaining functions read the screen manager, for the active screen or for a text
 * summary of what its screen switches cost.
 */
#include "common/GameTool.h"

#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Program/GameProgram.h"
#include "Game/Shell/GameApp.h"
#include "Game/Shell/ScreenManager.h"
#include "libCore/CommandListener.h"
#include "libCore/CommandString.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace Game {

// The cast is unchecked, so the app passed here must really be a Kit::GameApp; the same holds for
// the other functions taking an AppBase.
std::wstring ActiveScreenName(Kit::AppBase& app) {
    Kit::ManagedScreen* active = static_cast<Kit::GameApp&>(app).Screens().GetActiveScreen();
    return active ? active->Name() : std::wstring(L"none");
}

Kit::Screen* ActiveScreen(Kit::AppBase& app) {
    Kit::ManagedScreen* active = static_cast<Kit::GameApp&>(app).Screens().GetActiveScreen();
    return active ? active->GetScreen() : nullptr;
}

namespace {

// The value at a fraction of the sorted values (0.5 the median); 0 for none.
double Centile(std::vector<double> values, double fraction) {
    // With no values, size() - 1 would wrap round to a huge index, so this return must come first.
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Adding 0.5 before the cast rounds to the nearest index, with no interpolation: the median of
    // four values is index 1.5 + 0.5 = 2, the third smallest, and 0.9 of ten values is 8.1 + 0.5,
    // cut to index 8.
    return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5)];
}

} // namespace

std::string DescribeSwitchCosts(Kit::AppBase& app) {
    using Cost = Kit::CSceneManager::SwitchCost;
    using Spent = Kit::CSceneManager::Spent;
    const std::deque<Cost>& costs = static_cast<Kit::GameApp&>(app).Screens().SwitchCosts();
    if (costs.empty())
        return "screen switches: none";
    std::vector<double> wall, processor, retired, firstSteps;
    // All three start at the first switch, which the empty check above guarantees, and move only
    // on a strictly greater cost, so the earliest of equals is kept.
    const Cost* longest = &costs.front();
    const Cost* busiest = &costs.front();
    const Cost* slowestStart = &costs.front();
    long waits = 0, preemptions = 0;
    for (const Cost& cost : costs) {
        const Spent teardown = cost.Teardown();
        wall.push_back(teardown.wall);
        processor.push_back(teardown.processor);
        retired.push_back(cost.retired.processor);
        firstSteps.push_back(cost.firstSteps.processor);
        if (cost.firstSteps.processor > slowestStart->firstSteps.processor)
            slowestStart = &cost;
        waits += teardown.waits;
        preemptions += teardown.preemptions;
        if (teardown.wall > longest->Teardown().wall)
            longest = &cost;
        if (teardown.processor > busiest->Teardown().processor)
            busiest = &cost;
    }
    const auto pieces = [](const Cost& cost) {
        std::string text = "to " + Kit::AsciiForLog(cost.screen) + ":";
        const std::pair<const char*, Spent> parts[] = {
            {"listing", cost.collect},      {"objects", cost.clearObjects}, {"groups", cost.unloadGroups},
            {"screens", cost.unloadScreen}, {"copies", cost.dropCopies},    {"kept", cost.releaseKept}};
        for (const auto& [name, spent] : parts) {
            char part[96];
            std::snprintf(part, sizeof part, " %s %.2f/%.2f (%ld waits, %ld put aside)", name, spent.wall,
                          spent.processor, spent.waits, spent.preemptions);
            text += part;
        }
        return text;
    };
    const auto over5 = std::count_if(firstSteps.begin(), firstSteps.end(), [](double ms) { return ms > 5; });
    std::string over5Names;
    for (const Cost& cost : costs)
        if (cost.firstSteps.processor > 5)
            over5Names += (over5Names.empty() ? " (" : ", ") + Kit::AsciiForLog(cost.screen) + " " +
                          std::to_string(static_cast<int>(cost.firstSteps.processor + 0.5));
    if (!over5Names.empty())
        over5Names += ")";
    char line[768];
    std::snprintf(
        line, sizeof line,
        "screen switches: %zu; the main thread's memory work as a switch starts, ms wall/processor: "
        "median %.2f/%.2f, 90th centile %.2f/%.2f, longest %.2f/%.2f; the thread waited %ld times "
        "and was put aside %ld times in all; "
        "retired screens (processor) longest %.2f, median %.2f; the longest of the first %d steps "
        "once the screen shows (processor) median %.2f, longest %.2f (to %s, wall %.2f), over 5 ms "
        "in %ld switches",
        costs.size(), Centile(wall, 0.5), Centile(processor, 0.5), Centile(wall, 0.9),
        Centile(processor, 0.9), Centile(wall, 1), Centile(processor, 1), waits, preemptions,
        Centile(retired, 1), Centile(retired, 0.5), Kit::CSceneManager::FirstStepsWatched,
        Centile(firstSteps, 0.5), Centile(firstSteps, 1), Kit::AsciiForLog(slowestStart->screen).c_str(),
        slowestStart->firstSteps.wall, static_cast<long>(over5));
    // The list of names is joined on here because it grows with the number of switches, while
    // snprintf would cut it at the end of the fixed buffer.
    return std::string(line) + over5Names + "\nthe longest in wall time " + pieces(*longest) +
           "\nthe longest in processor time " + pieces(*busiest);
}

void AddToolWidget(Kit::GameApp& app, std::function<std::unique_ptr<Kit::Widget>(Kit::GameApp&)> make) {
    Kit::GameApp* game = &app;
    // Both steps share this holder, which stays empty until the startup step fills it. It owns the
    // widget, since the widget manager is handed only a raw pointer.
    auto widget = std::make_shared<std::unique_ptr<Kit::Widget>>();
    app.Startup().Add(Kit::StartupStep::Options, [game, widget, make = std::move(make)] {
        *widget = make(*game);
        game->widgetManager->AddWidget(widget->get());
    });
    app.Startup().AddAtShutdown(Kit::ShutdownStep::RemoveWidgets, [game, widget] {
        // The widget is still null if the startup step never ran. Removal comes before the reset
        // so that the manager isn't left pointing at a destroyed widget.
        if (*widget && game->widgetManager)
            game->widgetManager->RemoveWidget(widget->get());
        widget->reset();
    });
}

std::unique_ptr<Kit::GameApp> MakeToolGame(std::function<void()> preparePlayer) {
    ProgramOptions options;
    options.startScreens = false;
    std::unique_ptr<Kit::GameApp> app = MakeGameApp(options);
    app->logProgress = false;
    // The callback runs during startup, not in this call; an empty one adds no step.
    if (preparePlayer)
        app->Startup().Add(Kit::StartupStep::Progress, std::move(preparePlayer));
    return app;
}

namespace {

// Runs its request on the first update that finds the main menu active, and then
// never again.
class MainMenuRequest : public Kit::Widget {
public:
    MainMenuRequest(Kit::CSceneManager& screens, std::function<void()> request)
        : screens(screens), request(std::move(request)) {
        Resize(0, 0, 0, 0);
    }
    void Update() override {
        Kit::ManagedScreen* active = screens.GetActiveScreen();
        if (!request || !active || active->Name() != L"MainMenu")
            return;
        // The request is moved out and cleared before it runs, so an Update reached from inside it
        // would find nothing to repeat. The explicit null is needed because a moved-from
        // std::function isn't guaranteed to be empty.
        const std::function<void()> once = std::move(request);
        request = nullptr;
        once();
    }

private:
    Kit::CSceneManager& screens;
    std::function<void()> request;
};

} // namespace

void OnMainMenu(Kit::GameApp& app, std::function<void()> request) {
    AddToolWidget(app, [request = std::move(request)](Kit::GameApp& game) {
        return std::make_unique<MainMenuRequest>(game.Screens(), request);
    });
}

void LoadScreenOnMainMenu(Kit::GameApp& app, const std::vector<std::wstring>& arguments) {
    // The command text is built right away and captured by value, so the caller's arguments
    // needn't live until the main menu appears.
    const std::wstring command = Kit::MakeCommandText(L"load_screen", arguments);
    OnMainMenu(app, [command] { Kit::CommandListener::Instance().PostCommand(command); });
}

} // namespace Game
