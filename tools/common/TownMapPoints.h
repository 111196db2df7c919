#pragma once

// Where the town map is clicked, in the game's 1024 x 768 window.
namespace Game {

struct TownPoint {
    int x;
    int y;
};

// Each location's building, by its id in the level list: on its picture, which
// Data/Resources/Screens/TownScreen/sceneimages.xml places at 130,300 (the
// bakery), 560,170 (the pizza shop) and 700,390 (the boutique), 220 x 190 each.
constexpr TownPoint kTownBuildings[3] = {{240, 400}, {670, 265}, {810, 485}};
// The play dialog's Play, and the Yes of the question asked when the location is
// complete.
constexpr TownPoint kTownPlay{402, 428};
constexpr TownPoint kTownYes{402, 398};

} // namespace Game
