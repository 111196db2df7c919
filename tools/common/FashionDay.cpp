/*
 * Plays the boutique level by choosing where to click next, from the state of the shop's
 * customers, clothes and wrapping tables. Decide is the entry: it holds back until the pause after
 * the last click is over and the shop is running, then asks Choose. Choose tries the possible
 * actions in a fixed order of urgency and gives the point and a description of the first that
 * applies. The helpers above it look up candidates afresh at each call; what this code carries
 * from one decision to the next is the update before which no new one is made.
 */
#include "common/FashionDay.h"

#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Customers/CustomerManagers.h"
#include "Game/Customers/CustomerState.h"
#include "Game/Customers/Money.h"
#include "Game/Customers/ShopCustomer.h"
#include "Game/Equipment/ClothesStack.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Equipment/WrapperStation.h"
#include "Game/Food/SpecialCakeDecoration.h"
#include "Game/Screens/Play/FashionShop.h"
#include "Game/Shell/GameApp.h"
#include "libCore/controls/GUICakePlace.h"
#include "libCore/scene/DialogsManager.h"

#include <algorithm>
#include <vector>

namespace {

// The boutique's place in the level list (Data/Resources/Levels/LevelDefinitions.xml).
constexpr int kFashionLevel = 2;
// Counted in updates: after a click chosen at update 100, the next choice comes at 125 at the
// earliest.
constexpr int kDecisionPause = 25;

void Middle(const Kit::ImageObject& object, int& x, int& y) {
    x = object.GetX() + object.GetWidth() / 2;
    y = object.GetY() + object.GetHeight() / 2;
}

bool Carried(const Kit::ClotheList& held, const Kit::ClotheRef& clothe) {
    return std::find(held.begin(), held.end(), clothe) != held.end();
}

// The customers waiting for their clothes, the first come first.
std::vector<Kit::ShopCustomer*> WaitingCustomers() {
    std::vector<Kit::ShopCustomer*> waiting;
    const Kit::CustomerManager* manager = Kit::CurrentCustomerManager();
    if (!manager)
        return waiting;
    for (const Kit::CustomerRef& customer : manager->GetCustomers()) {
        auto* shopper = dynamic_cast<Kit::ShopCustomer*>(customer.get());
        // Customers with an empty order are left out, so whoever stands first in the result has
        // something to be fetched or handed over.
        if (shopper && shopper->GetState() == Kit::CustomerState::WaitingForOrder && !shopper->IsServed() &&
            !shopper->IsLeaving() && !shopper->GetCurrentClotheOrder().empty())
            waiting.push_back(shopper);
    }
    // The id stands for the order of arrival, so the result does not depend on how the manager
    // keeps its list.
    std::sort(waiting.begin(), waiting.end(),
              [](const Kit::ShopCustomer* a, const Kit::ShopCustomer* b) { return a->GetId() < b->GetId(); });
    return waiting;
}

// Whether the customer's current order takes one of the carried clothes.
bool WantsAnyOf(const Kit::ShopCustomer& customer, const Kit::ClotheList& held) {
    // The search result is compared with the end of this same order, so both must come from one
    // container.
    const Kit::ClotheOrder& order = customer.GetCurrentClotheOrder();
    for (const Kit::ClotheRef& clothe : held)
        if (clothe && customer.FindOrderItem(order, *clothe) != order.end())
            return true;
    return false;
}

// The clothe of the order that still lies on a stand (not carried); null when none.
Kit::ClotheRef NextOnAStand(const Kit::ShopCustomer& customer, const Kit::ClotheList& held) {
    for (const Kit::ClotheRef& wanted : customer.GetCurrentClotheOrder()) {
        if (!wanted || Carried(held, wanted))
            continue;
        // Having a stack is not enough: the clothe must also be in the stack's list now, or the
        // click would go to a place where it no longer lies.
        if (const Kit::ClothesStack* stack = wanted->GetStack()) {
            const Kit::ClotheList& lying = stack->GetClothes();
            if (std::find(lying.begin(), lying.end(), wanted) != lying.end())
                return wanted;
        }
    }
    return nullptr;
}

// The wrapping tables of the shop.
std::vector<Kit::WrapperStation*> WrappingTables() {
    std::vector<Kit::WrapperStation*> tables;
    for (const Kit::EquipmentRef& equipment : Kit::EquipmentManager::Instance().GetEquipment())
        if (auto* table = dynamic_cast<Kit::WrapperStation*>(equipment.get()))
            tables.push_back(table);
    return tables;
}

// A ribbon dialog is open: the next point of its ribbon not yet tied. True with a
// point to click, and also while the tied ribbon's dialog waits to close (nothing
// else is clicked meanwhile: the dialog covers the stands).
bool RibbonToTie(int& x, int& y, std::string& what, bool& click) {
    // Cleared first, so that a true result with click still false means wait. The point and the
    // description are set only together with click.
    click = false;
    for (Kit::WrapperStation* table : WrappingTables()) {
        if (!Kit::DialogsManager::Instance().IsDialogShown(table->GetDialogId()))
            continue;
        Kit::GUICakePlace* place = table->GetCakePlace();
        auto* ribbon =
            place ? dynamic_cast<Kit::SpecialCakeDecoration*>(place->GetDecoration().get()) : nullptr;
        // The dialog is up but offers nothing to tie, either because no ribbon is placed or
        // because it is done, so the player waits.
        if (!ribbon || table->IsRibbonDone())
            return true;
        for (const Kit::DecorationSegment& point : ribbon->GetSegments())
            if (!point.filled) {
                // Ribbon points are relative to the cake place: with its origin at (200, 150), a
                // point at (30, 40) is clicked at (230, 190).
                const Kit::Point origin = place->GetAbsPos();
                x = origin.x + point.x;
                y = origin.y + point.y;
                what = "a point of the ribbon at table " + std::to_string(table->GetId());
                click = true;
                return true;
            }
        // Every point is filled but the table does not yet report the ribbon done, which also
        // means waiting.
        return true;
    }
    return false;
}

// The gift box blinking for a customer who waits for the wrapping; false when none.
bool BlinkingGift(int& x, int& y, std::string& what) {
    for (Kit::WrapperStation* table : WrappingTables()) {
        const Kit::ImageObjectRef& box = table->GetBigBox();
        if (!table->IsActive() || !table->GetBlinkTimer().IsRunning() || table->IsRibbonDone() || !box)
            continue;
        const Kit::StationMarker& record = table->GetBoxRecord();
        // Without an image the size counts as 0 and the click goes to the marker's own point. With
        // the box at x 300, the marker at 12 and an image 40 wide, x is 300 + 12 + 20 = 332.
        const int w = record.image ? record.image->GetWidth() : 0;
        const int h = record.image ? record.image->GetHeight() : 0;
        x = box->GetX() + record.point.x + w / 2;
        y = box->GetY() + record.point.y + h / 2;
        what = "the gift box at table " + std::to_string(table->GetId());
        return true;
    }
    return false;
}

} // namespace

namespace Game {

std::unique_ptr<Kit::GameApp> MakeFashionDayGame(int day) {
    return MakeShopDayGame(kFashionLevel, day);
}

bool FashionPlayer::Decide(int update, int& x, int& y, std::string& what) {
    if (update < nextDecision)
        return false;
    // Choose dereferences both without a check, so this test has to come before it.
    if (!Kit::FashionShop::Current() || !Kit::CurrentCustomerManager())
        return false;
    // The pause starts only after a real click. When there is nothing to do, or a ribbon dialog is
    // being waited for, the next call looks again at once.
    const bool decided = Choose(x, y, what);
    if (decided)
        nextDecision = update + kDecisionPause;
    return decided;
}

// The order of the steps is the strategy: ribbon, money, gift box, new customers, then fetching
// clothes, handing them over and clearing the hand. The shop and the customer manager must exist,
// which Decide makes sure of.
bool FashionPlayer::Choose(int& x, int& y, std::string& what) {
    Kit::FashionShop& shop = *Kit::FashionShop::Current();
    const Kit::CustomerManager& manager = *Kit::CurrentCustomerManager();
    // An open ribbon dialog first: it is modal, and money on the counter under it
    // takes no click until it has gone.
    bool click = false;
    // Returning click rather than true ends the choice here in both cases, so nothing under the
    // dialog is tried while it closes.
    if (RibbonToTie(x, y, what, click))
        return click;
    for (const Kit::CustomerRef& customer : manager.GetCustomers())
        if (customer && customer->GetMoney()) {
            Middle(*customer->GetMoney(), x, y);
            what = "the money";
            return true;
        }
    if (BlinkingGift(x, y, what))
        return true;
    for (const Kit::CustomerRef& customer : manager.GetCustomers())
        if (customer && customer->GetState() == Kit::CustomerState::WaitingForMenu &&
            customer->IsClickable()) {
            Middle(*customer, x, y);
            what = "a customer who came in";
            return true;
        }
    const std::vector<Kit::ShopCustomer*> waiting = WaitingCustomers();
    const Kit::ClotheList held = shop.GetCursorClothes();
    if (!waiting.empty()) {
        Kit::ShopCustomer& first = *waiting.front();
        // Clothes are fetched for the first customer alone, until the hand is full or nothing of
        // that order lies on a stand. With one wanted piece carried and another lying, the second
        // is picked up before either is handed over.
        if (static_cast<int>(held.size()) < Kit::ClothesStack::kCursorFull)
            if (const Kit::ClotheRef next = NextOnAStand(first, held)) {
                Middle(*next, x, y);
                what = "the " + Kit::NarrowString(next->GetClotheName()) + " for customer " +
                       std::to_string(first.GetId());
                return true;
            }
    }
    if (held.empty())
        return false;
    // Anyone waiting may be served, in order of arrival, so a carried piece the first customer
    // does not want can still go to a later one.
    for (Kit::ShopCustomer* customer : waiting)
        if (WantsAnyOf(*customer, held)) {
            Middle(*customer, x, y);
            what = "customer " + std::to_string(customer->GetId()) + " with " + std::to_string(held.size()) +
                   " clothes";
            return true;
        }
    // Reached only with clothes in hand that no waiting customer's order takes, or with nobody
    // waiting. Emptying the hand makes room for the next order; without a basket the clothes stay
    // held and no click is made.
    if (const Kit::EquipmentRef& basket = Kit::EquipmentManager::Instance().FindByGroup(L"basket")) {
        Middle(*basket, x, y);
        what = "the basket with the clothes nobody wants";
        return true;
    }
    return false;
}

} // namespace Game
