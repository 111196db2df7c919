// The save file's form: a hand-made file of two players read and written back byte
// for byte, the value conventions of each element, and names.
#include "Fixtures/ProgressFixtures.h"
#include "Framework/Files/TinyXmlFile.h"
#include "Framework/Util/DebugOutput.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Progress/SaveChecksum.h"
#include "Game/Progress/SaveChildren.h"
#include "Game/Progress/SaveText.h"
#include "Game/Progress/SaveValues.h"
#include "libCore/XmlHelpers.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <random>

using namespace Kit;

namespace {

// KIT_TEST_DATA_DIR comes from the build as a string literal, so the fixtures are found whatever
// folder the tests are started in.
std::string FixturePath(const char* name) {
    return std::string(KIT_TEST_DATA_DIR) + "/progress/" + name;
}

// With indent and line break set to nothing, the printer puts the whole node on one line, and the
// tests can compare it with a plain string or search it for neighbouring elements.
std::string Print(const TiXmlNode& node) {
    TiXmlPrinter printer;
    printer.SetIndent("");
    printer.SetLineBreak("");
    node.Accept(&printer);
    return printer.Str();
}

// One game state written into a `Settings` element, printed on one line.
std::string SettingsText(const PlayerProgress& progress) {
    TiXmlElement settings("Settings");
    progress.SaveToXml(&settings);
    return Print(settings);
}

// A failed parse is noted with EXPECT_TRUE because ASSERT_TRUE may stand only in a function
// returning void. The test then goes on with whatever the document holds, so callers that use
// RootElement rely on well-formed text.
TiXmlDocument Parse(const std::string& text) {
    TiXmlDocument document;
    EXPECT_TRUE(ParseXmlText(document, text)) << text;
    return document;
}

} // namespace

TEST(SaveFile, HandMadeFileOfTwoPlayersIsReadWhole) {
    // The manager works on this score table and does not keep one of its own: reading the players
    // file fills it, which is why the career list is taken from scores further down.
    HSDB scores;
    PlayerManager manager(scores);
    // The second argument tells whether the file is scrambled. The fixture is plain XML, hence
    // false here and again when the bytes are built below.
    ASSERT_TRUE(manager.ReadPlayersFile(FixturePath("two_players.xml"), false));

    // The count is asserted, not just expected, because the lines below take players by index and
    // dereference the result.
    ASSERT_EQ(manager.GetPlayerCount(), 2u);
    EXPECT_EQ(manager.GetCurrentPlayerName(), L"Zo\u00eb Bront\u00eb");
    const Player& ann = *manager.GetPlayerAt(0);
    EXPECT_EQ(ann.GetName(), L"Ann & <Lee>");
    const PlayerProgress& p = ann.GetProgress();
    EXPECT_EQ(p.points, 1234.5f);
    EXPECT_EQ(p.openedTrophies, (std::vector<int>{1, 2}));
    EXPECT_EQ(p.newTrophies, (std::vector<int>{7}));
    EXPECT_EQ(p.townMoney, 250.75f);
    EXPECT_EQ(p.townUpgrades, (std::map<std::wstring, int>{{L"Bakery", 2}, {L"Fountain", 0}}));
    EXPECT_EQ(p.movies.at(L"main"), (std::vector<std::wstring>{L"intro", L"bakery_open"}));
    EXPECT_EQ(p.tutorialsSeen, (std::set<std::wstring>{L"FirstDay", L"Oven"}));
    EXPECT_EQ(p.unlockNotifies, (std::set<std::wstring>{L"Fountain"}));
    EXPECT_EQ(p.trophyNotifies, (std::set<int>{7, 12})); // the digit-named children
    ASSERT_EQ(p.locations.size(), 2u);
    const LocationProgress& bakery = p.locations.at(0);
    EXPECT_EQ(bakery.money, 150.5f);
    EXPECT_TRUE(bakery.brokenEquipmentStarted);
    const SublevelProgress& day = bakery.sublevels.at(1);
    EXPECT_EQ(day.moneyEarned, 80.0f);
    EXPECT_EQ(day.pointsEarned, 80.25f);
    EXPECT_TRUE(day.superStar);
    EXPECT_EQ(day.boughtRecipes, (std::vector<std::wstring>{L"cake_choco", L"cookie"}));
    EXPECT_EQ(day.moneySpend, 20.25f);
    EXPECT_EQ(day.moneyGet, 5.0f);
    EXPECT_EQ(day.screenEquipment, (EquipmentMap{{0, L"oven_1"}, {1002, L"shoes_2"}}));
    EXPECT_EQ(day.possibleEquipment, (EquipmentMap{{1, L"oven_2"}}));
    EXPECT_EQ(day.brokenEquipment, (EquipmentMap{{0, L"oven_1"}}));
    ASSERT_EQ(day.fridgeProducts.size(), 1u);
    EXPECT_EQ(day.fridgeProducts[0].place, 2);
    EXPECT_EQ(day.fridgeProducts[0].configName, L"cake_round");
    EXPECT_EQ(day.fridgeProducts[0].components,
              (std::deque<std::pair<std::wstring, std::wstring>>{
                  {L"base", L"choco"}, {L"cream", L"vanilla"}, {L"top", L"cherry"}}));
    EXPECT_EQ(day.collections, (std::vector<std::wstring>{L"spring"}));
    // The same component bought twice stays twice and in order. A reader that dropped repeats, as
    // is done for collections, would lose a purchase here.
    EXPECT_EQ(day.boughtComponents, (std::deque<std::wstring>{L"Cream", L"Cream"}));
    EXPECT_EQ(day.decorationSegments, (std::vector<std::wstring>{L"heart_1"}));
    EXPECT_FALSE(bakery.sublevels.at(2).superStar);
    // An element the reader does not know is held in unclaimed. The comparison of bytes at the end
    // needs it, since the element has to be written back with the rest.
    EXPECT_NE(p.unclaimed.Find("FutureRecord"), nullptr);
    ASSERT_TRUE(ann.HasSavedSlot(2));
    EXPECT_EQ(ann.GetSlots().at(2).points, 80.0f);

    HighScoreList career = scores.GetLocalList(0);
    ASSERT_EQ(career.size(), 3u);
    EXPECT_EQ(career[0]->playerName, L"Ann & <Lee>");
    EXPECT_EQ(career[1]->playerName, L"Zo\u00eb Bront\u00eb");
    EXPECT_EQ(career[2]->scores, 120);
    EXPECT_EQ(career[2]->month, 5);

    // Written back, the file is the same byte for byte, unknown element included,
    // with the checksum line that a file written before it had not.
    std::string written;
    ASSERT_TRUE(manager.BuildFileBytes(written, false));
    // The fixture has no checksum line, so one is added to the expected side. The comparison then
    // covers element order, number forms and escapes as well as the values.
    EXPECT_EQ(written, WithSaveChecksum(ReadWholeDiskFile(FixturePath("two_players.xml"))));
}

TEST(SaveFile, TheChecksumLineTellsAChangedTextAndAFileWithoutOne) {
    EXPECT_EQ(Crc32("123456789"), 0xCBF43926u); // the standard CRC-32's check value
    const std::string text = "<PlayerManagerDocument />\n";
    // The sum stands in an XML comment after the text, so an XML parser passes over it. The line
    // has a fixed length of 27 bytes: 14 up to the digits, 8 digits, and 5 for the closing with
    // its line break.
    const std::string sum = WithSaveChecksum(text);
    EXPECT_EQ(sum, text + "<!-- checksum 7513d62e -->\n");
    // The last field is the text that must remain. A well-formed line is cut off whether its sum
    // fits (Sound) or not (Damaged), while bytes without such a line (Absent) stay untouched. In
    // the second case the changed text is joined to the old checksum line, which substr takes from
    // the end of sum; one letter in another case is enough to make it Damaged.
    const struct {
        const char* what;
        std::string bytes;
        SaveChecksum found;
        std::string left;
    } cases[] = {
        {"as written", sum, SaveChecksum::Sound, text},
        {"the text changed", "<PlayerManagerDocumenT />\n" + sum.substr(text.size()), SaveChecksum::Damaged,
         "<PlayerManagerDocumenT />\n"},
        {"the sum changed", text + "<!-- checksum 7513d62f -->\n", SaveChecksum::Damaged, text},
        {"no line", text, SaveChecksum::Absent, text},
        {"the line out of shape", text + "<!-- checksum 7513d62e --!\n", SaveChecksum::Absent,
         text + "<!-- checksum 7513d62e --!\n"},
        {"shorter than a line", "<a/>", SaveChecksum::Absent, "<a/>"},
    };
    for (const auto& c : cases) {
        // TakeSaveChecksum cuts the line off the string it is given, so it works on a copy; the
        // entries of the table are const.
        std::string bytes = c.bytes;
        EXPECT_EQ(TakeSaveChecksum(bytes), c.found) << c.what;
        EXPECT_EQ(bytes, c.left) << c.what;
    }
}

TEST(SaveFile, EveryRecordRoundTripsThroughTheScrambledFile) {
    TemporaryFolder folder("progress_roundtrip");
    HSDB scores;
    PlayerManager writer(scores);
    FillWithSamplePlayers(writer, 3, 4, 17);
    // The current player is chosen explicitly, so that the name read back below can be checked
    // against a known one and does not depend on which player was created last.
    writer.SelectPlayer(L"Player 2");
    scores.AddHighScore(L"Player 2", 300, 0, 0);
    ASSERT_TRUE(writer.WritePlayersFile(folder.Join("save.qz"), true));
    // Scrambled on disk: no markup readable.
    EXPECT_EQ(ReadWholeDiskFile(folder.Join("save.qz")).find("<Players"), std::string::npos);

    // The reader has a score table and a manager of its own. Sharing the writer's would let the
    // comparison pass on data that was never in the file.
    HSDB readScores;
    PlayerManager reader(readScores);
    ASSERT_TRUE(reader.ReadPlayersFile(folder.Join("save.qz"), true));
    ASSERT_EQ(reader.GetPlayerCount(), 3u);
    // Whole players are compared, so a field left out by the writer or the reader shows here as
    // long as the sample players hold a value in it that differs from the default.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(*reader.GetPlayerAt(i), *writer.GetPlayerAt(i)) << "player " << i;
    EXPECT_EQ(reader.GetCurrentPlayerName(), L"Player 2");
    EXPECT_EQ(readScores.CopyCareerScores(), scores.CopyCareerScores());
}

TEST(SaveFile, ValueConventionsOfTheSettingsElement) {
    PlayerProgress progress;
    // 12.7 has no exact float. The expected text "12.7" therefore also demands the short form that
    // names the same float, not a longer one such as 12.6999998.
    progress.points = 12.7f;
    progress.locations[0].money = 150.5f;
    // Indexing the maps creates the location and the day. Their other fields keep the defaults,
    // which is where BrokenEquipmentStarted "false" and the zeros in the expected text come from.
    progress.locations[0].sublevels[1].moneyEarned = 3;
    // Points keep their fractions; a day without lists has only its two fixed
    // children and no SuperStar; money keeps its decimals.
    EXPECT_EQ(SettingsText(progress),
              "<Settings ID=\"-1\" points=\"12.7\" curLocationID=\"-1\" curSubLevelID=\"-1\"><Trophies />"
              "<Tutorials /><Location ID=\"0\" Money=\"150.5\" BrokenEquipmentStarted=\"false\">"
              "<Sublevel ID=\"1\" MoneyEarned=\"3\" PointsEarned=\"0\"><ShopExpences MoneySpend=\"0\" "
              "MoneyGet=\"0\" /><DecorationSegments /></Sublevel></Location></Settings>");

    // The same record is loaded three times in a row. That matters for the last load, where a town
    // money of -1 must leave the value already in the record alone, so a load may not start by
    // clearing that field.
    PlayerProgress live;
    // No ID: the live state.
    ASSERT_TRUE(live.LoadFromXml(
        Parse(R"(<Settings points="4" curLocationID="1" curSubLevelID="2" />)").RootElement()));
    EXPECT_EQ(live.id, -1);
    EXPECT_EQ(live.points, 4.0f);
    // A negative cash in the file reads as 0.
    ASSERT_TRUE(live.LoadFromXml(
        Parse(
            R"(<Settings points="4" curLocationID="1" curSubLevelID="2"><Location ID="0" Money="-5" /></Settings>)")
            .RootElement()));
    EXPECT_EQ(live.locations.at(0).money, 0.0f);
    // Town money -1 keeps what the record had; entries without a level of 0 or more are skipped.
    live.townMoney = 9;
    ASSERT_TRUE(
        live.LoadFromXml(Parse(R"(<Settings points="4" curLocationID="1" curSubLevelID="2">)"
                               R"(<TownMap money="-1"><A upgrade="2" /><B upgrade="-1" /><C /></TownMap>)"
                               R"(</Settings>)")
                             .RootElement()));
    EXPECT_EQ(live.townMoney, 9.0f);
    // A has level 2 and stays, B has level -1 and C has no level at all, so neither of these two
    // gets an entry.
    EXPECT_EQ(live.townUpgrades, (std::map<std::wstring, int>{{L"A", 2}}));

    // A state without one of its three main attributes keeps its days: the points
    // are the days' points, the location and day the last ones with a record.
    const struct {
        // Each row leaves out one attribute. Without points, the days give 9 + 0.5 = 9.5. Without
        // a location, the highest recorded id is taken, 3, while the given day 2 stays. Without a
        // day, location 1 gives 7, the highest id, although day 3 stands later in the file.
        // Location 2 has no record at all, so its day is -1.
        const char* attributes;
        float points;
        int location, day;
    } missing[] = {
        {R"(curLocationID="1" curSubLevelID="2")", 9.5f, 1, 2},
        {R"(points="1" curSubLevelID="2")", 1, 3, 2},
        {R"(points="1" curLocationID="1")", 1, 1, 7},
        {R"(points="1" curLocationID="2")", 1, 2, -1},
    };
    for (const auto& c : missing) {
        PlayerProgress read;
        ASSERT_TRUE(read.LoadFromXml(Parse(std::string("<Settings ") + c.attributes +
                                           R"(><Location ID="1"><Sublevel ID="7" PointsEarned="9" />)"
                                           R"(<Sublevel ID="3" PointsEarned="0.5" /></Location>)"
                                           R"(<Location ID="3" /></Settings>)")
                                         .RootElement()))
            << c.attributes;
        EXPECT_EQ(read.points, c.points) << c.attributes;
        EXPECT_EQ(read.curLocationID, c.location) << c.attributes;
        EXPECT_EQ(read.curSubLevelID, c.day) << c.attributes;
        // Both days must be there in each row: a missing attribute may not cost the player the
        // records below it.
        EXPECT_EQ(read.locations.at(1).sublevels.size(), 2u) << c.attributes;
    }
}

// An edited or damaged save: values outside what the game stores are brought back
// into range, each with a log line, and records of impossible ids kept aside.
TEST(SaveFile, ValuesOutOfRangeAreClampedWithALogLine) {
    TemporaryFolder folder("save_clamps");
    const std::string logFile = folder.Join("debug.log");
    // The log goes to a file of this test for the length of the load, so that the lines can be
    // counted afterwards. Opening it is asserted, since the checks on the log mean nothing without
    // it.
    ASSERT_TRUE(SetDebugLogFile(logFile));
    PlayerProgress progress;
    progress.locations[0].sublevels[1].moneyEarned = 7; // a record the wild id must not overwrite
    ASSERT_TRUE(progress.LoadFromXml(
        Parse(
            R"(<Settings points="-1e9" curLocationID="5000" curSubLevelID="-7">)"
            R"(<Location ID="0" Money="1e38"><Sublevel ID="1" MoneyEarned="7" PointsEarned="-3" />)"
            R"(<Sublevel ID="99999999999999" MoneyEarned="1" /><Sublevel ID="2" PointsEarned="1e30" /></Location>)"
            R"(<Location ID="2147483647" Money="3" /></Settings>)")
            .RootElement()));
    SetDebugLogFile("");
    EXPECT_EQ(progress.points, 0.0f);
    // The current location and day the game has not: the last ones recorded.
    EXPECT_EQ(progress.curLocationID, 0);
    // Day 2 counts as recorded although its points were out of range: the value is clamped and the
    // record stays. The day with the id 99999999999999 has no record and cannot become the last
    // one.
    EXPECT_EQ(progress.curSubLevelID, 2);
    ASSERT_EQ(progress.locations.size(), 1u);
    const LocationProgress& location = progress.locations.at(0);
    // 1e9 is the most an amount may hold, so 1e38 ends there, just as negative amounts end at 0.
    EXPECT_EQ(location.money, 1e9f);
    ASSERT_EQ(location.sublevels.size(), 2u);
    EXPECT_EQ(location.sublevels.at(1).moneyEarned, 7.0f);
    EXPECT_EQ(location.sublevels.at(1).pointsEarned, 0.0f);
    EXPECT_EQ(location.sublevels.at(2).pointsEarned, 1e9f);

    const std::string log = ReadWholeDiskFile(logFile);
    for (const char* said :
         {"the points -1e9", "the current location 5000", "the current day -7", "a location's money 1e38",
          "a day's points -3", "the day 99999999999999", "a day's points 1e30", "the location 2147483647"})
        EXPECT_NE(log.find(said), std::string::npos) << said << " in\n" << log;
    // Eight values in the text are out of range and the log must have eight lines. The count
    // catches a value told twice or a complaint about a sound one, which the searches above would
    // not notice.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 8) << log;
}

TEST(SaveFile, TownMapAndListChildren) {
    PlayerProgress progress;
    progress.townMoney = 250.75f;
    progress.townUpgrades = {{L"Bakery", 2}, {L"Alley", 0}};
    // The entries come out in the order of the map's keys, so Alley stands before Bakery although
    // it was added second. A level of 0 is written too, since a place at level 0 differs from one
    // without an entry.
    EXPECT_NE(
        SettingsText(progress).find(R"(<TownMap money="250.75"><Alley upgrade="0" /><Bakery upgrade="2" />)"),
        std::string::npos);
    progress.townUpgrades.clear();
    // Town money is kept while the map has no entry yet.
    EXPECT_NE(SettingsText(progress).find(R"(<TownMap money="250.75" />)"), std::string::npos);
    progress.townMoney = 0;
    // With no money and no entries there is nothing to keep, and the element is left out
    // altogether.
    EXPECT_EQ(SettingsText(progress).find("TownMap"), std::string::npos);

    // Two `Collections` elements: the keys of both, in order; the recipes likewise.
    TiXmlDocument day = Parse("<Sublevel ID=\"1\"><Collections><a /><!-- c --><b /></Collections>"
                              "<Collections><c /></Collections><BoughtRecipes><r1 /></BoughtRecipes>"
                              "<BoughtRecipes><r2 /></BoughtRecipes></Sublevel>");
    // The readers are run one after another on the same record, in the way a table of child
    // elements is applied to a day. A reader has to add to its list and not replace it: otherwise
    // the second Collections element would leave only c. The XML comment between a and b must not
    // count as a key.
    SublevelProgress record;
    for (const auto& child : *SublevelChildren().Current())
        child.read(*day.RootElement(), record);
    EXPECT_EQ(record.collections, (std::vector<std::wstring>{L"a", L"b", L"c"}));
    EXPECT_EQ(record.boughtRecipes, (std::vector<std::wstring>{L"r1", L"r2"}));
}

TEST(SaveFile, PlayerNamesOfAnyCharactersAreKept) {
    const std::wstring names[] = {
        L"Ann Lee",                  // blank
        L" padded  twice ",          // blanks at the ends and in a row
        L"Zo\u00eb Bront\u00eb",     // accents
        L"<b>&amp;\"quoted\"'s</b>", // markup characters
        L"\u674e\u534e \U0001F370",  // beyond Latin-1: kept as UTF-8
        L"tab\there",                // a control character
        L"\u00ff\u00c0",             // Latin-1 characters that are not ASCII
        L"Ann lee",                  // differs from the first in letter case only
    };
    TemporaryFolder folder("progress_names");
    HSDB scores;
    PlayerManager writer(scores);
    for (const auto& name : names) {
        // Done is asserted for each name, so Ann Lee and Ann lee must count as two players. A
        // check for taken names that ignored letter case would stop the test at the last one.
        ASSERT_EQ(writer.CreatePlayer(name), PlayerManager::Done);
        // The scores are equal for all names, so their order in the career list can come only from
        // the order in which they were added.
        scores.AddHighScore(name, 10, 0, 0);
    }
    ASSERT_TRUE(writer.WritePlayersFile(folder.Join("save.qz"), true));

    HSDB readScores;
    PlayerManager reader(readScores);
    ASSERT_TRUE(reader.ReadPlayersFile(folder.Join("save.qz"), true));
    ASSERT_EQ(reader.GetPlayerCount(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(reader.GetPlayerAt(i)->GetName(), names[i]) << i;
    // Creating a player also makes it the current one, so the name created last is expected here
    // after the file has been read.
    EXPECT_EQ(reader.GetCurrentPlayerName(), names[std::size(names) - 1]);
    HighScoreList career = readScores.GetLocalList(0);
    ASSERT_EQ(career.size(), std::size(names));
    EXPECT_EQ(career[0]->playerName, names[std::size(names) - 1]); // newest first among equals
}

// These names become element tags. A single tag that XML does not allow would make the document
// unreadable and lose every record in it, so such a name is dropped on writing and the rest must
// survive.
TEST(SaveFile, NamesThatCannotBeTagsAreLeftOutWithoutHarmingTheFile) {
    PlayerProgress progress;
    progress.curLocationID = 0;
    // Five of the eight cannot be written: the ones with a blank, with angle brackets, with a
    // digit in front, with no characters and with a slash. An accented letter is allowed, as are a
    // dot, a colon and digits after the first character.
    progress.tutorialsSeen = {L"good_one", L"two words", L"<x>",       L"9lives",
                              L"",         L"a/b",       L"caf\u00e9", L"ok.v2:x"};
    SublevelProgress& day = progress.locations[0].sublevels[1];
    day.boughtRecipes = {L"cake", L"cake&cream"};
    day.screenEquipment = {{0, L"oven"}, {1, L"bad oven"}};

    TiXmlElement settings("Settings");
    ASSERT_TRUE(progress.SaveToXml(&settings));
    TiXmlDocument document;
    document.InsertEndChild(settings);
    std::string bytes;
    // The bytes go through the real printing and parsing functions. Checking the element in memory
    // would not show a bad tag, because the tree accepts any string as a name.
    ASSERT_TRUE(PrintXmlDocument(document, bytes));
    TiXmlDocument reread;
    ASSERT_TRUE(ParseXmlDocument(bytes, reread)) << bytes;
    PlayerProgress back;
    ASSERT_TRUE(back.LoadFromXml(reread.RootElement()));
    EXPECT_EQ(back.tutorialsSeen, (std::set<std::wstring>{L"caf\u00e9", L"good_one", L"ok.v2:x"}));
    EXPECT_EQ(back.locations.at(0).sublevels.at(1).boughtRecipes, (std::vector<std::wstring>{L"cake"}));
    EXPECT_EQ(back.locations.at(0).sublevels.at(1).screenEquipment, (EquipmentMap{{0, L"oven"}}));
}

namespace {

// A game state whose every newer field holds a value the game stores.
const std::string kSoundSave =
    R"(<Settings points="10" curLocationID="0" curSubLevelID="1"><Trophies opened="1,2" new="3" />)"
    R"(<TownMap money="50"><Bakery upgrade="2" /><Park upgrade="0" /></TownMap>)"
    R"(<TrophyNotifies><4 /></TrophyNotifies>)"
    R"(<Location ID="0" Money="100" BrokenEquipmentStarted="false">)"
    R"(<Sublevel ID="1" MoneyEarned="5" PointsEarned="6"><ShopExpences MoneySpend="7" MoneyGet="8" />)"
    R"(<ScreenEquipment><Oven workspot="1" /><Shoes workspot="1003" /></ScreenEquipment>)"
    R"(<Collections><Spring /><Summer /></Collections><BuyedComponents><Cheese /><Ham /></BuyedComponents>)"
    R"(</Sublevel></Location></Settings>)";

// Replaces the first match only, and the match minds letter case: money="50" finds the town's
// money and not the location's Money. A text that is not found fails the test, so a later edit of
// the sound save cannot quietly turn a case into one that changes nothing. The check before the
// replacement is needed because replace throws when given npos.
std::string Tampered(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Reads a save's `Settings` element with the log caught; the log's lines back.
std::string ReadLogged(const std::string& text, PlayerProgress& progress) {
    TemporaryFolder folder("save_fields");
    const std::string logFile = folder.Join("debug.log");
    EXPECT_TRUE(SetDebugLogFile(logFile));
    EXPECT_TRUE(progress.LoadFromXml(Parse(text).RootElement()));
    SetDebugLogFile("");
    return ReadWholeDiskFile(logFile);
}

} // namespace

// The save's newer fields: a tampered value is brought back into what the game
// stores (or left out) with a line of its own in the log, and everything else in
// the state reads as in the sound save.
TEST(SaveFile, NewerFieldsAreClampedEachWithALogLineAndNothingElseIsLost) {
    PlayerProgress sound;
    // The untouched save must load without a single line. If it did not, the exact line counts of
    // the cases below would all be off, so the test stops here.
    ASSERT_EQ(ReadLogged(kSoundSave, sound), "");
    using Change = std::function<void(PlayerProgress&)>;
    // A case replaces from with to in the sound save. The function expected then makes the same
    // change on the sound state, and an empty one says that the state must come out as if nothing
    // had been touched. A level of 7 is such a case: it is cut to 2, which Bakery had anyway. A
    // town money of -1 means none and is read in silence, while -0.5 is an error and is told.
    const struct {
        const char* name;
        std::string from, to;
        Change expected;
        // The texts stand here without the prefix "Save file: ", which the check adds. An empty
        // list means that the load must say nothing, as for a component bought twice.
        std::vector<const char*> lines;
    } cases[] = {
        {"town money 1e30",
         R"(money="50")",
         R"(money="1e30")",
         [](PlayerProgress& p) { p.townMoney = 1e9f; },
         {"the town's money 1e30 is out of range; 1e+09 is used"}},
        {"town money 1e308, beyond a float",
         R"(money="50")",
         R"(money="1e308")",
         [](PlayerProgress& p) { p.townMoney = 1e9f; },
         {"the town's money 1e308 is out of range; 1e+09 is used"}},
        {"town money -2^63",
         R"(money="50")",
         R"(money="-9223372036854775808")",
         [](PlayerProgress& p) { p.townMoney = 0; },
         {"the town's money -9223372036854775808 is out of range; 0 is used"}},
        {"town money -1: none, the record's own",
         R"(money="50")",
         R"(money="-1")",
         [](PlayerProgress& p) { p.townMoney = 0; },
         {}},
        {"town money -0.5",
         R"(money="50")",
         R"(money="-0.5")",
         [](PlayerProgress& p) { p.townMoney = 0; },
         {"the town's money -0.5 is out of range; 0 is used"}},
        {"town money inf",
         R"(money="50")",
         R"(money="inf")",
         [](PlayerProgress& p) { p.townMoney = 0; },
         {"the town's money inf is out of range; 0 is used"}},
        {"town money nan",
         R"(money="50")",
         R"(money="nan")",
         [](PlayerProgress& p) { p.townMoney = 0; },
         {"the town's money nan is out of range; 0 is used"}},
        {"location money inf",
         R"(Money="100")",
         R"(Money="inf")",
         [](PlayerProgress& p) { p.locations[0].money = 0; },
         {"a location's money inf is out of range; 0 is used"}},
        {"an upgrade level of 7",
         R"(<Bakery upgrade="2" />)",
         R"(<Bakery upgrade="7" />)",
         [](PlayerProgress&) {},
         {"the town map's level of Bakery 7 is out of range; 2 is used"}},
        {"an upgrade level beyond an int, quoted as read",
         R"(<Bakery upgrade="2" />)",
         R"(<Bakery upgrade="99999999999" />)",
         [](PlayerProgress&) {},
         {"the town map's level of Bakery 99999999999 is out of range; 2 is used"}},
        {"an upgrade level of -3",
         R"(<Park upgrade="0" />)",
         R"(<Park upgrade="-3" />)",
         [](PlayerProgress& p) { p.townUpgrades.erase(L"Park"); },
         {"the town map's level of Park -3 is below 0; it is left out"}},
        {"shop expenses -1e30",
         R"(MoneySpend="7")",
         R"(MoneySpend="-1e30")",
         [](PlayerProgress& p) { p.locations[0].sublevels[1].moneySpend = 0; },
         {"a day's shop expenses -1e30 is out of range; 0 is used"}},
        {"shop takings nan",
         R"(MoneyGet="8")",
         R"(MoneyGet="nan")",
         [](PlayerProgress& p) { p.locations[0].sublevels[1].moneyGet = 0; },
         {"a day's shop takings nan is out of range; 0 is used"}},
        {"opened trophies negative, huge and twice",
         R"(opened="1,2")",
         R"(opened="1,-5,99999999999,2,1")",
         [](PlayerProgress&) {},
         {"the opened trophy -5 is no trophy id", "the opened trophy 99999999999 is no trophy id",
          "the opened trophy 1 is there twice"}},
        {"a new trophy 0",
         R"(new="3")",
         R"(new="3,0")",
         [](PlayerProgress&) {},
         {"the new trophy 0 is no trophy id"}},
        {"a notice id beyond an int",
         "<4 />",
         "<4 /><99999999999 />",
         [](PlayerProgress&) {},
         {"the trophy notice 99999999999 is no trophy id"}},
        {"a notice of no number",
         "<4 />",
         "<4 /><x />",
         [](PlayerProgress&) {},
         {"the trophy notice x is no trophy id"}},
        {"a collection twice",
         "<Summer />",
         "<Summer /><spring />",
         [](PlayerProgress&) {},
         {"the collection \"spring\" is there twice"}},
        // The components keep their order of buying: one bought twice stays twice.
        {"a component twice",
         "<Ham />",
         "<Ham /><Cheese />",
         [](PlayerProgress& p) { p.locations[0].sublevels[1].boughtComponents.push_back(L"Cheese"); },
         {}},
        {"a second location of the same id",
         "</Location>",
         R"(</Location><Location ID="0" Money="999"><Sublevel ID="1" MoneyEarned="1" /></Location>)",
         [](PlayerProgress&) {},
         {"the location 0 comes a second time; it is left out"}},
        {"location money in hexadecimal",
         R"(Money="100")",
         R"(Money="0x7fffffff")",
         [](PlayerProgress& p) { p.locations[0].money = 0; },
         {"a location's money 0x7fffffff is out of range; 0 is used"}},
        {"a day's money followed by letters",
         R"(MoneyEarned="5")",
         R"(MoneyEarned="12abc")",
         [](PlayerProgress& p) { p.locations[0].sublevels[1].moneyEarned = 0; },
         {"a day's money 12abc is out of range; 0 is used"}},
        {"equipment on no work spot a screen has, or none",
         R"(<Oven workspot="1" />)",
         R"(<Oven workspot="1" /><Mixer workspot="99999" /><Tray /><Fan workspot="-2" />)"
         R"(<Sink workspot="99999999999" />)",
         [](PlayerProgress&) {},
         {"the equipment of ScreenEquipment \"Mixer\" is for work spot 99999, which no screen has",
          "the equipment of ScreenEquipment \"Tray\" has no work spot",
          "the equipment of ScreenEquipment \"Fan\" is for work spot -2, which no screen has",
          "the equipment of ScreenEquipment \"Sink\" is for work spot 99999999999, which no screen has"}},
        {"a second day of the same id",
         "</Sublevel>",
         R"(</Sublevel><Sublevel ID="1" MoneyEarned="1"><BuyedComponents><Olive /></BuyedComponents></Sublevel>)",
         [](PlayerProgress&) {},
         {"the day 1 comes a second time in its location; it is left out"}},
    };
    for (const auto& c : cases) {
        // A fresh record for each case: town money of -1 keeps what the record had, so a reused
        // one would carry the value of the case before and not 0.
        PlayerProgress read;
        const std::string log = ReadLogged(Tampered(kSoundSave, c.from, c.to), read);
        // Comparing the whole state with a changed copy of the sound one shows both that the value
        // was mended and that nothing next to it was lost.
        PlayerProgress expected = sound;
        c.expected(expected);
        EXPECT_EQ(read, expected) << c.name << "\n" << SettingsText(read);
        for (const char* line : c.lines)
            EXPECT_NE(log.find(std::string("Save file: ") + line), std::string::npos)
                << c.name << ": " << line << " in\n"
                << log;
        // The number of lines has to match as well. The case with four wrong pieces of equipment
        // needs four lines, one for each.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), static_cast<long>(c.lines.size()))
            << c.name << "\n"
            << log;
    }
}

// Amounts are kept as floats: a number finer than a float holds reads as the
// nearest float, a change told like every other, in every amount of a save. A
// number in another form that names the same float, and every float as the game
// writes it, reads back unsaid.
TEST(SaveFile, AmountsFinerThanAFloatHoldsAreToldAndWhatTheGameWritesIsNot) {
    // The attribute is written anew from its name, and from is the exact text it replaces in the
    // sound save. With 7 amounts and 11 texts the loops below read 77 saves.
    const struct {
        const char* from;
        const char* attribute;
        const char* what;
        std::function<float(const PlayerProgress&)> amount;
    } amounts[] = {
        {R"(points="10")", "points", "the points", [](const PlayerProgress& p) { return p.points; }},
        {R"(money="50")", "money", "the town's money", [](const PlayerProgress& p) { return p.townMoney; }},
        {R"(Money="100")", "Money", "a location's money",
         [](const PlayerProgress& p) { return p.locations.at(0).money; }},
        {R"(MoneyEarned="5")", "MoneyEarned", "a day's money",
         [](const PlayerProgress& p) { return p.locations.at(0).sublevels.at(1).moneyEarned; }},
        {R"(PointsEarned="6")", "PointsEarned", "a day's points",
         [](const PlayerProgress& p) { return p.locations.at(0).sublevels.at(1).pointsEarned; }},
        {R"(MoneySpend="7")", "MoneySpend", "a day's shop expenses",
         [](const PlayerProgress& p) { return p.locations.at(0).sublevels.at(1).moneySpend; }},
        {R"(MoneyGet="8")", "MoneyGet", "a day's shop takings",
         [](const PlayerProgress& p) { return p.locations.at(0).sublevels.at(1).moneyGet; }},
    };
    // Above 2^24 = 16777216 floats lie 2 apart, so 16777217 becomes 16777216. Near 123456789 they
    // lie 8 apart and 123456792 is the nearest. Near 1e9 the step is 64: 1000000032 lies halfway
    // and goes to the even neighbour, 1e9. The two texts just above 1e9 are thus told as inexact
    // and not as out of range, because the float they become is still within the limit.
    const struct {
        const char* text;
        const char* used; // empty: the text names the float, nothing is told
        float value;
    } texts[] = {
        {"16777217", "16777216", 16777216.0f},
        {"123456789", "123456792", 123456792.0f},
        {"1000000001", "1000000000", 1e9f},
        {"1000000032", "1000000000", 1e9f},
        {"0.1000000001", "0.1", 0.1f},
        {"0.1", "", 0.1f},
        {"150.50", "", 150.5f},
        {"1.5e2", "", 150.0f},
        {"16777216", "", 16777216.0f},
        {"0.100000001490116119384765625", "", 0.1f}, // the float's exact value
        {"1e9", "", 1e9f},
    };
    for (const auto& amount : amounts)
        for (const auto& text : texts) {
            SCOPED_TRACE(std::string(amount.what) + " " + text.text);
            PlayerProgress read;
            // The text of the attribute is put together from name and number, so the same number
            // can be tried on each amount. The sound value is the one replaced, and the rest of
            // the save stays sound.
            const std::string log = ReadLogged(
                Tampered(kSoundSave, amount.from, std::string(amount.attribute) + "=\"" + text.text + "\""),
                read);
            EXPECT_EQ(amount.amount(read), text.value);
            // The log is compared as a whole, line break included, so a second line or any other
            // wording fails. A row without a used number expects no line.
            EXPECT_EQ(log, *text.used ? "Save file: " + std::string(amount.what) + " " + text.text +
                                            " cannot be kept exactly; " + text.used + " is used\n"
                                      : "");
        }

    // Floats of every size up to the most an amount holds, as a save writes them.
    std::mt19937 random(20261218);
    // For floats that are not negative, a larger bit pattern means a larger value. Drawing
    // patterns from 0 up to that of 1e9f therefore gives nothing but valid amounts, from the
    // tiniest to the limit. Drawing the values evenly would hardly ever reach the small ones.
    std::uniform_int_distribution<uint32_t> bits(0, 0x4E6E6B28); // 0 to 1e9f
    TemporaryFolder folder("save_amounts");
    const std::string logFile = folder.Join("debug.log");
    ASSERT_TRUE(SetDebugLogFile(logFile));
    int differing = 0;
    for (int i = 0; i < 20000; ++i) {
        const uint32_t pattern = bits(random);
        float value = 0;
        // Copying the bytes is the defined way to see a bit pattern as a float; a pointer cast
        // would break the aliasing rules.
        std::memcpy(&value, &pattern, sizeof value);
        TiXmlElement element("Location");
        SetFloatAttribute(element, "Money", value);
        // No drawn value is negative, so if the read left back untouched, -1 would count as a
        // difference.
        float back = -1;
        ReadSavedAmount(&element, "Money", "a location's money", back);
        // The comparison adds 1 for each value that does not come back. A single check after the
        // loop reports the number, where one inside it could print thousands of failures.
        differing += back != value;
    }
    SetDebugLogFile("");
    EXPECT_EQ(differing, 0);
    // This is the other half of the check: a float written by SetFloatAttribute must read back
    // without any line, or an ordinary save would fill the log with complaints.
    EXPECT_EQ(ReadWholeDiskFile(logFile), "");
}

// Collections and components the game's data does not name are left out, and not
// written back; a flood of them costs a few log lines, not one each.
TEST(SaveFile, NamesTheDataDoesNotKnowAreLeftOutAndNotWrittenBack) {
    TemporaryFolder folder("save_names");
    const std::string collections = folder.Join("Collections.xml");
    const std::string foods = folder.Join("FoodDefinition.xml");
    {
        // The stream is a temporary and closes at the end of its statement, so the file is
        // complete before its path is handed on as a list of names.
        std::ofstream(collections) << "<Collections><Spring /><Summer /></Collections>";
        std::ofstream(foods) << "<FoodDefinitions><Cheese /><Ham /></FoodDefinitions>";
    }
    // The lists are set for the whole program and not for one record. They have to be in place
    // before the saves are read, and they are taken back right after, before the checks, so that
    // other tests do not read with them.
    SetSavedNamesFile(SavedNames::Collections, collections);
    SetSavedNamesFile(SavedNames::Components, foods);
    // With Winter there are 20001 collections that the data does not name, all put behind the
    // known Summer.
    std::string flood;
    for (int i = 0; i < 20000; ++i)
        flood += "<Unknown" + std::to_string(i) + " />";
    PlayerProgress sound, read;
    // The sound save is read with the lists in place as well, which shows that the names it uses
    // are accepted and makes it a fair state to compare with.
    EXPECT_EQ(ReadLogged(kSoundSave, sound), "");
    const std::string log =
        ReadLogged(Tampered(Tampered(kSoundSave, "<Summer />", "<Summer /><Winter />" + flood), "<Ham />",
                            "<Ham /><Truffle />"),
                   read);
    SetSavedNamesFile(SavedNames::Collections, "");
    SetSavedNamesFile(SavedNames::Components, "");

    EXPECT_EQ(read, sound);
    // The same text as from the sound save means that the names left out were not put aside for
    // writing either. They are gone for good, unlike a location or day the game does not have.
    EXPECT_EQ(SettingsText(read), SettingsText(sound));
    EXPECT_NE(log.find("Save file: the collection \"Winter\" is named by no location; it is left out"),
              std::string::npos)
        << log.substr(0, 2000);
    EXPECT_NE(log.find("Save file: the bought component \"Truffle\" is named by no location; it is left out"),
              std::string::npos);
    // Five unknown collections are told one by one and the rest are summed up: 20001 - 5 = 19996.
    EXPECT_NE(log.find("Save file: 19996 more of the collections are left out"), std::string::npos);
    // Seven lines in all: five for single collections, one for the sum of the others and one for
    // Truffle.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 7) << log.substr(0, 2000);
}

// Trophy ids the trophy list does not hold are left out of every list a save
// keeps them in: no award dialog of a trophy that is not there.
TEST(SaveFile, TrophiesTheListDoesNotHoldAreLeftOut) {
    TemporaryFolder folder("save_trophies");
    const std::string trophies = folder.Join("Trophies.xml");
    // The list holds exactly the ids of the sound save: 1 and 2 opened, 3 new and 4 in a notice.
    // The ids 50 and 77 added below are well formed and fail only because the list does not have
    // them.
    std::ofstream(trophies)
        << R"(<Trophies><Trophy id="1" /><Trophy id="2" /><Trophy id="3" /><Trophy id="4" /></Trophies>)";
    SetSavedNamesFile(SavedNames::Trophies, trophies);
    PlayerProgress sound, read;
    EXPECT_EQ(ReadLogged(kSoundSave, sound), "");
    const std::string log =
        ReadLogged(Tampered(Tampered(kSoundSave, R"(opened="1,2" new="3")", R"(opened="1,2,50" new="3,77")"),
                            "<4 />", "<4 /><77 />"),
                   read);
    SetSavedNamesFile(SavedNames::Trophies, "");

    EXPECT_EQ(read, sound) << SettingsText(read);
    for (const char* line :
         {"the opened trophy 50 is no trophy of the game", "the new trophy 77 is no trophy of the game",
          "the trophy notice 77 is no trophy of the game"})
        EXPECT_NE(log.find(std::string("Save file: ") + line + "; it is left out"), std::string::npos)
            << line << " in\n"
            << log;
    // 77 is added to the new trophies and to the notices and must be told for both, which with 50
    // makes three lines.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log;
}

// A player's second state of one id (the game in play, or a slot) would replace the
// first one read: it is left out with a line.
TEST(SaveFile, ASecondStateOfOneIdIsLeftOut) {
    TemporaryFolder folder("save_slots");
    const std::string logFile = folder.Join("debug.log");
    // The last state has no ID and so stands for the game in play, which the first one has already
    // filled. The check for repeats must therefore work on the id a state ends up with and not on
    // the text of the attribute.
    TiXmlDocument document =
        Parse(R"(<Player><Settings ID="-1" points="1" curLocationID="0" curSubLevelID="1" />)"
              R"(<Settings ID="2" points="5" curLocationID="0" curSubLevelID="1" />)"
              R"(<Settings ID="2" points="9" curLocationID="0" curSubLevelID="1" />)"
              R"(<Settings points="3" curLocationID="0" curSubLevelID="1" /></Player>)");
    Player player(L"Ann");
    ASSERT_TRUE(SetDebugLogFile(logFile));
    EXPECT_TRUE(player.LoadFromXml(document.RootElement()));
    SetDebugLogFile("");
    EXPECT_EQ(player.GetPoints(), 1.0f);
    ASSERT_TRUE(player.HasSavedSlot(2));
    // The slot keeps the 5 points read first. The 9 of the later state would show that it had
    // replaced the earlier one.
    EXPECT_EQ(player.GetSlots().at(2).points, 5.0f);
    const std::string log = ReadWholeDiskFile(logFile);
    EXPECT_NE(log.find("Save file: the save slot 2 comes a second time; it is left out"), std::string::npos)
        << log;
    EXPECT_NE(log.find("Save file: the game in play (ID -1) comes a second time; it is left out"),
              std::string::npos)
        << log;
}

namespace {

// Two players, the first with a save slot, and a high score: every id, every
// enumerated field and every name of the save holds a value the game writes. The
// data files of ReadDocument name the locations 0 to 2, the town's places, the
// recipes, decorations, movies, lessons and products, and the cold cabinet's two
// trays.
const std::string kSoundDocument =
    R"(<PlayerManagerDocument currentPlayer="Ann"><Players><Player name="Ann">)"
    R"(<Settings ID="-1" points="10" curLocationID="1" curSubLevelID="2">)"
    R"(<TownMap money="5"><Bakery upgrade="2" /></TownMap>)"
    R"(<Movies><main opened="intro" /><bakery opened="opening" /></Movies>)"
    R"(<Tutorials><TutorialFirstTimeTownScreen /></Tutorials><UnlockNotifies><PizzaShop /></UnlockNotifies>)"
    R"(<Location ID="0" Money="5" BrokenEquipmentStarted="true"><Sublevel ID="1" MoneyEarned="5" )"
    R"(PointsEarned="4" SuperStar="true"><BoughtRecipes><Margherita /></BoughtRecipes>)"
    R"(<FridgeProducts><Product place="1" configName="Cake" /></FridgeProducts>)"
    R"(<DecorationSegments><Heart /></DecorationSegments></Sublevel></Location>)"
    R"(<Location ID="1" Money="7"><Sublevel ID="1" MoneyEarned="3" PointsEarned="3" />)"
    R"(<Sublevel ID="2" MoneyEarned="2" PointsEarned="3" /></Location></Settings>)"
    R"(<Settings ID="0" points="4" curLocationID="0" curSubLevelID="1"><Location ID="0" Money="9">)"
    R"(<Sublevel ID="1" MoneyEarned="8" PointsEarned="4" /></Location></Settings></Player>)"
    R"(<Player name="Bob"><Settings ID="-1" points="2" curLocationID="0" curSubLevelID="1">)"
    R"(<Location ID="0" Money="1"><Sublevel ID="1" MoneyEarned="1" PointsEarned="2" /></Location>)"
    R"(</Settings></Player></Players><HighScores><CareerMode>)"
    R"(<Score playerName="Ann" scores="10" day="3" month="4" year="2020" pos="0" />)"
    R"(</CareerMode></HighScores></PlayerManagerDocument>)";

// Everything one read yields, copied out of the manager and the score table, which exist only
// inside ReadDocument. Copies of the sound read can then be changed for each case without reading
// again.
struct ReadSave {
    std::vector<Player> players;
    std::wstring current;
    std::vector<HighScoreData> scores;
    std::string log;
    std::string written;
};

// The state without what was kept aside unread (the sound save keeps nothing aside).
PlayerProgress WithoutSetAside(PlayerProgress progress) {
    // Elements that were not read can sit at two levels, in the state itself and in each location,
    // so both are cleared. The argument is a copy, and the caller's record keeps its own.
    progress.unclaimed.Clear();
    for (auto& [id, location] : progress.locations)
        location.unclaimed.Clear();
    return progress;
}

// The data files of the names a save keeps, each in the form of the game's own.
const std::pair<SavedNames, std::string> kNamesFiles[] = {
    {SavedNames::Locations, R"(<Levels><Level id="0" name="Bakery" /><Level id="1" name="PizzaShop" />)"
                            R"(<Level id="2" name="FashionShop" /></Levels>)"},
    {SavedNames::TownPlaces, R"(<Levels><Level id="0" name="Bakery" /><Level id="1" name="PizzaShop" />)"
                             R"(<Level id="2" name="FashionShop" /></Levels>)"},
    {SavedNames::Recipes, "<Recipes><Margherita /><Marinara /></Recipes>"},
    {SavedNames::Decorations, "<SpecialDecorations><Heart /><GiftRibbon /></SpecialDecorations>"},
    {SavedNames::Movies, "<Movies><Main><Intro /><Outro /></Main></Movies>"},
    {SavedNames::Lessons, "<Tutorials><TutorialFirstTimeTownScreen /><TutorialFirstTimeShop /></Tutorials>"},
    {SavedNames::Products, R"(<BakeryConfigs><Cake id="Cake" /><Cookie id="Cookie" /></BakeryConfigs>)"},
    {SavedNames::FridgeTrays,
     R"(<Equipment><Fridge2><ProductTrays><ProductTray id="0" /><ProductTray id="1" />)"
     R"(</ProductTrays></Fridge2><Mixer><ProductTrays><ProductTray id="7" />)"
     R"(</ProductTrays></Mixer></Equipment>)"},
};

// Reads a document with all name lists in place and gives back the result with its log. The lists
// and the day movies are set before the read, because names are checked while the save is loaded,
// and are taken back before returning.
ReadSave ReadDocument(const std::string& text) {
    TemporaryFolder folder("save_table");
    for (const auto& [list, contents] : kNamesFiles) {
        // The number of the list goes into the file name, so each list gets a file of its own and
        // none overwrites another.
        const std::string file = folder.Join("names" + std::to_string(static_cast<int>(list)) + ".xml");
        std::ofstream(file) << contents;
        SetSavedNamesFile(list, file);
    }
    // The save has this movie as bakery with opening, in small letters, and no file of names holds
    // it. It is accepted only because of this set, and the match ignores letter case.
    SetDayMovies(std::set<std::wstring>{L"Bakery/Opening"}); // a day's movie no definition holds
    const std::string logFile = folder.Join("debug.log");
    EXPECT_TRUE(SetDebugLogFile(logFile));
    HSDB scores;
    PlayerManager manager(scores);
    // The read is expected to succeed even for a tampered text: an impossible value is told in the
    // log and mended, but does not make the file as a whole fail.
    EXPECT_TRUE(manager.ReadPlayersText(text, false)) << text;
    SetDebugLogFile("");
    for (const auto& [list, contents] : kNamesFiles)
        SetSavedNamesFile(list, "");
    SetDayMovies(std::nullopt);
    ReadSave read;
    // The players are copied by value, since the manager that owns them ends with this function.
    for (size_t i = 0; i < manager.GetPlayerCount(); ++i)
        read.players.push_back(*manager.GetPlayerAt(i));
    read.current = manager.GetCurrentPlayerName();
    read.scores = scores.CopyCareerScores();
    read.log = ReadWholeDiskFile(logFile);
    // The text is built after the log has been read, so the log holds nothing that writing might
    // add. It serves to check that records kept aside are written out again.
    EXPECT_TRUE(manager.BuildFileBytes(read.written, false));
    return read;
}

} // namespace

// Every id, enumerated field and name of the game's data in a save (written by hand
// or by another program, its checksum right) holding a value that cannot be right:
// each is told with a line and mended or left out, the state it stood for kept
// where the game can tell it, the rest of that player and every other player read
// as in the sound save.
TEST(SaveFile, EveryIdAndEnumeratedFieldWithAnImpossibleValueIsToldAndMended) {
    const ReadSave sound = ReadDocument(kSoundDocument);
    // Nothing may be told about the untouched document. This shows that its names are all in the
    // lists, and the line counts of the cases depend on it.
    ASSERT_EQ(sound.log, "");
    ASSERT_EQ(sound.players.size(), 2u);
    using Change = std::function<void(Player & ann, ReadSave & expected)>;
    // Used where the mended value equals the sound one. The current location 9, for example,
    // becomes 1, the last location with a record, which is what the sound save had.
    const Change same = [](Player&, ReadSave&) {};
    const Change noFridgeProduct = [](Player& ann, ReadSave&) {
        ann.GetProgress().locations.at(0).sublevels.at(1).fridgeProducts.clear();
    };
    // A record the game does not place is kept aside: not read, written back.
    auto setAside = [](int location, std::optional<int> day) {
        // The inner function captures location and day by value because it is called long after
        // setAside has returned. Captured by reference, both would be dangling by then.
        return [location, day](Player& ann, ReadSave&) {
            auto& locations = ann.GetProgress().locations;
            // With a day, only that day goes and its location stays; without one, the whole
            // location goes. Current location and day are left as they are, so a record kept aside
            // does not move the player elsewhere.
            if (day)
                locations.at(location).sublevels.erase(*day);
            else
                locations.erase(location);
        };
    };
    // The field writtenBack is a piece of text that the written file must contain, and is left
    // blank where nothing is kept aside. In the ID cases the states already read matter: -9 on the
    // first becomes the game in play, while -5 on the second becomes slot 0. Fridge place 7 does
    // exist in the equipment file, but under Mixer, so it is no place for a fridge product.
    const struct {
        const char* name;
        std::string from, to;
        std::vector<std::string> lines;
        Change expected;
        std::string writtenBack;
    } cases[] = {
        {"the game in play of ID -9",
         R"(ID="-1" points="10")",
         R"(ID="-9" points="10")",
         {"the game state of ID \"-9\" is out of range; the game in play is used"},
         same,
         ""},
        {"the game in play of ID abc",
         R"(ID="-1" points="10")",
         R"(ID="abc" points="10")",
         {"the game state of ID \"abc\" is out of range; the game in play is used"},
         same,
         ""},
        {"a slot of ID 1000",
         R"(ID="0" points="4")",
         R"(ID="1000" points="4")",
         {"the game state of ID \"1000\" is out of range; the save slot 0 is used"},
         same,
         ""},
        {"a slot of ID -5",
         R"(ID="0" points="4")",
         R"(ID="-5" points="4")",
         {"the game state of ID \"-5\" is out of range; the save slot 0 is used"},
         same,
         ""},
        {"the current location 9",
         R"(curLocationID="1")",
         R"(curLocationID="9")",
         {"the current location 9 is out of range; 1 (the last location with a record) is used"},
         same,
         ""},
        {"the current location 0x1",
         R"(curLocationID="1")",
         R"(curLocationID="0x1")",
         {"the current location 0x1 is out of range; 1 (the last location with a record) is used"},
         same,
         ""},
        {"the current day 5000",
         R"(curSubLevelID="2")",
         R"(curSubLevelID="5000")",
         {"the current day 5000 is out of range; 2 (the last day recorded there) is used"},
         same,
         ""},
        {"the current day 0",
         R"(curSubLevelID="2")",
         R"(curSubLevelID="0")",
         {"the current day 0 is out of range; 2 (the last day recorded there) is used"},
         same,
         ""},
        {"a location 9 the level list has not",
         R"(<Location ID="1")",
         R"(<Location ID="9")",
         {"the location 9 is none the game has; its record is kept aside as it is"},
         setAside(1, std::nullopt),
         R"(<Location ID="9")"},
        {"a location 100",
         R"(<Location ID="1")",
         R"(<Location ID="100")",
         {"the location 100 is none the game has; its record is kept aside as it is"},
         setAside(1, std::nullopt),
         R"(<Location ID="100")"},
        {"a location of no number",
         R"(<Location ID="1")",
         R"(<Location ID="one")",
         {"the location one is none the game has; its record is kept aside as it is"},
         setAside(1, std::nullopt),
         R"(<Location ID="one")"},
        {"a day 0",
         R"(<Sublevel ID="2")",
         R"(<Sublevel ID="0")",
         {"the day 0 is none the game has; its record is kept aside as it is"},
         setAside(1, 2),
         R"(<Sublevel ID="0")"},
        {"a day 1000",
         R"(<Sublevel ID="2")",
         R"(<Sublevel ID="1000")",
         {"the day 1000 is none the game has; its record is kept aside as it is"},
         setAside(1, 2),
         R"(<Sublevel ID="1000")"},
        {"a day 2x",
         R"(<Sublevel ID="2")",
         R"(<Sublevel ID="2x")",
         {"the day 2x is none the game has; its record is kept aside as it is"},
         setAside(1, 2),
         R"(<Sublevel ID="2x")"},
        {"a broken equipment flag of 4294967295",
         R"(BrokenEquipmentStarted="true")",
         R"(BrokenEquipmentStarted="4294967295")",
         {"a location's broken equipment flag \"4294967295\" is out of range; false is used"},
         [](Player& ann, ReadSave&) { ann.GetProgress().locations.at(0).brokenEquipmentStarted = false; },
         ""},
        {"a super star of 1",
         R"(SuperStar="true")",
         R"(SuperStar="1")",
         {"a day's super star \"1\" is out of range; false is used"},
         [](Player& ann, ReadSave&) { ann.GetProgress().locations.at(0).sublevels.at(1).superStar = false; },
         ""},
        {"a fridge product on place -1",
         R"(place="1")",
         R"(place="-1")",
         {"the fridge product of place -1 is on no tray; it is left out"},
         noFridgeProduct,
         ""},
        {"a fridge product on place x",
         R"(place="1")",
         R"(place="x")",
         {"the fridge product of place x is on no tray; it is left out"},
         noFridgeProduct,
         ""},
        {"a fridge product on place 2, beyond the cold cabinet's trays",
         R"(place="1")",
         R"(place="2")",
         {"the fridge product of place 2 is on no tray; it is left out"},
         noFridgeProduct,
         ""},
        {"a fridge product on the tray of another machine",
         R"(place="1")",
         R"(place="7")",
         {"the fridge product of place 7 is on no tray; it is left out"},
         noFridgeProduct,
         ""},
        {"a fridge product of no configuration the bakery has",
         R"(configName="Cake")",
         R"(configName="Pie")",
         {"the fridge product \"Pie\" is no product of the game; it is left out"},
         noFridgeProduct,
         ""},
        {"a bought recipe no recipe is",
         "<Margherita />",
         "<Calzone />",
         {"the bought recipe \"Calzone\" is no recipe of the game; it is left out"},
         [](Player& ann, ReadSave&) {
             ann.GetProgress().locations.at(0).sublevels.at(1).boughtRecipes.clear();
         },
         ""},
        {"a decoration no decoration is",
         "<Heart />",
         "<Star />",
         {"the decoration \"Star\" is no decoration of the game; it is left out"},
         [](Player& ann, ReadSave&) {
             ann.GetProgress().locations.at(0).sublevels.at(1).decorationSegments.clear();
         },
         ""},
        {"a movie its group has not",
         R"(opened="intro")",
         R"(opened="intro,credits")",
         {"the movie \"main/credits\" is no movie of the game; it is left out"},
         same,
         ""},
        {"a group of movies the game has not",
         R"(<main opened="intro" />)",
         R"(<extras opened="intro" />)",
         {"the movie \"extras/intro\" is no movie of the game; it is left out"},
         [](Player& ann, ReadSave&) { ann.GetProgress().movies.erase(L"main"); },
         ""},
        {"a movie of a day's group no day names",
         R"(opened="opening")",
         R"(opened="closing")",
         {"the movie \"bakery/closing\" is no movie of the game; it is left out"},
         [](Player& ann, ReadSave&) { ann.GetProgress().movies.erase(L"bakery"); },
         ""},
        {"a place the town map has not",
         R"(<Bakery upgrade="2" />)",
         R"(<Bakery upgrade="2" /><Castle upgrade="1" />)",
         {"the town map's place \"Castle\" is no place on the town map; it is left out"},
         same,
         ""},
        {"an unlock notice of a place the town map has not",
         "<PizzaShop />",
         "<PizzaShop /><Castle />",
         {"the town map's place \"Castle\" is no place on the town map; it is left out"},
         same,
         ""},
        {"a lesson seen that no lesson is",
         "<TutorialFirstTimeTownScreen />",
         "<TutorialFirstTimeTownScreen /><TutorialFirstTimeMoon />",
         {"the lesson seen \"TutorialFirstTimeMoon\" is no lesson of the game; it is left out"},
         same,
         ""},
        {"a current player no player is",
         R"(currentPlayer="Ann")",
         R"(currentPlayer="Zed")",
         {"the current player \"Zed\" is out of range; \"Ann\" (no player has that name) is used"},
         same,
         ""},
        {"a high score below 0",
         R"(scores="10")",
         R"(scores="-5")",
         {"a high score -5 is out of range; 0 is used"},
         [](Player&, ReadSave& save) { save.scores[0].scores = 0; },
         ""},
        {"a high score's day 32",
         R"(day="3")",
         R"(day="32")",
         {"a high score's day 32 is out of range; 31 is used"},
         [](Player&, ReadSave& save) { save.scores[0].day = 31; },
         ""},
        {"a high score's month 13",
         R"(month="4")",
         R"(month="13")",
         {"a high score's month 13 is out of range; 12 is used"},
         [](Player&, ReadSave& save) { save.scores[0].month = 12; },
         ""},
        {"a high score's year of no number",
         R"(year="2020")",
         R"(year="MMXX")",
         {"a high score's year MMXX is out of range; 0 is used"},
         [](Player&, ReadSave& save) { save.scores[0].year = 0; },
         ""},
    };
    for (const auto& c : cases) {
        ReadSave read = ReadDocument(Tampered(kSoundDocument, c.from, c.to));
        ReadSave expected = sound;
        // The first argument is a player inside the second, so a change made through either lands
        // in expected. Most cases need only Ann; the ones about high scores use the second to
        // reach the scores.
        c.expected(expected.players[0], expected);
        ASSERT_EQ(read.players.size(), 2u) << c.name;
        // Only the side just read is stripped of what was kept aside, since the sound save has
        // nothing there. That such a record survived is checked on the written text below.
        EXPECT_EQ(WithoutSetAside(read.players[0].GetProgress()), expected.players[0].GetProgress())
            << c.name;
        EXPECT_EQ(read.players[0].GetSlots(), expected.players[0].GetSlots()) << c.name;
        // Bob comes after Ann in the document. That he equals the sound read shows that a bad
        // value in one player does not disturb the reading of the next.
        EXPECT_EQ(read.players[1], sound.players[1]) << c.name;
        EXPECT_EQ(read.current, L"Ann") << c.name;
        EXPECT_EQ(read.scores, expected.scores) << c.name;
        // The line break is part of the search, so the end of each message must match too,
        // including which value is used instead.
        for (const std::string& line : c.lines)
            EXPECT_NE(read.log.find("Save file: " + line + "\n"), std::string::npos)
                << c.name << ": " << line << " in\n"
                << read.log;
        EXPECT_EQ(std::count(read.log.begin(), read.log.end(), '\n'), static_cast<long>(c.lines.size()))
            << c.name << "\n"
            << read.log;
        if (!c.writtenBack.empty()) {
            // The start tag with the impossible id must appear in the written file. A record that
            // was merely skipped would be lost with the next save.
            EXPECT_NE(read.written.find(c.writtenBack), std::string::npos) << c.name << "\n" << read.written;
        }
    }
}
