#pragma once

#include "Game/Customers/TPSBubble.h"
#include "Game/Equipment/Phone.h"

#include <memory>

namespace Kit {

// The bubble of a phone order: the bakery's order bubble showing the question
// picture while the caller still tells the order, then the phone's order with the
// caller's hearts while it waits. It has no customer (a customer's bubble draws
// nothing without one): the phone drives it, and a click on it does nothing.
class PhoneBubble : public TPSBubble, public PhoneBubbleView {
public:
    explicit PhoneBubble(Phone* owner = nullptr) : phone(owner) {}
    PhoneBubble(const PhoneBubble& other) : TPSBubble(other), phone(other.phone) {}

    void SetPhone(Phone* owner) { phone = owner; }
    // The phone's order list.
    void RefreshOrder() override;
    void DrawHearts(Graphics* g) override;
    // Nothing without a phone or an order; else the bubble, the question while the
    // caller talks or the order once told, and the hearts.
    void Draw(Graphics* g) override;
    // The order moves with the bubble.
    void SetPositionF(float x, float y, bool resize) override;

    // PhoneBubbleView.
    ImageObjectRef Object() override;
    void SyncHearts(int hearts) override { Bubble::SyncHearts(hearts); }
    void StartFlashing() override { Bubble::StartFlashing(1); }
    void StopFlashing() override { Bubble::StopFlashing(); }

    // The bubble as the screen holds it (set by whoever makes it).
    void SetSelf(const std::shared_ptr<PhoneBubble>& made) { self = made; }

private:
    Phone* phone = nullptr; // not owned: the phone owns its bubble
    std::weak_ptr<PhoneBubble> self;
};

// What the telephone asks of the customers: the phone customer's numbers with the
// call's difficulty, the order of the scheduled caller, the bubble made from the
// current manager's single bubble, the running screen's "orderphone" spot and the
// day's daily special. The game installs one (SetPhoneServices).
class PhoneCallServices : public PhoneServices {
public:
    bool FindCaller(int difficulty, CallerNumbers& caller) override;
    int GetDifficulty(const CustomerPrototype& prototype) override;
    ProductRef BuildOrder(const CustomerPrototype& prototype,
                          const EquipmentManager::ProductsByType& products) override;
    std::shared_ptr<PhoneBubbleView> MakeBubble(Phone& phone) override;
    bool FindBubbleSpot(WorkSpot& spot) override;
    bool HasDailySpecial() override;
};

} // namespace Kit
