#include "common/RandomPlayer.h"

#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Screens/BookShop/BookShopScreens.h"
#include "Game/Screens/Play/PlayServices.h"
#include "Game/Screens/Play/PlayingScreen.h"
#include "Game/Screens/Screen.h"
#include "Game/Shell/GameApp.h"
#include "Game/Shell/ScreenManager.h"
#include "Platform/WindowMessages.h"
#include "common/DayChecks.h"
#include "common/GameTool.h"
#include "common/TownChecks.h"
#include "common/TownMapPoints.h"
#include "libCore/controls/GUIButton.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/GUIDialog.h"
#include "libCore/scene/Layer.h"

#include <rapidcheck/state/gen/Commands.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <ostream>
#include <sstream>

namespace Game {

using DemoHarness::ScriptStep;
using namespace Platform;

namespace {

constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;
// The updates a click takes (the button goes up three updates after the move),
// and a little more for what it starts.
constexpr int ClickUpdates = 6;
// After the last move, the updates the checks still watch.
constexpr int Tail = 600;
// A run that has not reached the location's map by then has failed to start.
constexpr int StartLimit = 20000;

// Where the main menu is clicked on the way back to the location (its Play and
// then its Continue, one place) and the trophy room's Town map; the town map's
// places are those of TownMapPoints.h.
constexpr int MenuPlayX = 512, MenuPlayY = 276;
constexpr int TrophiesTownX = 512, TrophiesTownY = 720;

struct Area {
    int x, y, width, height;
    bool bookItem = false; // an item of a book shop's page
};

bool OnScreen(const Area& area) {
    return area.width > 0 && area.height > 0 && area.x < ScreenWidth && area.y < ScreenHeight &&
           area.x + area.width > 0 && area.y + area.height > 0;
}

// What the mouse can take on the screen as it is, in a fixed order: the scene's
// objects, the trays of the day's pieces and the buttons; while a dialog is up
// only the buttons (the dialog's, and what stays clickable above it).
std::vector<Area> Things(Kit::AppBase& app) {
    std::vector<Area> things;
    const bool dialogUp = AnyDialogShown();
    if (Kit::Screen* screen = ActiveScreen(app); screen && !dialogUp) {
        std::deque<Kit::ImageObjectRef> objects;
        screen->sceneObjects.CollectObjects(objects);
        for (const Kit::ImageObjectRef& object : objects)
            if (object && object->IsVisible())
                things.push_back({object->GetX(), object->GetY(), object->GetWidth(), object->GetHeight()});
        if (Kit::CurrentPlayingScreen())
            for (const Kit::EquipmentRef& piece : Kit::EquipmentManager::Instance().GetEquipment())
                if (piece)
                    for (const auto& [index, tray] : piece->GetFoodTrays())
                        if (tray) {
                            const Kit::Rect& area = tray->GetRect();
                            things.push_back(
                                {piece->GetX() + area.x, piece->GetY() + area.y, area.width, area.height});
                        }
        // A book shop's items on the page it shows (a tap selects one; the Buy
        // button then trades it).
        if (auto* shop = dynamic_cast<Kit::RecipeShopScreenBase*>(screen))
            if (const Kit::RecipePage* page = shop->Book().GetCurrentPage())
                for (const Kit::RecipeContainerRef& item : page->GetItems())
                    if (item) {
                        const Kit::Rect& bounds = item->GetBounds();
                        things.push_back({item->GetLeftPos().x + bounds.x, item->GetLeftPos().y + bounds.y,
                                          bounds.width, bounds.height, true});
                    }
    }
    for (const Kit::Widget* widget : app.widgetManager->children)
        if (dynamic_cast<const Kit::GUIButton*>(widget) && widget->visible && !widget->disabled) {
            const Kit::Point at = widget->GetAbsPos();
            things.push_back({at.x, at.y, widget->width, widget->height});
        }
    things.erase(std::remove_if(things.begin(), things.end(), [](const Area& a) { return !OnScreen(a); }),
                 things.end());
    return things;
}

// A point of the thing (its middle moved by dx, dy hundredths of its half size),
// held on the screen; false when the screen shows nothing to take.
bool PointOf(Kit::AppBase& app, int thing, int dx, int dy, int& x, int& y, bool* bookItem = nullptr) {
    const std::vector<Area> things = Things(app);
    if (things.empty())
        return false;
    const Area& area = things[static_cast<size_t>(thing) % things.size()];
    if (bookItem)
        *bookItem = area.bookItem;
    x = std::clamp(area.x + area.width / 2 + area.width * dx / 200, 0, ScreenWidth - 1);
    y = std::clamp(area.y + area.height / 2 + area.height * dy / 200, 0, ScreenHeight - 1);
    return true;
}

// The middle of the way out of a dialog shown on the main menu or the town map
// (a new player's name asked for, the options): its Cancel, Close, No or OK.
bool DialogClose(int& x, int& y) {
    for (const auto& [name, dialog] : Kit::DialogsManager::Instance().GetDialogs()) {
        if (!dialog || !dialog->IsShown() || name == L"PlayDialog" || name == L"ConfirmPlayCompleted")
            continue;
        for (const wchar_t* way : {L"cancel", L"close", L"no", L"ok", L"back"})
            for (const auto& control : dialog->GetControls())
                if (control && control->widget && control->widget->visible &&
                    Kit::LowerCaseCopyW(control->name) == way) {
                    const Kit::Point at = control->widget->GetAbsPos();
                    x = at.x + control->widget->width / 2;
                    y = at.y + control->widget->height / 2;
                    return true;
                }
    }
    return false;
}

void Add(std::vector<ScriptStep>& records, const std::vector<ScriptStep>& more) {
    records.insert(records.end(), more.begin(), more.end());
}

const char* KeyName(int key) {
    switch (key) {
    case VK_ESCAPE:
        return "Platform::VK_ESCAPE";
    case VK_RETURN:
        return "Platform::VK_RETURN";
    case VK_SPACE:
        return "Platform::VK_SPACE";
    case VK_TAB:
        return "Platform::VK_TAB";
    default:
        return nullptr;
    }
}

} // namespace

// Where the run is and what it went through; the moves' player.
class RandomRun {
public:
    RandomRun(const CampaignLocation& location, const Moves& moves) : location(location), moves(moves) {}

    bool AddRecords(Kit::AppBase& app, std::vector<ScriptStep>& records);
    // The campaign's player, the main menu's and the town map's way back to the location.
    void GoOn(Kit::AppBase& app, std::vector<ScriptStep>& records);

    bool Started() const { return started; }
    // The move under way (its number from 1 and how it reads), if any.
    std::string MoveUnderWay() const {
        if (!active)
            return "before the first move";
        std::ostringstream text;
        text << "during move " << next << " of " << moves.size() << ", ";
        active->show(text);
        return text.str();
    }

    const CampaignLocation& location;
    RandomFigures figures;

private:
    void NoteScreen(Kit::AppBase& app);
    // In a book shop, before the campaign's player goes on: a trade tried in
    // its equipment section; false once it is done.
    bool BookErrand(Kit::AppBase& app, std::vector<ScriptStep>& records);

    const Moves& moves;
    size_t next = 0;
    const Move* active = nullptr;
    int moveEnds = -1;
    bool started = false;
    std::unique_ptr<CampaignPlayer> campaign;
    std::wstring lastScreen;
    int arrivedAt = 0;
    int nextClick = 0;
    bool outroSeen = false;
    int bookVisits = 0;
    int errandStep = 0;
};

void RandomRun::NoteScreen(Kit::AppBase& app) {
    const std::wstring screen = ActiveScreenName(app);
    if (screen == lastScreen)
        return;
    if (screen == location.shop)
        ++figures.shopVisits;
    errandStep = 0;
    lastScreen = screen;
    arrivedAt = app.updateCount;
    if (screen == L"MainMenu" || screen == L"TownScreen")
        campaign.reset(); // the day it played, if any, is over
}

bool RandomRun::AddRecords(Kit::AppBase& app, std::vector<ScriptStep>& records) {
    NoteScreen(app);
    figures.updates = app.updateCount;
    if (const Kit::PlayingScreen* playing = Kit::CurrentPlayingScreen();
        playing && playing->Day().GetPhase() == Kit::PlayingDay::Phase::Outro && !outroSeen) {
        outroSeen = true;
        ++figures.days;
    } else if (!playing || playing->Day().GetPhase() != Kit::PlayingDay::Phase::Outro) {
        outroSeen = false;
    }
    if (!started) {
        // The moves begin on the location's map, once it has come in.
        started = lastScreen == L"ProgressScreen" && app.updateCount >= arrivedAt + CampaignPlayer::Pause;
        return app.updateCount < StartLimit;
    }
    if (app.updateCount < moveEnds) {
        if (active)
            active->Go(app, *this, records);
        return true;
    }
    if (next == moves.size())
        return app.updateCount < moveEnds + Tail;
    active = moves[next++].get();
    ++figures.moves;
    moveEnds = app.updateCount + active->Start(app, *this, records);
    return true;
}

void RandomRun::GoOn(Kit::AppBase& app, std::vector<ScriptStep>& records) {
    const int now = app.updateCount;
    const std::wstring& screen = lastScreen;
    const bool menuOrTown = screen == L"MainMenu" || screen == L"TownScreen" || screen == L"TrophyRoom";
    if (!menuOrTown) {
        if (BookErrand(app, records))
            return;
        if (!campaign)
            campaign = std::make_unique<CampaignPlayer>(location, 0);
        // A campaign player that has ended (a day lost or out of its order) gives
        // way to a new one.
        if (!campaign->AddRecords(app, records))
            campaign.reset();
        return;
    }
    if (!records.empty() || now < arrivedAt + CampaignPlayer::Pause || now < nextClick)
        return;
    int x = MenuPlayX;
    int y = MenuPlayY;
    if (CardClose(x, y)) {
    } else if (DialogClose(x, y)) {
    } else if (screen == L"TrophyRoom") {
        x = TrophiesTownX, y = TrophiesTownY;
    } else if (screen == L"TownScreen" && DialogShown(L"ConfirmPlayCompleted")) {
        x = kTownYes.x, y = kTownYes.y;
    } else if (screen == L"TownScreen" && DialogShown(L"PlayDialog")) {
        x = kTownPlay.x, y = kTownPlay.y;
    } else if (screen == L"TownScreen") {
        x = kTownBuildings[location.id].x, y = kTownBuildings[location.id].y;
    }
    Add(records, DemoHarness::Click(now, x, y));
    nextClick = now + CampaignPlayer::Pause;
}

namespace {

// The middle of a widget, as a click of the records.
void ClickMiddle(std::vector<ScriptStep>& records, int now, const Kit::Widget& widget) {
    const Kit::Point at = widget.GetAbsPos();
    Add(records, DemoHarness::Click(now, at.x + widget.width / 2, at.y + widget.height / 2));
}

} // namespace

// The errand of the n-th book shop visit: to the equipment section (its mode
// button), a tap on the n-th item of the page it opens on, its Buy (or Sell,
// Upgrade), and in the dialog that opens the n-th of its buttons (buy, sell or
// cancel). Each step waits for the one before to take effect.
bool RandomRun::BookErrand(Kit::AppBase& app, std::vector<ScriptStep>& records) {
    auto* shop = dynamic_cast<Kit::RecipeShopScreenBase*>(ActiveScreen(app));
    if (!shop || errandStep >= 4)
        return false;
    const int now = app.updateCount;
    if (!records.empty() || now < arrivedAt + CampaignPlayer::Pause || now < nextClick)
        return true;
    nextClick = now + CampaignPlayer::Pause;
    Kit::Layer* main = shop->GetLayer(L"MainLayer");
    Kit::BookShop& book = shop->Book();
    if (std::getenv("KIT_RANDOM_VERBOSE"))
        std::fprintf(stderr, "update %d: the book shop's errand, step %d, on page %d (%ls)\n", now,
                     errandStep, book.CurrentPage(), book.CurrentItem().c_str());
    switch (errandStep++) {
    case 0:
        ++bookVisits;
        if (Kit::GUIButton* mode = main ? main->GetButton(L"ModeButton") : nullptr;
            mode && !book.IsEquipmentPage(book.CurrentPage()) && !mode->disabled && mode->visible)
            ClickMiddle(records, now, *mode);
        return true;
    case 1:
        if (const Kit::RecipePage* page = book.GetCurrentPage(); page && page->GetItemCount() > 0) {
            const Kit::RecipeContainerRef& item = page->GetItems()[bookVisits % page->GetItemCount()];
            const Kit::Rect& bounds = item->GetBounds();
            Add(records, DemoHarness::Click(now, item->GetLeftPos().x + bounds.x + bounds.width / 2,
                                            item->GetLeftPos().y + bounds.y + bounds.height / 2));
        }
        return true;
    case 2:
        if (Kit::GUIButton* buy = main ? main->GetButton(L"BuyItem") : nullptr;
            buy && !buy->disabled && buy->visible)
            ClickMiddle(records, now, *buy);
        else
            errandStep = 4;
        return true;
    default:
        for (const auto& [name, dialog] : Kit::DialogsManager::Instance().GetDialogs()) {
            if (!dialog || !dialog->IsShown())
                continue;
            std::vector<const Kit::Widget*> buttons;
            for (const auto& control : dialog->GetControls())
                if (control && dynamic_cast<const Kit::GUIButton*>(control->widget.get()) &&
                    control->widget->visible && !control->widget->disabled)
                    buttons.push_back(control->widget.get());
            if (!buttons.empty()) {
                ClickMiddle(records, now, *buttons[static_cast<size_t>(bookVisits / 2) % buttons.size()]);
                return true;
            }
        }
        return true;
    }
}

namespace {

class TapMove : public Move {
public:
    TapMove(int thing, int dx, int dy, bool right) : thing(thing), dx(dx), dy(dy), right(right) {}
    int Start(Kit::AppBase& app, RandomRun&, std::vector<ScriptStep>& records) const override {
        int x = 0;
        int y = 0;
        bool bookItem = false;
        if (!PointOf(app, thing, dx, dy, x, y, &bookItem))
            return 1;
        const int now = app.updateCount;
        if (bookItem && !right && dx < 0) {
            // Half the taps on a book's item are double clicks: one on an item
            // to buy asks for it.
            Add(records, DemoHarness::Click(now, x, y));
            Add(records, {{now + 4, WM_LBUTTONDBLCLK, 0, x, y}, {now + 5, WM_LBUTTONUP, 0, x, y}});
            return ClickUpdates + 2;
        }
        if (right)
            Add(records, {{now, WM_MOUSEMOVE, 0, x, y},
                          {now + 1, WM_RBUTTONDOWN, 0, x, y},
                          {now + 3, WM_RBUTTONUP, 0, x, y}});
        else
            Add(records, DemoHarness::Click(now, x, y));
        return ClickUpdates;
    }
    void show(std::ostream& os) const override {
        if (right)
            os << "RightTap(" << thing << ")";
        else
            os << "Tap(" << thing << ", " << dx << ", " << dy << ")";
    }

private:
    int thing, dx, dy;
    bool right;
};

class TapAtMove : public Move {
public:
    TapAtMove(int x, int y) : x(x), y(y) {}
    int Start(Kit::AppBase& app, RandomRun&, std::vector<ScriptStep>& records) const override {
        Add(records, DemoHarness::Click(app.updateCount, x, y));
        return ClickUpdates;
    }
    void show(std::ostream& os) const override { os << "TapAt(" << x << ", " << y << ")"; }

private:
    int x, y;
};

// Pressed on one thing, carried over a few updates and let go on another.
class DragMove : public Move {
public:
    static constexpr int Steps = 8;
    DragMove(int from, int to) : from(from), to(to) {}
    int Start(Kit::AppBase& app, RandomRun&, std::vector<ScriptStep>& records) const override {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (!PointOf(app, from, 0, 0, x0, y0) || !PointOf(app, to, 0, 0, x1, y1))
            return 1;
        const int now = app.updateCount;
        Add(records, {{now, WM_MOUSEMOVE, 0, x0, y0}, {now + 1, WM_LBUTTONDOWN, 0, x0, y0}});
        for (int i = 1; i <= Steps; ++i)
            records.push_back(
                {now + 1 + i, WM_MOUSEMOVE, 1, x0 + (x1 - x0) * i / Steps, y0 + (y1 - y0) * i / Steps});
        records.push_back({now + Steps + 3, WM_LBUTTONUP, 0, x1, y1});
        return Steps + ClickUpdates;
    }
    void show(std::ostream& os) const override { os << "Drag(" << from << ", " << to << ")"; }

private:
    int from, to;
};

class PressMove : public Move {
public:
    explicit PressMove(int key) : key(key) {}
    int Start(Kit::AppBase& app, RandomRun&, std::vector<ScriptStep>& records) const override {
        Add(records, DemoHarness::Key(app.updateCount, static_cast<uint32_t>(key)));
        return ClickUpdates;
    }
    void show(std::ostream& os) const override {
        if (const char* name = KeyName(key))
            os << "Press(" << name << ")";
        else
            os << "Press(" << key << ")";
    }

private:
    int key;
};

class WaitMove : public Move {
public:
    explicit WaitMove(int updates) : updates(updates) {}
    int Start(Kit::AppBase&, RandomRun&, std::vector<ScriptStep>&) const override { return updates; }
    void show(std::ostream& os) const override { os << "Wait(" << updates << ")"; }

private:
    int updates;
};

class PlayMove : public Move {
public:
    explicit PlayMove(int updates) : updates(updates) {}
    int Start(Kit::AppBase& app, RandomRun& run, std::vector<ScriptStep>& records) const override {
        run.GoOn(app, records);
        return updates;
    }
    void Go(Kit::AppBase& app, RandomRun& run, std::vector<ScriptStep>& records) const override {
        run.GoOn(app, records);
    }
    void show(std::ostream& os) const override { os << "Play(" << updates << ")"; }

private:
    int updates;
};

using MoveCommand = rc::state::Command<RandomModel, RandomRun>;
using CommandRef = std::shared_ptr<const MoveCommand>;

template <class T, class... Args> CommandRef Make(Args... args) {
    return std::make_shared<const T>(args...);
}

// An offset from a thing's middle: shrinks to the middle.
rc::Gen<int> Offset() {
    return rc::gen::map(rc::gen::pair(rc::gen::inRange(0, 101), rc::gen::arbitrary<bool>()),
                        [](const std::pair<int, bool>& v) { return v.second ? -v.first : v.first; });
}

rc::Gen<int> ThingNumber() {
    return rc::gen::inRange(0, 64);
}

rc::Gen<CommandRef> GenMove() {
    using namespace rc;
    return gen::weightedOneOf<CommandRef>({
        {30, gen::map(gen::tuple(ThingNumber(), Offset(), Offset()),
                      [](const std::tuple<int, int, int>& t) {
                          return Make<TapMove>(std::get<0>(t), std::get<1>(t), std::get<2>(t), false);
                      })},
        {3, gen::map(ThingNumber(), [](int thing) { return Make<TapMove>(thing, 0, 0, true); })},
        {8, gen::map(gen::pair(gen::inRange(0, ScreenWidth), gen::inRange(0, ScreenHeight)),
                     [](const std::pair<int, int>& p) { return Make<TapAtMove>(p.first, p.second); })},
        {8, gen::map(gen::pair(ThingNumber(), ThingNumber()),
                     [](const std::pair<int, int>& p) { return Make<DragMove>(p.first, p.second); })},
        {6, gen::map(gen::weightedElement<int>({{6, VK_ESCAPE}, {1, VK_RETURN}, {1, VK_SPACE}, {1, VK_TAB}}),
                     [](int key) { return Make<PressMove>(key); })},
        {10, gen::map(gen::inRange(1, 400), [](int updates) { return Make<WaitMove>(updates); })},
        {30, gen::map(gen::inRange(200, 5000), [](int updates) { return Make<PlayMove>(updates); })},
    });
}

// Every check of a random run: the day's, then the town's.
class RandomRunChecks : public DemoHarness::RunCheck {
public:
    explicit RandomRunChecks(const CampaignLocation& location)
        : day(MakeDayChecks()), town(MakeTownChecks(location)) {}
    std::string AfterUpdate(Kit::AppBase& app) override {
        std::string fault = day->AfterUpdate(app);
        return fault.empty() ? town->AfterUpdate(app) : fault;
    }

private:
    std::unique_ptr<DemoHarness::RunCheck> day;
    std::unique_ptr<DemoHarness::RunCheck> town;
};

std::string Listed(const Moves& moves) {
    std::ostringstream text;
    text << "{";
    for (size_t i = 0; i < moves.size(); ++i) {
        text << (i % 6 == 0 ? "\n    " : " ");
        moves[i]->show(text);
        text << (i + 1 < moves.size() ? "," : "");
    }
    text << "}";
    return text.str();
}

} // namespace

MoveRef Tap(int thing, int dx, int dy) {
    return std::make_shared<const TapMove>(thing, dx, dy, false);
}
MoveRef RightTap(int thing) {
    return std::make_shared<const TapMove>(thing, 0, 0, true);
}
MoveRef TapAt(int x, int y) {
    return std::make_shared<const TapAtMove>(x, y);
}
MoveRef Drag(int from, int to) {
    return std::make_shared<const DragMove>(from, to);
}
MoveRef Press(int key) {
    return std::make_shared<const PressMove>(key);
}
MoveRef Wait(int updates) {
    return std::make_shared<const WaitMove>(updates);
}
MoveRef Play(int updates) {
    return std::make_shared<const PlayMove>(updates);
}

rc::Gen<Moves> GenMoves(int count) {
    // RapidCheck's command sequences: a run shrinks by leaving moves out and by
    // making each one smaller (a thing nearer the first, a point nearer the middle).
    const auto sequence =
        rc::state::gen::commands(RandomModel{}, [](const RandomModel&) { return GenMove(); });
    return rc::gen::map(rc::gen::resize(count, sequence),
                        [](const rc::state::Commands<MoveCommand>& commands) {
                            Moves moves;
                            for (const CommandRef& command : commands)
                                moves.push_back(std::static_pointer_cast<const Move>(command));
                            return moves;
                        });
}

void RandomFigures::Add(const RandomFigures& other) {
    runs += other.runs;
    moves += other.moves;
    updates += other.updates;
    days += other.days;
    shopVisits += other.shopVisits;
}

namespace {

// One run on a fresh game in this process: the first fault, empty when none.
std::string PlayHere(const CampaignLocation& location, const Moves& moves, RandomFigures& figures) {
    DemoHarness::Program program{[&location] { return MakeCampaignGame(location, 1); }, nullptr,
                                 [&location](Kit::AppBase& app) { return DescribeCampaign(app, location); },
                                 [&location]() -> std::unique_ptr<DemoHarness::RunCheck> {
                                     return std::make_unique<RandomRunChecks>(location);
                                 }};
    RandomRun run(location, moves);
    std::string where;
    const bool held = DemoHarness::RunPlayer(
        program,
        [&run](Kit::AppBase& app, std::vector<ScriptStep>& records) { return run.AddRecords(app, records); },
        1 << 30, "", [&](Kit::AppBase& app) { where = DescribeCampaign(app, location); },
        DemoHarness::Painting::NowAndThen);
    figures = run.figures;
    figures.runs = 1;
    if (!run.Started())
        return "the location's map never came: " + where;
    return held ? std::string() : "a check failed (its line above) " + run.MoveUnderWay() + ", at " + where;
}

} // namespace

std::string PlayMoves(const CampaignLocation& location, const Moves& moves, RandomFigures* figures) {
    // Each run is a child process of its own: a fault the sanitizers find ends
    // the child, not the search, so that RapidCheck shrinks it as any other; and
    // every run starts from the game's first state.
    int channel[2];
    if (pipe(channel) != 0)
        return "no pipe for the run";
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0)
        return "no child process for the run";
    if (child == 0) {
        close(channel[0]);
        RandomFigures played;
        const std::string fault = PlayHere(location, moves, played);
        const std::string message =
            std::string(reinterpret_cast<const char*>(&played), sizeof played) + fault;
        for (size_t sent = 0; sent < message.size();) {
            const ssize_t n = write(channel[1], message.data() + sent, message.size() - sent);
            if (n <= 0)
                break;
            sent += static_cast<size_t>(n);
        }
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(0);
    }
    close(channel[1]);
    std::string message;
    char buffer[4096];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<size_t>(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (message.size() < sizeof(RandomFigures)) {
        if (WIFSIGNALED(status))
            return "the game ended by signal " + std::to_string(WTERMSIG(status)) + " (its report above)";
        return "the game ended with exit code " + std::to_string(WEXITSTATUS(status)) + " (its report above)";
    }
    RandomFigures played;
    std::memcpy(&played, message.data(), sizeof played);
    if (figures)
        figures->Add(played);
    return message.substr(sizeof played);
}

bool CheckRandomRuns(const CampaignLocation& location, uint64_t seed, int runs, int moves,
                     RandomFigures* figures, std::string* failure, bool shrink) {
    rc::detail::TestParams params;
    params.seed = seed;
    params.maxSuccess = runs;
    params.maxSize = moves;
    params.disableShrinking = !shrink;
    rc::detail::TestMetadata metadata;
    metadata.id = std::string("random player, ") + location.option;
    metadata.description = metadata.id;
    const auto result = rc::detail::checkTestable(
        [&] {
            const Moves played = *GenMoves(moves);
            const std::string fault = PlayMoves(location, played, figures);
            if (!fault.empty() && std::getenv("KIT_RANDOM_VERBOSE"))
                std::fprintf(stderr, "%zu moves: %s\n", played.size(), fault.c_str());
            if (!fault.empty())
                RC_FAIL(fault + "\nmoves: " + Listed(played));
        },
        metadata, params);
    std::ostringstream message;
    rc::detail::printResultMessage(result, message);
    if (failure)
        *failure = message.str();
    return result.template is<rc::detail::SuccessResult>();
}

} // namespace Game
