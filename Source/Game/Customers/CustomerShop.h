#pragma once

#include "Game/Customers/CustomerLibrary.h"
#include "Game/Levels/Sublevel.h"
#include "Game/Scene/WorkSpot.h"

#include <memory>
#include <string>
#include <vector>

namespace Kit {

class Customer;
class CustomerPrototype;
class ImageObject;

// What the customer managers ask of the rest of the game: the running screen (its
// layout's work spots, showing and hiding objects), its equipment, the player's
// day and the main thread's message box. The playing screens install theirs; the
// default answers as a shop without a screen (no spots, nothing shown, plain
// customers, no orders).
class CustomerShop {
public:
    virtual ~CustomerShop() = default;

    // The work spots of the named screen's layout, or of the active screen when
    // the name is empty or names no loaded screen. Any thread.
    virtual std::vector<WorkSpot> GetScreenWorkSpots(const std::wstring& screen) { return {}; }
    // Adds the object to the running screen at the layer (again: moves it there).
    virtual void AddToScreen(const std::shared_ptr<ImageObject>& object, int layer) {}
    // False when the running screen did not hold it.
    virtual bool RemoveFromScreen(const std::shared_ptr<ImageObject>& object) { return true; }
    // The customer object of a play style, before it takes its template.
    virtual std::shared_ptr<Customer> NewCustomer(CustomerBubbleKind kind);
    // The customer's order for the day (fixed orders of the entry, recipes, clothes
    // or bakery products by the play style); false when none can be made.
    virtual bool GenerateOrder(CustomerBubbleKind kind, const CustomerPrototype& entry, Customer& customer) {
        return true;
    }
    // A telephone entry of the schedule rings at the phone.
    virtual void OfferPhoneCall(const std::shared_ptr<CustomerPrototype>& entry) {}
    // The player's equipment of the current day (names).
    virtual std::vector<std::wstring> GetDayEquipment() { return {}; }
    // The current day; null when none is selected.
    virtual SublevelRef GetCurrentSublevel() { return nullptr; }
    // The cursor shops' equipment of a seat forgets its customer.
    virtual void ResetSeatEquipment(int seat) {}
    // Whether the running screen is the fashion shop, and whether it has clothes
    // left; CloseShop ends its day's arrivals.
    virtual bool IsFashionShopActive() { return false; }
    virtual bool HasClothesLeft() { return true; }
    virtual void CloseShop() {}
    // The running screen runs a tutorial scenario (a shop without a screen runs
    // none); its day has closed (the outro, or the shop left).
    virtual bool IsTutorialRunning() { return false; }
    virtual bool IsDayClosed() { return false; }
    // Posts a command text to the command registry.
    virtual void PostCommand(const std::wstring& text) {}
    // The pictures of the resource group "Customers" drop their extra buffers.
    virtual void TrimCustomerImages() {}
    // A message box with an error icon; called on the main thread only.
    virtual void ShowError(const std::wstring& title, const std::wstring& text) {}
};

// The installed shop, or the default one. The shop must outlive its being
// installed; null installs the default.
CustomerShop& CurrentCustomerShop();
void SetCustomerShop(CustomerShop* shop);

} // namespace Kit
