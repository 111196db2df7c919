/*
 * Carries out a task once the heroine stands at its target, moving products between her hands, the
 * equipment's trays and the customers. The target is looked up by id on arrival, and the task does
 * nothing when it or her figure is not there. A carried item leaves her hands before it is
 * offered, and a refusal puts it back. The tutorial is asked before a product, the menu or the
 * money changes hands, and is notified under the same event name. Outcomes leave as sounds, posted
 * commands and money booked on the screen.
 */
#include "Game/Heroine/HeroineWork.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/TPSCustomer.h"
#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Food/BakeryProduct.h"
#include "Game/Heroine/Character.h"
#include "Game/Heroine/CharacterManager.h"
#include "Game/Levels/LevelManager.h"
#include "libCore/CommandListener.h"
#include "libCore/CounterFormat.h"
#include "libCore/ShellServices.h"

#include <cstdio>

namespace Kit {

namespace {

void Post(const std::wstring& text) {
    CommandListener::Instance().PostCommand(text);
}

// The counterpart of CheckTutorialEvent: that one asks whether an event may happen, this one
// reports it. Both must be given the same event name.
void Notify(const std::wstring& event) {
    Post(L"tutorial_notify(" + event + L")");
}

// Equipment sounds stop a running instance first; the cash and wrong sounds may
// overlap.
void PlayEquipmentSound(const wchar_t* alias) {
    Sounds().PlaySound(alias, false);
}

// Null for an item that is not a product as well as for no item. Callers that may have to return
// the item therefore keep the original reference.
ProductRef AsProduct(const ImageObjectRef& item) {
    return std::dynamic_pointer_cast<Product>(item);
}

// A product taken off a tray goes back onto it as it was, whatever the tray's
// rules would say of a new product now (they may refuse it and the product would
// be lost).
void PutBack(Equipment& equipment, int tray, const ProductRef& product) {
    if (!product)
        return;
    // The tray itself is tried first, which passes by the equipment's acceptance; AcceptProduct is
    // only the fallback when there is no such tray or it refuses.
    const ProductTrayRef holder = equipment.GetTray(tray);
    if (!(holder && holder->PutProduct(product)))
        equipment.AcceptProduct(product, tray);
}

// What one equipment task works with.
struct EquipmentVisit {
    EquipmentVisit(CharacterManager& manager, Character& heroine, Equipment& equipment)
        : manager(manager), heroine(heroine), equipment(equipment) {}

    // References only: a visit lives on the stack for a single DoEquipmentTask call.
    CharacterManager& manager;
    Character& heroine;
    Equipment& equipment;
    bool tutorial = false;
    // Lower-cased, as the comparisons below use lower-case names.
    std::wstring name;
    // Kept at 0 or above by DoEquipmentTask.
    int tray = 0;
    std::wstring takeEvent;
    // What SelectRecipe receives: the task's own text, or the chosen tray's number when the task
    // named several trays.
    std::wstring argument;
    // Set by StartWork and read once after the action, so that a single place posts the start
    // notification.
    bool started = false;

    // Looks at all trays, not just the visit's own, so a true answer does not promise that this
    // tray has something to give.
    bool HasProduct() const { return equipment.AnyTrayHasProduct(); }

    // While a tutorial runs, a froster other than the first one that took a
    // product takes nothing.
    bool FrosterLocked() const {
        // Before any froster is remembered nothing is locked. Afterwards the comparison is by
        // object, not by name.
        const EquipmentRef& froster = manager.GetTutorialFroster();
        return tutorial && froster && name == L"froster" && froster.get() != &equipment;
    }

    // Called after a successful put, so a refused product does not claim the froster. The lookup
    // by index supplies the shared reference the manager keeps, since the visit holds only a plain
    // one.
    void RememberFroster() {
        if (tutorial && !manager.GetTutorialFroster() && name == L"froster")
            manager.SetTutorialFroster(EquipmentManager::Instance().FindById(unsigned(equipment.GetIndex())));
    }

    // The carried product onto the tray; a refused one goes back into her hands.
    bool Put() {
        ImageObjectRef item = heroine.TakeCarriedItem();
        if (!item)
            return false;
        if (equipment.AcceptProduct(AsProduct(item), tray))
            return true;
        heroine.CarryItem(item);
        return false;
    }

    // The tutorial is asked before the product leaves the tray, as a refusal then needs no
    // undoing. If her hands do not accept it, it goes back, and neither the sound nor the
    // notification follows.
    void Take() {
        if (!manager.CheckTutorialEvent(takeEvent))
            return;
        ProductRef product = equipment.GiveProduct(tray);
        if (!product)
            return;
        if (heroine.CarryItem(product)) {
            PlayEquipmentSound(L"SOUND_PICKUP");
            Notify(takeEvent);
        } else {
            PutBack(equipment, tray, product);
        }
    }

    // A recipe that is not accepted leaves the flag as it was, so no start is announced.
    void StartWork() {
        if (equipment.SelectRecipe(argument))
            started = true;
    }

    // Equipment outside these names starts work without a post. A froster, for example, posts
    // served_plus(ACTION_FROST_STARTED).
    void StartedNotification() const {
        const wchar_t* action = nullptr;
        if (name == L"oven" || name == L"flowermate")
            action = L"ACTION_OVENS_STARTED";
        else if (name == L"froster" || name == L"wraper")
            action = L"ACTION_FROST_STARTED";
        else if (name == L"decorator")
            action = L"ACTION_DECOR_STARTED";
        else if (name == L"ribbonmate")
            action = L"ACTION_RIBBONER_STARTED";
        if (action)
            Post(std::wstring(L"served_plus(") + action + L")");
    }
};

} // namespace

// Null when the manager has no figure or one of another class; both kinds of task then do nothing.
Character* BakeryHeroineWork::Figure() const {
    return dynamic_cast<Character*>(manager.GetFigure().get());
}

// --- At equipment ------------------------------------------------------------------------------

void BakeryHeroineWork::AnswerPhone(Equipment& phone, Character& heroine) {
    // The telephone answers a ringing call whatever she carries, and takes a
    // carried product as the order's delivery; what it does not take she keeps.
    if (!heroine.IsCarrying()) {
        phone.AcceptProduct(nullptr, 0);
        return;
    }
    ImageObjectRef item = heroine.TakeCarriedItem();
    if (!phone.AcceptProduct(AsProduct(item), 0))
        heroine.CarryItem(item);
}

void BakeryHeroineWork::DoEquipmentTask(TMMessage& task) {
    // Negative ids are caught before the cast, which would turn -1 into a huge unsigned id.
    const EquipmentRef equipment =
        task.targetId < 0 ? EquipmentRef() : EquipmentManager::Instance().FindById(unsigned(task.targetId));
    Character* heroine = Figure();
    // A telephone is served before the switch, so the task's action plays no part in it.
    if (equipment && heroine && dynamic_cast<PhoneLine*>(equipment.get())) {
        AnswerPhone(*equipment, *heroine);
        return;
    }
    if (!equipment || !heroine)
        return;

    HeroineScreen* screen = GetHeroineScreen();
    EquipmentVisit visit(manager, *heroine, *equipment);
    visit.tutorial = screen && screen->IsTutorialActive();
    visit.name = LowerCaseCopyW(equipment->GetName());
    // Read once, before anything moves: the cases below branch on what she carried on arrival,
    // even after her hands have changed.
    const bool carrying = heroine->IsCarrying();
    // "2" gives tray 2; a negative number, or text that does not start with a number, gives tray
    // 0.
    if (!task.argument.empty())
        visit.tray = std::max(ReadLeadingInt(task.argument), 0);
    visit.argument = task.argument;
    // A click on the piece off its trays named them nearest first: the tray is
    // chosen now, by what she carries on arrival.
    if (Equipment::IsTrayChoice(task.argument)) {
        // No suitable tray (a negative answer) falls back to tray 0. The argument is rewritten to
        // match, so that StartWork gets one tray number instead of the list.
        visit.tray = std::max(equipment->ChooseTray(task.argument, carrying), 0);
        visit.argument = std::to_wstring(visit.tray);
    }
    visit.takeEvent = L"mirel_takes_product_from_" + visit.name;

    switch (task.action) {
    case TMMessage::Get:
        // With her hands full she takes nothing from the microwave; for other equipment
        // CanTakeItem decides below.
        if (!visit.HasProduct() || (visit.name == L"microwave" && carrying))
            break;
        if (!manager.CheckTutorialEvent(visit.takeEvent))
            break;
        // Both sides are asked before GiveProduct, so the product leaves the tray only when she
        // can hold it.
        if (equipment->CanGiveProduct(visit.tray) && heroine->CanTakeItem())
            if (ProductRef product = equipment->GiveProduct(visit.tray)) {
                heroine->CarryItem(product);
                Notify(visit.takeEvent);
                PlayEquipmentSound(L"SOUND_PICKUP");
            }
        break;
    case TMMessage::Put:
        if (!carrying || visit.FrosterLocked())
            break;
        if (visit.Put()) {
            PlayEquipmentSound(L"SOUND_PLACE");
            visit.RememberFroster();
        }
        break;
    case TMMessage::PutCreate:
    case TMMessage::GetPut:
        // With full hands, getput tries to put whatever the trays hold, while put_create puts only
        // when all of them are empty.
        if (carrying) {
            if ((task.action == TMMessage::GetPut || !visit.HasProduct()) && !visit.FrosterLocked() &&
                visit.Put()) {
                if (visit.name == L"trash") {
                    PlayEquipmentSound(L"SOUND_TRASH");
                    Post(L"served_plus(ACTION_USE_TRASH)");
                } else {
                    PlayEquipmentSound(L"SOUND_PLACE");
                }
                visit.RememberFroster();
            }
            if (task.action == TMMessage::PutCreate && equipment->TrayHasProduct(0)) {
                // A froster's cake already on tray 0 takes the carried frosting
                // product too; the products know no stage here, so only this
                // step's acceptance decides.
                visit.StartWork();
            }
        } else if (visit.HasProduct()) {
            // With empty hands the two part ways: put_create starts work on what is already there,
            // getput takes it.
            if (task.action == TMMessage::PutCreate)
                visit.StartWork();
            else
                visit.Take();
        }
        break;
    case TMMessage::Create:
        visit.StartWork();
        break;
    case TMMessage::Change:
    case TMMessage::ChangeCreate:
        if (carrying) {
            // With nothing to swap for, the change is a plain put. No take event is checked,
            // because nothing is taken.
            if (!visit.HasProduct()) {
                ImageObjectRef item = heroine->TakeCarriedItem();
                if (equipment->AcceptProduct(AsProduct(item), visit.tray)) {
                    PlayEquipmentSound(L"SOUND_SWAPRIGHTCLICK");
                    if (task.action == TMMessage::ChangeCreate)
                        visit.StartWork();
                } else {
                    heroine->CarryItem(item);
                }
            } else {
                if (!manager.CheckTutorialEvent(visit.takeEvent))
                    break;
                // Her hands and the tray are both emptied before either is filled, as each needs
                // room for the other's product.
                ImageObjectRef carried = heroine->TakeCarriedItem();
                ProductRef got = equipment->GiveProduct(visit.tray);
                if (equipment->AcceptProduct(AsProduct(carried), visit.tray)) {
                    heroine->CarryItem(got);
                    PlayEquipmentSound(L"SOUND_SWAPRIGHTCLICK");
                    if (task.action == TMMessage::ChangeCreate)
                        visit.StartWork();
                    Notify(visit.takeEvent);
                } else {
                    // The swap is undone on both sides: the tray gets its old product back and she
                    // keeps what she brought.
                    PutBack(*equipment, visit.tray, got);
                    heroine->CarryItem(carried);
                }
            }
        } else if (visit.HasProduct()) {
            // With empty hands, change is a plain take and change_create only starts work on the
            // product lying there.
            if (task.action == TMMessage::Change)
                visit.Take();
            else
                visit.StartWork();
        }
        break;
    default:
        break;
    }
    if (visit.started)
        visit.StartedNotification();
}

// --- At a customer --------------------------------------------------------------------------------

bool BakeryHeroineWork::FindCustomer(int id, Point& centre, std::vector<int>& nodes) {
    // Both outputs stay untouched when the customer has gone. A seat without a work spot still
    // counts as found, but with an empty node list.
    CustomerManager& customers = TPSCustomerManager::Instance();
    const CustomerRef customer = customers.FindCustomerById(id);
    if (!customer)
        return false;
    centre = customer->GetOpaqueCenter();
    const WorkSpotRef& spot =
        customers.GetSpot(CustomerSpotKind::Customer, unsigned(customer->GetSeatIndex()));
    nodes = spot ? spot->nearest : std::vector<int>();
    return true;
}

void BakeryHeroineWork::DoCustomerTask(TMMessage& task) {
    // Looked up again by id, since the customer may have left while she was walking.
    const CustomerRef found = TPSCustomerManager::Instance().FindCustomerById(task.targetId);
    auto* customer = dynamic_cast<TPSCustomer*>(found.get());
    Character* heroine = Figure();
    if (!customer || !heroine)
        return;
    switch (task.action) {
    case TMMessage::GetTheMoney: {
        if (!manager.CheckTutorialEvent(L"customer_click_money"))
            return;
        Notify(L"customer_click_money");
        const Customer::MoneyTaken taken = customer->CollectMoney();
        HeroineScreen* screen = GetHeroineScreen();
        if (!screen)
            return;
        const Point point = customer->GetMoneyPoint();
        // On such a day the fixed daily price replaces the customer's price and tip, and a price
        // of 0 books and shows nothing.
        if (manager.HasDailySpecial()) {
            const float amount = LevelManager::Instance().GetDailyOrderPrice();
            if (amount > 0) {
                screen->AddMoney(amount);
                screen->ShowFloatingText(MoneyText(amount), point.x - 2, point.y + 2, 255, 1);
            }
        } else {
            // Negative parts count as 0. A price of 12 with a tip of 3 shows one text for 15, but
            // the two are booked separately.
            const float money = taken.price > 0 ? taken.price : 0.0f;
            const float tips = taken.tip > 0 ? taken.tip : 0.0f;
            const float total = money + tips;
            if (total > 0)
                screen->ShowFloatingText(MoneyText(total), point.x - 2, point.y + 2, 255, 1);
            screen->AddMoneyAndTips(money, tips);
        }
        // Goes by what the customer paid, not by what was booked, so on a daily special the sound
        // still depends on the customer's own money.
        if (taken.price > 0 || taken.tip > 0) {
            Post(L"served_plus(ACTION_MONEY_TAKEN)");
            Sounds().PlaySound(L"SOUND_CASH", true);
        }
        break;
    }
    case TMMessage::WantMenu:
        // The order matters: GiveMenu changes the customer, so it is reached only when the
        // tutorial allows it, and the event is reported only when the menu was accepted.
        if (manager.CheckTutorialEvent(L"customer_give_menu") && customer->GiveMenu())
            Notify(L"customer_give_menu");
        break;
    case TMMessage::Get: {
        // Empty hands end the task before the tutorial is asked.
        if (!heroine->IsCarrying() || !manager.CheckTutorialEvent(L"customer_give_product"))
            return;
        ImageObjectRef item = heroine->TakeCarriedItem();
        if (customer->TakeProduct(AsProduct(item))) {
            Notify(L"customer_give_product");
        } else {
            Sounds().PlaySound(L"SOUND_WRONG", true);
            heroine->CarryItem(item);
        }
        break;
    }
    default:
        break;
    }
}

} // namespace Kit
