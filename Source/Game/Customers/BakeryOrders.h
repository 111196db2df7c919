#pragma once

#include "Game/Food/Product.h"

#include <map>
#include <string>
#include <vector>

namespace Kit {

class Customer;
class CustomerPrototype;

// The bakery's orders: what a customer of the day asks for, made of the products
// the shop's equipment can make, now and then a product ready on the display
// stand. Random picks use the process-wide rand() (r mod n). Main thread.

// Lower-case product type to the lower-case variants the shop's equipment makes.
using BakeryVariants = std::map<std::wstring, std::vector<std::wstring>>;

// A new cake of the product template of that name, each component of the
// template given the wanted variant when the equipment makes it (any letter
// case), a random one of the equipment's when the template wants none, and left
// out when the equipment makes none of its type. A cake left without components
// takes the last variant of the last type the equipment makes; the templates'
// default product stands in for a name without template (empty when there is
// none).
ProductRef BuildBakeryOrder(const std::wstring& itemName, const BakeryVariants& variants);

// A product of the display stand, taken in tray order with a chance of
// (chance + 1) in 100 each (101: the first one; -1: never) and reserved there so
// that no other order takes it; cakes count only when their last component is
// not the bare "cake". Empty when none is chosen.
ProductRef PickDisplayProduct(int chance);

// The chance PickDisplayProduct is given for the customer's items: 20 as a rule,
// 101 for a customer watching the display stand (DCWatcher), -1 while a tutorial
// runs or for an order copier (CopyOrder).
int DisplayChanceFor(const Customer& customer, bool tutorialActive);

// The orders of a day's customer entry for a bakery customer (TPSCustomer): one
// per order list that yields at least one product; a product picked from the
// display stand is ordered as a copy. No product comes from the display stand
// while a tutorial runs. False for a customer of another kind.
bool GenerateBakeryOrder(const CustomerPrototype& entry, Customer& customer, bool tutorialActive);

} // namespace Kit
