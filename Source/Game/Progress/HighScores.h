#pragma once

#include "Framework/Util/CalendarDate.h"
#include "libCore/CommandHandler.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

class CommandListener;
class ParsedCommand;

// One entry of a high-score list.
struct HighScoreData {
    std::wstring playerName;
    int scores = 0;
    int day = 1;
    int month = 1;
    int year = 2008;
    int pos = 0; // rank in its list, 0 = best

    bool operator==(const HighScoreData& other) const {
        return playerName == other.playerName && scores == other.scores && day == other.day &&
               month == other.month && year == other.year && pos == other.pos;
    }
};

using HighScoreList = std::vector<std::shared_ptr<HighScoreData>>;

// One record of the score service's certificate file. The account name and
// password the file may hold are never read: the game has no use for them, and a
// secret is not to be kept in memory or shown in a log.
struct CertificateData {
    int id = 0;
    std::wstring gameFolder;
    std::wstring companyName;
    std::wstring certificate;
    int gameID = 0x53544F57;
    int count = 100;
};

// The high-score dialog "HighScoreDialog" as the high scores fill it: the ten row
// labels "hspos_0" to "hspos_9" and the selectable buttons "button_global",
// "button_local", "button_daily", "button_moutly", "button_all", "button_next",
// "button_prev". A missing control is left alone.
class HighScoreDialogView {
public:
    virtual ~HighScoreDialogView() = default;
    virtual void SetButtonSelected(const std::string& button, bool selected) = 0;
    // Written directly, without the visibility-change notification.
    virtual void SetButtonVisible(const std::string& button, bool visible) = 0;
    // The width of row label "hspos_<row>"; false when it is missing or has no font.
    virtual bool GetRowWidth(int row, int& width) const = 0;
    // The width of a text in that label's font.
    virtual int TextWidth(int row, const std::wstring& text) const = 0;
    virtual void SetRowText(int row, const std::wstring& text) = 0;
};

// The high-score tables: one local and one global list per game mode 0-3 (mode 0,
// the career mode, is the only one the game uses and the only one saved, inside the
// save file's `HighScores`), the certificate records of a score service, and the
// paging of the high-score dialog, ten rows a page. The score service itself is not
// there: reporting and fetching do nothing.
class HSDB : public CommandHandler {
public:
    static constexpr int kModes = 4;
    static constexpr size_t kMaxEntries = 99;
    static constexpr int kRowsPerPage = 10;

    HSDB();
    ~HSDB() override;
    HSDB(const HSDB&) = delete;
    HSDB& operator=(const HSDB&) = delete;

    // The program's instance, built on first use (its commands registered with the
    // program's command registry and the certificate file read then).
    static HSDB& Instance();

    // --- Set-up ---
    void RegisterCommands(CommandListener& registry);
    void UnregisterCommands();
    // Where today's date comes from (the calendar by default).
    void SetDateSource(std::function<CalendarDate()> source) { today = std::move(source); }
    // How the dialog is found while it is shown; none leaves the view state only.
    void SetDialogFinder(std::function<HighScoreDialogView*()> finder) { findDialog = std::move(finder); }

    // --- The save file ---
    // Replaces local list 0 from a `CareerMode` child of the element (sorted);
    // nothing when there is none. Always true.
    bool LoadCareerMode(const TiXmlElement* element);
    // Appends `CareerMode` with one `Score` per entry of local list 0.
    void SaveCareerMode(TiXmlElement* element) const;
    // A copy of local list 0 taken under the lock, for a save made on another thread,
    // and its writer: `CareerMode` with one `Score` per entry, in list order.
    std::vector<HighScoreData> CopyCareerScores() const;
    static void WriteCareerMode(TiXmlElement& element, const std::vector<HighScoreData>& list);
    // Every `Score` child in order; missing numbers read 0, a missing name empty.
    static void LoadScores(HighScoreList& out, const TiXmlElement& element);

    // --- Lists ---
    // Table 1 the global lists, any other the local ones; a mode outside 0-3 does
    // nothing. The entry goes before the first entry whose score is not above it;
    // the list keeps its best 99.
    void AddHighScore(const std::wstring& name, int score, int mode, int table);
    // A career score of the local table, as "add_highscore(name, score, local)"
    // adds it (the positions renumbered); for names that must not pass through a
    // command text.
    void AddLocalCareerScore(const std::wstring& name, int score);
    HighScoreList GetLocalList(int mode) const;
    HighScoreList GetGlobalList(int mode) const;
    void ClearLocalScores();
    void ClearGlobalScores();
    void ResetGlobalList(int mode, int x);
    // Stable, highest first; then every entry's pos is its index.
    static void SortByScore(HighScoreList& list);
    // Entries a (inclusive) to b (exclusive), swapped when b < a, none when b < 0,
    // cut to the list.
    static void GetRange(HighScoreList& out, const HighScoreList& list, int a, int b);
    // Period 0 today and yesterday, 1 about two weeks, 2 about two months, any other
    // everything; the list order is kept.
    void FilterByDate(HighScoreList& out, const HighScoreList& list, int period) const;
    static void FilterByDate(HighScoreList& out, const HighScoreList& list, int period,
                             const CalendarDate& today);
    void GetScores(HighScoreList& out, int table, int mode, int period);
    static int FindPlayerIndex(const HighScoreList& list, const std::wstring& name, int score);
    int GetRank(const std::wstring& name, int score, int mode, int table) const;

    // --- Score service (absent) ---
    void ReportScore(const std::wstring&, int, int, int) {}
    void FetchScores(int, int, int) {}
    void LoadHighScores() { FetchScores(0, 3, 0); }
    bool IsEmptyOrBusy() const { return globalTableEnabled != 0 || !serviceEnabled; }
    // Reads every `ScoreData` child of the file's root; false (records kept) when
    // the file does not load.
    bool LoadCertificates(const std::string& path);
    const CertificateData& GetCertificate(int id) const;
    void AddCertificate(const CertificateData& record);

    // --- The dialog ---
    void SelectTableView();
    void SelectGlobalView() { SelectTableView(); }
    void SelectDaily() { SelectPeriod("button_daily", 0); }
    void SelectMonthly() { SelectPeriod("button_moutly", 2); }
    void SelectAllTime() { SelectPeriod("button_all", 3); }
    void ResetView();
    void NextPage();
    void PrevPage();
    void ShowPage();
    // "<pos + 1>. <name>" and the score, dots between them up to the label's width.
    static std::wstring RowText(const HighScoreData& entry, const HighScoreDialogView& view, int row);
    int GetViewTable() const { return viewTable; }
    int GetViewPeriod() const { return viewPeriod; }
    int GetViewPage() const { return viewPage; }

    void HandleCommand(const std::wstring& name, const std::wstring& argumentText) override;

private:
    bool HandleViewCommand(const ParsedCommand& command);
    void SelectPeriod(const char* button, int period);
    HighScoreList* LocalList(int mode);
    HighScoreList* GlobalList(int mode);

    mutable std::recursive_mutex lock;
    std::array<HighScoreList, kModes> localLists;
    std::array<HighScoreList, kModes> globalLists;
    std::map<int, std::shared_ptr<CertificateData>> certificates;
    int globalTableEnabled = 0;
    bool serviceEnabled = true;

    int viewTable = 2;
    int viewPeriod = 4;
    int viewPage = 0;

    std::function<CalendarDate()> today = TodayLocalDate;
    std::function<HighScoreDialogView*()> findDialog;
    CommandListener* registry = nullptr;
};

} // namespace Kit
