/*
 * Maps the game-wide tutorial commands onto the shorter ones of the base class, runs its auto-hide
 * timers from the widget tick, and converts the set of seen names to and from XML. Construction
 * registers the commands, but joining a widget manager is a separate call, and the destructor
 * undoes both links.
 */
#include "Game/Progress/TutorialManager.h"
#include "libCore/GameSession.h"

#include "Framework/Widgets/WidgetManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Progress/SaveChildren.h"
#include "Game/Progress/SaveText.h"
#include "libCore/CommandListener.h"

#include <tinyxml.h>

namespace Kit {

TutorialManager::TutorialManager(PlayerManager& players, CommandListener& commands)
    : Tutorial(commands, &players) {
    RegisterCommands(commands);
}

TutorialManager::TutorialManager(std::function<PlayerManager&()> findPlayers, CommandListener& commands)
    : Tutorial(commands, std::move(findPlayers)) {
    RegisterCommands(commands);
}

void TutorialManager::RegisterCommands(CommandListener& commands) {
    mouseVisible = false;
    for (const wchar_t* name :
         {L"activate_tutorial", L"activate_tutorial_multi", L"deactivate_tutorial", L"reset_tutorials"})
        commands.RegisterCommand(name, this, L"");
}

TutorialManager::~TutorialManager() {
    // The registry was given this pointer at construction, so it must forget it before the object
    // goes, or a later command would call a dead handler.
    registry.UnregisterHandler(this);
    RemoveFromWidgetManager();
}

TutorialManager& TutorialManager::Instance() {
    return GameSession::Current().Get<TutorialManager>(
        [] { return new TutorialManager(&PlayerManager::Instance, CommandListener::Instance()); });
}

void TutorialManager::AddToWidgetManager(WidgetManager& manager) {
    // Leaving the old manager first keeps the widget from being listed twice when this is called
    // again.
    RemoveFromWidgetManager();
    manager.AddWidget(this);
    manager.BringToBack(this);
}

// A manager that is destroyed first lets go of its widgets itself.
void TutorialManager::RemoveFromWidgetManager() {
    if (parent)
        parent->RemoveWidget(this);
}

void TutorialManager::Update() {
    TickAutoHide();
}

void TutorialManager::HandleCommand(const std::wstring& name, const std::wstring& argumentText) {
    if (name == L"activate_tutorial") {
        // The qualified call is needed: a plain HandleCommand would come back to this override,
        // which has no branch for `activate`.
        Tutorial::HandleCommand(L"activate", argumentText);
    } else if (name == L"activate_tutorial_multi") {
        showOncePerPlayer = false;
        Tutorial::HandleCommand(L"activate", argumentText);
        showOncePerPlayer = true;
    } else if (name == L"deactivate_tutorial") {
        Tutorial::HandleCommand(L"deactivate", argumentText);
    } else if (name == L"reset_tutorials") {
        Tutorial::HandleCommand(L"reset", argumentText);
    }
}

void TutorialManager::SaveSeen(TiXmlElement& settings, const std::set<std::wstring>& seen) {
    TiXmlElement list("Tutorials");
    for (const std::wstring& name : seen)
        AppendNamedChild(list, name, "Tutorials");
    // TinyXML inserts a copy, so the list must be complete before this line.
    settings.InsertEndChild(list);
}

void TutorialManager::LoadSeen(const TiXmlElement& settings, std::set<std::wstring>& seen) {
    // Cleared before the early return, so that names already in the set do not survive a missing
    // element.
    seen.clear();
    const TiXmlElement* list = settings.FirstChildElement("Tutorials");
    if (!list)
        return;
    for (const TiXmlElement* entry = list->FirstChildElement(); entry; entry = entry->NextSiblingElement())
        seen.insert(NodeName(*entry));
    CheckSavedNames(SavedNames::Lessons, seen);
}

} // namespace Kit
