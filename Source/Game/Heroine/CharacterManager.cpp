/*
 * Turns text commands and posted tasks into the walks and work of one heroine, or passes state
 * changes to a portrait icon. HandleCommand parses a command into a task, and EnqueueTask books
 * money at once and queues everything else. Update then works on the head of the queue: it starts
 * the walk, and once arrived is set it gives the task to work and removes it. The flags arrived
 * and walking describe the head task only, so code that empties the queue resets them too.
 * SetFigures has to supply a figure before LoadCharacter or LoadIconCharacter can succeed.
 */
#include "Game/Heroine/CharacterManager.h"
#include "libCore/GameSession.h"

#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Levels/LevelManager.h"
#include "Game/Scene/ActiveScreenQueue.h"
#include "Game/Scene/Check.h"
#include "libCore/CommandListener.h"
#include "libCore/Console.h"
#include "libCore/CounterFormat.h"
#include "libCore/DataPath.h"
#include "libCore/ParsedCommand.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace Kit {
namespace {

// Not owned, and null while no screen is up: BookMoney then books nothing and CheckTutorialEvent
// lets each event through.
HeroineScreen* installedScreen = nullptr;

} // namespace

HeroineScreen* GetHeroineScreen() {
    return installedScreen;
}

void SetHeroineScreen(HeroineScreen* screen) {
    installedScreen = screen;
}

// The commands are registered by the factory, not by the constructor, so a manager built in
// another way answers no commands until RegisterCommands is called on it.
CharacterManager& CharacterManager::Instance() {
    return GameSession::Current().Get<CharacterManager>([] {
        auto* made = new CharacterManager();
        made->RegisterCommands(CommandListener::Instance());
        return made;
    });
}

CharacterManager::CharacterManager() = default;

CharacterManager::~CharacterManager() {
    EmptyQueue();
}

// Each name needs a branch of the same name in HandleCommand, which passes over names it does not
// know without a report.
void CharacterManager::RegisterCommands(CommandListener& commands) {
    commands.RegisterCommand(L"mirel_command", this, L"Command to mirel from environment");
    commands.RegisterCommand(L"mirel_moveto", this, L"Move command to mirel from environment or screen");
    commands.RegisterCommand(L"icon_state", this, L"Change icon character state");
    commands.RegisterCommand(L"load_special_decorations", this, L"");
}

// Replaces the pointers only; the mode, the queue and the flags stay as they were until one of the
// load methods runs.
void CharacterManager::SetFigures(std::shared_ptr<HeroineFigure> figure,
                                  std::shared_ptr<HeroineIcon> newIcon) {
    heroine = std::move(figure);
    icon = std::move(newIcon);
}

// A dailySpecial function, when set, overrides the level manager's answer.
bool CharacterManager::HasDailySpecial() const {
    return dailySpecial ? dailySpecial() : LevelManager::Instance().HasDailySpecial();
}

void CharacterManager::Report(const std::wstring& what) {
    // A sink takes the message over completely; the debug output and the console get it only
    // without one.
    if (problemSink) {
        problemSink(what);
        return;
    }
    WriteDebugOutput(NarrowString(what) + "\n");
    EchoToConsole(what);
}

void CharacterManager::HandleCommand(const std::wstring& name, const std::wstring& argumentText) {
    const ParsedCommand command(name, argumentText);
    if (command.NameIs(L"mirel_command")) {
        const MirelParse parse =
            ParseMirelCommand(command.Arguments(), HasDailySpecial(), EquipmentManager::GetCheckPrototype());
        // Report and task are independent: a command can produce a message and still queue its
        // task.
        if (!parse.report.empty())
            Report(L"mirel_command(" + argumentText + L"): " + parse.report);
        if (parse.task)
            EnqueueTask(parse.task);
    } else if (command.NameIs(L"mirel_moveto")) {
        if (TMMessageRef task = ParseMirelMoveTo(command.Arguments()))
            EnqueueTask(task);
        else
            Report(L"mirel_moveto(" + argumentText + L"): needs a point x,y");
    } else if (command.NameIs(L"icon_state")) {
        // Ignored without a report unless the icon is the figure in use and a state was given.
        if (mode == PortraitIcon && icon && !command.HasNoArgs())
            icon->SetState(LowerCaseCopyW(command.Arg(0)));
    } else if (command.NameIs(L"load_special_decorations")) {
        const std::wstring path = command.HasNoArgs() ? std::wstring(kDefaultDecorations) : command.Arg(0);
        // The path comes from any command text: only files of the data folder.
        if (!IsSafeDataPath(path)) {
            Report(L"load_special_decorations: refused the path " + path + L" (not inside the data folder)");
            return;
        }
        // An installed loader replaces the manager's own loading, but only after the path check
        // above, which covers it as well.
        if (decorationLoader)
            decorationLoader(path);
        else
            LoadSpecialDecorations(path);
    }
}

void CharacterManager::CollectLevelDecorations() {
    decorations.CollectForSublevel(LevelManager::Instance().GetCurrentSublevelId());
}

// --- The queue -------------------------------------------------------------------------------

void CharacterManager::EnqueueTask(const TMMessageRef& task) {
    if (!task)
        return;
    // The marker is shown for any task that has one, even if the task is then booked as money or
    // merged into a queued one.
    if (task->marker)
        if (ActiveScreenQueue* screen = GetActiveScreenQueue()) {
            // The marker's object goes one layer above the given one, 5 becoming 6. INT_MAX is
            // passed on unchanged because adding one would overflow.
            const int layer = task->markerLayer == INT_MAX ? INT_MAX : task->markerLayer + 1;
            screen->QueueAddObject(task->marker, layer);
        }
    // Money never enters the queue, so it needs no walk and leaves the mode alone.
    if (task->IsMoney()) {
        BookMoney(*task);
        return;
    }
    // Any other task switches to the walking heroine, even while the portrait icon is in use; from
    // then on icon_state has no effect.
    mode = WalkingHeroine;
    // Only equipment tasks merge: a later one of the same equipment and action
    // takes the earlier one's place (whatever its tray).
    if (task->kind == TMMessage::EquipmentTarget)
        for (TMMessageRef& queued : tasks)
            if (queued->kind == task->kind && queued->action == task->action &&
                queued->targetId == task->targetId) {
                // The new task inherits the place in the queue. If the old one was the head and
                // she is already on her way, Update does the work of the new one on arrival.
                queued = task;
                return;
            }
    // Real work makes earlier strolls pointless, so of the points at the front only the last
    // survives: points A, B and C followed by a customer become C and the customer. Points behind
    // another kind of task are not touched.
    if (task->kind == TMMessage::Customer || task->kind == TMMessage::EquipmentTarget)
        while (tasks.size() > 1 && tasks[0]->kind == TMMessage::PointTarget &&
               tasks[1]->kind == TMMessage::PointTarget)
            tasks.pop_front();
    tasks.push_back(task);
}

void CharacterManager::BookMoney(const TMMessage& task) {
    HeroineScreen* screen = GetHeroineScreen();
    // Nothing is booked without a screen or once the day's place has closed.
    if (!screen || screen->IsPlaceClosed())
        return;
    switch (task.action) {
    case TMMessage::LooseMoney:
        // A loss arrives as a negative amount: -50 takes 50 from the screen's money and shows -50.
        // Positive amounts, and any loss during a daily special, are ignored.
        if (task.money < 0 && !HasDailySpecial()) {
            screen->LoseMoney(-task.money);
            screen->ShowFloatingText(MoneyText(task.money), task.x, task.y, 255, 1);
        }
        break;
    case TMMessage::EarnMoney:
        if (task.money > 0) {
            screen->AddMoney(task.money);
            screen->ShowFloatingText(MoneyText(task.money), task.x, task.y, 255, 1);
        }
        break;
    case TMMessage::EarnTips:
        if (task.money > 0) {
            screen->AddTips(task.money);
            screen->ShowFloatingText(MoneyText(task.money), task.x, task.y, 255, 1);
        }
        break;
    case TMMessage::EarnMoneyPlusTips:
        // One positive part is enough. Both go to the screen separately but the text shows their
        // sum, so 30 and 5 appear as 35.
        if (task.money > 0 || task.tips > 0) {
            screen->AddMoneyAndTips(task.money, task.tips);
            screen->ShowFloatingText(MoneyText(task.money + task.tips), task.x, task.y, 255, 1);
        }
        break;
    default:
        break;
    }
}

void CharacterManager::Update() {
    if (mode != WalkingHeroine || !heroine || tasks.empty())
        return;
    // Arrival is handled before the next start, so one call can finish a task and set her off to
    // the following one.
    if (arrived) {
        arrived = false;
        walking = false;
        // A copy, not a reference into the queue, because the work may empty the queue while the
        // task is still in use.
        const TMMessageRef head = tasks.front();
        // A point task has no work of its own and is simply removed on arrival, as is any task
        // while no work object is set.
        if (work) {
            if (head->kind == TMMessage::Customer)
                work->DoCustomerTask(*head);
            else if (head->kind == TMMessage::EquipmentTarget)
                work->DoEquipmentTask(*head);
        }
        // The work may have emptied the queue (the heroine unloaded).
        if (!tasks.empty() && tasks.front() == head)
            tasks.pop_front();
    }
    if (!tasks.empty() && !walking)
        StartHeadTask();
}

void CharacterManager::StartHeadTask() {
    // A task of no kind is never started; left at the head it would hold up every
    // task behind it for the rest of the day, so it goes.
    while (!tasks.empty() && tasks.front()->kind == TMMessage::None)
        tasks.pop_front();
    if (tasks.empty())
        return;
    switch (tasks.front()->kind) {
    case TMMessage::Customer:
        WalkToTarget(true);
        break;
    case TMMessage::EquipmentTarget:
        WalkToTarget(false);
        break;
    case TMMessage::PointTarget:
        WalkToPoint();
        break;
    default:
        break;
    }
}

void CharacterManager::PopHead() {
    if (!tasks.empty())
        tasks.pop_front();
}

// Tries in turn: already standing on one of the target's nodes, a walk to the picked node, a walk
// to the target's centre, and finally standing at the node closest to that centre. Only when all
// four fail is the task dropped, so an unreachable target does not block the queue.
void CharacterManager::WalkToTarget(bool customer) {
    // Refers to the task inside the queue, so it must not be used after PopHead.
    const TMMessage& task = *tasks.front();
    Point centre;
    std::vector<int> nodes;
    if (customer) {
        if (!work || !work->FindCustomer(task.targetId, centre, nodes)) {
            PopHead();
            return;
        }
    } else {
        // A negative id is caught before the cast, which would turn -1 into a huge unsigned
        // number.
        const EquipmentRef& equipment = task.targetId < 0
                                            ? EquipmentRef()
                                            : EquipmentManager::Instance().FindById(unsigned(task.targetId));
        if (!equipment) {
            PopHead();
            return;
        }
        centre = equipment->GetOpaqueCenter();
        nodes = equipment->GetWorkSpot().nearest;
    }
    const int current = heroine->GetCurrentNode();
    const int target = heroine->PickNearestNode(current, nodes);
    if (std::find(nodes.begin(), nodes.end(), current) != nodes.end()) {
        // No walk is started; the next Update finds the flag and does the work.
        arrived = true;
    } else if (heroine->WalkToNode(target)) {
        walking = true;
    } else if (heroine->WalkToPoint(centre)) {
        walking = true;
    } else if (heroine->GetNodeNear(centre) == current) {
        // No walk is possible, but she is as close as the nodes allow, so this counts as having
        // arrived.
        arrived = true;
    } else {
        PopHead(); // she cannot get there
    }
}

void CharacterManager::WalkToPoint() {
    const TMMessage& task = *tasks.front();
    // Whether or not the walk starts, she is given StartIdle; a point she cannot walk to is
    // dropped at once so that the tasks behind it get their turn.
    if (heroine->WalkToPoint(Point(task.x, task.y))) {
        heroine->StartIdle();
        walking = true;
    } else {
        heroine->StartIdle();
        PopHead();
    }
}

// Leaves arrived and walking alone. Callers that go on using the manager have to clear both, or a
// leftover arrival would be credited to the next task queued.
void CharacterManager::EmptyQueue() {
    tasks.clear();
}

// --- Tutorial gate ---------------------------------------------------------------------------------

bool CharacterManager::CheckTutorialEvent(const std::wstring& event) {
    HeroineScreen* screen = GetHeroineScreen();
    if (!screen)
        return true;
    // While a tutorial runs, the screen decides which events pass. The first event checked after
    // it has ended releases tutorialFroster.
    if (screen->IsTutorialActive())
        return screen->TutorialAcceptsEvent(event);
    tutorialFroster.reset();
    return true;
}

// --- Figures -----------------------------------------------------------------------------------------

bool CharacterManager::LoadCharacter(const std::wstring& name) {
    // The order matters, since the animations are looked up by the ids that the configuration
    // supplies. On failure the mode, the flags and the queue stay as they were.
    if (!heroine || !heroine->LoadConfig(name) || !heroine->LoadAnimations(name))
        return false;
    heroine->Stand();
    mode = WalkingHeroine;
    arrived = false;
    walking = false;
    EmptyQueue();
    tutorialFroster.reset();
    return true;
}

bool CharacterManager::LoadIconCharacter(const std::wstring& name) {
    // A missing icon or a failed load leaves the mode and the queue unchanged.
    if (!icon || !icon->LoadResources(name) || !icon->LoadConfig(name))
        return false;
    // In this mode Update does nothing, and icon_state commands reach the icon.
    mode = PortraitIcon;
    arrived = false;
    walking = false;
    EmptyQueue();
    return true;
}

// Both figures are emptied but kept, so either can be loaded again without another SetFigures.
void CharacterManager::UnloadCharacters() {
    if (heroine)
        heroine->Unload();
    if (icon)
        icon->Unload();
    mode = NoFigure;
    arrived = false;
    walking = false;
    EmptyQueue();
}

void CharacterManager::ClearCharacters() {
    if (icon)
        icon->Unload();
    // Here the heroine herself is let go, so LoadCharacter fails until SetFigures brings a new
    // one. The mode is not changed; Update checks for a missing heroine itself.
    heroine.reset();
    arrived = false;
    EmptyQueue();
    walking = false;
}

} // namespace Kit
