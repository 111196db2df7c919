/*
 * Registers a factory with the screen manager under one name; each call builds a new bakery shop
 * screen inside a new ScreenEntry.
 */
#include "Game/Screens/Shop/ShopScreens.h"

#include "Game/Screens/ScreenEntry.h"
#include "Game/Screens/Shop/BakeryShopScreen.h"
#include "Game/Shell/ScreenManager.h"

namespace Kit {

void RegisterShopScreens(CSceneManager& manager) {
    manager.RegisterFactory("bakeryshopscreen", [](const std::wstring&) -> std::shared_ptr<ManagedScreen> {
        return std::make_shared<ScreenEntry>(std::make_shared<BakeryShopScreen>());
    });
}

} // namespace Kit
