#pragma once

namespace Kit {

class CSceneManager;

// The shops between days: "BakeryShopScreen" joins the screen manager's factories,
// so that the progress map shows it before the bakery's later days.
void RegisterShopScreens(CSceneManager& manager);

} // namespace Kit
