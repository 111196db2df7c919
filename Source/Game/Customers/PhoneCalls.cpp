/*
 * Connects the telephone to the customer side of the game. PhoneCallServices answers the phone's
 * questions from the customer library, the caller's prototype, the shop and the host, and builds
 * the bubble. PhoneBubble then reads its state from the phone on each draw, choosing between
 * question and order.
 */
#include "Game/Customers/PhoneCalls.h"

#include "Game/Customers/BakeryOrders.h"
#include "Game/Customers/CustomerHost.h"
#include "Game/Customers/CustomerLibrary.h"
#include "Game/Customers/CustomerPrototype.h"
#include "Game/Customers/CustomerShop.h"
#include "Game/Customers/CustomerTemplate.h"

namespace Kit {

void PhoneBubble::RefreshOrder() {
    // Without a phone the list becomes empty, which also makes Draw show nothing.
    ShowProducts(phone ? phone->GetOrderList() : std::deque<ProductRef>());
}

void PhoneBubble::Draw(Graphics* g) {
    if (!phone || GetOrderProducts().empty())
        return;
    if (!GetImage() && GetAnimationCount() > 0)
        SelectAnimation(0); // the bubble's normal picture
    ImageObject::Draw(g);
    if (phone->IsTalking())
        DrawQuestion(g);
    else if (phone->IsWaiting())
        DrawOrder(g);
    DrawHearts(g);
}

void PhoneBubble::SetPositionF(float x, float y, bool resize) {
    TPSBubble::SetPositionF(x, y, resize);
    RefreshOrder();
}

void PhoneBubble::DrawHearts(Graphics* g) {
    // Draw calls this in every state, so the test here is what keeps the hearts hidden while the
    // caller is still talking.
    if (phone && phone->IsWaiting())
        TPSBubble::DrawHearts(g);
}

ImageObjectRef PhoneBubble::Object() {
    // Null once the bubble is gone or if SetSelf was not called; the reference is weak so that the
    // bubble does not keep itself alive.
    return self.lock();
}

bool PhoneCallServices::FindCaller(int difficulty, CallerNumbers& caller) {
    CustomerLibrary& library = CustomerLibrary::Instance();
    const CustomerTemplateRef phoneCustomer = library.FindPhoneCustomerTemplate();
    const std::shared_ptr<CustomerProperties> record = library.FindDifficulty(difficulty);
    if (!phoneCustomer || !phoneCustomer->properties || !record)
        return false;
    // Worked on as a copy, so that adding the difficulty does not alter the shared template.
    CustomerProperties numbers = *phoneCustomer->properties;
    if (difficulty != 0)
        numbers.Add(*record);
    caller.startHearts = numbers.hearts;
    caller.heartRate = numbers.heartRate;
    caller.tip = numbers.tip;
    // Taken from the difficulty record alone, which is why the record must exist even for
    // difficulty 0, where nothing is added.
    caller.menuRate = record->menuRate;
    return true;
}

int PhoneCallServices::GetDifficulty(const CustomerPrototype& prototype) {
    return prototype.GetDifficulty();
}

ProductRef PhoneCallServices::BuildOrder(const CustomerPrototype& prototype,
                                         const EquipmentManager::ProductsByType& products) {
    const auto& orders = prototype.GetOrders();
    // Only the first item of the first order is built; a prototype without one gives null.
    if (orders.empty() || orders.front().empty())
        return nullptr;
    return BuildBakeryOrder(orders.front().front(), products);
}

std::shared_ptr<PhoneBubbleView> PhoneCallServices::MakeBubble(Phone& phone) {
    // The look must be a TPSBubble; any other kind, or none, means no bubble is made.
    const auto* look = dynamic_cast<const TPSBubble*>(CustomerLibrary::Instance().GetBubbleTemplate(0).get());
    if (!look)
        return nullptr;
    auto bubble = std::make_shared<PhoneBubble>(&phone);
    bubble->Assign(*look);
    bubble->LoadImages();
    bubble->SetSelf(bubble);
    return bubble;
}

bool PhoneCallServices::FindBubbleSpot(WorkSpot& spot) {
    // The first spot that allows the phone order wins, and the argument is left untouched when
    // there is none.
    for (const WorkSpot& candidate : CurrentCustomerShop().GetScreenWorkSpots(L""))
        if (candidate.Allows(L"orderphone")) {
            spot = candidate;
            return true;
        }
    return false;
}

bool PhoneCallServices::HasDailySpecial() {
    const CustomerHost* host = CurrentCustomerHost();
    return host && host->HasDailySpecial();
}

} // namespace Kit
