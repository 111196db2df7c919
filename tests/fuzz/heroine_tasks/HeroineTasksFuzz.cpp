// Reads arbitrary bytes as lines of the heroine's commands (the first byte of a
// line picks mirel_command, mirel_moveto, icon_state or load_special_decorations,
// the rest is the argument text) and drives the queue a tick per line with the
// heroine arriving every other tick, checking what the queue promises: equal
// equipment tasks are merged, money is never queued, every queued sign is on the
// screen and no other, and nothing stays once the heroine is unloaded.
#include "Game/Heroine/CharacterManager.h"
#include "Game/Scene/ActiveScreenQueue.h"
#include "Game/Scene/Check.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Kit;

// Every answer depends only on the arguments and the stored node, so an input replays the same way
// each time.
class Figure : public HeroineFigure {
public:
    bool LoadConfig(const std::wstring&) override { return true; }
    bool LoadAnimations(const std::wstring&) override { return true; }
    void Unload() override {}
    void Stand() override {}
    void StartIdle() override {}
    int GetCurrentNode() const override { return node; }
    int PickNearestNode(int, const std::vector<int>& nodes) const override {
        return nodes.empty() ? -1 : nodes.back();
    }
    int GetNodeNear(const Point& point) const override { return point.x & 3; }
    // The node moves to the target whichever answer is returned: target 5 gives true, target 4
    // gives false, and both become the current node.
    bool WalkToNode(int target) override {
        node = target;
        return (target & 1) != 0;
    }
    bool WalkToPoint(const Point& point) override { return (point.y & 1) != 0; }
    int node = 0;
};

class Icon : public HeroineIcon {
public:
    bool LoadResources(const std::wstring&) override { return true; }
    bool LoadConfig(const std::wstring&) override { return true; }
    void Unload() override {}
    void SetState(const std::wstring&) override {}
};

// One object takes both roles, so the signs shown can be compared with the task queue after each
// step.
class Screen : public HeroineScreen, public ActiveScreenQueue {
public:
    bool IsPlaceClosed() const override { return false; }
    void AddMoney(float) override {}
    void AddTips(float) override {}
    void AddMoneyAndTips(float, float) override {}
    void LoseMoney(float) override {}
    void ShowFloatingText(const std::wstring& text, int, int, int, int) override {
        if (text.empty())
            std::abort();
    }
    bool IsTutorialActive() const override { return false; }
    bool TutorialAcceptsEvent(const std::wstring&) override { return true; }
    void QueueAddObject(const ImageObjectRef& object, int) override { shown.insert(object.get()); }
    void QueueRemoveObject(const ImageObject* object) override {
        // erase returns how many entries it removed, so 0 means the object was not on the screen.
        if (!shown.erase(object))
            std::abort(); // removed without being shown
    }
    // Raw pointers kept for identity only: they are never dereferenced and keep no object alive.
    std::set<const ImageObject*> shown;
};

class Work : public HeroineWork {
public:
    bool FindCustomer(int id, Point& centre, std::vector<int>& nodes) override {
        // Multiples of three, 0 included, are unknown customers, and the outputs stay untouched.
        // Id 10 is found at (10, 5) with node 10 & 7 = 2.
        if (id % 3 == 0)
            return false;
        centre = Point(id, id / 2);
        nodes = {id & 7};
        return true;
    }
    void DoCustomerTask(TMMessage& task) override {
        if (task.kind != TMMessage::Customer)
            std::abort();
    }
    void DoEquipmentTask(TMMessage& task) override {
        if (task.kind != TMMessage::EquipmentTarget)
            std::abort();
    }
};

void CheckQueue(const CharacterManager& manager, const Screen& screen) {
    std::set<std::pair<int, int>> equipment;
    std::set<const ImageObject*> signs;
    for (const TMMessageRef& task : manager.GetTasks()) {
        if (task->IsMoney())
            std::abort();
        // Only equipment tasks reach the insert, whose second is false when the same action and
        // target pair was already met.
        if (task->kind == TMMessage::EquipmentTarget &&
            !equipment.insert({task->action, task->targetId}).second)
            std::abort();
        if (task->marker)
            signs.insert(task->marker.get());
    }
    // Comparing whole sets catches both a queued sign that is not shown and a shown sign that no
    // task holds.
    if (signs != screen.shown)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const wchar_t* const names[] = {L"mirel_command", L"mirel_moveto", L"icon_state",
                                           L"load_special_decorations"};
    // Screen and work are declared outside the manager's block, so they outlive the manager that
    // holds pointers to them.
    Screen screen;
    SetHeroineScreen(&screen);
    SetActiveScreenQueue(&screen);
    Work work;
    {
        CharacterManager manager;
        manager.SetFigures(std::make_shared<Figure>(), std::make_shared<Icon>());
        manager.SetWork(&work);
        manager.SetProblemSink([](const std::wstring&) {});
        manager.SetDailySpecialSource([size] { return (size & 1) != 0; });
        manager.SetDecorationLoader([](const std::wstring& path) {
            // Relative, and no component that climbs out of the data folder.
            if (path.empty() || path[0] == L'/' || path[0] == L'\\')
                std::abort();
            size_t start = 0;
            // Each component is compared whole: "a/../b" aborts at its second piece, while "a..b"
            // passes. With <=, a trailing separator leaves an empty last piece, which is still a
            // valid position for compare.
            while (start <= path.size()) {
                size_t end = path.find_first_of(L"/\\", start);
                if (end == std::wstring::npos)
                    end = path.size();
                if (path.compare(start, end - start, L"..") == 0)
                    std::abort();
                start = end + 1;
            }
            return true;
        });
        // This byte also picks the first line's command: 'i' is 105, and 105 & 3 = 1, so such an
        // input starts with mirel_moveto.
        if (size > 0 && data[0] == 'i')
            manager.LoadIconCharacter(L"icon");
        else
            manager.LoadCharacter(L"mirel");

        size_t start = 0;
        int tick = 0;
        while (start < size) {
            size_t end = start;
            while (end < size && data[end] != '\n')
                ++end;
            // An empty line sends no command but still costs a tick, so input can let time pass
            // between commands.
            if (end > start) {
                std::wstring text;
                // Bytes widen one by one without decoding, giving characters 0 to 255; a line of
                // one byte has an empty argument.
                for (size_t i = start + 1; i < end; ++i)
                    text += static_cast<wchar_t>(data[i]);
                manager.HandleCommand(names[data[start] & 3], text);
                CheckQueue(manager, screen);
            }
            if (++tick % 2 == 0)
                manager.SetArrived();
            manager.Update();
            CheckQueue(manager, screen);
            // Steps over the newline; on a last line without one, start becomes size + 1 and the
            // loop ends.
            start = end + 1;
        }
        // Extra ticks, with an arrival in each, let tasks still queued after the last line move on
        // under the same checks.
        for (int i = 0; i < 8; ++i) {
            manager.SetArrived();
            manager.Update();
            CheckQueue(manager, screen);
        }
        // Unloading happens while the screen is still registered, so the signs' removals can reach
        // it before both sides are checked for leftovers.
        manager.UnloadCharacters();
        if (!manager.GetTasks().empty() || !screen.shown.empty())
            std::abort();
    }
    // The screen is a local, so the global pointers are cleared before it goes out of scope.
    SetHeroineScreen(nullptr);
    SetActiveScreenQueue(nullptr);
    return 0;
}
