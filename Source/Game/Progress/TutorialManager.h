#pragma once

#include "Framework/Widgets/Widget.h"
#include "Game/Progress/Tutorial.h"

#include <set>
#include <string>

class TiXmlElement;

namespace Kit {

class WidgetManager;

// The game-wide tutorial messages ("Data\Resources\Tutorials.xml"), each shown
// once per player; the names a player has seen are saved with the player
// (`Tutorials`). It is a widget of the application so that it is updated every
// tick: messages with `AutoHide` hide themselves after their seconds.
//
// Commands: `activate_tutorial(name[,x,y])` shows a message (its arrow at x, y);
// `activate_tutorial_multi(...)` shows it also when seen, without recording it;
// `deactivate_tutorial(name)` hides it; `reset_tutorials` lets the current player
// see every message again.
class TutorialManager : public Tutorial, public Widget {
public:
    static constexpr const char* kConfigPath = "Data\\Resources\\Tutorials.xml";

    // Registers the commands with the registry.
    TutorialManager(PlayerManager& players, CommandListener& registry);
    // The players found when first needed (the game's manager is made before them).
    TutorialManager(std::function<PlayerManager&()> findPlayers, CommandListener& registry);
    ~TutorialManager() override;

    // The game's manager, over the game's player manager and registry.
    static TutorialManager& Instance();

    // Joins the application's widgets, behind all others (it draws nothing and
    // takes no input).
    void AddToWidgetManager(WidgetManager& manager);
    void RemoveFromWidgetManager();

    // One tick: the auto-hide timers.
    void Update() override;

    void HandleCommand(const std::wstring& name, const std::wstring& argumentText) override;

    // The player's `Tutorials` element in a `Settings` element: always written, one
    // empty child per seen name (the name as its tag). Reading empties the set and
    // takes every child element's name; without the element the set stays empty.
    static void SaveSeen(TiXmlElement& settings, const std::set<std::wstring>& seen);
    static void LoadSeen(const TiXmlElement& settings, std::set<std::wstring>& seen);

private:
    void RegisterCommands(CommandListener& registry);
};

} // namespace Kit
