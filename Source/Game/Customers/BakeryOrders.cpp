/*
 * Turns the order lists of a day's customer into products the shop can really supply.
 * GenerateBakeryOrder collects the variants the equipment makes, then fills each item either with
 * a copy of a product from the display stand or with a cake put together by BuildBakeryOrder.
 * DisplayChanceFor settles once per customer how likely the stand is, and PickDisplayProduct
 * reserves what it picks through the product's tray flag. Types and variants are compared in lower
 * case throughout, so the variant map must have lower-case keys.
 */
#include "Game/Customers/BakeryOrders.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Customers/CustomerPrototype.h"
#include "Game/Customers/OrderBehaviours.h"
#include "Game/Customers/TPSCustomer.h"
#include "Game/Equipment/Equipment.h"
#include "Game/Equipment/EquipmentManager.h"
#include "Game/Food/BakeryProduct.h"
#include "Game/Food/ProductManager.h"

#include <algorithm>
#include <cstdlib>

namespace Kit {

namespace {

// These are compared with a draw from 0 to 99 by chance >= draw. With 20 the draws 0 to 20 win,
// which is 21 in 100; 101 beats every draw and -1 none.
constexpr int kDisplayChance = 20;
constexpr int kAlwaysFromDisplay = 101;
constexpr int kNeverFromDisplay = -1;

// Zero for an empty range avoids a division by zero, but it is no valid index then: callers check
// for an empty list first.
int RandomBelow(size_t count) {
    return count == 0 ? 0 : static_cast<int>(static_cast<size_t>(std::rand()) % count);
}

// A copy of a product from the display stand (a cake as a cake); empty for none.
ProductRef CopyOfShown(const ProductRef& shown) {
    if (!shown)
        return nullptr;
    // Tried first, because the plain copy below makes a Product and would cut off whatever a
    // derived cake adds.
    if (ProductRef cake = TPSCustomer::MakeServedProduct(shown))
        return cake;
    return std::make_shared<Product>(*shown);
}

} // namespace

ProductRef BuildBakeryOrder(const std::wstring& itemName, const BakeryVariants& variants) {
    if (const BakeryTemplate* found = BakeryProductTemplateLoader::Instance().FindTemplate(itemName)) {
        auto product = std::make_shared<BakeryProduct>(
            BakeryProductConfiguration::Instance().GetConfiguration(found->definition));
        ComponentPair fallback;
        for (const ComponentPair& entry : found->components) {
            const auto offered = variants.find(LowerCaseCopyW(entry.type));
            if (offered == variants.end() || offered->second.empty())
                continue;
            const std::vector<std::wstring>& list = offered->second;
            // Noted before the wanted variant is looked up, so a failed match still leaves
            // something to bake. If the template wants "rose" and the list is "mint", "lemon", the
            // component is left out but the fallback becomes "lemon", used when no other component
            // fits either.
            fallback = {LowerCaseCopyW(entry.type), LowerCaseCopyW(list.back())};
            std::wstring variant;
            if (!entry.name.empty()) {
                const std::wstring wanted = LowerCaseCopyW(entry.name);
                const auto match = std::find_if(list.begin(), list.end(), [&](const std::wstring& name) {
                    return LowerCaseCopyW(name) == wanted;
                });
                if (match == list.end())
                    continue;
                variant = wanted;
            } else {
                variant = LowerCaseCopyW(list[static_cast<size_t>(RandomBelow(list.size()))]);
            }
            product->AddComponent({entry.type, variant});
        }
        if (product->IsEmpty())
            product->AddComponent(fallback);
        if (!product->IsEmpty()) {
            product->RenderComposite();
            return product;
        }
    }
    // Reached for a name without a template and also for a cake that stayed empty.
    const std::wstring& fallbackName = BakeryProductTemplateLoader::Instance().GetDefaultTemplate();
    if (!fallbackName.empty())
        return ProductManager::Instance().CreateProduct(fallbackName);
    return nullptr;
}

ProductRef PickDisplayProduct(int chance) {
    const EquipmentRef& stand = EquipmentManager::Instance().FindDisplayStand();
    if (!stand)
        return nullptr;
    for (const auto& [key, tray] : stand->GetProductTrays()) {
        if (!tray || !tray->HasProduct())
            continue;
        const ProductRef& product = tray->GetProductRef();
        if (product->GetTrayFlag())
            continue; // another order has it
        if (const auto* cake = AsBakeryProduct(product.get())) {
            const auto& components = cake->GetComponents();
            if (components.empty() || LowerCaseCopyW(components.back().name) == L"cake")
                continue;
        }
        // Each free tray gets its own draw, so more trays raise the overall chance: at 20, two
        // suitable trays give 1 - 0.79 * 0.79, about 38 in 100. Earlier trays are favoured, since
        // the first win ends the search.
        if (chance >= RandomBelow(100)) {
            product->SetTrayFlag(true);
            return product;
        }
    }
    return nullptr;
}

int DisplayChanceFor(const Customer& customer, bool tutorialActive) {
    // A tutorial asks for what it teaches to be made, and a copier's order is
    // handed on to others: neither is served from the stand.
    if (tutorialActive || customer.FindUniqueData<CopyOrder>())
        return kNeverFromDisplay;
    return customer.HasDCWatcher() ? kAlwaysFromDisplay : kDisplayChance;
}

bool GenerateBakeryOrder(const CustomerPrototype& entry, Customer& customer, bool tutorialActive) {
    auto* bakeryCustomer = dynamic_cast<TPSCustomer*>(&customer);
    if (!bakeryCustomer)
        return false;
    EquipmentManager& equipment = EquipmentManager::Instance();
    const bool decorating = equipment.HasMirelStation();
    BakeryVariants variants;
    // Types that differ only in letter case are merged here. Repeated names are kept, so a variant
    // listed twice is twice as likely in a random pick.
    for (const auto& [type, names] : equipment.CollectProductsByEquipment(true))
        for (const std::wstring& name : names)
            variants[LowerCaseCopyW(type)].push_back(LowerCaseCopyW(name));
    const int chance = DisplayChanceFor(customer, tutorialActive);

    const auto& orders = entry.GetOrders();
    const auto& specialIds = entry.GetSpecialOrderIds();
    for (size_t list = 0; list < orders.size(); ++list) {
        ProductOrder order;
        for (size_t i = 0; i < orders[list].size(); ++i) {
            const std::wstring& name = orders[list][i];
            // The order holds a copy of a product from the stand: the bubble places
            // and scales what it shows, and a special decoration goes on the order,
            // while the stand's product stays as it is where it is.
            ProductRef product = CopyOfShown(PickDisplayProduct(chance));
            if (!product)
                product = BuildBakeryOrder(name, variants);
            if (!product)
                continue;
            // The ids run parallel to the item lists but may be shorter, hence both bounds checks.
            // The index i counts skipped items too, so an item that yields no product does not
            // shift the ids of those after it.
            if (decorating && list < specialIds.size() && i < specialIds[list].size())
                product->SetName(specialIds[list][i]);
            bakeryCustomer->RememberItemTemplate(product, name);
            order.push_back(product);
        }
        // An order without any product could never be served: it is not given.
        if (!order.empty())
            bakeryCustomer->PushProductOrder(order);
    }
    return true;
}

} // namespace Kit
