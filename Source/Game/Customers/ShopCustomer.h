#pragma once

#include "Game/Customers/Customer.h"
#include "Game/Equipment/WrapperStation.h"
#include "Game/Food/Clothe.h"

#include <deque>
#include <memory>
#include <vector>

namespace Kit {

using ClotheOrder = std::deque<ClotheRef>;

// The customer of the fashion boutique. The player lifts clothes from the stacks
// onto the cursor and clicks the customer: every carried clothe that is in the
// current order is kept (by its type and name, or by its colour for a customer
// who asks for colours), the rest stay on the cursor. Three or more at once earn
// a clearance bonus. An order flagged for gift-wrapping waits for the wrapping
// station of the customer's seat, whose price is added to the bill.
class ShopCustomer : public Customer, public WrappingCustomer {
public:
    static constexpr int kClearanceCount = 3;
    static constexpr float kClearanceBonus = 5.0f;

    ShopCustomer() = default;
    ~ShopCustomer() override;

    CustomerRef Clone() const override;
    // The customer part, the orders as fresh copies of the clothes, the flags; the
    // station the other waited at forgets the wrapping.
    void AssignFrom(const ShopCustomer& other);

    // --- Orders ----------------------------------------------------------------------
    void PushClotheOrder(const ClotheOrder& order, bool wrap);
    // The order becomes the current one, with its wrapping.
    void PushClotheOrderFront(const ClotheOrder& order, bool wrap);
    int GetClotheOrderCount() const { return static_cast<int>(clotheOrders.size()); }
    const ClotheOrder& GetClotheOrder(int index) const;
    const ClotheOrder& GetCurrentClotheOrder() const;
    const ClotheRef& GetClotheOrderItem(int index) const;
    const std::vector<bool>& GetWrapFlags() const override { return wrapFlags; }

    int GetOrderItemCount() const override;
    bool IsCurrentOrderDone() const override;
    bool IsServed() const override;
    void DropCurrentOrder() override;
    // Without a wrapping begun: minus the current order's clothes (with the
    // child's); with one: minus the delivered price and the wrapping's.
    float GetLostMoney() const override;

    // --- Serving -----------------------------------------------------------------------
    // The clothes handed over from the cursor (see the class comment); the taken
    // ones leave the list. False when none was taken (the bubble flashes).
    bool OnOrderItemGiven(ClotheList& held);
    // One clothe handed over on its own: taken off the current order when it is
    // in it. Taken once: a second call for the same item finds it gone.
    bool TakeClothe(const ClotheRef& clothe, bool quiet);
    // Whether the clothe is in the current order (the order is not changed).
    bool CheckClotheInOrder(const ClotheRef& clothe) const;
    // The automatic server's icon: the current order's clothes are taken from
    // their stacks and handed over at once.
    bool ServeOrderItem(int index) override;
    // From three clothes at once: the bonus and its notices.
    void PayClearanceBonus(int count);
    // The first clothe of the order that is the same clothe (or of the same colour
    // name, letter case aside, for a customer asking for colours); the end when none.
    ClotheOrder::const_iterator FindOrderItem(const ClotheOrder& order, const Clothe& clothe) const;
    static ClotheOrder::const_iterator FindExactItem(const ClotheOrder& order, const Clothe& clothe);

    // --- Clicks --------------------------------------------------------------------------
    void OnClick() override;
    // The menu: waiting for the order at once (no reading), the station forgets.
    bool GiveShopMenu();

    // --- Wrapping ------------------------------------------------------------------------
    // The station of the seat (its id is the seat); a station numbered for no
    // upgrade is not used.
    void AttachWrapper(int seat);
    // The station while it exists: the equipment goes before the customers when a
    // day is left, and a customer then has none to end its wrapping at.
    WrapperStation* GetWrapper() const { return station.lock().get(); }
    void SetWrapper(const std::shared_ptr<WrapperStation>& value) { station = value; }
    bool RequestWrapping();
    bool IsWaitingForWrap() const { return waitingForWrap; }
    float GetWrapPrice() const { return wrapPrice; }
    void WrappingDone(float price);
    void WrappingFinished(const SharedImageRef& ribbon, float price) override;
    // Leaving ends a wrapping that waits and hides its dialog; leaving angry puts
    // the clothes kept for the order back into play.
    void Update() override;
    // At its seat: the seat's wrapping station.
    bool Enter() override;

    void RefreshClotheBubble();
    void RefreshBubble() override { RefreshClotheBubble(); }

private:
    void EndWrappingOnLeave();
    void Post(const std::wstring& text) const;

    std::deque<ClotheOrder> clotheOrders;
    std::vector<bool> wrapFlags;
    std::weak_ptr<WrapperStation> station; // not owned: the equipment manager's
    bool waitingForWrap = false;
    bool wrappingBegun = false;
    float wrapPrice = 0.0f;
    bool orderReturned = false;
};

using ShopCustomerRef = std::shared_ptr<ShopCustomer>;

} // namespace Kit
