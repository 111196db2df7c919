// The lines that describe a game state: the save slots' (from a record's own
// position) and a day's of the live state, on templates from the string table.
#include "Game/Progress/Player.h"
#include "libCore/ShellServices.h"

#include <gtest/gtest.h>

#include <map>

using namespace Kit;

namespace {

class TableTexts : public TextService {
public:
    TableTexts() { SetTextService(this); }
    ~TableTexts() override { SetTextService(nullptr); }
    std::wstring GetText(const std::wstring& id) const override {
        auto found = texts.find(id);
        return found == texts.end() ? id : found->second;
    }
    std::wstring GetTextByNarrowId(const std::string& id) const override {
        return GetText(std::wstring(id.begin(), id.end()));
    }
    std::map<std::wstring, std::wstring> texts{
        {L"ID_TEXT__SAVESLOT_TEMPLATE", L"$Location - $DAY: $points pts, $cash"},
        {L"ID_TEXT__BAKERY_DESCRIPTION", L"^Align:Center^Bakery"},
        {L"ID_TEXT__SAVESLOTS_DAY", L"Day"},
        {L"ID_TEXT__SAVESLOTS_POINTS", L""},
        {L"ID_TEXT__MONEY", L"$%g"},
    };
};

class SlotTexts : public ::testing::Test {
protected:
    SlotTexts() {
        SetLocationNameSource([](int location) { return location == 0 ? L"Bakery" : L"Pizza"; });
    }
    ~SlotTexts() override { SetLocationNameSource(nullptr); }

    // A record at (location 0, day), days 1..earned with money, the rest without;
    // the location's record is there even without days.
    static PlayerProgress Record(int day, int earnedDays, int recordedDays) {
        Player player(L"p");
        player.GetProgress().locations[0];
        for (int d = 1; d <= recordedDays; ++d)
            player.SetSublevelResult(0, d, d <= earnedDays ? 10.0f * d : 0, 5, false);
        player.SetCurrentLocationId(0);
        player.SetCurrentSublevelId(day);
        return player.GetProgress();
    }

    TableTexts texts;
};

} // namespace

TEST_F(SlotTexts, ARecordDescribesItsLastEarnedDayWithoutLayoutTags) {
    struct Case {
        int day, earned, recorded;
        std::wstring line;
    } cases[] = {
        // Day 3 has no earnings: day 2 is described; day 1 stays day 1.
        {3, 2, 3, L"Bakery - Day\u00A02: \u00A015 pts, $30"},
        {3, 3, 3, L"Bakery - Day\u00A03: \u00A015 pts, $60"},
        {1, 0, 1, L"Bakery - Day\u00A01: \u00A05 pts, $0"},
        // A day without its own record is described while the location has others.
        {5, 3, 3, L"Bakery - Day\u00A04: \u00A015 pts, $60"},
        // A location without any day record gives no line.
        {1, 0, 0, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Player::DescribeProgress(Record(c.day, c.earned, c.recorded)), c.line)
            << c.day << "/" << c.earned;

    PlayerProgress elsewhere = Record(2, 2, 2);
    elsewhere.curLocationID = 1;
    EXPECT_EQ(Player::DescribeProgress(elsewhere), L"");
}

TEST_F(SlotTexts, FormatsFromDataGetOneNumberOrAreShownAsTheyAre) {
    // The text of the day brings its own conversions: never formatted as such; a
    // money text without its placeholder leaves the amount after a "$".
    texts.texts[L"ID_TEXT__SAVESLOTS_DAY"] = L"Day %s%n";
    texts.texts[L"ID_TEXT__MONEY"] = L"100%%";
    texts.texts[L"ID_TEXT__SAVESLOT_TEMPLATE"] = L"";
    EXPECT_EQ(Player::DescribeProgress(Record(2, 2, 2)), L"Bakery, Day %s%n\u00A0%d, \u00A010, $30");
}

// Points and money as the town and the day write them: to the cent, no exponent.
TEST_F(SlotTexts, PointsAndMoneyAreWrittenByTheGamesOneRule) {
    Player player(L"p");
    player.GetProgress().locations[0];
    player.SetSublevelResult(0, 1, 29.5f, 1000000.5f, false);
    player.SetCurrentLocationId(0);
    player.SetCurrentSublevelId(1);
    EXPECT_EQ(Player::DescribeProgress(player.GetProgress()),
              L"Bakery - Day\u00A01: \u00A01000000.5 pts, $29.5");
    EXPECT_EQ(player.DescribeSlot(0, 1, L"ID_TEXT__SAVESLOT_TEMPLATE"),
              L"Bakery - Day\u00A01: \u00A01000000.5 pts, $29.5");
}

TEST_F(SlotTexts, SlotsAreListedByNumberLeavingOutThoseWithoutALine) {
    Player player(L"p");
    player.GetProgress() = Record(2, 2, 2);
    player.SaveProgressToSlot(4);
    player.GetProgress() = Record(1, 0, 0); // no day records
    player.SaveProgressToSlot(1);
    player.GetProgress() = Record(3, 3, 3);
    player.SaveProgressToSlot(7);

    std::map<int, std::wstring> listed{{99, L"stale"}};
    player.ListSavedSlots(listed);
    const std::map<int, std::wstring> expected{{4, L"Bakery - Day\u00A02: \u00A010 pts, $30"},
                                               {7, L"Bakery - Day\u00A03: \u00A015 pts, $60"}};
    EXPECT_EQ(listed, expected);

    EXPECT_EQ(player.GetSlotEntry(7), SlotEntry(7, expected.at(7)));
    EXPECT_EQ(player.GetSlotEntry(5), SlotEntry(0, L""));
    EXPECT_EQ(player.GetSlotEntry(-1), SlotEntry(-1, L"Bakery - Day\u00A03: \u00A015 pts, $60"));
}

TEST_F(SlotTexts, ADayOfTheLiveStateOnATemplateOrJoined) {
    Player player(L"p");
    player.GetProgress() = Record(3, 2, 3);
    texts.texts[L"ID_TEXT__DAY_HINT"] = L"$day of $location ($cash)";
    EXPECT_EQ(player.DescribeSlot(0, 2, L"ID_TEXT__DAY_HINT"), L"Day\u00A02 of Bakery ($20)");
    // The default line keeps the layout tags.
    EXPECT_EQ(player.DescribeSlot(0, 2, L""), L"^Align:Center^Bakery, Day\u00A02, \u00A05, $20");
    EXPECT_EQ(player.DescribeSlotDefault(0, 2), L"^Align:Center^Bakery, Day\u00A02, \u00A05, $20");
    // Missing records, or a template whose text is empty, give no line.
    texts.texts[L"ID_TEXT__EMPTY"] = L"";
    EXPECT_EQ(player.DescribeSlot(0, 9, L"ID_TEXT__DAY_HINT"), L"");
    EXPECT_EQ(player.DescribeSlot(1, 1, L"ID_TEXT__DAY_HINT"), L"");
    EXPECT_EQ(player.DescribeSlot(0, 2, L"ID_TEXT__EMPTY"), L"");
    EXPECT_EQ(player.DescribeSlotDefault(0, 9), L"");
}
