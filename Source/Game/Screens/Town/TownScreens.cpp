/*
 * Makes the town screens available to the screen manager by name and installs two hooks, one for
 * the mouse trail and one that reads trophy hints from XML.
 */
#include "Game/Screens/Town/TownScreens.h"

#include "Game/Progress/Trophy.h"
#include "Game/Screens/ScreenEntry.h"
#include "Game/Screens/TextBox.h"
#include "Game/Screens/Town/MouseTracker.h"
#include "Game/Screens/Town/ProgressScreen.h"
#include "Game/Screens/Town/TownScreen.h"
#include "Game/Screens/Town/TrophyRoom.h"
#include "Game/Shell/ScreenManager.h"

namespace Kit {

namespace {

// Builds a factory that makes a new screen in its own ScreenEntry on each call; the string
// argument is ignored.
template <class ScreenClass> ScreenFactory FactoryOf() {
    return [](const std::wstring&) -> std::shared_ptr<ManagedScreen> {
        return std::make_shared<ScreenEntry>(std::make_shared<ScreenClass>());
    };
}

} // namespace

void RegisterTownScreens(CSceneManager& manager, std::function<void(bool on)> trailSwitch) {
    manager.RegisterFactory("townscreen", FactoryOf<TownScreen>());
    manager.RegisterFactory("progressscreen", FactoryOf<ProgressScreen>());
    manager.RegisterFactory("trophyroom", FactoryOf<TrophyRoom>());
    manager.RegisterFactory("mousetracker", FactoryOf<MouseTracker>());
    MouseTracker::SetTrailSwitch(std::move(trailSwitch));
    // TrophyRoom casts a trophy's hint back to ImageObjectTextBox, so another type returned here
    // would get no hint there.
    SetTrophyHintReader([](const TiXmlElement& element) -> ImageObjectRef {
        auto box = std::make_shared<ImageObjectTextBox>();
        if (!box->LoadExtraFromXml(&element))
            return nullptr;
        return box;
    });
}

} // namespace Kit
