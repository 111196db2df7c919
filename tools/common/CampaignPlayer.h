#pragma once

#include "common/DemoHarness.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kit {
class AppBase;
class Widget;
} // namespace Kit

namespace Game {

// A location of the level definitions: its option on the command line, its id, its
// name (the screen of its days) and the screen of its shop between days.
struct CampaignLocation {
    const char* option;
    int id;
    const wchar_t* name;
    const wchar_t* shop;
};

// The town's three locations in the order they open.
extern const CampaignLocation kCampaignLocations[3];
// The name of the player the campaign's game makes (one with a letter beyond ASCII).
extern const wchar_t* const kCampaignPlayerName;

// The game with a player who has seen the town and has the location revealed, on
// the first day to play (a new one on day 1, else one who has won the days before
// it, in the bakery with its first pieces recorded on each; a day past the
// location's last counts on from its first again) with `money` more in the
// location's cash; the location's progress map is asked for once the main
// menu is up, as the town map would.
std::unique_ptr<Kit::AppBase> MakeCampaignGame(const CampaignLocation& location, int firstDay,
                                               float money = 0);
// The game started again on the players of its save file (the run's data folder),
// as a player starts it: on the main menu.
std::unique_ptr<Kit::AppBase> MakeGameFromItsSave();
// Where a run is: the update, the screen, the location's money, the days earned
// and the dialogs shown.
std::string DescribeCampaign(Kit::AppBase& app, const CampaignLocation& location);

// Whether the dialog is shown; whether any is.
bool DialogShown(const wchar_t* dialog);
bool AnyDialogShown();
// The middle of the first button of one of the names on a shown dialog; false
// when none is shown.
bool ShownDialogButton(std::initializer_list<const wchar_t*> names, int& x, int& y);
// The middle of the close button of a card shown by a map or a shop (a trophy
// earned, a shop unlocked); false when none is shown.
bool CardClose(int& x, int& y);

// The screens between days: where they are clicked (the progress map's and the
// shops' Play, the day intro's Start and the accounts' Continue, the book shop's
// Buy and its question's Yes).
constexpr int MapPlayX = 904, MapPlayY = 738;
constexpr int ShopPlayX = 904, ShopPlayY = 728;
constexpr int IntroStartX = 512, IntroStartY = 514;
constexpr int ContinueX = 512, ContinueY = 548;
constexpr int BookBuyX = 660, BookBuyY = 728;
constexpr int QuestionYesX = 432, QuestionYesY = 432;

// Plays a location's days in order the way a player meets them, one step at a time,
// each waiting for the one before to take effect (a screen's arrival, a dialog
// opening or closing): the progress map's Play, the shop between two days (a
// purchase when one is offered, then its Play), the day's intro and the day played
// to a win by the location's player, its accounts' Continue back to the map, and so
// on; a movie is skipped with Escape and the cards the maps show are closed. A day
// is over once its screen has gone, and a won day's accounts found up with no day
// of its own (another hand's) are answered with their Continue. On the town map it
// waits a while and ends the run.
class CampaignPlayer {
public:
    // With a day limit above 0 the run ends as the accounts of that many days go;
    // the first day played is `firstDay`. With `replay`, the last day won is then
    // picked on the map and played again (won or not), and the run ends as its
    // accounts go.
    CampaignPlayer(const CampaignLocation& location, int dayLimit, int firstDay = 1, bool replay = false);
    ~CampaignPlayer();

    // The records of this update (a DemoHarness::Player); false when the run is over.
    bool AddRecords(Kit::AppBase& app, std::vector<DemoHarness::ScriptStep>& records);

    // Every day of the location won, in order (up to the limit), and the replay
    // played when one was asked for.
    bool AllWon() const;
    bool LimitReached() const;
    bool Replayed() const { return replayed; }
    int Days() const { return days; }
    const std::vector<int>& Won() const { return won; }
    // The movies played, "group/movie" lower-cased, in order.
    const std::vector<std::wstring>& Movies() const { return movies; }

    // The pause before each click of the screens between days, so that every screen
    // has come in and its dialogs have opened.
    static constexpr int Pause = 120;

    // The day's player of the location, whichever it is.
    struct DayPlayer;

private:
    void NoteMovie(Kit::AppBase& app);
    void ClickAt(std::vector<DemoHarness::ScriptStep>& records, int now, int x, int y, const char* what);
    void VisitShop(Kit::AppBase& app, std::vector<DemoHarness::ScriptStep>& records, int now);
    void ClickMiddle(std::vector<DemoHarness::ScriptStep>& records, int now, const Kit::Widget& widget,
                     const char* what);
    void StartDay(int from);
    bool EndDay(Kit::AppBase& app);
    bool PickReplay(Kit::AppBase& app, std::vector<DemoHarness::ScriptStep>& records, int now);
    // Every day asked for is won (and the replay, if asked for, played).
    bool Finished() const { return LimitReached() && (!replay || replayed); }

    const CampaignLocation& location;
    int dayLimit;
    int firstDay;
    bool replay;
    bool replaying = false;
    bool replayed = false;
    bool replayWon = false;
    std::unique_ptr<DayPlayer> day;
    int dayFrom = 0; // the update the day's player began at
    std::wstring lastScreen;
    int arrivedAt = 0;
    int nextStep = 0;
    std::set<int> repairAsked;
    bool bookBuyAsked = false;
    int currentDay = 0;
    int days = 0;
    std::vector<int> won;
    std::vector<std::wstring> movies;
};

} // namespace Game
