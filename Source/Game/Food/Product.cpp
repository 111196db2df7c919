/*
 * Keeps the state that sold things share on top of their scene object: price, decoration name and
 * whether that decoration was applied.
 */
#include "Game/Food/Product.h"

namespace Kit {

Product::Product() : ImageObject(DesignArea()) {}

Product::Product(const Product& other)
    : ImageObject(other), price(other.price), name(other.name),
      specialDecorationApplied(other.specialDecorationApplied) {}

Product::~Product() = default;

bool Product::IsSameAs(const Product&) const {
    return false;
}

void Product::CopyFrom(const Product& other) {
    if (&other == this)
        return;
    // The copy constructor lists the same fields separately, so a new field has to be added in
    // both.
    CopyStateFrom(other);
    price = other.price;
    name = other.name;
    specialDecorationApplied = other.specialDecorationApplied;
}

bool Product::ApplySpecialDecoration(const SpecialCakeDecoration*) {
    if (name.empty())
        return false;
    specialDecorationApplied = true;
    return true;
}

} // namespace Kit
