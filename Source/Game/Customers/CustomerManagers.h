#pragma once

#include "Game/Customers/CustomerManager.h"

#include <map>
#include <memory>
#include <string>

namespace Kit {

// The heroine's shops (the bakery): customers queue in order of arrival and move
// up; bubbles "TPSBubble.xml" and "TPSBubbleBig.xml", box "TPS_Box.xml", locker
// "CustomerLockerBakery.xml". Its commands are the box and bubble ones only.
class TPSCustomerManager : public CustomerManager {
public:
    static TPSCustomerManager& Instance();

private:
    TPSCustomerManager();
};

// The plain cursor-served shop: a fixed row of seats; bubbles "FPSBubble.xml" and
// "FPSBubbleBig.xml", box "FPS_Box.xml", the locker's own file. A seat's equipment
// forgets a customer that leaves it.
class FPSCustomerManager : public CustomerManager {
public:
    static FPSCustomerManager& Instance();

private:
    FPSCustomerManager();
};

// The pizza shop: as the cursor shop, with the locker "CustomerLockerPizza.xml".
class PizzaCustomerManager : public CustomerManager {
public:
    static PizzaCustomerManager& Instance();

private:
    PizzaCustomerManager();
};

// The fashion shop: fixed seats, clothes orders ("ShopBubble.xml" for both
// bubbles, box "FPS_Box.xml", locker "CustomerLockerFashion.xml") and the price
// table of "Data/Resources/Screens/FashionShop/Prices.xml".
class ShopCustomerManager : public CustomerManager {
public:
    static ShopCustomerManager& Instance();

    // False, the table emptied, when the file does not read.
    bool LoadPrices();
    void SetPrices(PriceTable table) { prices = std::move(table); }
    // Names compare ignoring case: 0 (-1) when the table has none.
    float GetPrice(const std::wstring& name) const;
    float GetPriceOrMinusOne(const std::wstring& name) const;

private:
    ShopCustomerManager();

    PriceTable prices;
};

// The current manager (null before the first selection); it is also the current
// customer host.
CustomerManager* CurrentCustomerManager();
// Makes the manager current: the previous one's commands go, the new one's come
// and it loads its bubble templates. Null leaves none current.
void MakeCustomerManagerCurrent(CustomerManager* manager);
// "fashionshop", "pizzashop", "tpsshop" or "fpsshop" (any letter case); any other
// kind keeps the current manager (which still registers and loads again).
void SelectCustomerManager(const std::wstring& kind);
// Every manager: inactive, without customers (the end of level play).
void StopAllCustomerManagers();
// Every manager forgets its bubble templates (ForgetBubbleTemplates): the player
// has left the location whose days loaded them.
void ForgetCustomerBubbleTemplates();

} // namespace Kit
