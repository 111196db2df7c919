// heroinestrip: the baker serving one customer of the sample bakery, headless, on
// the real figure (Data/Resources/Character/Baker), the heroine's manager and her
// arrival work, the heroine's shop customer manager and a bakery customer with
// its product order and bubble. Clicks go where a player's would: on the customer
// (the menu, then the order), on the money. The heroine walks the shortest paths
// of a small walk graph with her direction animations, carries the cake on her
// tray, serves it and collects the money. The run prints what happens on which
// tick and writes a strip of frames as a PNG.

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Customers/BakeryOrders.h"
#include "Game/Customers/CustomerLibrary.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/CustomerPrototype.h"
#include "Game/Customers/CustomerShop.h"
#include "Game/Customers/Money.h"
#include "Game/Customers/TPSBubble.h"
#include "Game/Customers/TPSCustomer.h"
#include "Game/Food/ProductManager.h"
#include "Game/Heroine/Character.h"
#include "Game/Heroine/CharacterManager.h"
#include "Game/Screens/Heroine/HeroinePlace.h"
#include "common/HeadlessTool.h"
#include "common/SheetFont.h"
#include "libCore/CommandListener.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace Kit;

namespace {

// Plays one scripted serving tick by tick and copies chosen moments into a single picture. main
// registers a shop, a screen and a resource adapter as the services the game's managers work with,
// then loads products, customer kinds and the figure. In each tick the script first looks at the
// customer's and the heroine's state and acts if a step is due, then managers, customer and
// heroine are updated, and a frame may be taken last. After the loop the registered pointers are
// cleared while the objects behind them still exist.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kFloorY = 330;
// The strip: frames of this part of the shop, side by side.
constexpr int kCropX = 80;
// The crop has to stay inside the frame, because the copy at the end of main does not clip: 80 +
// 760 = 840 of 1024 columns and 150 + 420 = 570 of 768 rows.
constexpr int kCropY = 150;
constexpr int kCropW = 760;
constexpr int kCropH = 420;
// Upper bound of the run, so that a serving which never gets as far as the payment still ends. At
// the 100 ticks per second used for the captions it is 60 seconds.
constexpr int kLastTick = 6000;

// The walk graph: the counter (0), the middle of the floor (1, 2) and the place in
// front of the customer's seat (3), with a way round the back (4).
const std::deque<Point> kNodes = {Point(200, 520), Point(360, 540), Point(480, 470), Point(600, 520),
                                  Point(420, 420)};
// Each pair joins two nodes by their index in kNodes. From the counter to node 2 the way over node
// 1 measures about 300 pixels and the way over node 4 about 320, so moving a node a little can
// swap which of them is shorter.
const std::vector<std::pair<int, int>> kLinks = {{0, 1}, {1, 2}, {2, 3}, {0, 4}, {4, 2}};
constexpr int kCounterNode = 0;
constexpr int kCustomerNode = 3;

// The resources of the figure from the tool's own resource manager.
class FigureResources : public CharacterResources {
public:
    // Keeps only a reference, so the resource manager must outlive this object.
    explicit FigureResources(ResourceManager& manager) : manager(manager) {}
    bool AddManifest(const std::string& path) override { return manager.ParseResourcesFile(path); }
    bool LoadGroup(const std::string& group) override { return manager.LoadGroup(group); }
    void UnloadGroup(const std::string& group) override { manager.UnloadGroup(group); }
    // No particle system is handed out, so the figure has to do without particle effects here.
    std::unique_ptr<Particles::ParticleSystem> MakeParticles(int) override { return nullptr; }

private:
    ResourceManager& manager;
};

// One seat in front of node 3; what is shown, by layer.
class OneSeatShop : public CustomerShop {
public:
    // Ignores the name it is asked for and gives the same five spots. Each spot allows one kind of
    // object and has the customer's node as its only nearest node, so customer, bubble, money and
    // box all belong to node 3.
    std::vector<WorkSpot> GetScreenWorkSpots(const std::wstring&) override {
        std::vector<WorkSpot> spots;
        const struct {
            const wchar_t* kind;
            int x;
            int y;
        } places[] = {{L"customer", 720, 500},
                      {L"doubleCustomer", 760, 500},
                      {L"bubble", 660, 240},
                      {L"money", 700, 500},
                      {L"box", 700, 520}};
        for (const auto& place : places) {
            WorkSpot spot;
            spot.x = spot.x1 = place.x;
            spot.y = spot.y1 = place.y;
            spot.layer = 3;
            spot.allow = {place.kind};
            spot.nearest = {kCustomerNode};
            spots.push_back(spot);
        }
        return spots;
    }
    // Adding an object a second time replaces its entry, so it changes its layer instead of being
    // drawn twice.
    void AddToScreen(const std::shared_ptr<ImageObject>& object, int layer) override {
        shown[object.get()] = {layer, object};
    }
    // The result tells whether the object was on the screen; for one that was not, nothing changes
    // and the answer is false.
    bool RemoveFromScreen(const std::shared_ptr<ImageObject>& object) override {
        return shown.erase(object.get()) > 0;
    }
    // The script needs the abilities of a TPSCustomer, such as the menu and the product order, so
    // the heroine's kind is made as one; other kinds are left to the base shop.
    std::shared_ptr<Customer> NewCustomer(CustomerBubbleKind kind) override {
        if (kind == CustomerBubbleKind::Heroine)
            return std::make_shared<TPSCustomer>();
        return CustomerShop::NewCustomer(kind);
    }
    bool GenerateOrder(CustomerBubbleKind, const CustomerPrototype& entry, Customer& customer) override {
        return GenerateBakeryOrder(entry, customer, false);
    }
    // Sorts the living objects by layer, so that lower layers are painted first and higher ones
    // cover them. Locking each weak pointer keeps its object alive until the painting is over, and
    // an entry whose object is gone is skipped.
    void Draw(Graphics& g) {
        std::multimap<int, std::shared_ptr<ImageObject>> byLayer;
        for (const auto& [key, entry] : shown)
            if (const auto alive = entry.second.lock())
                byLayer.emplace(entry.first, alive);
        for (const auto& [layer, object] : byLayer)
            object->Draw(&g);
    }

    // Keyed by address and held weakly: being on the screen does not keep an object alive, so
    // somebody else has to own it.
    std::map<const ImageObject*, std::pair<int, std::weak_ptr<ImageObject>>> shown;
};

// The running screen: its money and rising texts.
class ToolScreen : public HeroineScreen {
public:
    bool IsPlaceClosed() const override { return false; }
    void AddMoney(float amount) override { money += amount; }
    void AddTips(float amount) override { tips += amount; }
    void AddMoneyAndTips(float m, float t) override {
        money += m;
        tips += t;
        std::printf("  booked money %g and tips %g\n", static_cast<double>(m), static_cast<double>(t));
    }
    void LoseMoney(float amount) override { money -= amount; }
    // Texts stay in the list for the rest of the run, so a frame also shows those raised at
    // earlier ticks. The last two numbers are not used.
    void ShowFloatingText(const std::wstring& text, int x, int y, int, int) override {
        std::printf("  rising text %s at %d,%d\n", NarrowString(text).c_str(), x, y);
        texts.push_back({NarrowString(text), x, y});
    }
    bool IsTutorialActive() const override { return false; }
    bool TutorialAcceptsEvent(const std::wstring&) override { return true; }

    struct Text {
        std::string text;
        int x;
        int y;
    };
    float money = 0;
    float tips = 0;
    std::vector<Text> texts;
};

// Paints a whole screen from back to front: floor, counter, node marks, the shop's objects, the
// heroine over them and the texts on top. The caption starts 8 pixels inside the corner of the
// crop, since whatever lies outside the crop does not reach the strip.
void DrawFrame(MemoryImage& frame, OneSeatShop& shop, Character& heroine, const ToolScreen& screen,
               const std::string& caption) {
    frame.Create(kWidth, kHeight);
    Graphics g(&frame);
    g.SetColor(Color(255, 246, 220));
    g.FillRect(0, 0, kWidth, kHeight);
    g.SetColor(Color(222, 200, 168));
    g.FillRect(0, kFloorY, kWidth, kHeight - kFloorY);
    g.SetColor(Color(190, 150, 110));
    g.FillRect(140, 430, 120, 50); // the counter the cakes come from
    g.SetColor(Color(200, 180, 150));
    for (const Point& node : kNodes)
        g.FillRect(node.x - 3, node.y - 2, 6, 4);
    shop.Draw(g);
    heroine.Draw(&g);
    g.SetColor(Color(74, 48, 33));
    for (const ToolScreen::Text& text : screen.texts)
        Tools::DrawLabel(g, text.x, text.y - 30, text.text);
    Tools::DrawLabel(g, kCropX + 8, kCropY + 8, caption);
}

} // namespace

// A non-zero code from StartTool ends the run with that code. A failed load, a customer who cannot
// be made or a picture that cannot be written ends it with 1.
int main(int argc, char** argv) {
    Tools::ToolOptions options;
    options.out = "tools/sheets/heroinestrip/example.png";
    if (const int exit =
            Tools::StartTool(argc, argv, "heroinestrip",
                             "usage: heroinestrip [OUT.png] [--root DIR]\n"
                             "  The baker of DIR/Data serves one customer headless; writes a strip of\n"
                             "  frames to OUT.png (default tools/sheets/heroinestrip/example.png).\n",
                             options))
        return exit;

    Tools::ToolResources resources("heroinestrip");
    if (!resources.Load("Data/Properties/resources.xml", {"Products"}) ||
        !resources.Load("Data/Resources/Customers/CustomerResources.xml", {"Customers"}) ||
        !resources.Load("Data/Resources/Customers/BubbleResources.xml", {"Bubbles"}))
        return 1;
    // The adapters are registered by address before the customers and the heroine are set up, so
    // that the managers find them. They live on the stack of main, which is why the pointers are
    // taken back at the end.
    FigureResources figureResources(resources.Manager());
    SetCharacterResources(&figureResources);
    Tools::ToolSounds sounds(true);
    ToolScreen screen;
    SetHeroineScreen(&screen);
    OneSeatShop shop;
    SetCustomerShop(&shop);

    if (!ProductManager::Instance().LoadProductFolder(L"Data/Resources/Products/Bakery/",
                                                      ComponentFilter())) {
        std::fprintf(stderr, "heroinestrip: cannot read the bakery's products\n");
        return 1;
    }
    CustomerLibrary& library = CustomerLibrary::Instance();
    // Starts from the library's own readers and exchanges the bubble reader alone; it has to be
    // set before LoadTemplates to take part in that reading. The new reader makes a TPSBubble
    // whatever the kind, loads its images only once its template was read, and gives null if that
    // fails.
    CustomerObjectReaders readers = library.GetReaders();
    readers.bubble = [](CustomerBubbleKind, const TiXmlElement& element) -> CustomerBubbleRef {
        auto bubble = std::make_shared<TPSBubble>();
        if (!bubble->LoadTemplate(&element))
            return nullptr;
        bubble->LoadImages();
        return bubble;
    };
    library.SetReaders(readers);
    if (!library.LoadTemplates() || !library.LoadDifficulties()) {
        std::fprintf(stderr, "heroinestrip: cannot read the customer kinds or difficulties\n");
        return 1;
    }

    // The heroine as the game makes her, loaded from her folder.
    const std::shared_ptr<Character> heroine = InstallHeroine();
    CharacterManager& manager = CharacterManager::Instance();
    manager.SetDailySpecialSource([] { return false; });
    if (!manager.LoadCharacter(L"Baker")) {
        std::fprintf(stderr, "heroinestrip: cannot load the figure Baker\n");
        return 1;
    }
    // Square matrix with 1 where two nodes are linked and 0 elsewhere. Every pair is entered
    // twice, for example {4, 2} as [4][2] and [2][4], so a link can be walked both ways.
    IntMatrix links(kNodes.size(), std::vector<int>(kNodes.size(), 0));
    for (const auto& [a, b] : kLinks)
        links[size_t(a)][size_t(b)] = links[size_t(b)][size_t(a)] = 1;
    heroine->SetDefaultSpot(kCounterNode);
    heroine->BuildPaths(kNodes, links);
    heroine->SetShoesLevel(2);
    // LoadShoes is called inside this print, so taking out the print would take out the call as
    // well.
    std::printf("figure Baker: %d animations, shoes %s, tray %s\n", heroine->GetAnimationCount(),
                heroine->LoadShoes() ? "level 2" : "none", heroine->GetPlate() ? "yes" : "no");
    std::printf("walk speed %d, %d fps\n", heroine->WalkSpeed(), heroine->WalkFrameRate());

    TPSCustomerManager& customers = TPSCustomerManager::Instance();
    MakeCustomerManagerCurrent(&customers);
    if (!customers.LoadBubbleTemplates()) {
        std::fprintf(stderr, "heroinestrip: cannot read the bakery's bubbles\n");
        return 1;
    }
    customers.LoadSpots(L"");
    customers.Activate(true);
    customers.Update();
    TiXmlDocument document;
    // The script carries a single item to the customer, so the order names a single product.
    ParseXmlDocument("<Customer name=\"Granny\" difficulty=\"0\"><Orders><PlainVanilla/></Orders></Customer>",
                     document);
    CustomerPrototype entry;
    entry.Load(document.RootElement(), false);
    const CustomerRef created = customers.CreateCustomer(entry);
    // The cast gives null both when no customer was made and when she is of another class. One
    // test therefore covers both cases, and AddCustomer is reached only with a real customer.
    const auto customer = std::dynamic_pointer_cast<TPSCustomer>(created);
    if (!customer || !customers.AddCustomer(customer)) {
        std::fprintf(stderr, "heroinestrip: no bakery customer\n");
        return 1;
    }
    std::printf("customer Granny orders %d product(s)\n", customer->GetOrderItemCount());

    // Ticks at which a frame is taken. The entry at index 7 is also the tick the run must pass
    // before it may end, so the largest value belongs there; otherwise later frames could be lost.
    const int frameTicks[] = {60, 140, 260, 370, 450, 515, 580, 640};
    std::vector<MemoryImage> frames;
    // The loop tests its conditions on every tick, and each flag lets its step happen once. They
    // also keep the order: the second click on the customer waits until the cake is fetched.
    bool fetched = false;
    bool asked = false;
    bool served = false;
    bool moneyClicked = false;
    int lastNode = heroine->GetCurrentNode();
    for (int tick = 1; tick <= kLastTick; ++tick) {
        sounds.tick = tick;
        // A player's clicks: the customer for the menu once she has sat down.
        if (tick == 50) {
            std::printf("tick %d: click on the customer\n", tick);
            customer->OnClick();
        }
        // Back at the counter with the menu given, she takes a cake like the order.
        if (!fetched && customer->IsMenuGiven() && manager.GetTasks().empty() &&
            heroine->GetCurrentNode() == kCounterNode && !heroine->IsCarrying()) {
            // The item is made from the first entry of the customer's own order, so it is the
            // product she asked for.
            heroine->CarryItem(TPSCustomer::MakeServedProduct(customer->GetProductOrderItem(0)));
            std::printf("tick %d: she takes a cake from the counter\n", tick);
            fetched = true;
        }
        // Applies only while she stands on another node with no task left. On the way her node is
        // negative, which holds the command back on the following ticks.
        if (customer->IsMenuGiven() && !fetched && manager.GetTasks().empty() &&
            heroine->GetCurrentNode() != kCounterNode && heroine->GetCurrentNode() >= 0) {
            std::printf("tick %d: she goes back to the counter\n", tick);
            // Repeats the position of kNodes[0] as text. If the counter node moves, this point
            // must move with it, because the cake is taken only when she stands on kCounterNode.
            CommandListener::Instance().ExecuteCommand(L"mirel_moveto(200,520)");
        }
        // Needs both sides to be ready: the heroine at the counter with the cake, and the customer
        // in the state of waiting for her order.
        if (fetched && !asked && heroine->GetCurrentNode() == kCounterNode &&
            customer->GetState() == CustomerState::WaitingForOrder) {
            std::printf("tick %d: click on the customer\n", tick);
            customer->OnClick();
            asked = true;
        }
        if (!served && customer->IsServed()) {
            std::printf("tick %d: Granny is served\n", tick);
            served = true;
        }
        // The click waits for the money to exist and for the heroine to stand on a node, so it
        // does not fall into a walk.
        if (!moneyClicked && customer->GetMoney() && heroine->GetCurrentNode() >= 0) {
            std::printf("tick %d: click on the money\n", tick);
            customer->TakeMoney();
            moneyClicked = true;
        }

        // The updates follow the script's actions, so what was clicked in this tick is seen by the
        // updates of the same tick. A seat can be empty, and a bubble is updated only if it is an
        // image object.
        customers.Update();
        for (const CustomerRef& seated : CustomerSeats(customers.GetCustomers()))
            if (seated) {
                seated->Update();
                if (const auto bubble = std::dynamic_pointer_cast<ImageObject>(seated->GetBubble()))
                    bubble->Update();
            }
        heroine->Update();
        manager.Update();
        CommandListener::Instance().Update();

        // Only a change of node is printed. A negative node means that she is between nodes, so a
        // walk shows up as one line when it starts and one when she stands again.
        const int node = heroine->GetCurrentNode();
        if (node != lastNode) {
            if (node < 0)
                std::printf("tick %d: she walks (animation %d, speed %d)\n", tick,
                            heroine->GetAnimationIndex(), heroine->WalkSpeed());
            else
                std::printf("tick %d: she stands on node %d\n", tick, node);
            lastNode = node;
        }
        // Setting this environment variable to any value turns on a trace of her, the tray and the
        // item, every 50 ticks while she carries something.
        if (std::getenv("HEROINESTRIP_DEBUG") && heroine->IsCarrying() && tick % 50 == 0)
            std::printf("debug %d: her %d,%d %dx%d plate %d,%d item %d,%d %dx%d\n", tick, heroine->GetX(),
                        heroine->GetY(), heroine->GetWidth(), heroine->GetHeight(),
                        heroine->GetPlate()->GetX(), heroine->GetPlate()->GetY(),
                        heroine->GetCarriedItem()->GetX(), heroine->GetCarriedItem()->GetY(),
                        heroine->GetCarriedItem()->GetWidth(), heroine->GetCarriedItem()->GetHeight());
        // Comes after all updates, so the picture shows the end of this tick. The empty frame is
        // added first and painted in place, which saves copying a full screen of pixels.
        if (std::find(std::begin(frameTicks), std::end(frameTicks), tick) != std::end(frameTicks)) {
            frames.emplace_back();
            char caption[64];
            // At 100 ticks per second, tick 370 gives "3.70 S".
            std::snprintf(caption, sizeof caption, "%.2f S", tick / 100.0);
            DrawFrame(frames.back(), shop, *heroine, screen, caption);
        }
        // Ends the run once the money was clicked and the heroine has no task left, but not before
        // tick 641, when all eight frames have been taken.
        if (moneyClicked && manager.GetTasks().empty() && tick > frameTicks[7])
            break;
    }
    std::printf("day's money %g, tips %g\n", static_cast<double>(screen.money),
                static_cast<double>(screen.tips));

    // The strip: the shop's middle part of every frame, side by side.
    const int columns = 4;
    // Rounds up so that a partly filled row still gets its space: 8 frames make (8 + 3) / 4 = 2
    // rows, 9 would make 3.
    const int rows = static_cast<int>((frames.size() + columns - 1) / columns);
    // Filled with opaque black, which remains visible in the cells of an incomplete last row.
    std::vector<uint32_t> strip(size_t(kCropW) * columns * size_t(kCropH) * rows, 0xff000000u);
    for (size_t i = 0; i < frames.size(); ++i) {
        const uint32_t* bits = frames[i].GetBits();
        const int pitch = kWidth;
        const int ox = int(i % columns) * kCropW;
        const int oy = int(i / columns) * kCropH;
        // Copies the crop of frame i into its cell and makes each pixel opaque. Frame 5 goes to
        // column 1, row 1, so its first pixel is read at 150 * 1024 + 80 and written at 420 * 3040
        // + 760.
        for (int y = 0; y < kCropH; ++y)
            for (int x = 0; x < kCropW; ++x)
                strip[size_t(oy + y) * size_t(kCropW * columns) + size_t(ox + x)] =
                    bits[size_t(kCropY + y) * size_t(pitch) + size_t(kCropX + x)] | 0xff000000u;
    }
    // Customer managers and heroine are let go first, while the shop, the screen and the figure's
    // resources are still registered for them; only then are those pointers cleared.
    MakeCustomerManagerCurrent(nullptr);
    StopAllCustomerManagers();
    ForgetHeroine();
    SetCustomerShop(nullptr);
    SetHeroineScreen(nullptr);
    SetCharacterResources(nullptr);
    if (frames.empty()) {
        std::fprintf(stderr, "heroinestrip: cannot write %s\n", options.out.c_str());
        return 1;
    }
    if (!Tools::WritePicture("heroinestrip", options.out, strip.data(), kCropW * columns, kCropH * rows))
        return 1;
    std::printf("picture: %s\n", options.out.c_str());
    return 0;
}
