#pragma once

#include "Game/Equipment/Equipment.h"
#include "Game/Food/SpecialDecorationTable.h"
#include "Game/Heroine/HeroineServices.h"
#include "Game/Heroine/HeroineTask.h"
#include "libCore/CommandHandler.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace Kit {

class CommandListener;

// The heroine's manager: her walking figure (bakery) or her portrait icon (the
// shops served with the cursor), one of them active at a time, and the queue of
// her tasks. It takes the commands `mirel_command`, `mirel_moveto`, `icon_state`
// and `load_special_decorations`:
//
// - a task goes to the tail of the queue and its bill sign onto the screen; a
//   later equipment task of the same equipment and action replaces it in place;
// - money orders are booked at once on the running screen with a rising text;
// - each tick (Update, after the screen's objects) the task at the head is done
//   once she has arrived, and her walk to the next one starts.
//
// It is also the tutorial's gate for equipment, customers and the heroine.
// Main thread only.
class CharacterManager : public CommandHandler {
public:
    enum Mode { NoFigure = 0, WalkingHeroine = 1, PortraitIcon = 2 };
    using TaskQueue = std::deque<TMMessageRef>;
    using DecorationLoader = std::function<bool(const std::wstring& path)>;
    using ProblemSink = std::function<void(const std::wstring& report)>;

    static constexpr const wchar_t* kDefaultDecorations =
        L"Data/Resources/MirelStation/SpecialDecorations.xml";

    // The game's manager, made (with its commands registered) on first use.
    static CharacterManager& Instance();

    // A manager of its own (tests); no commands until registered.
    CharacterManager();
    ~CharacterManager() override;
    CharacterManager(const CharacterManager&) = delete;
    CharacterManager& operator=(const CharacterManager&) = delete;

    void RegisterCommands(CommandListener& commands);
    void HandleCommand(const std::wstring& name, const std::wstring& argumentText) override;

    // The figures made by their own parts; null leaves the manager without one.
    void SetFigures(std::shared_ptr<HeroineFigure> figure, std::shared_ptr<HeroineIcon> icon);
    const std::shared_ptr<HeroineFigure>& GetFigure() const { return heroine; }
    void SetWork(HeroineWork* newWork) { work = newWork; }
    // --- Special cake decorations ---------------------------------------------------
    // The game's table from the file (`load_special_decorations`); see
    // SpecialDecorationTable::Load.
    bool LoadSpecialDecorations(const std::wstring& path) { return decorations.Load(path); }
    const SpecialCakeDecorationRef& FindSpecialDecoration(const std::wstring& name) const {
        return decorations.Find(name);
    }
    // The running day's decorations (the level manager's current sublevel).
    void CollectLevelDecorations();
    SpecialCakeDecorationRef PickRandomDecoration(const std::wstring& shape) const {
        return decorations.PickRandom(shape);
    }
    SpecialDecorationTable& GetDecorations() { return decorations; }
    // Replaces how `load_special_decorations` reads its file (tests).
    void SetDecorationLoader(DecorationLoader loader) { decorationLoader = std::move(loader); }
    // Where the lines that cannot be done are reported; without one they go to the
    // debug output and the console.
    void SetProblemSink(ProblemSink sink) { problemSink = std::move(sink); }
    // Whether the current day has a daily special (no losses are charged then);
    // the level manager's answer unless another source is set.
    void SetDailySpecialSource(std::function<bool()> source) { dailySpecial = std::move(source); }

    // Books a money order at once; queues any other task (see the class comment).
    void EnqueueTask(const TMMessageRef& task);
    // One tick of the queue.
    void Update();
    // The figure has ended her walk.
    void SetArrived() { arrived = true; }

    // Whether the current day has a daily special.
    bool HasDailySpecial() const;

    // The tutorial's gate: false when a running tutorial forbids the event.
    bool CheckTutorialEvent(const std::wstring& event);

    bool LoadCharacter(const std::wstring& name);
    bool LoadIconCharacter(const std::wstring& name);
    void UnloadCharacters();
    // The reset between games: the icon unloaded, the figure let go, the queue empty.
    void ClearCharacters();

    int GetMode() const { return mode; }
    const TaskQueue& GetTasks() const { return tasks; }
    bool IsWalking() const { return walking; }
    bool HasArrived() const { return arrived; }
    // The first froster given a product while a tutorial runs.
    const EquipmentRef& GetTutorialFroster() const { return tutorialFroster; }
    void SetTutorialFroster(EquipmentRef froster) { tutorialFroster = std::move(froster); }

private:
    void BookMoney(const TMMessage& task);
    void StartHeadTask();
    void WalkToTarget(bool customer);
    void WalkToPoint();
    void PopHead();
    void EmptyQueue();
    void Report(const std::wstring& what);

    bool arrived = false;
    TaskQueue tasks;
    bool walking = false;
    std::shared_ptr<HeroineFigure> heroine;
    std::shared_ptr<HeroineIcon> icon;
    int mode = NoFigure;
    EquipmentRef tutorialFroster;
    HeroineWork* work = nullptr;
    DecorationLoader decorationLoader;
    SpecialDecorationTable decorations;
    ProblemSink problemSink;
    std::function<bool()> dailySpecial;
};

} // namespace Kit
