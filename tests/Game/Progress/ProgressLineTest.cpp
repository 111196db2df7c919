// The progress line a demo notes at each screen switch, which its replay must
// come to again: any change of what the player has earned or bought changes it.
#include "Game/Progress/ProgressLine.h"

#include "Game/Progress/Player.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Kit;

namespace {

// A player in the boutique on its second day, having won the first.
Player SamplePlayer() {
    // The ë comes out as a question mark in the expected line, so a name beyond ASCII is replaced
    // there, not dropped.
    Player player(L"Zo\u00eb");
    player.SetCurrentLocationId(2);
    player.SetCurrentSublevelId(1);
    player.BeginSublevelRecord(0);
    player.SetCurrentSublevelResult(135, 135, false);
    player.SetCurrentSublevelId(2);
    // Day 2 needs its record before AddCollection, which writes into the last day of the current
    // location. Without this call Summer would land in day 1.
    player.BeginSublevelRecord(135);
    player.AddCollection(L"Summer");
    return player;
}

} // namespace

TEST(ProgressLine, TellsTheDaysWonTheMoneyAndWhatWasBought) {
    const std::string line = ProgressLine(SamplePlayer());
    const size_t digest = line.find("; record ");
    ASSERT_NE(digest, std::string::npos) << line;
    EXPECT_EQ(
        line.substr(0, digest),
        "player Zo?, points 135.00, town $0.00, trophies; location 2: $135.00, days won 1, day 2 holds, "
        "collections Summer, recipes none, components none, equipment; saved slots 0");
    // The marker "; record " is 9 characters long and 64 bits make 16 hexadecimal digits, so
    // nothing may follow the digest.
    EXPECT_EQ(line.size(), digest + 9 + 16) << "a 64-bit digest of the whole record";
}

TEST(ProgressLine, ChangesWithEveryChangeOfProgress) {
    const std::string before = ProgressLine(SamplePlayer());
    const struct {
        const char* what;
        std::function<void(Player&)> change;
    } changes[] = {
        {"a day won", [](Player& p) { p.SetCurrentSublevelResult(90, 90, false); }},
        {"a cent of the location's cash", [](Player& p) { p.AddLocationMoney(0.01f); }},
        {"a collection bought", [](Player& p) { p.AddCollection(L"Evening"); }},
        {"a collection given back", [](Player& p) { p.RemoveCollection(L"Summer"); }},
        {"a recipe bought", [](Player& p) { p.AddBoughtRecipe(L"Pie"); }},
        {"a component bought", [](Player& p) { p.AddBoughtComponent(L"Olives"); }},
        {"a piece of equipment",
         [](Player& p) {
             p.SetScreenEquipment({{3, L"Stand2"}});
         }},
        {"a trophy", [](Player& p) { p.AwardTrophy(4); }},
        {"the town's cash", [](Player& p) { p.AddTownMoney(1); }},
        {"a saved slot", [](Player& p) { p.SaveProgressToSlot(1); }},
        {"a decoration, only in the record", [](Player& p) { p.AddDecorationSegment(L"Bow"); }},
        {"a lesson seen, only in the record", [](Player& p) { p.MarkTutorialSeen(L"Serve"); }},
        {"an earlier day's record", [](Player& p) { p.SetSublevelResult(2, 1, 140, 135, false); }},
    };
    for (const auto& change : changes) {
        // Each change gets a fresh player. On a shared one, the difference left by an earlier
        // change would hide a later change that the line misses.
        Player player = SamplePlayer();
        change.change(player);
        // A decoration or a seen lesson has no place in the readable part, so for these two the
        // digest alone must differ.
        EXPECT_NE(ProgressLine(player), before) << change.what;
    }
    // A second player built by the same steps must give the same line, so nothing that varies
    // between two builds, such as an address, may enter it.
    EXPECT_EQ(ProgressLine(SamplePlayer()), before) << "the same progress, the same line";
}
