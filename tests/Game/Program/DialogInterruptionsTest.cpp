// Every dialog a player meets, in the game's own program on the sample data,
// opened as a player opens it and interrupted on its way in (early, while a veil
// rises, and late, while its picture grows), while it is up, and on its way out:
// by Escape, a click on another of its buttons, a click on what opens it, a
// second opening, the window's close button and a lost focus. Each row must end
// with the dialog up and answering or gone, and the game going on: every dialog
// left up closes with its own way out (Resume, Stay, Cancel, Close...), and then
// no dialog, veil or dialog picture is left, and the screen plays on.
//
// A column of its own clicks the screen's controls under a dialog on its way in
// or out (a menu's layer switch, a map's buttons, a shop's pages, a day's Menu):
// whatever the click did, the dialog must open again from where it opens, and
// answer.

#include "Framework/Util/StringUtil.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Progress/PlayerManager.h"
#include "Game/Screens/Day/PlayingDay.h"
#include "Game/Screens/Play/PlayingScreen.h"
#include "Game/Screens/Screen.h"
#include "Game/Screens/Shop/BakeryShopScreen.h"
#include "Game/Shell/ScreenManager.h"
#include "Platform/WindowMessages.h"
#include "SampleGame.h"
#include "SampleGameInput.h"
#include "libCore/CommandListener.h"
#include "libCore/GameSession.h"
#include "libCore/XmlHelpers.h"
#include "libCore/controls/Control.h"
#include "libCore/scene/DialogEffects.h"
#include "libCore/scene/DialogsManager.h"
#include "libCore/scene/Faders.h"
#include "libCore/scene/GUIDialog.h"
#include "libCore/scene/Layer.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Named apart: the tests of this folder are compiled as one unit.
namespace DialogInterruptionsTest {
namespace {

using namespace Kit;
using Kit::SampleGame::ActiveScreen;
using Player = Kit::SampleGame::WindowInput;

constexpr int kBakery = 0;
constexpr int kPizzaShop = 1;
constexpr int kBoutique = 2;
constexpr int kDay = 3;

// The updates a row waits at most for a dialog to answer, and lets pass for
// what an interruption starts (a veil, a picture growing, the focus's veil).
constexpr int kAnswerUpdates = 300;
constexpr int kSettleUpdates = 150;
// A day's accounts come once its customers have gone.
constexpr int kComingUpdates = 3000;

// A returning player: the bakery's and the pizza shop's first two days won, the
// boutique's first, every game-wide lesson seen (a row opens its lesson itself),
// the game saved in the first slot.
void PreparePlayer() {
    PlayerManager& players = PlayerManager::Instance();
    players.CreatePlayer(L"Ann");
    players.SetTownUpgrades({{L"Bakery", 2}, {L"PizzaShop", 2}, {L"FashionShop", 2}});
    players.SetCurrentLocationId(kBoutique);
    players.SetCurrentSublevelId(1);
    players.SetSublevelResult(kBoutique, 1, 900, 900, true);
    players.SetCurrentSublevelId(2);
    for (int location : {kPizzaShop, kBakery}) {
        players.SetCurrentLocationId(location);
        for (int day = 1; day < kDay; ++day) {
            players.SetCurrentSublevelId(day);
            players.SetSublevelResult(location, day, 900, 900, true);
        }
        players.SetCurrentSublevelId(kDay);
    }
    TiXmlDocument lessons;
    if (LoadXmlDocumentA("Data/Resources/Tutorials.xml", lessons) && lessons.RootElement())
        for (const TiXmlElement* lesson = lessons.RootElement()->FirstChildElement(); lesson;
             lesson = lesson->NextSiblingElement())
            players.MarkTutorialSeen(WidenCString(lesson->Value()));
    // A game in the first save slot: the main menu offers to load it.
    players.SaveToSlot(0);
}

// --- Where the mouse goes ---------------------------------------------------------------

// What a click or a key does: a control's middle (of a dialog, or of the screen's
// layers when `owner` is empty), a point, a command posted as a button would, or
// nothing.
struct Action {
    enum Kind { None, ClickControl, ClickPoint, ClickFound, Command };
    Kind kind = None;
    const wchar_t* owner = L"";
    const wchar_t* name = L"";
    int x = 0, y = 0;
    // For ClickFound: where the thing is on the screen as it is; false when it is not.
    std::function<bool(GameApp&, Point&)> find = nullptr;

    static Action Control(const wchar_t* owner, const wchar_t* name) { return {ClickControl, owner, name}; }
    static Action Button(const wchar_t* name) { return {ClickControl, L"", name}; }
    static Action At(int x, int y) { return {ClickPoint, L"", L"", x, y}; }
    static Action Found(std::function<bool(GameApp&, Point&)> find) {
        return {ClickFound, L"", L"", 0, 0, std::move(find)};
    }
    static Action Run(const wchar_t* text) { return {Command, L"", text}; }
};

// Where a click of the action goes: a control's middle, the point, or the point
// found; false for an action that clicks nothing or a control that is not there.
bool PointOf(Player& player, const Action& action, Point& at) {
    switch (action.kind) {
    case Action::ClickControl: {
        Kit::Control* control = SampleGame::FindControl(player.app, action.owner, action.name);
        if (!control || !control->widget)
            return false;
        const Point corner = control->widget->GetAbsPos();
        at = Point(corner.x + control->widget->width / 2, corner.y + control->widget->height / 2);
        return true;
    }
    case Action::ClickPoint:
        at = Point(action.x, action.y);
        return true;
    case Action::ClickFound:
        return action.find(player.app, at);
    case Action::Command:
    case Action::None:
        return false;
    }
    return false;
}

bool Do(Player& player, const Action& action) {
    switch (action.kind) {
    case Action::ClickControl:
        return player.ClickControl(action.owner, action.name);
    case Action::ClickPoint:
        player.Click(action.x, action.y);
        return true;
    case Action::ClickFound: {
        Point at;
        if (!action.find(player.app, at))
            return false;
        player.Click(at.x, at.y);
        return true;
    }
    case Action::Command:
        CommandListener::Instance().PostCommand(action.name);
        player.Step();
        return true;
    case Action::None:
        return true;
    }
    return true;
}

// --- The state the game is in -----------------------------------------------------------

bool IsShown(const std::wstring& dialog) {
    GUIDialog* found = DialogsManager::Instance().GetDialog(dialog);
    return found && found->IsShown();
}

// The dialogs shown, bottom to top of the active scene's stack (the veil's own
// dialog and the lessons' arrows left out).
std::vector<std::wstring> ShownDialogs(GameApp& app) {
    std::vector<std::wstring> shown;
    Screen* screen = ActiveScreen(app);
    if (!screen)
        return shown;
    for (const auto& entry : screen->GetDialogs())
        if (auto* dialog = dynamic_cast<GUIDialog*>(entry.second))
            if (dialog->IsShown() && dialog->GetName() != L"GameFader" &&
                dialog->GetName().find(L"Arrow") == std::wstring::npos)
                shown.push_back(dialog->GetName());
    return shown;
}

std::string Names(const std::vector<std::wstring>& names) {
    std::string text;
    for (const std::wstring& name : names)
        text += (text.empty() ? "" : ", ") + NarrowString(name);
    return text.empty() ? "none" : text;
}

bool IsOn(GameApp& app, const wchar_t* screen) {
    Screen* active = ActiveScreen(app);
    return active && active->GetName() == screen;
}

// On its way in or out: not shown, its picture growing or shrinking or the veil
// of its fade on the move.
bool IsOnItsWay(GameApp& app, const std::wstring& dialog) {
    Screen* screen = ActiveScreen(app);
    if (IsShown(dialog) || !screen)
        return false;
    for (const auto& entry : screen->GetDialogs())
        if (auto* effect = dynamic_cast<BaseDlgEfx*>(entry.second))
            if (!effect->effectFinished && effect->ownerName == dialog)
                return true;
    return screen->gameFader && screen->gameFader->IsActive();
}

// A dialog's way out: the first of these buttons it shows (a day's intro, met
// where a click led to a day, its Start).
Kit::Control* WayOut(const std::wstring& dialogName) {
    GUIDialog* dialog = DialogsManager::Instance().GetDialog(dialogName);
    if (!dialog)
        return nullptr;
    for (const wchar_t* way :
         {L"resume", L"no", L"cancel", L"close", L"back", L"trophy_close", L"attract_close", L"close_this",
          L"ok", L"mainmenu", L"button_start_normal", L"button_start_relaxed"})
        for (const auto& control : dialog->GetControls())
            if (control->widget && control->widget->visible && !control->widget->disabled &&
                LowerCaseCopyW(control->name) == way)
                return control.get();
    return nullptr;
}

// Whether the widget is the dialog, one of its controls, the picture of its
// coming, or the veil raised for it (or one of the veil's controls).
bool PartOfTheComing(const std::wstring& dialogName, const Widget* widget) {
    for (const wchar_t* name : {dialogName.c_str(), L"GameFader"})
        if (GUIDialog* dialog = DialogsManager::Instance().GetDialog(name))
            if (dialog == widget || dialog->FindControlByWidget(widget) != dialog->GetControls().end())
                return true;
    auto* effect = dynamic_cast<const BaseDlgEfx*>(widget);
    return effect && effect->ownerName == dialogName;
}

// A widget by its name, or by the name of the control it is (of a layer of the
// screen, or of a dialog).
std::string WidgetName(GameApp& app, const Widget* widget) {
    if (auto* named = dynamic_cast<const ExtendedWidget*>(widget); named && !named->GetName().empty())
        return NarrowString(named->GetName());
    if (Screen* screen = ActiveScreen(app))
        for (const auto& entry : screen->GetLayers())
            if (auto found = entry.layer->FindControlByWidget(widget);
                found != entry.layer->GetControls().end())
                return NarrowString((*found)->name);
    for (const auto& [name, dialog] : DialogsManager::Instance().GetDialogs())
        if (auto found = dialog->FindControlByWidget(widget); found != dialog->GetControls().end())
            return NarrowString(name + L"'s " + (*found)->name);
    return "a widget";
}

// What the screen under a dialog on its way in shows: the screen, its menu's
// layer, a screen loading, and the dialogs up or on their way but that one and
// the veil's.
std::string UnderTheComing(GameApp& app, const std::wstring& dialogName) {
    Screen* screen = ActiveScreen(app);
    if (!screen)
        return "no screen";
    std::string state = NarrowString(screen->GetName());
    if (Layer* layer = screen->GetCurrentLayer())
        state += ", layer " + NarrowString(layer->GetName());
    if (app.Screens().IsLoading())
        state += ", loading";
    for (const auto& [name, dialog] : DialogsManager::Instance().GetDialogs())
        if (name != dialogName && name != L"GameFader" && DialogsManager::Instance().IsDialogUp(name))
            state += ", " + NarrowString(name);
    return state;
}

// What is wrong with the screen once every dialog is closed: empty when the game
// goes on.
std::string Leftovers(GameApp& app, const std::wstring& stageScreen, bool dayRuns) {
    if (app.shutdown)
        return "the game ended";
    Screen* screen = ActiveScreen(app);
    if (!screen || screen->GetName() != stageScreen || app.Screens().IsLoading())
        return "the screen is no longer " + NarrowString(stageScreen);
    std::string wrong;
    const auto note = [&wrong](const std::string& what) { wrong += (wrong.empty() ? "" : "; ") + what; };
    if (const std::vector<std::wstring> shown = ShownDialogs(app); !shown.empty())
        note("still shown: " + Names(shown));
    if (screen->gameFader && (screen->gameFader->IsCovering() || screen->gameFader->IsActive()))
        note("the veil stands with no dialog over it");
    for (const auto& entry : screen->GetDialogs())
        if (auto* effect = dynamic_cast<BaseDlgEfx*>(entry.second); effect && !effect->effectFinished)
            note("the picture of " + NarrowString(effect->ownerName) + " is still on its way");
    if (screen->IsPaused())
        note("the screen stays paused");
    if (dayRuns && !screen->levelRunning)
        note("the day no longer runs");
    return wrong;
}

// --- The table ------------------------------------------------------------------------------

// How a dialog comes: at once, through the veil of a fade, with a growing picture,
// or both one after the other.
enum class Arrival { AtOnce, Veil, Picture, VeilAndPicture };
// How it goes by its way out: at once, or hidden with a shrinking picture. (One
// that leaves by a fade-out stays shown, and muting the screen when it is modal,
// until the veil has lifted.)
enum class Leaving { AtOnce, Picture };

struct DialogCase {
    const char* label;
    const wchar_t* dialog;
    // Where it opens from: a click or command first (a layer, the day's menu),
    // then the opening itself.
    Action before;
    Action open;
    Arrival arrival;
    // Another of its buttons that keeps the game on its screen (None: it has none).
    Action other;
    // Its opening as another part of the game asks for it.
    const wchar_t* reopen;
    // The screen its way out leads to (the accounts' Continue); none: it stays.
    const wchar_t* leadsTo = nullptr;
    Leaving leaving = Leaving::AtOnce;
};

// One of the screen's own controls (not a dialog's), clicked under a dialog on its
// way in or out.
struct ScreenControl {
    const char* label;
    Action click;
};

bool SameClick(const Action& a, const Action& b) {
    return a.kind == b.kind && std::wstring(a.owner) == b.owner && std::wstring(a.name) == b.name &&
           a.x == b.x && a.y == b.y && a.kind != Action::ClickFound;
}

enum class Moment { OpeningEarly, OpeningLate, Up, Closing };
enum class Input { Escape, OtherButton, Opener, SecondOpening, CloseButton, FocusLoss };

const char* MomentName(Moment moment) {
    switch (moment) {
    case Moment::OpeningEarly:
        return "on its way in (early)";
    case Moment::OpeningLate:
        return "on its way in (late)";
    case Moment::Up:
        return "up";
    case Moment::Closing:
        return "on its way out";
    }
    return "?";
}

const char* InputName(Input input) {
    switch (input) {
    case Input::Escape:
        return "Escape";
    case Input::OtherButton:
        return "another of its buttons";
    case Input::Opener:
        return "a click on what opens it";
    case Input::SecondOpening:
        return "a second opening";
    case Input::CloseButton:
        return "the window's close button";
    case Input::FocusLoss:
        return "a lost focus";
    }
    return "?";
}

// The updates after the opening click at which an opening moment comes: while a
// veil rises (20 updates), and while a picture grows (after the veil, when there
// is one).
int OpeningDelay(Moment moment, Arrival arrival) {
    if (moment == Moment::OpeningEarly)
        return 3;
    return arrival == Arrival::VeilAndPicture ? 40 : 25;
}

// A screen of the game with its dialogs: how to reach it (again after a row that
// left it broken) and what a row starts from.
struct Stage {
    const char* name;
    const wchar_t* screen;
    bool dayRuns;
    // From anywhere to the screen, at rest; false when it could not be reached.
    std::function<bool(Player&)> enter;
    // Before each row (a menu's first layer shown again); may be null.
    std::function<void(Player&)> reset;
    // The screen can take another row (a day with time left); reached again when
    // not.
    std::function<bool(GameApp&)> fresh = nullptr;
};

class Table {
public:
    explicit Table(Player& player) : player(player), app(player.app) {}

    // Runs every row of the cases on the stage; the faults, one line per row.
    std::vector<std::string> Run(const Stage& stage, const std::vector<DialogCase>& cases) {
        std::vector<std::string> faults;
        if (!Enter(stage)) {
            faults.push_back(std::string(stage.name) + ": the screen could not be reached");
            return faults;
        }
        for (const DialogCase& c : cases)
            for (Moment moment : {Moment::OpeningEarly, Moment::OpeningLate, Moment::Up, Moment::Closing}) {
                if (!HasMoment(c, moment))
                    continue;
                for (Input input : {Input::Escape, Input::OtherButton, Input::Opener, Input::SecondOpening,
                                    Input::CloseButton, Input::FocusLoss}) {
                    if (input == Input::OtherButton && c.other.kind == Action::None)
                        continue;
                    if (input == Input::Opener && c.leadsTo)
                        continue;
                    const std::string row = std::string(stage.name) + ", " + c.label + " " +
                                            MomentName(moment) + ", " + InputName(input);
                    if (!Note(stage, row, RunRow(stage, c, moment, input), faults))
                        return faults;
                }
            }
        return faults;
    }

    // The column of the screen's own controls: each clicked under each dialog on
    // its way in (early and late) and on its way out (but for what opens it, a
    // column of its own).
    std::vector<std::string> RunUnderTheScreen(const Stage& stage, const std::vector<DialogCase>& cases,
                                               const std::vector<ScreenControl>& controls) {
        std::vector<std::string> faults;
        if (!Enter(stage)) {
            faults.push_back(std::string(stage.name) + ": the screen could not be reached");
            return faults;
        }
        for (const DialogCase& c : cases)
            for (Moment moment : {Moment::OpeningEarly, Moment::OpeningLate, Moment::Closing}) {
                if (!HasMoment(c, moment) || (moment == Moment::Closing && c.leaving == Leaving::AtOnce))
                    continue;
                for (const ScreenControl& control : controls) {
                    if (SameClick(control.click, c.open))
                        continue;
                    const std::string row = std::string(stage.name) + ", " + c.label + " " +
                                            MomentName(moment) + ", a click on " + control.label;
                    if (!Note(stage, row, RunControlRow(stage, c, moment, control), faults))
                        return faults;
                }
            }
        return faults;
    }

    int rows = 0;

private:
    bool Enter(const Stage& stage) {
        return stage.enter(player) && Leftovers(app, stage.screen, stage.dayRuns).empty();
    }

    // Counts the row and keeps its fault; after a fault the next row starts from
    // the screen as a player reaches it (false when it cannot be reached).
    bool Note(const Stage& stage, const std::string& row, const std::string& fault,
              std::vector<std::string>& faults) {
        ++rows;
        if (fault.empty())
            return true;
        faults.push_back(row + ": " + fault);
        return Enter(stage);
    }

    static bool HasMoment(const DialogCase& c, Moment moment) {
        if (moment != Moment::Up && moment != Moment::Closing && c.arrival == Arrival::AtOnce)
            return false;
        if (moment == Moment::OpeningLate && c.arrival == Arrival::Veil)
            return false;
        // A dialog that leads to another screen is met again only on a screen
        // loaded anew: its rows are the interruptions of its coming.
        return !c.leadsTo || moment == Moment::OpeningEarly || moment == Moment::Up;
    }

    std::string RunRow(const Stage& stage, const DialogCase& c, Moment moment, Input input) {
        if (std::string fault = ReachMoment(stage, c, moment); !fault.empty())
            return fault;
        Interrupt(c, input);
        player.Step(kSettleUpdates);
        return Answer(stage, c);
    }

    // The control clicked at the moment; under a modal dialog on its way in the
    // click is refused (it lands on nothing of the screen, and nothing of the
    // screen changes); what it left up answered; then, back where the dialog
    // opens, the dialog opened again must come and answer.
    std::string RunControlRow(const Stage& stage, const DialogCase& c, Moment moment,
                              const ScreenControl& control) {
        if (std::string fault = ReachMoment(stage, c, moment); !fault.empty())
            return fault;
        if (moment == Moment::Closing && !IsOnItsWay(app, c.dialog))
            return "it left at once: nothing was on its way out";
        Point at;
        if (!PointOf(player, control.click, at))
            return "the screen's control is not there";
        const GUIDialog* dialog = DialogsManager::Instance().GetDialog(c.dialog);
        const bool refused = moment != Moment::Closing && dialog && dialog->IsModal();
        // A click that was not refused is told, and the row goes on (the dialog
        // must still answer), so that the next row starts from the screen at rest.
        std::string taken;
        const std::string before = UnderTheComing(app, c.dialog);
        int wx = 0, wy = 0;
        if (Widget* reached = app.widgetManager->GetWidgetAt(at.x, at.y, &wx, &wy);
            refused && reached && !PartOfTheComing(c.dialog, reached))
            taken = "the screen under it takes the click (" + WidgetName(app, reached) + ")";
        player.Click(at.x, at.y);
        player.Step(3); // a command the click posted has run
        if (const std::string after = UnderTheComing(app, c.dialog);
            refused && taken.empty() && after != before)
            taken = "the screen under it took the click: " + before + " became " + after;
        const std::string fault = ControlRowGoesOn(stage, c);
        return taken.empty() ? fault : fault.empty() ? taken : taken + "; then " + fault;
    }

    // What a click under the dialog left up answered; then, back where the dialog
    // opens, the dialog opened again must come and answer.
    std::string ControlRowGoesOn(const Stage& stage, const DialogCase& c) {
        player.Step(kSettleUpdates);
        // What the click led to (another screen, a day) comes first, then what
        // it left up answers, and what that leads to comes.
        const auto loaded = [&] { return app.shutdown || !app.Screens().IsLoading(); };
        SampleGame::RunUntil(app, loaded);
        if (std::string fault = AnswerTheDialogsUp(); !fault.empty())
            return fault;
        player.Step(kSettleUpdates);
        SampleGame::RunUntil(app, loaded);
        if (app.shutdown)
            return "the game ended";
        if ((!IsOn(app, stage.screen) || (stage.fresh && !stage.fresh(app))) && !Enter(stage))
            return "the screen could not be reached again";
        player.Step(2);
        if (std::string wrong = Leftovers(app, stage.screen, stage.dayRuns); !wrong.empty())
            return "back where it opens, " + wrong;
        if (std::string fault = Open(stage, c); !fault.empty())
            return "opened again: " + fault;
        if (!player.StepUntil([&] { return IsShown(c.dialog); }, kComingUpdates))
            return "opened again, it did not come (shown: " + Names(ShownDialogs(app)) + ")";
        player.Step(60); // the veil and the drop-ins done
        return Answer(stage, c);
    }

    // From the stage at rest: what comes before the opening, then the opening.
    std::string Open(const Stage& stage, const DialogCase& c) {
        if (stage.reset)
            stage.reset(player);
        player.Step(2);
        if (std::string wrong = Leftovers(app, stage.screen, stage.dayRuns); !wrong.empty())
            return "before the row: " + wrong;
        if (c.before.kind != Action::None) {
            if (!Do(player, c.before))
                return "nothing to click before the opening";
            player.Step(kSettleUpdates);
        }
        if (!Do(player, c.open))
            return "nothing to click for the opening";
        return std::string();
    }

    std::string ReachMoment(const Stage& stage, const DialogCase& c, Moment moment) {
        if (stage.fresh && !stage.fresh(app) && !Enter(stage))
            return "the screen could not be reached again";
        if (std::string fault = Open(stage, c); !fault.empty())
            return fault;
        switch (moment) {
        case Moment::OpeningEarly:
        case Moment::OpeningLate:
            // A day's accounts start to come once its customers have gone.
            player.StepUntil([&] { return IsOnItsWay(app, c.dialog) || IsShown(c.dialog); }, kComingUpdates);
            player.Step(OpeningDelay(moment, c.arrival));
            if (!IsOnItsWay(app, c.dialog))
                return IsShown(c.dialog) ? "it was up before the moment to interrupt its opening"
                                         : "it did not start to come";
            break;
        case Moment::Up:
        case Moment::Closing:
            if (!player.StepUntil([&] { return IsShown(c.dialog); }, kComingUpdates))
                return "it did not come";
            player.Step(60); // the veil and the drop-ins done
            if (moment == Moment::Closing) {
                Kit::Control* way = WayOut(c.dialog);
                if (!way)
                    return "it shows no way out";
                if (!Do(player, Action::Control(c.dialog, way->name.c_str())))
                    return "its way out is not there";
                player.Step(3);
            }
            break;
        }
        return std::string();
    }

    void Interrupt(const DialogCase& c, Input input) {
        switch (input) {
        case Input::Escape:
            player.Key(Platform::VK_ESCAPE);
            break;
        case Input::OtherButton:
            Do(player, c.other);
            break;
        case Input::Opener:
            Do(player, c.open);
            break;
        case Input::SecondOpening:
            Do(player, Action::Run(c.reopen));
            break;
        case Input::CloseButton:
            player.Post(Platform::WM_CLOSE);
            player.Step(2);
            break;
        case Input::FocusLoss:
            player.Post(Platform::WM_ACTIVATEAPP, 0);
            player.Step(30);
            player.Post(Platform::WM_ACTIVATEAPP, 1);
            player.Step();
            break;
        }
    }

    // Every dialog left up answers its way out, the top one first.
    std::string AnswerTheDialogsUp() {
        for (int answered = 0; answered < 8; ++answered) {
            const std::vector<std::wstring> shown = ShownDialogs(app);
            if (shown.empty() || app.shutdown)
                break;
            const std::wstring top = shown.back();
            Kit::Control* way = WayOut(top);
            if (!way)
                return NarrowString(top) + " is up with no way out (shown: " + Names(shown) + ")";
            const std::wstring wayName = way->name;
            Do(player, Action::Control(top.c_str(), wayName.c_str()));
            if (!player.StepUntil([&] { return !IsShown(top); }, kAnswerUpdates))
                return NarrowString(top) + " does not answer its " + NarrowString(wayName) +
                       " (shown: " + Names(ShownDialogs(app)) + ")";
        }
        return std::string();
    }

    // The dialogs left up answered; then nothing is left over.
    std::string Answer(const Stage& stage, const DialogCase& c) {
        if (std::string fault = AnswerTheDialogsUp(); !fault.empty())
            return fault;
        if (c.leadsTo) {
            if (!SampleGame::RunUntil(app, [&] {
                    Screen* active = ActiveScreen(app);
                    return active && active->GetName() == c.leadsTo && !app.Screens().IsLoading();
                }))
                return "its way out did not lead to " + NarrowString(c.leadsTo);
        }
        player.Step(kSettleUpdates);
        if (std::string wrong =
                Leftovers(app, c.leadsTo ? c.leadsTo : stage.screen, stage.dayRuns && !c.leadsTo);
            !wrong.empty())
            return "after its dialogs were answered, " + wrong;
        return std::string();
    }

    Player& player;
    GameApp& app;
};

// --- The stages -------------------------------------------------------------------------

// Loads the screen (loaded anew when it is the active one) and lets it come to rest.
bool LoadScreen(Player& player, const std::wstring& command, const std::wstring& screen) {
    GameApp& app = player.app;
    const Screen* before = ActiveScreen(app);
    CommandListener::Instance().PostCommand(command);
    // The screen loader's thread loads in its own time.
    const bool arrived = SampleGame::RunUntil(app, [&] {
        Screen* active = ActiveScreen(app);
        return active && active != before && active->GetName() == screen && !app.Screens().IsLoading();
    });
    player.Step(kSettleUpdates);
    return arrived;
}

// A stage's way there: `load` from elsewhere, `reload` on the screen itself.
std::function<bool(Player&)> Reach(const wchar_t* screen, const wchar_t* load, const wchar_t* reload) {
    return
        [=](Player& player) { return LoadScreen(player, IsOn(player.app, screen) ? reload : load, screen); };
}

std::function<bool(GameApp&)> StillOn(const wchar_t* screen) {
    return [=](GameApp& app) { return IsOn(app, screen); };
}

PlayingScreen* ActiveDay(GameApp& app) {
    return dynamic_cast<PlayingScreen*>(ActiveScreen(app));
}

// A day that runs with a minute of its clock left at least (a row takes seconds).
bool DayHasTime(GameApp& app) {
    PlayingScreen* day = ActiveDay(app);
    return day && day->levelRunning && !day->Day().IsOver() &&
           day->Day().levelTimer.GetPeriod() - day->Day().levelTimer.GetCount() > 6000;
}

// The main menu's first menu, its buttons up.
void ShowFirstMenu(Player& player) {
    Screen* menu = ActiveScreen(player.app);
    if (!menu || (menu->GetCurrentLayer() && menu->GetCurrentLayer()->GetName() == L"FirstMenu"))
        return;
    CommandListener::Instance().ExecuteCommand(L"screen_show_layer(FirstMenu)");
    player.Step(kSettleUpdates);
}

// A location's day, begun through its intro's relaxed start (the intro of a
// daily-special day is IntroDialog1).
bool EnterDay(Player& player, int location, int dayId, const std::wstring& screen) {
    const bool again = ActiveDay(player.app) != nullptr && IsOn(player.app, screen.c_str());
    if (!LevelManager::Instance().SelectLevelAndSublevel(location, dayId) ||
        !LoadScreen(player, (again ? L"reload_screen(" : L"load_screen(") + screen + L")", screen))
        return false;
    std::wstring intro;
    const auto introShown = [&] {
        for (const wchar_t* name : {L"IntroDialog", L"IntroDialog1"})
            if (IsShown(name))
                intro = name;
        return !intro.empty();
    };
    if (!player.StepUntil(introShown, kAnswerUpdates))
        return false;
    player.Step(100); // dropped in
    Do(player, Action::Control(intro.c_str(), L"button_start_relaxed"));
    player.Step(kSettleUpdates);
    Screen* day = ActiveScreen(player.app);
    return day && day->levelRunning;
}

bool EnterBakeryDay(Player& player) {
    return EnterDay(player, kBakery, kDay, L"Bakery");
}

bool EnterPizzaDay(Player& player) {
    return EnterDay(player, kPizzaShop, 2, L"PizzaShop");
}

bool EnterBoutiqueDay(Player& player) {
    return EnterDay(player, kBoutique, 2, L"FashionShop");
}

// The equipment shop before the bakery's third day (loaded anew when it is the
// active screen).
bool EnterBakeryShop(Player& player) {
    return LevelManager::Instance().SelectLevelAndSublevel(kBakery, kDay) &&
           Reach(L"BakeryShopScreen", L"load_screen(BakeryShopScreen)",
                 L"reload_screen(BakeryShopScreen)")(player);
}

// The collection shop before the boutique's second day.
bool EnterCollectionShop(Player& player) {
    return LevelManager::Instance().SelectLevelAndSublevel(kBoutique, 2) &&
           Reach(L"CollectionShopScreen", L"load_screen(CollectionShopScreen)",
                 L"reload_screen(CollectionShopScreen)")(player);
}

// The middle of the bakery shop's first piece offered for a spot.
bool OfferedPiece(GameApp& app, Point& at) {
    auto* shop = dynamic_cast<BakeryShopScreen*>(ActiveScreen(app));
    if (!shop)
        return false;
    for (const auto& [key, item] : shop->Items())
        if (item && item->state == ShopRules::ItemState::Ghost && item->IsVisible()) {
            at = Point(item->GetX() + item->GetWidth() / 2, item->GetY() + item->GetHeight() / 2);
            return true;
        }
    return false;
}

class DialogInterruptions : public ::testing::Test {
protected:
    void SetUp() override {
        app = SampleGame::Start(
            [](GameApp& game) { game.Startup().Add(StartupStep::Progress, PreparePlayer); });
        // Nothing looks at the frames: one is painted in a second of the game's
        // time, as the headless demos paint theirs.
        app->paintInterval = 100;
        SampleGame::LoadToMainMenu(*app);
        ASSERT_TRUE(app->loaded);
        player = std::make_unique<Player>(*app);
    }
    void TearDown() override {
        player.reset();
        if (app)
            app->Shutdown();
    }

    void RunTable(const Stage& stage, const std::vector<DialogCase>& cases) {
        Table table(*player);
        Report(stage, table, table.Run(stage, cases));
    }
    void RunUnderTheScreen(const Stage& stage, const std::vector<DialogCase>& cases,
                           const std::vector<ScreenControl>& controls) {
        Table table(*player);
        Report(stage, table, table.RunUnderTheScreen(stage, cases, controls));
    }
    void Report(const Stage& stage, const Table& table, const std::vector<std::string>& faults) {
        for (const std::string& fault : faults)
            ADD_FAILURE() << fault;
        std::printf("%s: %d rows, %zu failed\n", stage.name, table.rows, faults.size());
        EXPECT_GT(table.rows, 0);
    }

    SampleGame::Folders folders;
    GameSession session;
    GameSession::Scope scope{session};
    std::unique_ptr<GameApp> app;
    std::unique_ptr<Player> player;
};

// The screen's own controls under a dialog on its way: a suite (and a CTest) of
// its own beside the table's other columns.
class DialogsUnderTheScreen : public DialogInterruptions {};

// --- What each screen holds --------------------------------------------------------------

// The day's menu, its exit question and its options.
std::vector<DialogCase> DayCases() {
    const Action menu = Action::Button(L"Menu");
    return {
        {"the day's menu",
         L"MenuDialog",
         {},
         menu,
         Arrival::Veil,
         Action::Control(L"MenuDialog", L"Options"),
         L"fadein_command(show_dlg(MenuDialog))"},
        {"the exit question",
         L"ExitDialogShure",
         menu,
         Action::Control(L"MenuDialog", L"Quit"),
         Arrival::Picture,
         {},
         L"quit"},
        {"the options", L"MenuOption", menu, Action::Control(L"MenuDialog", L"Options"), Arrival::AtOnce,
         Action::Control(L"MenuOption", L"OK"), L"prepare_options_dlg;show_dlg(MenuOption)", nullptr,
         Leaving::Picture},
    };
}

std::vector<Stage> DayStages() {
    return {
        {"the bakery's day", L"Bakery", true, EnterBakeryDay, nullptr, DayHasTime},
        {"the pizza shop's day", L"PizzaShop", true, EnterPizzaDay, nullptr, DayHasTime},
        {"the boutique's day", L"FashionShop", true, EnterBoutiqueDay, nullptr, DayHasTime},
    };
}

// The accounts drop in once the day is closed; their Continue leads away.
const Stage kClosedDay{"the bakery's day closed", L"Bakery", true, EnterBakeryDay, nullptr, DayHasTime};
const DialogCase kAccounts{
    "the accounts",        L"FailedDialog", {}, Action::Run(L"close_place"), Arrival::Veil, {},
    L"start_outro_dialog", L"MainMenu"};

// The HUD's Menu of a day.
const std::vector<ScreenControl> kDayControls = {{"the day's Menu", Action::Button(L"Menu")}};

Stage MainMenuStage() {
    return {"the main menu", L"MainMenu",
            false,           Reach(L"MainMenu", L"load_screen(MainMenu)", L"reload_screen(MainMenu)"),
            ShowFirstMenu,   StillOn(L"MainMenu")};
}

// The first menu's options and exit question.
std::vector<DialogCase> MainMenuFirstCases() {
    return {
        {"the options",
         L"MenuOption",
         {},
         Action::Button(L"Options"),
         Arrival::Picture,
         Action::Control(L"MenuOption", L"OK"),
         L"prepare_options_dlg;dlg_efx(MenuOption,show,_,scale,8)",
         nullptr,
         Leaving::Picture},
        {"the exit question",
         L"ExitDialog",
         {},
         Action::Button(L"Quit"),
         Arrival::VeilAndPicture,
         {},
         L"quit"},
    };
}

// The first menu's buttons: its layer switches, the trophy room, the options and
// the exit question.
const std::vector<ScreenControl> kFirstMenuControls = {
    {"Play", Action::Button(L"Play")},        {"Players", Action::Button(L"Players")},
    {"Trophies", Action::Button(L"Goodies")}, {"Options", Action::Button(L"Options")},
    {"Quit", Action::Button(L"Quit")},
};

Stage TownStage() {
    return {"the town map", L"TownScreen",
            false,          Reach(L"TownScreen", L"load_screen(TownScreen)", L"reload_screen(TownScreen)"),
            nullptr,        StillOn(L"TownScreen")};
}

Stage MapStage() {
    return {"the bakery's map",
            L"ProgressScreen",
            false,
            Reach(L"ProgressScreen", L"load_screen(ProgressScreen,Bakery)",
                  L"reload_screen(ProgressScreen,Bakery)"),
            nullptr,
            StillOn(L"ProgressScreen")};
}

const Stage kEquipmentShop{"the equipment shop",        L"BakeryShopScreen", false, EnterBakeryShop, nullptr,
                           StillOn(L"BakeryShopScreen")};
const Stage kCollectionShop{
    "the collection shop",           L"CollectionShopScreen", false, EnterCollectionShop, nullptr,
    StillOn(L"CollectionShopScreen")};

// The dialog on its way in and out on the screens between days: the exit question
// (Escape, the window's close button).
const DialogCase kExitQuestion{
    "the exit question", L"ExitDialog", {}, Action::Run(L"quit"), Arrival::VeilAndPicture, {}, L"quit"};

// --- The table ---------------------------------------------------------------------------

// The day's menu, its exit question and its options, on a day of each location.
TEST_F(DialogInterruptions, OnADay) {
    for (const Stage& day : DayStages())
        RunTable(day, DayCases());
    RunTable(kClosedDay, {kAccounts});
}

TEST_F(DialogInterruptions, OnTheMainMenu) {
    const Action players = Action::Button(L"Players");
    const Action play = Action::Button(L"Play");
    std::vector<DialogCase> cases = MainMenuFirstCases();
    cases.insert(cases.end(),
                 {
                     {"the new player's name", L"CreatePlayer", players, Action::Button(L"New"),
                      Arrival::AtOnce, Action::Control(L"CreatePlayer", L"ok"), L"create_player"},
                     {"the player's new name",
                      L"RenamePlayer",
                      players,
                      Action::Button(L"Rename"),
                      Arrival::AtOnce,
                      {},
                      L"rename_cur_player"},
                     {"the player's deletion",
                      L"DeletePlayer",
                      players,
                      Action::Button(L"Delete"),
                      Arrival::AtOnce,
                      {},
                      L"delete_cur_player"},
                     {"the save slots", L"LoadGame", play, Action::Button(L"LoadGame"), Arrival::AtOnce,
                      Action::Control(L"LoadGame", L"next_page"), L"generate_load_slots;show_dlg(LoadGame)"},
                     {"the high scores",
                      L"HighScoreDialog",
                      play,
                      Action::Button(L"HighScores"),
                      Arrival::AtOnce,
                      {},
                      L"show_high_score_dialog"},
                 });
    RunTable(MainMenuStage(), cases);
}

TEST_F(DialogInterruptions, OnTheTownAndTheMap) {
    RunTable(TownStage(), {
                              {"the bakery's card",
                               L"PlayDialog",
                               {},
                               Action::At(240, 400),
                               Arrival::AtOnce,
                               {},
                               L"show_play_dialog(Bakery)"},
                              {"the card of a shop opened",
                               L"AttractionUnlock",
                               {},
                               Action::Run(L"unlock_map_object_redirect(PizzaShop)"),
                               Arrival::AtOnce,
                               {},
                               L"unlock_map_object_redirect(PizzaShop)"},
                              {"the town's lesson",
                               L"TutorialFirstTimeTownScreen",
                               {},
                               Action::Run(L"activate_tutorial_multi(TutorialFirstTimeTownScreen)"),
                               Arrival::AtOnce,
                               {},
                               L"activate_tutorial_multi(TutorialFirstTimeTownScreen)"},
                          });
    RunTable(MapStage(), {
                             {"a day's replay question",
                              L"ConfirmReplaySublevel",
                              {},
                              Action::At(188, 489),
                              Arrival::AtOnce,
                              {},
                              L"show_dlg(ConfirmReplaySublevel)"},
                             {"the save slots",
                              L"SaveGame",
                              {},
                              Action::Button(L"SaveGame"),
                              Arrival::AtOnce,
                              Action::Control(L"SaveGame", L"next_page"),
                              L"generate_save_slots;show_dlg(SaveGame)"},
                             {"a slot's question",
                              L"ConfirmSaveSlot",
                              Action::Button(L"SaveGame"),
                              Action::Control(L"SaveGame", L"slot1"),
                              Arrival::AtOnce,
                              {},
                              L"show_dlg(ConfirmSaveSlot)"},
                         });
}

TEST_F(DialogInterruptions, InTheShops) {
    RunTable(kEquipmentShop, {{"a piece's dialog",
                               L"BuyEquipmentDialog",
                               {},
                               Action::Found(OfferedPiece),
                               Arrival::AtOnce,
                               {},
                               L"show_dialog(BuyEquipmentDialog)"}});
    RunTable(kCollectionShop, {{"the book's question",
                                L"ConfirmBuyRecipe",
                                {},
                                Action::Button(L"BuyItem"),
                                Arrival::AtOnce,
                                {},
                                L"buy_item"}});
}

// --- The screen's own controls under a dialog on its way ------------------------------------

// A day's Menu under its exit question and its options on their way, and under
// the accounts coming.
TEST_F(DialogsUnderTheScreen, OnADay) {
    for (const Stage& day : DayStages())
        RunUnderTheScreen(day, DayCases(), kDayControls);
    RunUnderTheScreen(kClosedDay, {kAccounts}, kDayControls);
}

// The first menu's buttons (its layer switches among them) under its options and
// its exit question on their way.
TEST_F(DialogsUnderTheScreen, OnTheMainMenu) {
    RunUnderTheScreen(MainMenuStage(), MainMenuFirstCases(), kFirstMenuControls);
}

TEST_F(DialogsUnderTheScreen, OnTheTownAndTheMap) {
    RunUnderTheScreen(TownStage(), {kExitQuestion},
                      {{"Trophies", Action::Button(L"Trophies")},
                       {"Menu", Action::Button(L"Menu")},
                       {"the bakery", Action::At(240, 400)}});
    RunUnderTheScreen(MapStage(), {kExitQuestion},
                      {{"Town map", Action::Button(L"TownMap")},
                       {"Save game", Action::Button(L"SaveGame")},
                       {"Play", Action::Button(L"Play")},
                       {"a day won", Action::At(188, 489)}});
}

TEST_F(DialogsUnderTheScreen, InTheShops) {
    RunUnderTheScreen(kEquipmentShop, {kExitQuestion},
                      {{"Play", Action::Button(L"Play")}, {"an offered piece", Action::Found(OfferedPiece)}});
    // A dialog up under the exit question, over the veil raised for it (the
    // veil lies under the shop's dialogs): it is the screen under the question.
    const DialogCase exitOverAPiece{"the exit question over a piece's dialog",
                                    L"ExitDialog",
                                    Action::Found(OfferedPiece),
                                    Action::Run(L"quit"),
                                    Arrival::VeilAndPicture,
                                    {},
                                    L"quit"};
    RunUnderTheScreen(kEquipmentShop, {exitOverAPiece},
                      {{"the piece's Buy", Action::Control(L"BuyEquipmentDialog", L"buy_upgrade")},
                       {"the piece's Close", Action::Control(L"BuyEquipmentDialog", L"close")}});
    RunUnderTheScreen(kCollectionShop, {kExitQuestion},
                      {{"the previous page", Action::Button(L"PrevPage")},
                       {"the sections' switch", Action::Button(L"ModeButton")},
                       {"the next page", Action::Button(L"NextPage")},
                       {"Buy", Action::Button(L"BuyItem")},
                       {"Play", Action::Button(L"PlayGame")}});
}

} // namespace
} // namespace DialogInterruptionsTest
