/*
 * Implements the tray operations that need only the current product, reached through
 * GetProductRef, and leaves the tray itself unchanged when copying.
 */
#include "Game/Equipment/ProductTray.h"

#include "Game/Food/BakeryProduct.h"

namespace Kit {

bool ProductTray::ApplySpecialDecoration(const SpecialCakeDecoration* decoration) {
    return HasProduct() && GetProductRef()->ApplySpecialDecoration(decoration);
}

ProductRef ProductTray::CopyProductAsProduct() const {
    // Copying as a Product drops whatever a derived class adds.
    return HasProduct() ? std::make_shared<Product>(*GetProductRef()) : nullptr;
}

ProductRef ProductTray::CopyBakeryProduct() const {
    const BakeryProduct* cake = AsBakeryProduct(GetProductRef().get());
    return cake ? std::make_shared<BakeryProduct>(*cake) : nullptr;
}

} // namespace Kit
