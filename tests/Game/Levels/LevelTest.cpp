// A location's days read from its folder, and the selection of the current day.
#include "Game/Levels/Level.h"
#include "Framework/Util/DebugOutput.h"
#include "LevelsTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace Kit {
namespace {

using namespace LevelsTest;

// Builds the text of one day file. The name and the children are pasted in unescaped, so a quote
// or an ampersand in a name would make the XML malformed.
std::string Day(int id, const std::string& name, const std::string& children = "") {
    return "<Sublevel id=\"" + std::to_string(id) + "\" name=\"" + name + "\">" + children + "</Sublevel>";
}

TEST(Level, ReadsTheFolderInNameOrderLeavingOutWhatIsRefused) {
    // Has to be in place before the load: without a reader, `Customer` elements are skipped, and
    // day 5 below would be accepted.
    FakeCustomerReader customers;
    TemporaryFolder folder("level_folder");
    // Two files with day id 1: the later name (letter case aside) wins, however the
    // folder lists them.
    WriteFile(folder, "B.xml", Day(1, "from B"));
    // With letter case aside, a.xml comes before B.xml, so "from B" is read last and wins. By
    // plain character codes "B" (66) comes before "a" (97), and "from a" would win instead.
    WriteFile(folder, "a.xml", Day(1, "from a"));
    WriteFile(folder, "c.xml", Day(4, "four", "<BrokenEquipment>oven</BrokenEquipment>"));
    WriteFile(folder, "d.xml", Day(2, "two"));
    WriteFile(folder, "noid.xml", R"(<Sublevel name="no id"/>)");
    WriteFile(folder, "customer.xml", Day(5, "refused customer", "<Customer/>"));
    WriteFile(folder, "broken.xml", "<Sublevel id=\"6\"");
    WriteFile(folder, "notes.txt", Day(7, "not a day file"));
    // A directory with a day file's ending: ListDayFiles names it, but no day comes of it.
    std::filesystem::create_directory(folder.Path() / "sub.xml");

    Level level(0, L"Bakery");
    level.SetFolder(Wide(folder.Path().string()));
    EXPECT_TRUE(level.LoadSublevels());
    // Day 3 has no file: it counts, and cannot be played.
    ASSERT_EQ(level.GetSublevelCount(), 4);
    // The count is the highest day id, 4, though three days were loaded. The map pairs a day that
    // cannot be played with its file's name, which is empty when there is no file.
    EXPECT_EQ(level.GetUnplayableDays(), (std::map<int, std::wstring>{{3, L""}}));
    EXPECT_EQ(level.GetSublevel(1)->GetName(), L"from B");
    EXPECT_EQ(level.GetSublevel(2)->GetName(), L"two");
    EXPECT_EQ(level.GetSublevel(4)->GetName(), L"four");
    EXPECT_EQ(level.GetSublevel(5), nullptr);
    // The answer is a day id, not a position: day 4 is the third day loaded.
    EXPECT_EQ(level.FindSublevelWithBrokenEquipment(), 4);

    EXPECT_EQ(ListDayFiles(Wide(folder.Path().string())),
              (std::vector<std::string>{"a.xml", "B.xml", "broken.xml", "c.xml", "customer.xml", "d.xml",
                                        "noid.xml", "sub.xml"}));
}

TEST(Level, SelectsDaysInIdOrder) {
    TemporaryFolder folder("level_select");
    Level level(2, L"Pizza");
    // This folder does not exist. Loading it still succeeds and gives a level without days.
    level.SetFolder(Wide(folder.Join("none")));
    ASSERT_TRUE(level.LoadSublevels());
    // No days at all.
    EXPECT_EQ(level.GetSublevelCount(), 0);
    EXPECT_EQ(level.SelectNextSublevel(), Level::NoCurrentDay);
    EXPECT_EQ(level.SelectFirstSublevel(), Level::NoDays);
    EXPECT_EQ(level.FindSublevelWithBrokenEquipment(), 0);
    EXPECT_EQ(level.GetCurrentMovieIntro(), MovieRecord());
    EXPECT_TRUE(level.GetCurrentCustomers().empty());

    // The id inside the file counts: 2.xml holds day 3, which leaves day 2 as a gap.
    WriteFile(folder, "1.xml", Day(1, "Monday", "<InteriorFolder>Winter</InteriorFolder>"));
    WriteFile(folder, "2.xml", Day(3, "Wednesday"));
    level.SetFolder(Wide(folder.Path().string()));
    ASSERT_TRUE(level.LoadSublevels());
    EXPECT_EQ(level.SelectFirstSublevel(), Level::Selected);
    EXPECT_EQ(level.GetCurrentInteriorFolder(), L"Winter");
    // Goes from day 1 over the missing day 2 to day 3.
    EXPECT_EQ(level.SelectNextSublevel(), Level::Selected);
    EXPECT_EQ(level.GetCurrentSublevel()->GetId(), 3);
    EXPECT_EQ(level.SelectNextSublevel(), Level::LastDay);
    EXPECT_EQ(level.GetCurrentSublevel()->GetId(), 3);

    // A selection that fails leaves day 3 current. Names are compared with their letter case, so
    // "monday" does not find "Monday".
    EXPECT_FALSE(level.SelectSublevel(2));
    EXPECT_FALSE(level.SelectSublevelByName(L"monday"));
    EXPECT_EQ(level.GetCurrentSublevel()->GetId(), 3);
    EXPECT_TRUE(level.SelectSublevelByName(L"Monday"));
    EXPECT_EQ(level.GetCurrentSublevel()->GetId(), 1);

    // The current day stays selected while the days are read again, also when its
    // file went.
    std::filesystem::remove(folder.Join("1.xml"));
    ASSERT_TRUE(level.LoadSublevels());
    EXPECT_TRUE(level.HasCurrentSublevel());
    // Day 3 is still there, but the step is refused with its own result instead of moving on from
    // a day that is gone.
    EXPECT_EQ(level.SelectNextSublevel(), Level::CurrentDayGone);

    level.Clear();
    EXPECT_FALSE(level.HasCurrentSublevel());
    EXPECT_EQ(level.GetSublevelCount(), 0);

    // An empty folder is no folder (not the working folder's files).
    const std::filesystem::path working = std::filesystem::current_path();
    // This folder still holds 2.xml, so reading the working folder by mistake would give a count
    // other than 0.
    std::filesystem::current_path(folder.Path());
    level.SetFolder(L"");
    EXPECT_TRUE(level.LoadSublevels());
    // The working folder belongs to the whole process, so it must be put back for later tests. The
    // check above is an EXPECT because a failed ASSERT would return before this line.
    std::filesystem::current_path(working);
    EXPECT_EQ(level.GetSublevelCount(), 0);
}

// A day file damaged or gone: the player is not led into another day in its place,
// and the days keep their numbers.
TEST(Level, ADayFileDamagedOrGoneKeepsTheOthersNumbersAndIsTold) {
    for (bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "removed" : "truncated");
        TemporaryFolder folder("level_lost_day");
        if (!removed)
            WriteFile(folder, "Day01.xml", "<Sublevel id=\"1\" name=\"Fir");
        WriteFile(folder, "Day02.xml", Day(2, "Second"));
        WriteFile(folder, "Day03.xml", Day(3, "Third"));
        const std::string logFile = folder.Join("debug.log");
        Level level(0, L"Bakery");
        level.SetFolder(Wide(folder.Path().string()));
        ASSERT_TRUE(SetDebugLogFile(logFile));
        level.LoadSublevels();
        SetDebugLogFile("");

        EXPECT_EQ(level.GetSublevelCount(), 3);
        ASSERT_EQ(level.GetUnplayableDays().count(1), 1u);
        // A truncated file is recorded under its name, a removed one under an empty string.
        EXPECT_EQ(level.GetUnplayableDays().at(1).empty(), removed);
        ASSERT_TRUE(level.SelectSublevel(2));
        EXPECT_FALSE(level.SelectSublevel(1));
        // The refused selection is remembered by its day number, and the next one that succeeds
        // sets it back to 0.
        EXPECT_EQ(level.GetUnplayableSelection(), 1);
        ASSERT_TRUE(level.SelectSublevel(3));
        EXPECT_EQ(level.GetUnplayableSelection(), 0);
        std::ifstream in(logFile);
        const std::string log((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(log.find(removed ? "Days of Bakery: no file holds day 1; it cannot be played"
                                   : "Day01.xml is damaged or holds no day; day 1 cannot be played"),
                  std::string::npos)
            << log;
    }
}

} // namespace
} // namespace Kit
