// Day files: every attribute and child, the ones that refuse a day, and the
// conventions of their lists and movies.
#include "Game/Levels/Sublevel.h"
#include "Game/Levels/Level.h"
#include "LevelsTestSupport.h"

#include <gtest/gtest.h>

#include "Framework/Util/DebugOutput.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>

namespace Kit {
namespace {

using namespace LevelsTest;
using Strings = std::vector<std::wstring>;

// Parses a day from memory and hands its `Sublevel` element to the day, or null when the document
// has none. The document is destroyed on return, so the day must not keep pointers into it.
bool ReadDay(const std::string& xml, Sublevel& day) {
    TiXmlDocument document;
    document.Parse(xml.c_str());
    return day.LoadFromXml(document.FirstChildElement("Sublevel"));
}

TEST(Sublevel, ReadsEveryAttributeAndChild) {
    // Installed before the day is read, since customers are skipped while there is no reader. Its
    // destructor takes the reader out again, which the test of skipped customers relies on.
    FakeCustomerReader customers;
    Sublevel day;
    // The raw string keeps the single backslashes of the folder paths as a day file has them; the
    // ordinary literals in the checks below have to double them.
    ASSERT_TRUE(ReadDay(R"(
        <Sublevel id="3" name="Busy Monday" maxCustomerCount="6" time="180" goal="150.5" supergoal="220"
                  unlock_town_object="Fountain">
          <DailySpecial goal="40" orderPrice="12.5" superGoal="60"/>
          <MovieIntro>Bakery, Opening</MovieIntro>
          <MovieOutro>Bakery;Closing extra</MovieOutro>
          <MovieShop>Shop</MovieShop>
          <Intro>ID_TEXT_INTRO_3</Intro>
          <OutroSuccess>ID_TEXT_WIN_3</OutroSuccess>
          <OutroFailed>ID_TEXT_LOSE_3</OutroFailed>
          <InteriorFolder>Data\Resources\Screens\BakeryWinter</InteriorFolder>
          <EquipmentFolder>Data\Resources\Equipment\Bakery</EquipmentFolder>
          <EquipmentFolderShop>Data\Resources\Equipment\BakeryShop</EquipmentFolderShop>
          <MainCharacter>Mira</MainCharacter>
          <CustomComboConfig>combo_fast</CustomComboConfig>
          <TutorialConfig>Data\Resources\Tutorials\Day3.xml</TutorialConfig>
          <BrokenEquipment>oven; mixer,,fridge.</BrokenEquipment>
          <SublevelCustomize><Theme>spring</Theme><Empty/><Banner>ID_BANNER</Banner></SublevelCustomize>
          <AutoBuyEquipment>
            <Oven2 workspot="1"/><Mixer workspot="-1"/><Shelf/><Fridge workspot="1"/><Table workspot="4"/>
          </AutoBuyEquipment>
          <Customer name="Granny" deltaTime="2"/>
          <Customer name="Postman"/>
        </Sublevel>)",
                        day));

    EXPECT_EQ(day.GetId(), 3);
    EXPECT_EQ(day.GetName(), L"Busy Monday");
    EXPECT_EQ(day.GetMaxCustomerCount(), 6);
    EXPECT_EQ(day.GetTime(), 180);
    EXPECT_FLOAT_EQ(day.GetGoal(), 150.5f);
    EXPECT_FLOAT_EQ(day.GetSuperGoal(), 220.0f);
    EXPECT_EQ(day.GetUnlockTownObject(), L"Fountain");
    EXPECT_TRUE(day.HasDailySpecial());
    EXPECT_FLOAT_EQ(day.GetDailyGoal(), 40.0f);
    EXPECT_FLOAT_EQ(day.GetDailyOrderPrice(), 12.5f);
    EXPECT_FLOAT_EQ(day.GetDailySuperGoal(), 60.0f);
    // A movie's text is cut into items at the same kinds of separators as a list. The first two
    // items make the record: "Bakery;Closing extra" gives Bakery and Closing, and "extra" is
    // dropped. A single item gets the text "NULL" as its second.
    EXPECT_EQ(day.GetMovieIntro(), (MovieRecord{L"Bakery", L"Opening"}));
    EXPECT_EQ(day.GetMovieOutro(), (MovieRecord{L"Bakery", L"Closing"}));
    EXPECT_EQ(day.GetMovieShop(), (MovieRecord{L"Shop", L"NULL"}));
    EXPECT_EQ(day.GetIntro(), L"ID_TEXT_INTRO_3");
    EXPECT_EQ(day.GetOutroSuccess(), L"ID_TEXT_WIN_3");
    EXPECT_EQ(day.GetOutroFailed(), L"ID_TEXT_LOSE_3");
    EXPECT_EQ(day.GetInteriorFolder(), L"Data\\Resources\\Screens\\BakeryWinter");
    EXPECT_EQ(day.GetEquipmentFolder(), L"Data\\Resources\\Equipment\\Bakery");
    EXPECT_EQ(day.GetEquipmentFolderShop(), L"Data\\Resources\\Equipment\\BakeryShop");
    EXPECT_EQ(day.GetMainCharacter(), L"Mira");
    EXPECT_EQ(day.GetCustomComboConfig(), L"combo_fast");
    EXPECT_EQ(day.GetTutorialConfig(), L"Data\\Resources\\Tutorials\\Day3.xml");
    // The doubled comma and the closing full stop add no empty entries.
    EXPECT_EQ(day.GetBrokenEquipmentList(), (Strings{L"oven", L"mixer", L"fridge"}));
    // The child's element name is the key and its text the value. `Empty` has no text and is left
    // out.
    EXPECT_EQ(day.GetCustomization(),
              (std::map<std::wstring, std::wstring>{{L"Banner", L"ID_BANNER"}, {L"Theme", L"spring"}}));
    // Entries without a work spot or with a negative one are skipped; a later one
    // for the same spot replaces the earlier.
    EXPECT_EQ(day.GetAutoBuyEquipment(), (std::map<int, std::wstring>{{1, L"Fridge"}, {4, L"Table"}}));
    // The prototypes keep the order of their elements in the file.
    ASSERT_EQ(day.GetCustomerPrototypes().size(), 2u);
    EXPECT_EQ(AsFake(day.GetCustomerPrototypes()[0]).name, "Granny");
    EXPECT_EQ(AsFake(day.GetCustomerPrototypes()[1]).name, "Postman");
}

// Each row is a small day file, whether it is accepted, and what the day then holds. Refused rows
// have no check, so the contents of a day after a failed read are left open.
TEST(Sublevel, TableOfSmallDayFiles) {
    FakeCustomerReader customers;
    struct Case {
        const char* what;
        const char* xml;
        bool accepted;
        std::function<void(const Sublevel&)> check;
    };
    const Case cases[] = {
        {"the smallest day: defaults everywhere", R"(<Sublevel id="1" name="One"/>)", true,
         [](const Sublevel& day) {
             // The value without the attribute is 4, not an end of the accepted range of 1 to 16.
             EXPECT_EQ(day.GetMaxCustomerCount(), 4);
             // A time of 0 stands for a day that gives none: a time written in the file is held to
             // 1 to 3600.
             EXPECT_EQ(day.GetTime(), 0);
             EXPECT_FALSE(day.HasDailySpecial());
             EXPECT_EQ(day.GetMovieIntro(), MovieRecord());
             EXPECT_TRUE(day.GetCustomerPrototypes().empty());
             EXPECT_TRUE(day.GetBrokenEquipmentList().empty());
             EXPECT_EQ(day.GetBreakTimeMaximum(), 0);
             EXPECT_EQ(day.GetBreakTimeDuration(), 0);
             EXPECT_FALSE(day.ShowsOrderHints());
         }},
        {"a break power-up",
         R"(<Sublevel id="1" name="One"><BreakTime maximum="3" duration="6"/></Sublevel>)", true,
         [](const Sublevel& day) {
             EXPECT_EQ(day.GetBreakTimeMaximum(), 3);
             EXPECT_EQ(day.GetBreakTimeDuration(), 6);
         }},
        {"order hints", R"(<Sublevel id="1" name="One"><OrderHints/></Sublevel>)", true,
         [](const Sublevel& day) { EXPECT_TRUE(day.ShowsOrderHints()); }},
        {"a break power-up of negative numbers is none",
         R"(<Sublevel id="1" name="One"><BreakTime maximum="-2" duration="-1"/></Sublevel>)", true,
         [](const Sublevel& day) {
             // Negative numbers are raised to 0, the same values a day without `BreakTime` has, so
             // the two cannot be told apart afterwards.
             EXPECT_EQ(day.GetBreakTimeMaximum(), 0);
             EXPECT_EQ(day.GetBreakTimeDuration(), 0);
         }},
        {"without id", R"(<Sublevel name="One" time="60"/>)", false, nullptr},
        {"without name", R"(<Sublevel id="1" time="60"/>)", false, nullptr},
        {"a hexadecimal id", R"(<Sublevel id="0x10" name="Sixteen"/>)", true,
         [](const Sublevel& day) { EXPECT_EQ(day.GetId(), 16); }},
        {"a customer its reader refuses",
         R"(<Sublevel id="2" name="Two"><Customer name="Ann"/><Customer deltaTime="3"/></Sublevel>)", false,
         nullptr},
        {"broken equipment cut at blanks, semicolons, commas and full stops",
         R"(<Sublevel id="1" name="One"><BrokenEquipment>a; b,,c.</BrokenEquipment></Sublevel>)", true,
         [](const Sublevel& day) {
             // Five separators stand between and after the letters of "a; b,,c.", yet three
             // entries come out: neighbouring separators count as one cut.
             EXPECT_EQ(day.GetBrokenEquipmentList(), (Strings{L"a", L"b", L"c"}));
         }},
        {"a daily special without superGoal",
         R"(<Sublevel id="1" name="One"><DailySpecial goal="5" orderPrice="2"/></Sublevel>)", true,
         [](const Sublevel& day) {
             EXPECT_TRUE(day.HasDailySpecial());
             // Without its own superGoal the daily special takes its goal, here 5, for both. The
             // attribute has a capital G on this element, unlike the day's own `supergoal`.
             EXPECT_FLOAT_EQ(day.GetDailySuperGoal(), 5.0f);
         }},
        {"movies of one item and of none",
         R"(<Sublevel id="1" name="One"><MovieIntro>Main</MovieIntro><MovieOutro/></Sublevel>)", true,
         [](const Sublevel& day) {
             EXPECT_EQ(day.GetMovieIntro(), (MovieRecord{L"Main", L"NULL"}));
             // An empty movie element leaves the record as it is in a day without the element.
             EXPECT_EQ(day.GetMovieOutro(), MovieRecord());
         }},
        {"the super goal is spelled in lower case on the day",
         R"(<Sublevel id="1" name="One" superGoal="9" supergoal="7"/>)", true,
         [](const Sublevel& day) { EXPECT_FLOAT_EQ(day.GetSuperGoal(), 7.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new day for each row, because reading into a used one can keep earlier values, as the
        // reload test shows.
        Sublevel day;
        EXPECT_EQ(ReadDay(c.xml, day), c.accepted);
        // Calling an empty std::function throws, so rows without a check are passed over.
        if (c.check)
            c.check(day);
    }
}

// Every number of a day file lies in the range the game's days use: one beyond it
// is brought to the nearest end, text that is no number keeps the default, each
// told with a line naming the file and the value; a day of no day id holds no day.
TEST(Sublevel, NumbersOutsideWhatADayUsesAreToldAndMended) {
    // The rows show two ways of mending. A number that can be read is moved to the nearest end:
    // time 86400 becomes 3600, and goal 1e30 becomes 1e9. Text that gives no finite number takes
    // the default instead: 1e309 is beyond the largest double, so the time becomes 0 and not 3600.
    // An id is not mended: outside 1 to 999 the day is refused.
    const struct {
        const char* what;
        std::string attributes, child;
        bool accepted;
        std::function<void(const Sublevel&)> check;
        const char* line;
    } cases[] = {
        {"a day id of 2^31-1", R"(id="2147483647")", "", false, nullptr, "id 2147483647 is outside 1 to 999"},
        {"a day id of 0", R"(id="0")", "", false, nullptr, "id 0 is outside 1 to 999"},
        {"a day id of 1000", R"(id="1000")", "", false, nullptr, "id 1000 is outside 1 to 999"},
        {"customers at once 2^31-1", R"(id="1" maxCustomerCount="2147483647")", "", true,
         [](const Sublevel& day) { EXPECT_EQ(day.GetMaxCustomerCount(), 16); },
         "maxCustomerCount 2147483647 is outside 1 to 16; 16 is used"},
        {"customers at once 0", R"(id="1" maxCustomerCount="0")", "", true,
         [](const Sublevel& day) { EXPECT_EQ(day.GetMaxCustomerCount(), 1); },
         "maxCustomerCount 0 is outside 1 to 16; 1 is used"},
        {"a time of 1e309", R"(id="1" time="1e309")", "", true,
         [](const Sublevel& day) { EXPECT_EQ(day.GetTime(), 0); },
         "time \"1e309\" is outside the whole numbers 1 to 3600; 0 is used"},
        {"a time of a day and a night", R"(id="1" time="86400")", "", true,
         [](const Sublevel& day) { EXPECT_EQ(day.GetTime(), 3600); },
         "time 86400 is outside 1 to 3600; 3600 is used"},
        {"a goal of inf", R"(id="1" goal="inf")", "", true,
         [](const Sublevel& day) { EXPECT_EQ(day.GetGoal(), 0.0f); },
         "goal \"inf\" is outside the numbers 0 to 1e+09; 0 is used"},
        {"a super goal of 1e309", R"(id="1" supergoal="1e309")", "", true,
         [](const Sublevel& day) { EXPECT_EQ(day.GetSuperGoal(), 0.0f); },
         "supergoal \"1e309\" is outside the numbers 0 to 1e+09; 0 is used"},
        {"a goal below 0", R"(id="1" goal="-5")", "", true,
         [](const Sublevel& day) { EXPECT_EQ(day.GetGoal(), 0.0f); },
         "goal -5 is outside 0 to 1e+09; 0 is used"},
        {"a daily special's order price of nan", R"(id="1")", R"(<DailySpecial goal="5" orderPrice="nan"/>)",
         true, [](const Sublevel& day) { EXPECT_EQ(day.GetDailyOrderPrice(), 0.0f); },
         "orderPrice \"nan\" is outside the numbers 0 to 1e+09; 0 is used"},
        {"a daily special's goal of 1e30", R"(id="1")", R"(<DailySpecial goal="1e30"/>)", true,
         [](const Sublevel& day) { EXPECT_EQ(day.GetDailyGoal(), 1e9f); },
         "goal 1e+30 is outside 0 to 1e+09; 1e+09 is used"},
        {"a break time of 2^31-1", R"(id="1")", R"(<BreakTime maximum="3" duration="2147483647"/>)", true,
         [](const Sublevel& day) { EXPECT_EQ(day.GetBreakTimeDuration(), 3600); },
         "duration 2147483647 is outside 0 to 3600; 3600 is used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = ::testing::TempDir();
        const std::string logFile = folder + "/sublevel_numbers.log";
        // The log has to be set before the day is read, since the line under test is written
        // during the read.
        ASSERT_TRUE(SetDebugLogFile(logFile));
        Sublevel day;
        // The row's attributes come before the name and its child goes inside the element, as in
        // <Sublevel id="1" goal="inf" name="One"></Sublevel>. The name is there in every row, so a
        // refusal comes from the id.
        const bool read =
            ReadDay("<Sublevel " + c.attributes + R"( name="One">)" + c.child + "</Sublevel>", day);
        // Logging to the file ends here, before it is read back.
        SetDebugLogFile("");
        EXPECT_EQ(read, c.accepted);
        if (c.check)
            c.check(day);
        std::ifstream in(logFile);
        // The extra parentheses around the first argument keep this from being parsed as the
        // declaration of a function.
        const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        // One line break means one message: a second warning about the same value, or one about an
        // attribute left out, fails the row. The rows share one log file name, so the count holds
        // only if each starts with an empty log.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        std::remove(logFile.c_str());
    }
}

TEST(Sublevel, CustomersAreSkippedUntilTheirReaderIsInstalled) {
    Sublevel day;
    EXPECT_TRUE(ReadDay(R"(<Sublevel id="2" name="Two"><Customer/><Customer name="Ann"/></Sublevel>)", day));
    EXPECT_TRUE(day.GetCustomerPrototypes().empty());
}

TEST(Sublevel, ReloadReadsTheKeptFileAgain) {
    TemporaryFolder folder("sublevel_reload");
    WriteFile(folder, "day.xml",
              R"(<Sublevel id="1" name="Before"><BrokenEquipment>oven</BrokenEquipment></Sublevel>)");
    Sublevel day;
    // Loading from a file also keeps the path, which Reload uses below without being given it.
    ASSERT_TRUE(day.LoadFromFile(Wide(folder.Join("day.xml"))));
    // An empty broken-equipment element keeps the list; a document without a
    // `Sublevel` element is refused.
    WriteFile(folder, "day.xml", R"(<Sublevel id="1" name="After"><BrokenEquipment/></Sublevel>)");
    // Reload reads into the same day without clearing it first. The name is replaced, while the
    // list keeps "oven" because the new element is empty.
    ASSERT_TRUE(day.Reload());
    EXPECT_EQ(day.GetName(), L"After");
    EXPECT_EQ(day.GetBrokenEquipmentList(), Strings{L"oven"});
    // The file is well formed and has an id and a name, but its root is `Day`, so the reload fails
    // for want of a `Sublevel` element.
    WriteFile(folder, "day.xml", R"(<Day id="1" name="Other"/>)");
    EXPECT_FALSE(day.Reload());
    // A file that does not exist is reported by the result, in the same way as a refused one.
    EXPECT_FALSE(day.LoadFromFile(Wide(folder.Join("missing.xml"))));
}

TEST(Sublevel, TheShopsLoadTheDaysShopFolderOrElseItsOwn) {
    // The rows cover neither folder, the day's own alone, the shop's alone, and both together,
    // where the shop's wins.
    struct Case {
        const char* children;
        const wchar_t* folder;
    } cases[] = {
        {"", L""},
        {"<EquipmentFolder>Treats</EquipmentFolder>", L"Data/Resources/Equipment/Bakery/Treats/"},
        {"<EquipmentFolderShop>TreatsShop</EquipmentFolderShop>",
         L"Data/Resources/Equipment/Bakery/TreatsShop/"},
        {"<EquipmentFolder>Treats</EquipmentFolder><EquipmentFolderShop>TreatsShop</EquipmentFolderShop>",
         L"Data/Resources/Equipment/Bakery/TreatsShop/"},
    };
    for (const Case& c : cases) {
        Sublevel day;
        ASSERT_TRUE(
            ReadDay(std::string("<Sublevel id=\"1\" name=\"One\">") + c.children + "</Sublevel>", day))
            << c.children;
        // The day's folder is put below the location's equipment folder and closed with a slash:
        // Bakery and Treats give Data/Resources/Equipment/Bakery/Treats/. With neither folder set
        // the result is empty, not the bare Bakery folder, so a caller can tell that the day has
        // none.
        EXPECT_EQ(ShopDayEquipmentFolderOf(L"Bakery", &day), c.folder) << c.children;
    }
    // Null is allowed for the day and gives the same empty result as a day without folders.
    EXPECT_EQ(ShopDayEquipmentFolderOf(L"Bakery", nullptr), L"");
}

} // namespace
} // namespace Kit
