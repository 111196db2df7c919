/*
 * Checks what the heroine does once she has reached a piece of equipment or a customer. The tests
 * skip the walk: they build a task message and pass it straight to BakeryHeroineWork, which moves
 * products between her hands and the trays, starts recipes, gives menus and collects money. The
 * figure, manager and customers are the real classes, while the screen and sounds are recorders.
 * Results are read from her hands, the trays and the records of screen, sounds and notices.
 * Equipment, customers and commands sit in shared instances, so setups clear them where leftovers
 * would count.
 */
#include "CharacterTestSupport.h"
#include "HeroineTestSupport.h"

#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/TPSCustomer.h"
#include "Game/Equipment/BakeryProductTray.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Heroine/CharacterManager.h"
#include "Game/Heroine/HeroineWork.h"
#include "libCore/CommandHandler.h"
#include "libCore/CommandListener.h"
#include "libCore/OwnSession.h"

#include <gtest/gtest.h>

namespace Kit {
namespace {

using namespace HeroineTest;

// Equipment with plain product trays that take a product while empty (unless
// told to refuse everything), hand it over, and start the named work when told to.
class CounterEquipment : public Equipment {
public:
    CounterEquipment(const std::wstring& group, int trays) : Equipment(group) {
        SetName(group);
        ProductTrayMap map;
        // Trays are numbered from 0 to trays - 1, the same numbers a task's argument uses.
        for (int i = 0; i < trays; ++i)
            map[i] = std::make_shared<BakeryProductTray>(this);
        SetProductTrays(map);
    }
    bool AcceptProduct(const ProductRef& product, int index) override {
        const ProductTrayRef tray = GetTray(index);
        // All reasons to refuse are checked before anything moves, so a refusal changes neither
        // the tray nor the product. The refuse flag makes an empty tray say no, the case in which
        // she has to keep what she carries.
        if (refuse || !product || !tray || tray->HasProduct())
            return false;
        return tray->PutProduct(product);
    }
    ProductRef GiveProduct(int index) override {
        const ProductTrayRef tray = GetTray(index);
        // A tray number this equipment does not have gives null.
        return tray ? tray->TakeProduct() : nullptr;
    }
    // Says yes even when the tray is empty; the row "get from an empty tray" still expects no
    // sound and no notice.
    bool CanGiveProduct(int) override { return true; }
    bool SelectRecipe(const std::wstring& recipe) override {
        // Nothing is baked. The list only counts the starts, which the matrix compares with its
        // recipes column.
        recipes.push_back(recipe);
        return true;
    }

    bool refuse = false;
    std::vector<std::wstring> recipes;
};

// The posted notifications, drained from the command registry.
class Notices : public CommandHandler {
public:
    Notices() {
        // Only these two commands are recorded; anything else posted during a test does not show
        // up in the lists.
        for (const wchar_t* name : {L"tutorial_notify", L"served_plus"})
            CommandListener::Instance().RegisterCommand(name, this, L"");
    }
    // The listener is a shared instance that was given this object's address, so the registration
    // has to end before the object does.
    ~Notices() override { CommandListener::Instance().UnregisterHandler(this); }
    void HandleCommand(const std::wstring& name, const std::wstring& arguments) override {
        posted.push_back(Narrow(name) + "(" + Narrow(arguments) + ")");
    }
    std::vector<std::string> Take() {
        // Posted commands wait in the listener until Update hands them to HandleCommand. It has to
        // run before the swap, or the latest notices would turn up only in the next Take.
        CommandListener::Instance().Update();
        std::vector<std::string> out;
        // The swap also empties posted, so each Take returns only what came since the one before.
        out.swap(posted);
        return out;
    }
    std::vector<std::string> posted;
};

// The heroine loaded on the manager, a screen, and the work done on arrival.
class HeroineWorkTest : public ::testing::Test {
protected:
    // The second figure, her icon, is left out. The body runs after all members are built, so her
    // figure has already gone through its loading here.
    HeroineWorkTest() { manager.SetFigures(loaded.figure, nullptr); }

    std::shared_ptr<CounterEquipment> Place(const std::wstring& group, int trays = 1) {
        auto equipment = std::make_shared<CounterEquipment>(group, trays);
        // A task names its equipment by index alone, so the equipment has to be registered before
        // Arrive can reach it.
        EquipmentManager::Instance().AddEquipment(equipment);
        return equipment;
    }
    // Stands for the moment after the walk. The default argument means tray 0, which suits
    // equipment with a single tray.
    void Arrive(const Equipment& equipment, int action, const std::wstring& argument = L"0") {
        TMMessage task;
        task.kind = TMMessage::EquipmentTarget;
        task.targetId = equipment.GetIndex();
        task.action = action;
        task.argument = argument;
        work.DoEquipmentTask(task);
    }
    // Forgets what the screen was asked and booked, the sounds and the notices.
    void ForgetRecords() {
        screen.asked.clear();
        screen.booked.clear();
        screen.texts.clear();
        sounds.log.clear();
        // The returned list is dropped on purpose: the call drains commands still waiting from the
        // setup, which would otherwise be counted as results of the next arrival.
        notices.Take();
    }

    // The order of these members matters. They are built from top to bottom and destroyed in
    // reverse, so manager exists before work, which is built on it, and outlives it.
    SessionTest::OwnSession session;
    LoadedFigure loaded;
    CharacterManager manager;
    BakeryHeroineWork work{manager};
    FakeScreen screen;
    SceneTest::RecordingSounds sounds;
    Notices notices;
};

// One row: what she and tray 0 hold before and after an arrival, with the sounds,
// notifications and work started.
TEST_F(HeroineWorkTest, ArrivalAtEquipmentMatrix) {
    // Names a product by where it started, not by where it is now: after a swap her hands read
    // Trays and the tray reads Hers.
    enum Holder { Nobody, Hers, Trays };
    struct Case {
        const char* what;
        int action;
        const wchar_t* group;
        bool carrying;
        bool trayFull;
        // The tutorial's answer to whatever it is asked. The tutorial is switched on in every row,
        // so false here stands for an action it forbids.
        bool gate;
        bool refuse;
        Holder hands; // what she holds afterwards: nothing, her product, the tray's
        Holder tray;  // what tray 0 holds afterwards
        std::vector<std::string> sounds;
        std::vector<std::string> posts;
        // How many times the equipment was told to start work, not how many recipes it has.
        size_t recipes;
    };
    using S = std::vector<std::string>;
    // Expected in the rows where she takes a product out of the oven, whether by a plain get or as
    // half of a swap.
    const std::string take = "tutorial_notify(mirel_takes_product_from_oven)";
    // Sounds and posts are compared in order. In "change_create swaps and starts" both sides hold
    // a product: she ends with the tray's, the tray with hers, the take notice comes before the
    // start notice, and one recipe is counted. In "put_create on a product" the tray is full, so
    // nothing is placed and no sound plays, yet work starts on the product already there.
    const Case cases[] = {
        {"get", TMMessage::Get, L"oven", false, true, true, false, Trays, Nobody, S{"play:SOUND_PICKUP"},
         S{take}, 0},
        {"get from an empty tray",
         TMMessage::Get,
         L"oven",
         false,
         false,
         true,
         false,
         Nobody,
         Nobody,
         {},
         {},
         0},
        {"get while carrying", TMMessage::Get, L"oven", true, true, true, false, Hers, Trays, {}, {}, 0},
        {"get refused by the tutorial",
         TMMessage::Get,
         L"oven",
         false,
         true,
         false,
         false,
         Nobody,
         Trays,
         {},
         {},
         0},
        {"get at a microwave while carrying",
         TMMessage::Get,
         L"microwave",
         true,
         true,
         true,
         false,
         Hers,
         Trays,
         {},
         {},
         0},
        {"put",
         TMMessage::Put,
         L"oven",
         true,
         false,
         true,
         false,
         Nobody,
         Hers,
         S{"play:SOUND_PLACE"},
         {},
         0},
        {"put refused", TMMessage::Put, L"oven", true, false, true, true, Hers, Nobody, {}, {}, 0},
        {"put empty-handed", TMMessage::Put, L"oven", false, false, true, false, Nobody, Nobody, {}, {}, 0},
        {"put_create on a product",
         TMMessage::PutCreate,
         L"oven",
         true,
         true,
         true,
         false,
         Hers,
         Trays,
         {},
         S{"served_plus(ACTION_OVENS_STARTED)"},
         1},
        {"put_create on an empty tray", TMMessage::PutCreate, L"oven", true, false, true, false, Nobody, Hers,
         S{"play:SOUND_PLACE"}, S{"served_plus(ACTION_OVENS_STARTED)"}, 1},
        {"put_create empty-handed",
         TMMessage::PutCreate,
         L"froster",
         false,
         true,
         true,
         false,
         Nobody,
         Trays,
         {},
         S{"served_plus(ACTION_FROST_STARTED)"},
         1},
        {"put_create empty-handed, nothing there",
         TMMessage::PutCreate,
         L"oven",
         false,
         false,
         true,
         false,
         Nobody,
         Nobody,
         {},
         {},
         0},
        {"getput at the trash", TMMessage::GetPut, L"trash", true, false, true, false, Nobody, Hers,
         S{"play:SOUND_TRASH"}, S{"served_plus(ACTION_USE_TRASH)"}, 0},
        {"getput empty-handed", TMMessage::GetPut, L"oven", false, true, true, false, Trays, Nobody,
         S{"play:SOUND_PICKUP"}, S{take}, 0},
        {"create", TMMessage::Create, L"mixer", false, false, true, false, Nobody, Nobody, {}, {}, 1},
        {"create at a decorator",
         TMMessage::Create,
         L"decorator",
         false,
         false,
         true,
         false,
         Nobody,
         Nobody,
         {},
         S{"served_plus(ACTION_DECOR_STARTED)"},
         1},
        {"change onto an empty tray",
         TMMessage::Change,
         L"oven",
         true,
         false,
         true,
         false,
         Nobody,
         Hers,
         S{"play:SOUND_SWAPRIGHTCLICK"},
         {},
         0},
        {"change swaps", TMMessage::Change, L"oven", true, true, true, false, Trays, Hers,
         S{"play:SOUND_SWAPRIGHTCLICK"}, S{take}, 0},
        {"change refused leaves both",
         TMMessage::Change,
         L"oven",
         true,
         true,
         true,
         true,
         Hers,
         Trays,
         {},
         {},
         0},
        {"change refused by the tutorial",
         TMMessage::Change,
         L"oven",
         true,
         true,
         false,
         false,
         Hers,
         Trays,
         {},
         {},
         0},
        {"change empty-handed takes", TMMessage::Change, L"oven", false, true, true, false, Trays, Nobody,
         S{"play:SOUND_PICKUP"}, S{take}, 0},
        {"change_create swaps and starts", TMMessage::ChangeCreate, L"oven", true, true, true, false, Trays,
         Hers, S{"play:SOUND_SWAPRIGHTCLICK"}, S{take, "served_plus(ACTION_OVENS_STARTED)"}, 1},
        {"change_create empty-handed starts",
         TMMessage::ChangeCreate,
         L"oven",
         false,
         true,
         true,
         false,
         Nobody,
         Trays,
         {},
         S{"served_plus(ACTION_OVENS_STARTED)"},
         1},
        {"want_menu at equipment",
         TMMessage::WantMenu,
         L"oven",
         true,
         true,
         true,
         false,
         Hers,
         Trays,
         {},
         {},
         0},
    };
    for (const Case& c : cases) {
        // Equipment from the previous row would stay registered, so each row starts with just one
        // piece.
        EquipmentManager::Instance().ClearEquipment();
        auto equipment = Place(c.group);
        // Two separate objects of the same type: the checks below compare pointers, so they can
        // tell whose cake ended up where.
        const ProductRef mine = ProductOfType(L"Cake");
        const ProductRef theirs = ProductOfType(L"Cake");
        // The figure is shared by all rows, and what she held at the end of the last one must not
        // count as carried in this one.
        loaded.figure->DropCarriedItem();
        if (c.carrying)
            loaded.figure->CarryItem(mine);
        // Goes directly to the tray, past AcceptProduct, so a row can have a full tray on
        // equipment that refuses products.
        if (c.trayFull)
            equipment->GetTray(0)->PutProduct(theirs);
        equipment->refuse = c.refuse;
        screen.tutorial = true;
        screen.accepts = c.gate;
        // Comes last in the setup, so that nothing caused by filling her hands or the tray is
        // counted for the arrival.
        ForgetRecords();

        Arrive(*equipment, c.action);

        auto holder = [&](const ImageObjectRef& held) {
            // A product that is neither of the two becomes -1, which no row expects, so it fails
            // the check instead of passing as a known holder.
            return !held ? Nobody : held == mine ? Hers : held == theirs ? Trays : Holder(-1);
        };
        EXPECT_EQ(holder(loaded.figure->GetCarriedItem()), c.hands) << c.what;
        EXPECT_EQ(holder(equipment->GetTray(0)->GetProductRef()), c.tray) << c.what;
        EXPECT_EQ(sounds.log, c.sounds) << c.what;
        EXPECT_EQ(notices.Take(), c.posts) << c.what;
        EXPECT_EQ(equipment->recipes.size(), c.recipes) << c.what;
    }
    // At a microwave while carrying the tutorial is not even asked.
    EquipmentManager::Instance().ClearEquipment();
    auto microwave = Place(L"microwave");
    microwave->GetTray(0)->PutProduct(ProductOfType(L"Cake"));
    loaded.figure->CarryItem(ProductOfType(L"Cake"));
    screen.asked.clear();
    // The tutorial is still on from the last row, so the empty list shows that the question was
    // skipped, not that there was no tutorial to ask.
    Arrive(*microwave, TMMessage::Get);
    EXPECT_TRUE(screen.asked.empty());
}

TEST_F(HeroineWorkTest, DuringATutorialOnlyTheFirstFrosterTakesProducts) {
    auto first = Place(L"froster");
    auto second = Place(L"froster");
    screen.tutorial = true;
    const ProductRef cake = ProductOfType(L"Cake");
    loaded.figure->CarryItem(cake);
    // The first froster that takes a product during the tutorial is remembered by the manager; the
    // checks after this depend on that.
    Arrive(*first, TMMessage::Put);
    EXPECT_EQ(first->GetTray(0)->GetProductRef(), cake);
    EXPECT_EQ(manager.GetTutorialFroster(), first);

    const ProductRef other = ProductOfType(L"Cake");
    loaded.figure->CarryItem(other);
    Arrive(*second, TMMessage::Put);
    // PutCreate is tried as well because it could start work even without placing anything; the
    // empty recipe list shows that it did not.
    Arrive(*second, TMMessage::PutCreate);
    EXPECT_EQ(loaded.figure->GetCarriedItem(), other);
    EXPECT_FALSE(second->GetTray(0)->HasProduct());
    EXPECT_TRUE(second->recipes.empty());

    // Without a tutorial the gate forgets it.
    screen.tutorial = false;
    // The flag on the screen is a plain field, so the manager learns that the tutorial is over
    // only when it next asks. This call makes it ask, and the second froster is then free to take
    // the cake.
    manager.CheckTutorialEvent(L"anything");
    Arrive(*second, TMMessage::Put);
    EXPECT_EQ(second->GetTray(0)->GetProductRef(), other);
}

TEST_F(HeroineWorkTest, TrayNumberFromTheArgument) {
    auto stand = Place(L"displaystand", 3);
    const ProductRef cake = ProductOfType(L"Cake");
    loaded.figure->CarryItem(cake);
    // The argument "2" picks the last of the three trays, so a fallback to tray 0 would be
    // noticed.
    Arrive(*stand, TMMessage::Put, L"2");
    EXPECT_EQ(stand->GetTray(2)->GetProductRef(), cake);
    loaded.figure->CarryItem(ProductOfType(L"Cake"));
    Arrive(*stand, TMMessage::Put, L"-4"); // negative: tray 0
    EXPECT_TRUE(stand->GetTray(0)->HasProduct());
    // Her hands are empty again because tray 0 accepted the second cake; with full hands a Get
    // does nothing. Getting the first cake back shows that the number counts for taking as well as
    // for putting.
    Arrive(*stand, TMMessage::Get, L"2");
    EXPECT_EQ(loaded.figure->GetCarriedItem(), cake);
}

// A click on a rack off its trays names them nearest first: she puts a cake on
// the nearest free one and takes from the nearest that holds one.
TEST_F(HeroineWorkTest, ATrayChoiceIsMadeByWhatSheCarriesOnArrival) {
    auto rack = Place(L"coolingrack", 4);
    const ProductRef first = ProductOfType(L"Cake");
    rack->GetTray(2)->PutProduct(first);
    const ProductRef second = ProductOfType(L"Cake");
    loaded.figure->CarryItem(second);
    // Carrying, she needs a free tray: 2 is nearest but full, so the cake goes to 3, the next in
    // the list.
    Arrive(*rack, TMMessage::GetPut, L"2/3/0/1");
    EXPECT_EQ(rack->GetTray(3)->GetProductRef(), second);
    EXPECT_FALSE(loaded.figure->IsCarrying());
    // Empty-handed, she needs a full one: 0 and 1 hold nothing, so she takes from 3. Tray 2 also
    // has a cake but comes later in the list and keeps it.
    Arrive(*rack, TMMessage::GetPut, L"0/1/3/2");
    EXPECT_EQ(loaded.figure->GetCarriedItem(), second);
    EXPECT_EQ(rack->GetTray(2)->GetProductRef(), first);
}

// --- At a customer ------------------------------------------------------------------------------

// A bakery customer seated with the heroine's shop manager, waiting for a cake.
class HeroineCustomerTest : public HeroineWorkTest {
protected:
    HeroineCustomerTest() {
        // EXPECT and not ASSERT, because the fatal kind returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(Seat(CustomerState::WaitingForMenu, 3, {ProductOfType(L"Cake")}));
        // The lambda reads the field each time it is called, so a test can switch the daily
        // special on or off after the setup.
        manager.SetDailySpecialSource([this] { return dailySpecial; });
        ForgetRecords();
    }

    // A new customer alone with the shop's manager: in the state given, with the
    // hearts, a tip of 2 and the product order.
    bool Seat(int state, int hearts, const ProductOrder& order = {}) {
        // Also used in the middle of a test to start over. The old customer leaves the manager and
        // the fixture's pointer moves to the new one, so later arrivals go to the new one. The
        // result says whether the manager took the customer.
        TPSCustomerManager::Instance().ClearCustomers();
        customer = std::make_shared<TPSCustomer>();
        customer->GetProperties().hearts = hearts;
        customer->GetProperties().tip = 2;
        customer->SetState(state, false);
        // With no order given, nothing is pushed, which is how the money test seats its customers.
        if (!order.empty())
            customer->PushProductOrder(order);
        return TPSCustomerManager::Instance().AddCustomer(customer);
    }

    // Hides the equipment version of Arrive from the base fixture, so in these tests a bare Arrive
    // goes to the customer.
    void Arrive(int action) {
        TMMessage task;
        task.kind = TMMessage::Customer;
        // The customer is named by id only, so it has to be seated with the shared manager before
        // this is called.
        task.targetId = customer->GetId();
        task.action = action;
        work.DoCustomerTask(task);
    }

    std::shared_ptr<TPSCustomer> customer;
    bool dailySpecial = false;
};

TEST_F(HeroineCustomerTest, MenuAndProducts) {
    Arrive(TMMessage::WantMenu);
    // The order of the two notices is part of the check: the count of menus given comes before the
    // tutorial's event.
    EXPECT_EQ(notices.Take(), (std::vector<std::string>{"served_plus(ACTION_MENUS_GIVEN)",
                                                        "tutorial_notify(customer_give_menu)"}));
    Arrive(TMMessage::WantMenu); // given already: nothing
    EXPECT_TRUE(notices.Take().empty());

    // Not a product: refused with the wrong sound and back in her hands.
    const auto stone = std::make_shared<ImageObject>();
    loaded.figure->CarryItem(stone);
    sounds.log.clear();
    // At a customer, Get is meant from the customer's side: she hands over what she carries. At
    // equipment the same action fills her hands.
    Arrive(TMMessage::Get);
    EXPECT_EQ(loaded.figure->GetCarriedItem(), stone);
    EXPECT_EQ(sounds.log, (std::vector<std::string>{"play:SOUND_WRONG"}));
    EXPECT_TRUE(notices.Take().empty());

    // The ordered cake: taken with the happy sound.
    loaded.figure->DropCarriedItem();
    // A new cake, not the object in the order, so the customer has to accept it for what it is and
    // not for being the same pointer.
    loaded.figure->CarryItem(ProductOfType(L"Cake"));
    sounds.log.clear();
    Arrive(TMMessage::Get);
    EXPECT_FALSE(loaded.figure->IsCarrying());
    EXPECT_EQ(sounds.log, (std::vector<std::string>{"play:SOUND_HAPPY"}));
    EXPECT_EQ(notices.Take(), (std::vector<std::string>{"tutorial_notify(customer_give_product)"}));
    // The order held a single cake, so this one delivery completes it.
    EXPECT_TRUE(customer->IsServed());

    // Empty-handed, or with the tutorial saying no: nothing.
    Arrive(TMMessage::Get);
    screen.tutorial = true;
    screen.accepts = false;
    loaded.figure->CarryItem(ProductOfType(L"Cake"));
    Arrive(TMMessage::Get);
    EXPECT_TRUE(loaded.figure->IsCarrying());
}

TEST_F(HeroineCustomerTest, CollectingTheMoney) {
    struct Case {
        const char* what;
        float price;
        bool dailySpecial;
        std::vector<std::string> booked;
        std::vector<std::string> texts;
        bool cash;
    };
    // The first row seats a customer with 3 hearts and a tip of 2: 6 is booked as tips, and the
    // floating text shows the sum, 12.5 + 6 = 18.5. With no price and no hearts both amounts are
    // 0, and neither text nor sound follows. The daily special still plays the cash sound although
    // nothing is booked.
    const Case cases[] = {
        {"price and tips", 12.5f, false, {"money 12.5 tips 6"}, {"$18.5 at -2,2 255/1"}, true}, // as paid
        {"nothing to pay", 0, false, {"money 0 tips 0"}, {}, false},
        // A daily special books the day's price (none in this day) instead.
        {"daily special", 12.5f, true, {}, {}, true},
    };
    for (const Case& c : cases) {
        // Stops the test if seating fails, since the steps below need this customer. A row without
        // a price also gets no hearts, which brings its tips to 0.
        ASSERT_TRUE(Seat(CustomerState::WaitingForOrder, c.price > 0 ? 3 : 0));
        // The floating text appears relative to the customer, so a fixed place is needed for the
        // expected "-2,2".
        customer->SetPosition(0, 0, true);
        customer->AddToOrderPrice(c.price);
        customer->LeaveMoney(c.price, 0);
        dailySpecial = c.dailySpecial;
        // Runs after the price and the money are set up, so the records hold only what collecting
        // them causes.
        ForgetRecords();

        Arrive(TMMessage::GetTheMoney);
        EXPECT_EQ(screen.booked, c.booked) << c.what;
        EXPECT_EQ(screen.texts, c.texts) << c.what;
        EXPECT_EQ(sounds.log,
                  c.cash ? std::vector<std::string>{"play:SOUND_CASH"} : std::vector<std::string>())
            << c.what;
        // The money has to be gone in every row, including those that book nothing or only zeros.
        EXPECT_FALSE(customer->GetMoney()) << c.what;
        // Collected once: a second task finds no money and books nothing.
        screen.booked.clear();
        Arrive(TMMessage::GetTheMoney);
        // In the ordinary rows the second task still makes one booking call, with both amounts 0,
        // so the list is not empty. For the daily special the condition holds whatever was booked.
        EXPECT_TRUE(c.dailySpecial || screen.booked == std::vector<std::string>{"money 0 tips 0"}) << c.what;
    }
}

} // namespace
} // namespace Kit
