/*
 * Supplies fakes for the interfaces the heroine's manager works through, plus text helpers for
 * comparing results. Public fields steer what a fake answers, and its calls are kept as short
 * strings or map entries, so a test sets the fields, runs the manager and compares plain lists.
 * The screen fake installs itself globally when built, which means it has to exist before the code
 * that looks for a running screen. Nothing here moves time on: a walk, once accepted, ends only
 * when the test says so.
 */
#pragma once

// Doubles for the heroine's manager: her figure on a walk graph of numbered
// nodes, her icon, the running screen and its layer queue, and the customers.

#include "Game/Heroine/CharacterManager.h"
#include "Game/Heroine/HeroineServices.h"
#include "Game/Scene/ActiveScreenQueue.h"
#include "Game/Scene/Check.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kit::HeroineTest {

// Each wide character is cut down to one char, with no encoding step, so the result is readable
// only for plain ASCII text such as L"Cake".
inline std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// Stands on `node` (-1 while walking); walks where `reachable` allows and logs
// what it is asked.
class FakeFigure : public HeroineFigure {
public:
    // The name picks the step that fails: L"missing" stops at the configuration, while
    // L"noanimations" passes here and fails in LoadAnimations.
    bool LoadConfig(const std::wstring& name) override { return name != L"missing"; }
    bool LoadAnimations(const std::wstring& name) override { return name != L"noanimations"; }
    void Unload() override { log.push_back("unload"); }
    void Stand() override { log.push_back("stand"); }
    void StartIdle() override { log.push_back("idle"); }
    int GetCurrentNode() const override { return node; }
    // No distance is measured. The first node listed wins, so the order of a target's nodes in a
    // test decides where she is sent; an empty list gives -1.
    int PickNearestNode(int, const std::vector<int>& nodes) const override {
        return nodes.empty() ? -1 : nodes.front();
    }
    int GetNodeNear(const Point&) const override { return nodeNear; }
    bool WalkToNode(int target) override {
        // A refusal comes before the log entry and the change of node, so a refused walk leaves
        // her standing where she was with no trace in the log.
        if (!walkToNodes)
            return false;
        log.push_back("walk node " + std::to_string(target));
        // Nothing in this class ends the walk. A test that wants her to arrive sets node to the
        // target itself.
        node = -1;
        return true;
    }
    bool WalkToPoint(const Point& point) override {
        // Points have a switch of their own, so a test can block free walking while walks to nodes
        // still succeed.
        if (!walkToPoints)
            return false;
        log.push_back("walk point " + std::to_string(point.x) + "," + std::to_string(point.y));
        node = -1;
        return true;
    }

    int node = 0;
    int nodeNear = -2;
    bool walkToNodes = true;
    bool walkToPoints = true;
    std::vector<std::string> log;
};

class FakeIcon : public HeroineIcon {
public:
    bool LoadResources(const std::wstring& name) override { return name != L"missing"; }
    bool LoadConfig(const std::wstring&) override { return true; }
    // Goes into the same list as the states, which keeps the order between a state change and an
    // unload visible.
    void Unload() override { states.push_back("unload"); }
    void SetState(const std::wstring& state) override { states.push_back(Narrow(state)); }
    std::vector<std::string> states;
};

// The running screen: what it books and shows, and its tutorial; also its layer
// queue, where the bill signs come and go. Installed while it lives.
class FakeScreen : public HeroineScreen, public ActiveScreenQueue {
public:
    FakeScreen() {
        SetHeroineScreen(this);
        SetActiveScreenQueue(this);
    }
    ~FakeScreen() override {
        // Both globals go back to null, not to an earlier screen, so two of these must not live at
        // the same time.
        SetHeroineScreen(nullptr);
        SetActiveScreenQueue(nullptr);
    }
    bool IsPlaceClosed() const override { return closed; }
    void AddMoney(float amount) override { booked.push_back("money " + Amount(amount)); }
    void AddTips(float amount) override { booked.push_back("tips " + Amount(amount)); }
    void AddMoneyAndTips(float money, float tips) override {
        // One entry for the combined call, so "money 12.5 tips 6" can be told from separate
        // AddMoney and AddTips calls, which leave two entries.
        booked.push_back("money " + Amount(money) + " tips " + Amount(tips));
    }
    void LoseMoney(float amount) override { booked.push_back("loss " + Amount(amount)); }
    void ShowFloatingText(const std::wstring& text, int x, int y, int alpha, int flag) override {
        texts.push_back(Narrow(text) + " at " + std::to_string(x) + "," + std::to_string(y) + " " +
                        std::to_string(alpha) + "/" + std::to_string(flag));
    }
    bool IsTutorialActive() const override { return tutorial; }
    bool TutorialAcceptsEvent(const std::wstring& event) override {
        // Logged before the answer is given, so refused events are listed too, and an empty list
        // proves that the tutorial was not asked.
        asked.push_back(Narrow(event));
        return accepts;
    }
    // Only the address is kept, without ownership, so an object must stay alive for as long as it
    // is listed here. Adding it again just replaces its layer.
    void QueueAddObject(const ImageObjectRef& object, int layer) override { shown[object.get()] = layer; }
    void QueueRemoveObject(const ImageObject* object) override { shown.erase(object); }

    static std::string Amount(float value) {
        char text[32];
        // %g drops trailing zeros, so 12.5 gives "12.5" and 6 gives "6"; it keeps six significant
        // digits.
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        return text;
    }
    // The signs on the screen as "x,y@layer", in no particular order.
    std::vector<std::string> Signs() const {
        std::vector<std::string> signs;
        for (const auto& [object, layer] : shown) {
            // The queue holds other kinds of object as well; the cast leaves out everything that
            // is not a bill sign.
            const auto* check = dynamic_cast<const Check*>(object);
            if (check)
                signs.push_back(std::to_string(check->GetPositionRef().x) + "," +
                                std::to_string(check->GetPositionRef().y) + "@" + std::to_string(layer));
        }
        // The map is ordered by address, which can change from run to run. Sorting the texts makes
        // the list comparable, but as text: "10,0@1" comes before "9,0@1".
        std::sort(signs.begin(), signs.end());
        return signs;
    }

    bool closed = false;
    bool tutorial = false;
    bool accepts = true;
    std::vector<std::string> booked;
    std::vector<std::string> texts;
    std::vector<std::string> asked;
    std::map<const ImageObject*, int> shown;
};

// Customers by id (centre and nodes), and the arrival work done.
class FakeWork : public HeroineWork {
public:
    struct Target {
        Point centre;
        std::vector<int> nodes;
    };
    bool FindCustomer(int id, Point& centre, std::vector<int>& nodes) override {
        const auto found = customers.find(id);
        // An unknown id leaves centre and nodes untouched, so the caller has to go by the returned
        // value.
        if (found == customers.end())
            return false;
        centre = found->second.centre;
        nodes = found->second.nodes;
        return true;
    }
    void DoCustomerTask(TMMessage& task) override {
        done.push_back("customer " + std::to_string(task.targetId));
    }
    void DoEquipmentTask(TMMessage& task) override {
        done.push_back("equipment " + std::to_string(task.targetId) + " " + Narrow(task.argument));
    }
    std::map<int, Target> customers;
    std::vector<std::string> done;
};

// The queue as "kind:action:id:argument" entries.
inline std::vector<std::string> Queue(const CharacterManager& manager) {
    std::vector<std::string> entries;
    for (const TMMessageRef& task : manager.GetTasks()) {
        // Kind and action appear as their numeric values, so tests build the expected text from
        // the same constants. A task for target 7 with argument "2" ends in ":7:2".
        std::string entry = std::to_string(task->kind) + ":" + std::to_string(task->action) + ":" +
                            std::to_string(task->targetId) + ":" + Narrow(task->argument);
        // Only a point task carries a position worth comparing, so the other entries stay at four
        // parts.
        if (task->kind == TMMessage::PointTarget)
            entry += ":" + std::to_string(task->x) + "," + std::to_string(task->y);
        entries.push_back(entry);
    }
    return entries;
}

} // namespace Kit::HeroineTest
