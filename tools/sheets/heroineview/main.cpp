// heroineview: the sample bakery's equipment and the heroine's task queue,
// headless, driven through the command registry as the developer console drives
// it. The equipment manager reads the bakery's descriptions and, from the console
// command load_equipment_templates, its equipment file (Data/Resources/Equipment),
// lists the templates with their groups and prices, and places a mixer, an oven
// and a display stand on a sample screen. Typed mirel_command lines then queue
// the heroine's tasks with their bill signs (equal equipment tasks merged), the
// money forms are booked at once with their rising texts, and a malformed line is
// refused; the heroine walks the queue down. The run prints what happens and
// writes the screen with its signs and texts as a PNG.

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Food/FoodManager.h"
#include "Game/Heroine/CharacterManager.h"
#include "Game/Scene/ActiveScreenQueue.h"
#include "Game/Scene/Check.h"
#include "common/HeadlessTool.h"
#include "common/SheetFont.h"
#include "libCore/CommandListener.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace Kit;

namespace {

// Feeds console lines to the equipment and character managers and lets a simple walking figure
// work off the tasks they leave. main first installs hooks, screen, figure and work, then loads
// the templates and places the equipment, because the commands refer to it by number. The loop
// moves the figure, reports each arrival to the character manager and updates it until the queue
// is empty. The manager answers through the screen, which collects signs, texts and money, and
// through the printed work. One moment of the loop is drawn into the picture.
constexpr const wchar_t* kDescriptions = L"Data/Resources/Equipment/Bakery/Description.xml";
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kFloorY = 560;

// The step through unsigned char is needed because toupper is undefined for negative values, which
// a plain char can hold for bytes above 127.
std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The heroine as a walker between numbered nodes: node 0 the middle of the
// floor, node n in front of equipment n. A walk takes 40 ticks.
class WalkingHeroine : public HeroineFigure {
public:
    std::map<int, Point> nodes;
    // The node last reached. It keeps its value during a walk, while GetCurrentNode answers -1,
    // and becomes -1 after a walk to a free point.
    int node = 0;
    int target = -1;
    // Doubles as the sign of a walk: above 0 she is on her way, at 0 she stands.
    int ticksLeft = 0;
    Point at;
    Point from;

    bool LoadConfig(const std::wstring&) override { return true; }
    bool LoadAnimations(const std::wstring&) override { return true; }
    void Unload() override {}
    // Puts her on the node without a walk. The node needs its entry in nodes by then, so main
    // fills in node 0 before it loads the character.
    void Stand() override { at = nodes[node]; }
    void StartIdle() override {}
    int GetCurrentNode() const override { return ticksLeft > 0 ? -1 : node; }
    // Takes the first node of the list without measuring any distance, which is enough because
    // main gives each piece of equipment just one. An empty list gives -1.
    int PickNearestNode(int, const std::vector<int>& list) const override {
        return list.empty() ? -1 : list.front();
    }
    int GetNodeNear(const Point&) const override { return -1; }
    // A number without an entry is refused before nodes[n] could create one, and she stays where
    // she is.
    bool WalkToNode(int n) override {
        if (!nodes.count(n))
            return false;
        return StartWalk(nodes[n], n);
    }
    bool WalkToPoint(const Point& point) override { return StartWalk(point, -1); }
    // One tick; true when the walk ended in it.
    bool Step() {
        if (ticksLeft <= 0)
            return false;
        --ticksLeft;
        // The position is computed from the start of the walk, not from the last tick, so rounding
        // does not add up and tick 40 lands exactly on the target. Multiplying before dividing
        // keeps the fraction: from x 512 to 600, tick 10 gives 512 + 88 * 10 / 40 = 534.
        const int done = 40 - ticksLeft;
        at = Point(from.x + (targetPoint.x - from.x) * done / 40,
                   from.y + (targetPoint.y - from.y) * done / 40);
        if (ticksLeft == 0) {
            node = target;
            return true;
        }
        return false;
    }

private:
    // Starts from where she is now, so a new target in the middle of a walk causes no jump. Each
    // walk gets the full 40 ticks, whatever its length, so longer ways are walked faster.
    bool StartWalk(const Point& point, int n) {
        from = at;
        targetPoint = point;
        target = n;
        ticksLeft = 40;
        return true;
    }
    Point targetPoint;
};

// The sample screen: its objects by layer, its money and the rising texts.
class SampleScreen : public HeroineScreen, public ActiveScreenQueue {
public:
    struct Text {
        std::string text;
        int x;
        int y;
        int age;
    };
    // Holds references, so a sign stays alive until it is removed. The order by layer is also the
    // order of drawing.
    std::multimap<int, ImageObjectRef> objects;
    std::vector<Text> texts;
    float money = 0;
    float tips = 0;

    bool IsPlaceClosed() const override { return false; }
    // The sum changes while the arguments are worked out, so Book receives the total with this
    // amount already in it.
    void AddMoney(float amount) override { Book("money", amount, money += amount); }
    void AddTips(float amount) override { Book("tips", amount, tips += amount); }
    void AddMoneyAndTips(float m, float t) override {
        AddMoney(m);
        AddTips(t);
    }
    void LoseMoney(float amount) override { Book("loss", amount, money -= amount); }
    void ShowFloatingText(const std::wstring& text, int x, int y, int, int) override {
        std::printf("  rising text %s at %d,%d\n", NarrowString(text).c_str(), x, y);
        texts.push_back({NarrowString(text), x, y, 0});
    }
    bool IsTutorialActive() const override { return false; }
    bool TutorialAcceptsEvent(const std::wstring&) override { return true; }
    // The object joins the screen at once instead of waiting for the end of an update. The cast
    // only picks out bill signs for the print; other objects are added silently.
    void QueueAddObject(const ImageObjectRef& object, int layer) override {
        if (const auto* sign = dynamic_cast<const Check*>(object.get()))
            std::printf("  bill sign at %d,%d on layer %d\n", sign->GetPositionRef().x,
                        sign->GetPositionRef().y, layer);
        objects.emplace(layer, object);
    }
    void QueueRemoveObject(const ImageObject* object) override {
        for (auto it = objects.begin(); it != objects.end(); ++it)
            if (it->second.get() == object) {
                // The print has to come before the erase, which may release the last reference to
                // the sign.
                if (const auto* sign = dynamic_cast<const Check*>(object))
                    std::printf("  bill sign at %d,%d removed\n", sign->GetPositionRef().x,
                                sign->GetPositionRef().y);
                objects.erase(it);
                return;
            }
    }
    // The age counts ticks since the text appeared. Draw subtracts it from y, so a text rises by
    // one pixel per tick.
    void Update() {
        for (Text& t : texts)
            ++t.age;
    }

private:
    // Only tips have a sum of their own. A loss is taken from the money, so its line names the
    // money's total.
    void Book(const char* what, float amount, float total) {
        std::printf("  booked %s %g (day's %s now %g)\n", what, static_cast<double>(amount),
                    std::string(what) == "tips" ? "tips" : "money", static_cast<double>(total));
    }
};

// What the heroine does on arrival: here only told.
class PrintedWork : public HeroineWork {
public:
    // Set by main before each update, since the tasks passed in here do not tell the time.
    int tick = 0;
    // There are no customers in this run, so a search for one always fails.
    bool FindCustomer(int, Point&, std::vector<int>&) override { return false; }
    void DoCustomerTask(TMMessage& task) override {
        std::printf("tick %d: at customer %d\n", tick, task.targetId);
    }
    void DoEquipmentTask(TMMessage& task) override {
        std::printf(
            "tick %d: at equipment %d (%s, tray %s)\n", tick, task.targetId,
            NarrowString(EquipmentManager::Instance().FindById(unsigned(task.targetId))->GetId()).c_str(),
            NarrowString(task.argument).c_str());
    }
};

void PrintQueue(const CharacterManager& heroine) {
    // Indexed by the task's kind, so the order of the names must follow the values of the kinds.
    // The clamp keeps a value outside the table readable: 7 would print as "none".
    static const char* const kinds[] = {"customer", "equipment", "point", "none"};
    std::printf("  queue: %zu task(s)", heroine.GetTasks().size());
    for (const TMMessageRef& task : heroine.GetTasks()) {
        std::printf(" [%s %d action %d", kinds[std::clamp(task->kind, 0, 3)], task->targetId, task->action);
        if (!task->argument.empty())
            std::printf(" tray %s", NarrowString(task->argument).c_str());
        if (task->kind == TMMessage::PointTarget)
            std::printf(" to %d,%d", task->x, task->y);
        std::printf("]");
    }
    std::printf("\n");
}

// Paints back to front: floor, equipment, the figure, the screen's objects by layer, then texts
// and lists. The image must already have its size.
void Draw(MemoryImage& image, const SampleScreen& screen, const WalkingHeroine& figure) {
    Graphics g(&image);
    g.SetColor(Color(255, 246, 220));
    g.FillRect(0, 0, kWidth, kHeight);
    g.SetColor(Color(214, 196, 170));
    g.FillRect(0, kFloorY, kWidth, kHeight - kFloorY);
    for (const EquipmentRef& equipment : EquipmentManager::Instance().GetEquipment())
        equipment->Draw(&g);
    g.SetColor(Color(238, 120, 150));
    // The figure's point is at her feet: standing at (512, 700) she fills x 494 to 530 and y 640
    // to 700.
    g.FillRect(figure.at.x - 18, figure.at.y - 60, 36, 60);
    g.SetColor(Color(74, 48, 33));
    g.DrawRect(figure.at.x - 18, figure.at.y - 60, 35, 59);
    for (const auto& [layer, object] : screen.objects)
        object->Draw(&g);
    for (const SampleScreen::Text& t : screen.texts)
        Tools::DrawLabel(g, t.x - 10, t.y - t.age, t.text);
    char total[64];
    std::snprintf(total, sizeof total, "MONEY %g  TIPS %g", static_cast<double>(screen.money),
                  static_cast<double>(screen.tips));
    Tools::DrawLabel(g, 16, 16, total);
    // One line per template below the totals, 16 pixels apart: y 40, 56, 72 and so on.
    int y = 40;
    for (const auto& [id, equipment] : EquipmentManager::Instance().GetTemplates()) {
        Tools::DrawLabel(g, 16, y,
                         Upper(NarrowString(id) + "  " + NarrowString(equipment->GetGroup()) + "  " +
                               std::to_string(equipment->GetPrice())));
        y += 16;
    }
}

} // namespace

int main(int argc, char** argv) {
    Tools::ToolOptions options;
    options.out = "tools/sheets/heroineview/example.png";
    if (const int exit =
            Tools::StartTool(argc, argv, "heroineview",
                             "usage: heroineview [OUT.png] [--root DIR]\n"
                             "  Runs the sample bakery's equipment and the heroine's tasks of DIR/Data\n"
                             "  (default: the current folder) from console commands and writes the\n"
                             "  screen with its bill signs and rising texts to OUT.png.\n",
                             options))
        return exit;

    Tools::ToolResources resources("heroineview");
    if (!resources.Load("Data/Properties/resources.xml", {"Equipment", "Scene"}) ||
        !resources.Load("Data/Resources/Equipment/Bakery/resources.xml", {"EquipmentBakery"}))
        return 1;
    FoodManager::Instance().LoadDefaultFoodDefinitions();

    // The managers as the game's start-up installs them, in the bakery's style.
    EquipmentManager& equipment = EquipmentManager::Instance();
    CharacterManager& heroine = CharacterManager::Instance();
    SetEquipmentHost(&equipment);
    EquipmentManagerHooks hooks;
    hooks.customerManagerStyle = [] { return CustomerManagerStyle::ThirdPerson; };
    // The reference stays valid after main's setup because it refers to the manager's single
    // instance.
    hooks.tutorialGate = [&heroine](const std::wstring& event) { return heroine.CheckTutorialEvent(event); };
    equipment.SetHooks(hooks);
    SampleScreen screen;
    // One object plays both parts, so money, texts and signs end up together for drawing.
    SetHeroineScreen(&screen);
    SetActiveScreenQueue(&screen);
    // Shared with the character manager; main keeps its own reference because it has to step the
    // walk and read the position for the picture.
    auto figure = std::make_shared<WalkingHeroine>();
    PrintedWork work;
    heroine.SetFigures(figure, nullptr);
    heroine.SetWork(&work);
    heroine.SetProblemSink(
        [](const std::wstring& report) { std::printf("  refused: %s\n", NarrowString(report).c_str()); });
    heroine.SetDailySpecialSource([] { return false; });

    // Echoes the line before running it, so that what it causes is printed below it.
    auto console = [](const std::wstring& line) {
        std::printf("console: %s\n", NarrowString(line).c_str());
        CommandListener::Instance().ExecuteCommand(line);
    };

    if (!equipment.LoadDescriptions(kDescriptions)) {
        std::fprintf(stderr, "heroineview: cannot read %s\n", NarrowString(kDescriptions).c_str());
        return 1;
    }
    if (!equipment.LoadProductTypes(EquipmentManager::kDefaultTemplates, false))
        return 1;
    console(L"load_equipment_templates()");
    for (const auto& [id, made] : equipment.GetTemplates())
        std::printf("  template %s: group %s, price %d, next %s\n", NarrowString(id).c_str(),
                    NarrowString(made->GetGroup()).c_str(), made->GetPrice(),
                    made->GetNextUpgrade().empty() ? "-" : NarrowString(made->GetNextUpgrade()).c_str());
    // The console command returns nothing that is looked at here, so an empty template list is the
    // sign that loading failed.
    if (equipment.GetTemplates().empty())
        return 1;

    // The counter: a mixer, an oven and the display stand, each served from the
    // node in front of it.
    const struct {
        const wchar_t* id;
        int x;
    } placed[] = {{L"Mixer", 170}, {L"Oven", 430}, {L"DisplayStand", 720}};
    // The start of the first walk, in the middle of the floor's width.
    figure->nodes[0] = Point(kWidth / 2, 700);
    for (const auto& p : placed) {
        EquipmentRef copy = equipment.CloneTemplate(p.id);
        if (!copy)
            return 1;
        copy->SetPosition(p.x, kFloorY - 150, true);
        // The index is read only after the equipment was added. It then serves as the number of
        // the node in front of it, which ties a task's target to the place she walks to.
        equipment.AddEquipment(copy);
        WorkSpot spot;
        spot.layer = 5;
        // A single entry, so PickNearestNode has just this node to choose.
        spot.nearest = {copy->GetIndex()};
        copy->SetWorkSpot(spot);
        const Point centre = GetObjectCenterPoint(*copy);
        // Below the centre of the equipment and 60 pixels into the floor, which is y 620.
        figure->nodes[copy->GetIndex()] = Point(centre.x, kFloorY + 60);
        std::printf("  placed %s as equipment %d at %d,%d\n", NarrowString(copy->GetId()).c_str(),
                    copy->GetIndex(), centre.x, centre.y);
    }
    heroine.LoadCharacter(L"Mirel");

    // Prints the queue after every command, so that a merged, added or refused task can be told
    // from the lines.
    auto task = [&](const std::wstring& line) {
        console(line);
        PrintQueue(heroine);
    };
    task(L"mirel_command(equipment,get,1,0,235,485,5)");
    task(L"mirel_command(equipment,get,1,1,235,485,5)"); // the same mixer and action: replaces it
    task(L"mirel_command(equipment,put,2,0,515,490,5)");
    task(L"mirel_moveto(600,690)");
    task(L"mirel_command(equipment,create,3,Cookie,815,500,5)");
    task(L"mirel_command(customer,want_menu,4,NULL,900,400,5)"); // nobody sits there
    task(L"mirel_command( 12.500000,earn_money,300,300 )");
    task(L"mirel_command( 3.000000,earn_tips,520,300 )");
    task(L"mirel_command( -5.000000,loose_money,760,330 )");
    // Lacks the fields after the action, so it goes to the problem sink set above and is printed
    // as refused.
    task(L"mirel_command(equipment,get)");

    MemoryImage picture;
    picture.Create(kWidth, kHeight);
    int tick = 0;
    // Runs until no task is left, with 1000 ticks as the limit in case a task is never finished.
    for (; tick < 1000 && !heroine.GetTasks().empty(); ++tick) {
        work.tick = tick;
        screen.Update();
        // Step comes before the manager's update, so an arrival is already known to the update of
        // the same tick.
        if (figure->Step())
            heroine.SetArrived();
        heroine.Update();
        // By now at most 31 of a walk's 40 steps are done, so no walk has ended and the queue is
        // still there to be seen. Texts shown before the loop have an age of 31 and stand 31
        // pixels higher.
        if (tick == 30)
            Draw(picture, screen, *figure);
    }
    std::printf("tick %d: queue empty, money %g, tips %g\n", tick, static_cast<double>(screen.money),
                static_cast<double>(screen.tips));
    if (!Tools::WritePicture("heroineview", options.out, picture))
        return 1;
    std::printf("picture: %s\n", options.out.c_str());
    // The work object is local to main, so the manager must drop it first. Characters and
    // equipment are cleared while screen and host are still set, and those pointers are taken back
    // last.
    heroine.SetWork(nullptr);
    heroine.UnloadCharacters();
    equipment.ClearEquipment();
    SetHeroineScreen(nullptr);
    SetActiveScreenQueue(nullptr);
    SetEquipmentHost(nullptr);
    return 0;
}
