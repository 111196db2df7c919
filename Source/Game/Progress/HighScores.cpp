/*
 * Keeps high-score lists per game mode, saves and reads the local list of mode 0, and fills a
 * dialog with it page by page. HandleCommand tries the view commands first, then those that add,
 * clear or load data. ShowPage turns the chosen table, period and page number into rows: it
 * filters the list, cuts out one page and writes it through the view the finder returns. Lists and
 * certificates are guarded by a recursive lock; the view state is not. Copied lists still share
 * their entries with the stored ones.
 */
#include "Game/Progress/HighScores.h"
#include "Game/Progress/HighScoreDialogControls.h"
#include "libCore/GameSession.h"

#include "Framework/Util/DebugOutput.h"
#include "Game/Progress/SaveText.h"
#include "Game/Progress/SaveValues.h"
#include "libCore/CommandListener.h"
#include "libCore/CommandString.h"
#include "libCore/ParsedCommand.h"
#include "libCore/ShellServices.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace Kit {

namespace {

const char* const kPeriodButtons[] = {"button_daily", "button_moutly", "button_all"};

// The highest score a list keeps: the most points a player can hold.
constexpr int kMostScore = 1000000000;

// A number of a saved high score: missing stays 0; one outside its range (or no
// number) is brought to the nearest end of it, told.
void ReadSavedScoreValue(const TiXmlElement& score, const char* name, const std::string& what, int lowest,
                         int highest, int& out) {
    int value = 0;
    const SavedInt read = ReadSavedInt(&score, name, value);
    if (read == SavedInt::Missing)
        return;
    // Clamping keeps a damaged file usable: a score of 2000000000 becomes 1000000000 and -5
    // becomes 0. Text that is no number gives the lowest value, which for a date part means
    // unknown.
    const int used = read == SavedInt::NotANumber ? lowest : std::clamp(value, lowest, highest);
    if (read == SavedInt::NotANumber || used != value)
        LogSaveValue(what, SavedText(&score, name), std::to_string(used));
    out = used;
}

// Ceiling of year / 4 in whole numbers.
int64_t LeapCount(int64_t year) {
    // Only the difference between two years matters: 2024 gives 506 and 2025 gives 507, so passing
    // from one to the other adds the leap day of 2024. For negative years the division already
    // rounds towards zero, which is the ceiling.
    return year >= 0 ? (year + 3) / 4 : year / 4;
}

} // namespace

HSDB::HSDB() = default;

HSDB::~HSDB() {
    // The registry holds a plain pointer to this object, so it must be taken out before the object
    // goes.
    UnregisterCommands();
}

HSDB& HSDB::Instance() {
    return GameSession::Current().Get<HSDB>([] {
        auto* created = new HSDB;
        created->RegisterCommands(CommandListener::Instance());
        created->LoadCertificates("Data/HSC/HSCertificate.xml");
        // The game's dialog, found in the current dialogs manager while it is shown.
        auto controls = std::make_shared<HighScoreDialogControls>();
        // The lambda shares ownership of the controls, so the view it returns lives as long as the
        // finder is kept.
        created->SetDialogFinder([controls] { return controls->Find(); });
        return created;
    });
}

void HSDB::RegisterCommands(CommandListener& commands) {
    // Only the registry of the latest call is remembered, and UnregisterCommands leaves that one.
    // The registry must outlive this object or be unregistered from earlier.
    registry = &commands;
    for (const wchar_t* name : {L"add_highscore", L"init_certificates", L"report_score", L"clear_highscores",
                                L"load_highscores", L"set_high_scores_global", L"set_high_scores_local",
                                L"set_high_scores_daily", L"set_high_scores_mountly", L"set_high_scores_all",
                                L"show_next_hs_page", L"show_prev_hs_page", L"show_high_score_dialog"})
        commands.RegisterCommand(name, this, L"");
}

void HSDB::UnregisterCommands() {
    if (registry)
        registry->UnregisterHandler(this);
    // Clearing the pointer makes a second call harmless, such as the destructor's after an
    // explicit one.
    registry = nullptr;
}

// --- The save file ---------------------------------------------------------------------

bool HSDB::LoadCareerMode(const TiXmlElement* element) {
    const TiXmlElement* career = element ? element->FirstChildElement("CareerMode") : nullptr;
    if (!career)
        return true;
    // The file is read into a list of its own and moved in under the lock at the end, so other
    // threads see either the old list or the complete sorted new one.
    HighScoreList list;
    LoadScores(list, *career);
    SortByScore(list);
    std::lock_guard<std::recursive_mutex> guard(lock);
    localLists[0] = std::move(list);
    return true;
}

void HSDB::SaveCareerMode(TiXmlElement* element) const {
    if (element)
        WriteCareerMode(*element, CopyCareerScores());
}

// Copies the entries themselves and not the shared pointers. A later sort rewrites the pos of
// shared entries, which would otherwise change the data while another thread writes it.
std::vector<HighScoreData> HSDB::CopyCareerScores() const {
    std::lock_guard<std::recursive_mutex> guard(lock);
    std::vector<HighScoreData> copy;
    copy.reserve(localLists[0].size());
    for (const auto& entry : localLists[0])
        copy.push_back(*entry);
    return copy;
}

void HSDB::WriteCareerMode(TiXmlElement& element, const std::vector<HighScoreData>& list) {
    TiXmlElement* career = element.InsertEndChild(TiXmlElement("CareerMode"))->ToElement();
    for (const HighScoreData& entry : list) {
        TiXmlElement score("Score");
        SetTextAttribute(score, "playerName", entry.playerName);
        SetIntAttribute(score, "scores", entry.scores);
        SetIntAttribute(score, "day", entry.day);
        SetIntAttribute(score, "month", entry.month);
        SetIntAttribute(score, "year", entry.year);
        SetIntAttribute(score, "pos", entry.pos);
        // TinyXML stores a copy of the element, so the attributes have to be set before this call.
        career->InsertEndChild(score);
    }
}

void HSDB::LoadScores(HighScoreList& out, const TiXmlElement& element) {
    out.clear();
    for (const TiXmlElement* score = element.FirstChildElement("Score"); score;
         score = score->NextSiblingElement("Score")) {
        auto entry = std::make_shared<HighScoreData>();
        entry->playerName = SavedName("the high score's name", TextAttribute(*score, "playerName"));
        // A new entry starts with the date 1.1.2008; it is zeroed so that a missing date part
        // reads as unknown rather than as a real date.
        entry->scores = entry->day = entry->month = entry->year = entry->pos = 0;
        ReadSavedScoreValue(*score, "scores", "a high score", 0, kMostScore, entry->scores);
        // A date part of 0 is unknown (missing from the file read).
        ReadSavedScoreValue(*score, "day", "a high score's day", 0, 31, entry->day);
        ReadSavedScoreValue(*score, "month", "a high score's month", 0, 12, entry->month);
        ReadSavedScoreValue(*score, "year", "a high score's year", 0, 9999, entry->year);
        // The place follows from the scores: the list is sorted after reading.
        GetXmlIntAttr(score, "pos", entry->pos);
        out.push_back(std::move(entry));
    }
    if (out.size() > kMaxEntries) {
        WriteDebugOutput("Save file: " + std::to_string(out.size() - kMaxEntries) +
                         " high scores beyond the " + std::to_string(kMaxEntries) +
                         " a list keeps are left out (the lowest)\n");
        // The file's order need not follow the scores, so sorting has to come before the cut. With
        // 102 entries read, the three lowest are dropped. A shorter list keeps the file's order,
        // and LoadCareerMode sorts it afterwards.
        SortByScore(out);
        out.resize(kMaxEntries);
    }
}

// --- Lists ---------------------------------------------------------------------------------

HighScoreList* HSDB::LocalList(int mode) {
    // The pointer leads straight into the stored lists, so callers hold the lock while they use
    // it.
    return mode >= 0 && mode < kModes ? &localLists[static_cast<size_t>(mode)] : nullptr;
}

HighScoreList* HSDB::GlobalList(int mode) {
    return mode >= 0 && mode < kModes ? &globalLists[static_cast<size_t>(mode)] : nullptr;
}

void HSDB::AddHighScore(const std::wstring& name, int score, int mode, int table) {
    // The date source is a replaceable callback and is called before the lock is taken, so it does
    // not run while the lists are held.
    CalendarDate date = today ? today() : CalendarDate();
    std::lock_guard<std::recursive_mutex> guard(lock);
    HighScoreList* list = table == 1 ? GlobalList(mode) : LocalList(mode);
    if (!list)
        return;
    auto entry = std::make_shared<HighScoreData>();
    entry->playerName = name;
    entry->scores = score;
    entry->day = date.day;
    entry->month = date.month;
    entry->year = date.year;
    entry->pos = 0;
    // This expects a list sorted from high to low. A newcomer goes ahead of equal scores: 300
    // added to 500, 300, 200 lands at index 1. If every score is higher it goes to the end, and
    // the cut below removes it again when the list was already full.
    auto place =
        std::find_if(list->begin(), list->end(), [score](const auto& e) { return e->scores <= score; });
    list->insert(place, std::move(entry));
    if (list->size() > kMaxEntries)
        list->resize(kMaxEntries);
}

void HSDB::AddLocalCareerScore(const std::wstring& name, int score) {
    // The lock is held across both steps so that no reader sees the new entry before the positions
    // are renumbered. AddHighScore locks again on the same thread, which is why the mutex is
    // recursive.
    std::lock_guard<std::recursive_mutex> guard(lock);
    AddHighScore(name, score, 0, 0);
    SortByScore(localLists[0]);
}

HighScoreList HSDB::GetLocalList(int mode) const {
    // The vector is copied under the lock, so the caller can walk it afterwards while scores are
    // added or cleared. The entries stay shared and must not be changed through the copy.
    std::lock_guard<std::recursive_mutex> guard(lock);
    return mode >= 0 && mode < kModes ? localLists[static_cast<size_t>(mode)] : HighScoreList();
}

HighScoreList HSDB::GetGlobalList(int mode) const {
    std::lock_guard<std::recursive_mutex> guard(lock);
    return mode >= 0 && mode < kModes ? globalLists[static_cast<size_t>(mode)] : HighScoreList();
}

void HSDB::ClearLocalScores() {
    std::lock_guard<std::recursive_mutex> guard(lock);
    for (auto& list : localLists)
        list.clear();
}

void HSDB::ClearGlobalScores() {
    std::lock_guard<std::recursive_mutex> guard(lock);
    for (auto& list : globalLists)
        list.clear();
}

void HSDB::ResetGlobalList(int mode, int x) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (HighScoreList* list = GlobalList(mode); list && x >= 0)
        list->clear();
}

void HSDB::SortByScore(HighScoreList& list) {
    // Stability keeps equal scores in their present order, so the newer one that AddHighScore put
    // first stays first.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a->scores > b->scores; });
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->pos = static_cast<int>(i);
}

void HSDB::GetRange(HighScoreList& out, const HighScoreList& list, int a, int b) {
    // The result is emptied before the source is read, so the two must not be the same list.
    // FilterByDate has the same rule.
    out.clear();
    if (b < a)
        std::swap(a, b);
    if (b < 0)
        return;
    // For 25 entries, the range 20 to 30 gives the entries 20 to 24. A start beyond the end gives
    // none, because the loop then does not run.
    size_t first = static_cast<size_t>(std::max(a, 0));
    size_t last = std::min(static_cast<size_t>(b), list.size());
    for (size_t i = first; i < last; ++i)
        out.push_back(list[i]);
}

void HSDB::FilterByDate(HighScoreList& out, const HighScoreList& list, int period) const {
    FilterByDate(out, list, period, today ? today() : CalendarDate());
}

void HSDB::FilterByDate(HighScoreList& out, const HighScoreList& list, int period, const CalendarDate& now) {
    out.clear();
    // Hours per period unit: a day, a week, a month of 31 days. An entry is kept
    // when its age is less than two units; an entry dated after today has a huge
    // unsigned age and is left out.
    static const uint32_t kUnitHours[] = {24, 168, 744};
    if (period < 0 || period > 2) {
        out = list;
        return;
    }
    for (const auto& entry : list) {
        // The age in days counts a year as 365 days and a month as 31, plus the leap days between
        // the years. From 31 January to 1 February that is 31 + (1 - 31) = 1 day.
        int64_t age = (int64_t(now.year) - entry->year) * 365 + (int64_t(now.month) - entry->month) * 31 +
                      (int64_t(now.day) - entry->day) + (LeapCount(now.year) - LeapCount(entry->year));
        // A negative age wraps round here: -1 day becomes 4294967272 hours, far above the limit of
        // every period.
        uint32_t hours = static_cast<uint32_t>(age) * 24u;
        // Whole-number division keeps quotients 0 and 1. For period 1, 13 days are 312 hours and
        // 312 / 168 = 1 is kept, while 14 days give 336 / 168 = 2 and are left out.
        if (hours / kUnitHours[period] <= 1)
            out.push_back(entry);
    }
}

void HSDB::GetScores(HighScoreList& out, int table, int mode, int period) {
    out.clear();
    if (table == 0) {
        // GetLocalList hands over a copy, so the filtering runs without holding the lock.
        FilterByDate(out, GetLocalList(mode), period);
    } else if (table == 1 && globalTableEnabled != 0) {
        ResetGlobalList(mode, 0);
        out = GetGlobalList(mode);
    }
}

int HSDB::FindPlayerIndex(const HighScoreList& list, const std::wstring& name, int score) {
    // Name and score must both match. Where the same pair occurs twice, the first and therefore
    // better placed entry is reported.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->playerName == name && list[i]->scores == score)
            return static_cast<int>(i);
    return -1;
}

int HSDB::GetRank(const std::wstring& name, int score, int mode, int table) const {
    // The result is the index in the list counted from 0, so -1 can stand for a bad mode or table
    // as well as for a score that is not found.
    if (mode < 0 || mode >= kModes || (table != 0 && table != 1))
        return -1;
    return FindPlayerIndex(table == 0 ? GetLocalList(mode) : GetGlobalList(mode), name, score);
}

// --- Certificates ---------------------------------------------------------------------------

bool HSDB::LoadCertificates(const std::string& path) {
    TiXmlDocument document;
    if (!LoadXmlDocumentA(path, document))
        return false;
    const TiXmlElement* root = document.FirstChildElement();
    if (!root)
        return false;
    for (const TiXmlElement* data = root->FirstChildElement("ScoreData"); data;
         data = data->NextSiblingElement("ScoreData")) {
        CertificateData record;
        GetXmlIntAttr(data, "id", record.id);
        GetXmlStringAttr(data, "gameFolder", record.gameFolder);
        GetXmlStringAttr(data, "companyName", record.companyName);
        GetXmlStringAttr(data, "certificate", record.certificate);
        GetXmlIntAttr(data, "gameID", record.gameID);
        GetXmlIntAttr(data, "count", record.count);
        // A record whose id is already known replaces the old one. Ids the file does not mention
        // stay, so reading the file again merges rather than starts afresh.
        AddCertificate(record);
    }
    return true;
}

const CertificateData& HSDB::GetCertificate(int id) const {
    // The default is static so that a reference to it stays valid after an unknown id. A reference
    // to a stored record lasts until a record with the same id is added.
    static const CertificateData kDefault;
    std::lock_guard<std::recursive_mutex> guard(lock);
    auto it = certificates.find(id);
    return it == certificates.end() ? kDefault : *it->second;
}

void HSDB::AddCertificate(const CertificateData& record) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    certificates[record.id] = std::make_shared<CertificateData>(record);
}

// --- The dialog ---------------------------------------------------------------------------------

void HSDB::SelectTableView() {
    if (HighScoreDialogView* view = findDialog ? findDialog() : nullptr) {
        view->SetButtonSelected("button_global", false);
        view->SetButtonSelected("button_local", false);
        view->SetButtonSelected("button_local", true);
    }
    // The global button also ends up here, so both show the local table.
    viewTable = 0;
    SelectAllTime();
    // The period buttons are hidden after SelectAllTime has marked one of them; the period
    // therefore stays at all time unless a command changes it.
    if (HighScoreDialogView* view = findDialog ? findDialog() : nullptr)
        for (const char* button : kPeriodButtons)
            view->SetButtonVisible(button, false);
    viewPage = 0;
    ShowPage();
}

void HSDB::SelectPeriod(const char* selected, int period) {
    if (HighScoreDialogView* view = findDialog ? findDialog() : nullptr) {
        // All three are cleared first because the buttons do not exclude one another by themselves
        // here.
        for (const char* button : kPeriodButtons)
            view->SetButtonSelected(button, false);
        view->SetButtonSelected(selected, true);
    }
    viewPeriod = period;
    // A page number from the previous period may not exist in the newly filtered list, so paging
    // starts again.
    viewPage = 0;
    ShowPage();
}

void HSDB::ResetView() {
    viewTable = 0;
    // 3 is outside the periods 0 to 2, so FilterByDate passes the whole list.
    viewPeriod = 3;
    viewPage = 0;
    if (HighScoreDialogView* view = findDialog ? findDialog() : nullptr) {
        view->SetButtonSelected("button_local", true);
        view->SetButtonSelected("button_all", true);
        for (const char* button : {"button_global", "button_local", "button_next", "button_prev"})
            view->SetButtonVisible(button, false);
        for (const char* button : kPeriodButtons)
            view->SetButtonVisible(button, false);
    }
    ShowPage();
}

void HSDB::NextPage() {
    // No upper limit is checked here; ShowPage goes back to page 0 when the page would start past
    // the end of the list.
    ++viewPage;
    ShowPage();
}

void HSDB::PrevPage() {
    if (viewPage <= 0)
        return;
    --viewPage;
    ShowPage();
}

void HSDB::ShowPage() {
    HighScoreList scores;
    GetScores(scores, viewTable, 0, viewPeriod);
    // With 25 scores, page 3 would start at 30, which is past the end, so the first page is shown
    // instead.
    const size_t first = static_cast<size_t>(viewPage) * kRowsPerPage;
    if (scores.size() < first)
        viewPage = 0;
    const int start = viewPage * kRowsPerPage;
    HighScoreList page;
    GetRange(page, scores, start, start + kRowsPerPage);

    // The page number has been settled by now, so paging keeps its state even while no dialog is
    // found.
    HighScoreDialogView* view = findDialog ? findDialog() : nullptr;
    if (!view)
        return;
    view->SetButtonVisible("button_next", false);
    view->SetButtonVisible("button_prev", false);
    if (viewPage > 0)
        view->SetButtonVisible("button_prev", true);
    // With 25 scores, page 1 ends at 10 + 10 = 20 and more follow; page 2 ends at 20 + 5 = 25 and
    // the button stays hidden.
    if (scores.size() > static_cast<size_t>(start) + page.size())
        view->SetButtonVisible("button_next", true);
    // An empty table says so, rather than showing a blank box.
    const std::wstring emptyTable[] = {Texts().GetText(L"ID_TEXT__HIGH_SCORES_EMPTY"),
                                       Texts().GetText(L"ID_TEXT__HIGH_SCORES_EMPTY_HINT")};
    // All ten rows are written even when the page is shorter, so that no text of the previous page
    // is left standing.
    for (int row = 0; row < kRowsPerPage; ++row) {
        size_t index = static_cast<size_t>(row);
        if (scores.empty())
            view->SetRowText(row, index < std::size(emptyTable) ? emptyTable[index] : std::wstring());
        else
            view->SetRowText(row, index < page.size() ? RowText(*page[index], *view, row) : std::wstring());
    }
}

std::wstring HSDB::RowText(const HighScoreData& entry, const HighScoreDialogView& view, int row) {
    int labelWidth = 0;
    if (!view.GetRowWidth(row, labelWidth))
        return {};
    std::wstring left = std::to_wstring(static_cast<unsigned>(entry.pos) + 1u) + L". " + entry.playerName;
    std::wstring right = std::to_wstring(entry.scores);
    // For a label 300 wide, texts of 120 and 50 and a dot of 4, the space is 130 and 32 dots fit.
    // Texts wider than the label get no dots, and the check on the dot's width prevents a division
    // by zero.
    int space = labelWidth - view.TextWidth(row, left) - view.TextWidth(row, right);
    int dotWidth = view.TextWidth(row, L".");
    int dots = space > 0 && dotWidth > 0 ? space / dotWidth : 0;
    return left + std::wstring(static_cast<size_t>(dots), L'.') + right;
}

// --- Commands -------------------------------------------------------------------------------------

bool HSDB::HandleViewCommand(const ParsedCommand& command) {
    // False means the name is no view command, and HandleCommand goes on to its own names.
    const std::wstring& name = command.Name();
    if (name == L"set_high_scores_global")
        SelectGlobalView();
    else if (name == L"set_high_scores_local")
        SelectTableView();
    else if (name == L"set_high_scores_daily")
        SelectDaily();
    else if (name == L"set_high_scores_mountly")
        SelectMonthly();
    else if (name == L"set_high_scores_all")
        SelectAllTime();
    else if (name == L"show_next_hs_page")
        NextPage();
    else if (name == L"show_prev_hs_page")
        PrevPage();
    else
        return false;
    return true;
}

void HSDB::HandleCommand(const std::wstring& name, const std::wstring& argumentText) {
    ParsedCommand command(name, argumentText);
    if (HandleViewCommand(command))
        return;
    if (name == L"add_highscore") {
        if (command.ArgCount() < 3)
            return;
        // The third argument must be exactly "local" or "global"; anything else gives -1 and the
        // command is dropped.
        int table = command.Arg(2) == L"local" ? 0 : command.Arg(2) == L"global" ? 1 : -1;
        if (table < 0)
            return;
        // The local table goes through AddLocalCareerScore because it also renumbers the positions
        // that RowText prints; AddHighScore alone leaves the new entry at pos 0.
        if (table == 0)
            AddLocalCareerScore(command.Arg(0), StringToInt(command.Arg(1)));
        else
            AddHighScore(command.Arg(0), StringToInt(command.Arg(1)), 0, table);
    } else if (name == L"init_certificates") {
        LoadCertificates("Data/HSC/HSCertificate.xml");
    } else if (name == L"report_score") {
        if (command.ArgCount() >= 2)
            ReportScore(command.Arg(0), StringToInt(command.Arg(1)), 0, 0);
    } else if (name == L"clear_highscores") {
        ClearLocalScores();
    } else if (name == L"load_highscores") {
        LoadHighScores();
    } else if (name == L"show_high_score_dialog") {
        // The show command goes out before ResetView, which looks the dialog up and fills its
        // rows.
        if (registry)
            registry->ExecuteCommand(L"show_dlg(HighScoreDialog)");
        ResetView();
    }
}

} // namespace Kit
