/*
 * Builds players whose records follow from a generation number, and gives tests a scratch folder
 * to save them in. FillWithSamplePlayers empties a manager and refills it through
 * MakeSamplePlayer, one generation higher for each player. TemporaryFolder owns its directory from
 * constructor to destructor, so whatever saves below it has to be finished before it goes out of
 * scope.
 */
#include "Fixtures/ProgressFixtures.h"

#include "Game/Progress/PlayerManager.h"
#include "libCore/AtomicFile.h"

#include <cstdlib>
#include <stdexcept>

namespace Kit {

Player MakeSamplePlayer(const std::wstring& name, int days, int generation) {
    const std::wstring g = std::to_wstring(generation);
    Player player(name);
    PlayerProgress& p = player.GetProgress();
    // The fractions used here are halves and quarters, which binary floating point holds exactly
    // at small sizes, so saved and reloaded amounts can be compared for equality.
    p.points = static_cast<float>(generation) + 0.5f;
    // The second opened trophy lies in 2 to 51 and the new one in 60 to 66, so no trophy is both
    // opened and new.
    p.openedTrophies = {1, generation % 50 + 2};
    p.newTrophies = {generation % 7 + 60};
    p.curLocationID = 1;
    p.curSubLevelID = days;
    p.townUpgrades = {{L"Bakery", generation % 3}, {L"Fountain", 1}}; // levels 0 to 2
    p.townMoney = static_cast<float>(generation) * 2.25f;
    p.movies[L"main"] = {L"intro", L"m" + g};
    p.tutorialsSeen = {L"FirstDay", L"T" + g};
    p.unlockNotifies = {L"Fountain" + g};
    p.trophyNotifies = {generation % 30 + 1, 12};
    for (int location = 0; location < 2; ++location) {
        LocationProgress& place = p.locations[location];
        place.money = static_cast<float>(generation * 10 + location) + 0.25f;
        // Exactly one of the two locations gets true: generation 3 gives false for location 0 and
        // true for location 1.
        place.brokenEquipmentStarted = (generation + location) % 2 == 0;
        // Day ids start at 1, so the current sublevel set above is the last day filled; with zero
        // days both locations stay without sublevels.
        for (int id = 1; id <= days; ++id) {
            SublevelProgress& day = place.sublevels[id];
            day.moneyEarned = static_cast<float>(100 + id + generation);
            day.pointsEarned = static_cast<float>(id) * 1.5f + static_cast<float>(generation);
            day.moneyGet = static_cast<float>(id);
            day.moneySpend = static_cast<float>(generation % 100) + 0.75f;
            day.superStar = (id + generation) % 3 == 0;
            day.boughtRecipes = {L"cake_" + g, L"cookie"};
            day.collections = {L"spring", L"summer_" + g};
            day.screenEquipment = {{0, L"oven_" + g}, {1, L"tray_1"}, {1002, L"shoes_2"}};
            day.possibleEquipment = {{2, L"mixer_" + g}};
            // Names the same slot and item as the first entry of screenEquipment, so the broken
            // oven is one that stands on the screen.
            day.brokenEquipment = {{0, L"oven_" + g}};
            day.decorationSegments = {L"heart_" + g};
            day.boughtComponents = {L"Cream", L"Cherry_" + g, L"Cream"};
            FridgeProducts product;
            product.place = id % 4;
            product.configName = L"round_" + g;
            product.components = {{L"base", L"choco"}, {L"top", L"cherry_" + g}};
            day.fridgeProducts = {product, product};
        }
    }
    // Comes after the progress is filled in. The slot runs from 1 to 3: generation 4 goes to slot
    // 2.
    player.SaveProgressToSlot(generation % 3 + 1);
    return player;
}

void FillWithSamplePlayers(PlayerManager& manager, int count, int days, int generation) {
    // Takes the player at index 0 each time, because the list shrinks with every deletion; the
    // loop ends only once the manager reports none left.
    while (!manager.HasNoPlayers())
        manager.DeletePlayer(manager.GetPlayerAt(0)->GetName());
    // Neighbouring fills overlap: generation 1 with three players uses 1, 2 and 3, generation 2
    // uses 2, 3 and 4. Player 1 of the second fill then differs from Player 2 of the first only by
    // name.
    for (int i = 0; i < count; ++i) {
        std::wstring name = L"Player " + std::to_wstring(i + 1);
        manager.AddPlayer(std::make_shared<Player>(MakeSamplePlayer(name, days, generation + i)));
    }
}

TemporaryFolder::TemporaryFolder(const std::string& tag) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("kit_" + tag + "_XXXXXX")).string();
    // mkdtemp creates the directory and overwrites the six X characters in place, so it needs a
    // writable buffer, and path can be taken from pattern only afterwards.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    path = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code error;
    // The overload with an error code does not throw on a failed removal; an exception leaving a
    // destructor would end the test program.
    std::filesystem::remove_all(path, error);
}

std::string ReadWholeDiskFile(const std::string& path) {
    // Starts empty, so a read that leaves it untouched returns an empty string.
    std::string bytes;
    ReadDiskFile(path, bytes);
    return bytes;
}

} // namespace Kit
