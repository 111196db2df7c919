// The names a save keeps are read for their meaning against the sample data's
// files, as the game program sets them: every name the game itself writes is one
// its data defines, and a name beside it that no data defines is not.
#include "SampleGame.h"

#include "Game/Levels/LevelManager.h"
#include "Game/Program/GameProgram.h"
#include "Game/Progress/HighScores.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Progress/SaveChildren.h"

#include <gtest/gtest.h>

using namespace Kit;

TEST(SampleSaveNames, TheGameDataDefinesTheNamesTheGameWrites) {
    SampleGame::Folders folders;
    const std::unique_ptr<GameApp> app = Game::MakeGameApp();
    // The levels, whose days name movies of their own (the bakery's first day's).
    HSDB scores;
    PlayerManager players(scores);
    LevelManager levels(players);
    ASSERT_TRUE(levels.LoadLevelDefinitions());
    levels.LoadAllSublevels();
    const struct {
        SavedNames list;
        const wchar_t* known;
        const wchar_t* unknown;
    } cases[] = {
        {SavedNames::Collections, L"Evening", L"Winter"},
        {SavedNames::Components, L"Mushroom", L"Truffle"},
        {SavedNames::Trophies, L"3", L"300"},
        {SavedNames::Locations, L"2", L"3"},
        {SavedNames::TownPlaces, L"FashionShop", L"Castle"},
        {SavedNames::Recipes, L"Funghi", L"Calzone"},
        {SavedNames::Decorations, L"GiftRibbon", L"Rose"},
        {SavedNames::Movies, L"main/shop2", L"shop2/main"},
        {SavedNames::Movies, L"bakery/opening", L"bakery/closing"},
        {SavedNames::Lessons, L"TutorialFirstTimeTrophyRoom", L"TutorialFirstTimeMoon"},
        {SavedNames::Products, L"Cupcake", L"Pie"},
        {SavedNames::FridgeTrays, L"1", L"2"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(IsKnownSavedName(c.list, c.known)) << static_cast<int>(c.list);
        EXPECT_FALSE(IsKnownSavedName(c.list, c.unknown)) << static_cast<int>(c.list);
    }
    for (const auto& c : cases)
        SetSavedNamesFile(c.list, "");
    SetDayMovies(std::nullopt);
}
