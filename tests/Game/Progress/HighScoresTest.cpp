// The high-score lists, their date filter, the dialog's paging and rows, and the
// commands.
#include "Game/Progress/HighScores.h"
#include "libCore/CommandListener.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

using namespace Kit;

namespace {

// The dialog as the tests see it: every button's state and the rows, in a font
// where each character is 6 pixels wide and the labels 200 wide.
class FakeDialog : public HighScoreDialogView {
public:
    void SetButtonSelected(const std::string& button, bool selected) override {
        this->selected[button] = selected;
    }
    void SetButtonVisible(const std::string& button, bool visible) override {
        this->visible[button] = visible;
    }
    // The width is filled in even without a font, so only the return value tells the caller
    // whether the row can be laid out.
    bool GetRowWidth(int, int& width) const override {
        width = 200;
        return hasFont;
    }
    int TextWidth(int, const std::wstring& text) const override { return 6 * static_cast<int>(text.size()); }
    // Counts every write, even of an unchanged text, so a test can tell a redraw from no redraw at
    // all.
    void SetRowText(int row, const std::wstring& text) override {
        rows[static_cast<size_t>(row)] = text;
        ++rowWrites;
    }

    // Reading a button that was never set creates it as false, so EXPECT_FALSE also holds for a
    // button the dialog code has not touched.
    std::map<std::string, bool> selected;
    std::map<std::string, bool> visible;
    std::array<std::wstring, 10> rows;
    int rowWrites = 0;
    bool hasFont = true;
};

std::vector<int> Scores(const HighScoreList& list) {
    std::vector<int> out;
    for (const auto& entry : list)
        out.push_back(entry->scores);
    return out;
}

} // namespace

TEST(HighScores, NewestFirstAmongEqualsAndTheBest99Kept) {
    HSDB db;
    // A fixed date, in the order day, month, year, makes the year stamped on new entries
    // predictable.
    db.SetDateSource([] { return CalendarDate{9, 6, 2024}; });
    for (const auto& [name, score] :
         std::vector<std::pair<const wchar_t*, int>>{{L"a", 50}, {L"b", 80}, {L"c", 80}})
        db.AddHighScore(name, score, 0, 0);
    HighScoreList list = db.GetLocalList(0);
    HSDB::SortByScore(list);
    ASSERT_EQ(Scores(list), (std::vector<int>{80, 80, 50}));
    EXPECT_EQ(list[0]->playerName, L"c");
    // Positions count from zero, so the third entry has 2.
    EXPECT_EQ(list[2]->pos, 2);
    EXPECT_EQ(list[0]->year, 2024);

    db.ClearLocalScores();
    // Fills the list to its limit with 1000, 990 and so on down to 20. The score of 1 added next
    // ranks below them all and is dropped, so the last entry stays 20.
    for (int i = 0; i < 99; ++i)
        db.AddHighScore(L"p", 1000 - 10 * i, 0, 0);
    db.AddHighScore(L"low", 1, 0, 0);
    EXPECT_EQ(db.GetLocalList(0).size(), 99u);
    EXPECT_EQ(db.GetLocalList(0).back()->scores, 1000 - 10 * 98);
    // Fifty scores, 1000 down to 510, are higher than 505, so it lands at index 50. It pushes out
    // the 20, which leaves 30 as the last entry.
    db.AddHighScore(L"mid", 505, 0, 0);
    EXPECT_EQ(db.GetLocalList(0).size(), 99u);
    EXPECT_EQ(db.GetLocalList(0).back()->scores, 1000 - 10 * 97);
    EXPECT_EQ(HSDB::FindPlayerIndex(db.GetLocalList(0), L"mid", 505), 50);
    EXPECT_EQ(db.GetRank(L"mid", 505, 0, 0), 50);
    // The same name and score looked up in mode 4, where nothing was added, gives -1 instead of a
    // rank.
    EXPECT_EQ(db.GetRank(L"mid", 505, 4, 0), -1);

    db.AddHighScore(L"x", 5, 7, 0); // no such mode
    db.AddHighScore(L"g", 5, 1, 1); // global list of mode 1
    EXPECT_EQ(db.GetGlobalList(1).size(), 1u);
}

TEST(HighScores, RangesAndTheDateFilter) {
    HighScoreList list;
    // Each score equals its index, so the scores that come out of GetRange read directly as the
    // indices it picked.
    for (int i = 0; i < 5; ++i)
        list.push_back(std::make_shared<HighScoreData>(HighScoreData{L"p", i, 1, 1, 2024, i}));
    struct RangeCase {
        int a, b;
        std::vector<int> scores;
    };
    // The second bound is excluded, the bounds may come in either order, and parts outside the
    // list are cut off: 3 and 1 act as 1 and 3 and give entries 1 and 2, while 3 and 99 stop at
    // entry 4.
    for (const RangeCase& c : std::vector<RangeCase>{
             {1, 3, {1, 2}}, {3, 1, {1, 2}}, {-2, 2, {0, 1}}, {-3, -1, {}}, {3, 99, {3, 4}}, {7, 9, {}}}) {
        HighScoreList out;
        HSDB::GetRange(out, list, c.a, c.b);
        EXPECT_EQ(Scores(out), c.scores) << c.a << ".." << c.b;
    }

    const CalendarDate today{15, 6, 2024};
    struct DateCase {
        CalendarDate date;
        bool day, week, month;
    };
    // Seen from 15 June, period 0 still takes the day before. Period 1 takes 2 June, 13 days back,
    // but not 31 May, 15 days back; period 2 takes 31 May but not 1 March. The last row has the
    // smallest int as its year, written as a subtraction because 2147483648 does not fit an int,
    // and the three limited periods must reject it too.
    const DateCase dates[] = {
        {{15, 6, 2024}, true, true, true},
        {{14, 6, 2024}, true, true, true},
        {{13, 6, 2024}, false, true, true},
        {{2, 6, 2024}, false, true, true},
        {{31, 5, 2024}, false, false, true},
        {{1, 3, 2024}, false, false, false},
        {{16, 6, 2024}, false, false, false}, // dated after today
        {{1, 1, -2147483647 - 1}, false, false, false},
    };
    for (const DateCase& c : dates) {
        HighScoreList one{std::make_shared<HighScoreData>(
            HighScoreData{L"p", 1, c.date.day, c.date.month, c.date.year, 0})};
        // Period 3 applies no date limit, so even the entry dated after today passes.
        const bool expected[] = {c.day, c.week, c.month, true};
        for (int period = 0; period < 4; ++period) {
            HighScoreList out;
            HSDB::FilterByDate(out, one, period, today);
            EXPECT_EQ(out.size() == 1, expected[period])
                << c.date.day << "." << c.date.month << "." << c.date.year << " period " << period;
        }
    }
}

TEST(HighScores, DialogPagesTenRowsWithDottedRows) {
    HSDB db;
    FakeDialog dialog;
    // The database reaches the dialog only through this function, so each redraw below lands in
    // the fake.
    db.SetDialogFinder([&] { return &dialog; });
    for (int i = 0; i < 10; ++i)
        db.AddHighScore(L"Ann", 100 - i, 0, 0);
    HighScoreList list = db.GetLocalList(0);
    HSDB::SortByScore(list);

    // Goes back to table 0, period 3 and the first page, and draws it. Ten scores fill that page
    // exactly, so there is no next button.
    db.ResetView();
    EXPECT_EQ(db.GetViewTable(), 0);
    EXPECT_EQ(db.GetViewPeriod(), 3);
    EXPECT_FALSE(dialog.visible["button_next"]);
    EXPECT_FALSE(dialog.visible["button_prev"]);
    EXPECT_FALSE(dialog.visible["button_global"]);
    EXPECT_TRUE(dialog.selected["button_local"]);
    // "4. Ann" and "97" with dots between them up to 200 pixels: (200 - 36 - 12) / 6.
    EXPECT_EQ(dialog.rows[3], L"4. Ann" + std::wstring(25, L'.') + L"97");

    // Ten scores on page 1: an empty page with only "previous".
    db.NextPage();
    EXPECT_EQ(db.GetViewPage(), 1);
    EXPECT_TRUE(dialog.visible["button_prev"]);
    EXPECT_FALSE(dialog.visible["button_next"]);
    EXPECT_EQ(dialog.rows[0], L"");

    // An eleventh score: page 0 shows "next"; with nine, page 1 falls back to 0.
    db.AddHighScore(L"Bo", 1, 0, 0);
    // Going back to page 0 redraws the buttons, now with eleven scores, so one row is left for a
    // second page.
    db.PrevPage();
    EXPECT_TRUE(dialog.visible["button_next"]);
    db.ClearLocalScores();
    for (int i = 0; i < 9; ++i)
        db.AddHighScore(L"Cy", i, 0, 0);
    // Nine scores divided by ten rows gives 0 as the highest page, where ten scores still allowed
    // page 1.
    db.NextPage();
    EXPECT_EQ(db.GetViewPage(), 0);

    // Previous on the first page changes nothing, not even the rows.
    int writes = dialog.rowWrites;
    db.PrevPage();
    EXPECT_EQ(dialog.rowWrites, writes);

    // A label without a font gets an empty row.
    dialog.hasFont = false;
    // The table still holds the nine scores, so the empty row comes from the missing font and not
    // from missing data.
    db.ShowPage();
    EXPECT_EQ(dialog.rows[0], L"");

    // An empty table is not a blank box: its first rows say that it is empty.
    db.ClearLocalScores();
    db.ResetView();
    // The fake still reports no font here, so the two message rows have to be written without
    // measuring their text.
    EXPECT_NE(dialog.rows[0], L"");
    EXPECT_NE(dialog.rows[1], L"");
    EXPECT_EQ(dialog.rows[2], L"");
}

TEST(HighScores, Commands) {
    // A registry of the test's own, so the handlers registered here do not end up in the shared
    // CommandListener instance.
    CommandListener registry;
    HSDB db;
    FakeDialog dialog;
    db.SetDialogFinder([&] { return &dialog; });
    db.RegisterCommands(registry);
    std::wstring shown;
    // Stands in for the real show_dlg handler and keeps the arguments, which tell which dialog was
    // asked for.
    struct DialogShower : CommandHandler {
        std::wstring* shown;
        void HandleCommand(const std::wstring&, const std::wstring& args) override { *shown = args; }
    } shower;
    shower.shown = &shown;
    registry.RegisterCommand(L"show_dlg", &shower, L"");

    // Scores may be written in hexadecimal: 0x10 is 16, which puts Ann second behind Bo's 40. Cy
    // names no list and Di an unknown one, so neither is stored; only Ed reaches the global list.
    registry.ExecuteCommand(L"add_highscore(Ann,0x10,local);add_highscore(Bo,40,local);add_highscore(Cy,5)");
    registry.ExecuteCommand(L"add_highscore(Di,5,elsewhere);add_highscore(Ed,99,global)");
    HighScoreList local = db.GetLocalList(0);
    ASSERT_EQ(Scores(local), (std::vector<int>{40, 16}));
    EXPECT_EQ(local[1]->pos, 1);
    EXPECT_EQ(db.GetGlobalList(0).size(), 1u);

    registry.ExecuteCommand(L"show_high_score_dialog()");
    EXPECT_EQ(shown, L"HighScoreDialog");
    EXPECT_EQ(db.GetViewPeriod(), 3);
    // Moves the period away from 3, so that the return to 3 after the global command below is a
    // real change.
    registry.ExecuteCommand(L"set_high_scores_mountly()");
    EXPECT_EQ(db.GetViewPeriod(), 2);
    EXPECT_TRUE(dialog.selected["button_moutly"]);
    EXPECT_FALSE(dialog.selected["button_all"]);
    // The global table is the local one.
    registry.ExecuteCommand(L"set_high_scores_global()");
    EXPECT_EQ(db.GetViewTable(), 0);
    EXPECT_EQ(db.GetViewPeriod(), 3);
    EXPECT_FALSE(dialog.visible["button_daily"]);
    // Bo leads the local list with 40. Ed's 99 in the global list would come first if that list
    // were the one displayed.
    EXPECT_NE(dialog.rows[0].find(L"Bo"), std::wstring::npos);

    registry.ExecuteCommand(L"clear_highscores()");
    EXPECT_TRUE(db.GetLocalList(0).empty());
}

TEST(HighScores, CertificatesWithoutTheirCredentials) {
    const std::string path = ::testing::TempDir() + "kit_certificates.xml";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before LoadCertificates opens the file.
    std::ofstream(path) << R"(<Certificates><ScoreData id="3" gameFolder="ShopTown" companyName="Quillon" )"
                           R"(certificate="abc" gameID="77" count="10" login="someone" password="secret" />)"
                           R"(</Certificates>)";
    HSDB db;
    ASSERT_TRUE(db.LoadCertificates(path));
    const CertificateData& record = db.GetCertificate(3);
    EXPECT_EQ(record.gameFolder, L"ShopTown");
    EXPECT_EQ(record.gameID, 77);
    EXPECT_EQ(record.count, 10);
    // The file has no record with id 4. The default count of 100 differs from the 10 written
    // above, which shows that record 3 was really read from the file.
    EXPECT_EQ(db.GetCertificate(4).count, 100); // the default record
    EXPECT_FALSE(db.LoadCertificates(path + ".missing"));
    std::remove(path.c_str());
}
