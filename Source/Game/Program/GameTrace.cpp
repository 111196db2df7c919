#include "Game/Program/GameTrace.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/Play/PlayServices.h"
#include "Game/Screens/Play/PlayingScreen.h"
#include "Game/Screens/PowerUps/CustomClock.h"
#include "Game/Shell/GameApp.h"
#include "libCore/scene/AScene.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"
#include "libCore/scene/Layer.h"

#include <cstdlib>

namespace Game {

GameTrace::GameTrace(Kit::GameApp& game, std::FILE* file) : game(game), file(file) {
    Resize(0, 0, 0, 0);
}

GameTrace::~GameTrace() {
    if (file)
        std::fclose(file);
}

std::unique_ptr<GameTrace> GameTrace::FromEnvironment(Kit::GameApp& game) {
    const char* path = std::getenv("KIT_GAME_TRACE");
    if (!path || !*path)
        return nullptr;
    std::FILE* file = std::fopen(path, "w");
    if (!file)
        return nullptr;
    return std::make_unique<GameTrace>(game, file);
}

void GameTrace::Note(const std::string& what) {
    std::fprintf(file, "update %d: %s\n", game.updateCount, what.c_str());
    std::fflush(file);
}

void GameTrace::Update() {
    // Before the start-up's loading is over, and while a screen loads, other
    // threads build the dialogs and screens looked at here.
    if (!game.loaded)
        return;
    // A click that switches screens shows at once as the load it starts, though
    // the screen itself comes only when loaded.
    const bool loadingNow = game.Screens().IsLoading();
    if (loadingNow && !loading)
        Note("loading a screen");
    loading = loadingNow;
    Kit::ManagedScreen* active = game.Screens().GetActiveScreen();
    if (!active)
        return;
    const std::string name = Kit::AsciiForLog(active->Name());
    NoteChange(screen, name, "screen " + name);
    // A screen's menus are its interface layers, one shown at a time.
    const Kit::Layer* shownLayer = active->Scene().GetCurrentLayer();
    const std::string layerName = shownLayer ? Kit::AsciiForLog(shownLayer->GetName()) : std::string();
    NoteChange(layer, layerName, "layer " + (layerName.empty() ? std::string("none") : layerName));
    const std::string playerName = Kit::AsciiForLog(Kit::PlayerManager::Instance().GetCurrentPlayerName());
    NoteChange(player, playerName, "player " + playerName);
    TraceDialogs();
    TraceDay();
}

void GameTrace::TraceDialogs() {
    for (const auto& [name, dialog] : Kit::DialogsManager::Instance().GetDialogs()) {
        const bool shown = dialog && dialog->IsShown();
        auto last = dialogs.find(name);
        const bool wasShown = last != dialogs.end() && last->second;
        if (shown != wasShown)
            Note("dialog " + Kit::AsciiForLog(name) + (shown ? " shown" : " hidden"));
        dialogs[name] = shown;
    }
}

void GameTrace::TraceDay() {
    Kit::PlayingScreen* playing = Kit::CurrentPlayingScreen();
    if (!playing) {
        phase.clear();
        clockFiveSeconds = -1;
        return;
    }
    const std::string now = Kit::PlayingDay::PhaseName(playing->Day().GetPhase());
    NoteChange(phase, now, "day " + now);
    if (playing->clock && playing->clock->IsRunning()) {
        // The clock steps ten times a second; its marks are the seconds left
        // rounded up to five.
        const int fiveSeconds = (playing->clock->GetStepsLeft() / 10 + 4) / 5;
        NoteChange(clockFiveSeconds, fiveSeconds, "clock " + std::to_string(fiveSeconds * 5) + " s left");
    }
    if (const Kit::CustomerManager* manager = Kit::CurrentCustomerManager()) {
        const int present = static_cast<int>(manager->GetCustomerCount());
        if (present > customers)
            Note("customer arrived (" + std::to_string(present) + " in the shop)");
        customers = present;
        NoteChange(served, manager->GetServedCount(),
                   "customers served " + std::to_string(manager->GetServedCount()));
    }
}

} // namespace Game
