#pragma once

#include "Game/Food/BakeryProduct.h"
#include "Game/Food/BakeryProductData.h"
#include "Game/Food/Product.h"

#include <string>

namespace Kit {

// The game's entry to the bakery's composed products: loads a product folder into
// the three tables (components, configurations, templates), empties them, and
// makes and changes cakes for equipment, trays, orders and the level screens.
//
// The bakery's level screen loads "Data/Resources/Products/<Screen>/" twice: with an
// empty filter, then with the filter of what the shop's equipment can make. It
// resets the tables when it goes. Main thread (or the screen loader's while a
// screen is built).
class ProductManager {
public:
    static constexpr const wchar_t* kProductsFolder = L"Data/Resources/Products/";

    static ProductManager& Instance();

    // "Components.xml" (through the filter), "Configs.xml" and "Templates.xml" of
    // the folder, whose path ends with a separator; stops with false at the first
    // file that does not load (the files before it stay loaded).
    bool LoadProductFolder(const std::wstring& folder, const ComponentFilter& filter);
    // Empties the templates, the configurations and the components.
    void Reset();

    bool HasTemplate(const std::wstring& templateId) const;
    // A cake of the template; an unknown id gives an empty cake of the first
    // configuration.
    ProductRef CreateProduct(const std::wstring& templateId) const;
    // A cake of the first configuration holding the component (empty when the
    // component is not in the table).
    ProductRef CreateFromComponent(const std::wstring& type, const std::wstring& name) const;
    // Replaces the product by CreateFromComponent when the table has the component.
    bool CreateIfKnown(const std::wstring& type, const std::wstring& name, ProductRef& product) const;
    // Whether the component could go on the product (an empty pointer: on a fresh
    // cake of the first configuration).
    bool CanAddComponent(const std::wstring& type, const std::wstring& name, const ProductRef& product) const;
    // The target cake takes all of the source cake's components or none.
    bool CombineProducts(const ProductRef& source, const ProductRef& target) const;
    // "create", "add" or "check_to_add" (any letter case) with the component on the
    // product; false for any other action.
    bool ApplyAction(const std::wstring& action, const std::wstring& type, const std::wstring& name,
                     ProductRef& product) const;
};

} // namespace Kit
