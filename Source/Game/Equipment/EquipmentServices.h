#pragma once

#include "Game/Food/Product.h"

#include <memory>
#include <string>
#include <vector>

namespace Kit {

class Equipment;
class SpecialCakeDecoration;
struct EquipmentInfo;

// What equipment asks of the managers that stand around it: the heroine's manager
// (the tutorial's gate), the equipment manager (shop descriptions and templates)
// and the application's cursor. The managers install an implementation once they
// exist; until then (and in tests that install nothing) a stand-in answers: every
// tutorial event is allowed, there are no descriptions and no templates, and the
// cursor stays as it is.
class EquipmentHost {
public:
    virtual ~EquipmentHost() = default;
    // Whether the running tutorial lets the event (such as
    // "equipment_oven_accepts_product") happen; true when no tutorial runs.
    virtual bool CheckTutorialEvent(const std::wstring& event) = 0;
    // The shop description of a lower-cased equipment id; null when there is none.
    virtual const EquipmentInfo* FindDescription(const std::wstring& lowerId) const = 0;
    // A fresh copy of the template of that id (the rush silhouette is drawn from
    // one); empty when there is none.
    virtual std::shared_ptr<Equipment> CloneTemplate(const std::wstring& id) = 0;
    // Cursor numbers: 0 the pointer, 1 the hand, 11 none, 12 the pressed hand.
    virtual void SetCursor(int number) = 0;
    // The cursor shown now (the base answers the pointer).
    virtual int GetCursor() const { return 0; }
    // The heroine's manager's special cake decorations (none in the stand-in): the
    // one of that name, and a random one of the running day that offers the shape.
    virtual std::shared_ptr<SpecialCakeDecoration> FindSpecialDecoration(const std::wstring& /*name*/) {
        return nullptr;
    }
    virtual std::shared_ptr<SpecialCakeDecoration> PickRandomDecoration(const std::wstring& /*shape*/) {
        return nullptr;
    }
    // A tutorial runs on the screen (the stand-in: none).
    virtual bool IsTutorialRunning() const { return false; }
    // The running screen is the bakery's playing screen, where a product thrown
    // away costs its price (the stand-in: no).
    virtual bool IsBakeryScreenActive() const { return false; }
    // The item the player holds under the cursor in the shops where the player
    // serves by hand: whether there is one, and dropping it (the stand-in holds
    // none).
    virtual bool HoldsItem() const { return false; }
    virtual void DropHeldItem() {}
};

// What equipment asks of the product side: the types of a composed bakery
// product, the product a recipe would start, and the ordering rules. The product
// manager installs an implementation; the stand-in knows no composed products (no
// type, no components, no templates) and lets every component be added.
class ProductRules {
public:
    virtual ~ProductRules() = default;
    // The lower-cased type of a composed product's configuration ("cake",
    // "flower", "treat", "drink"); empty for any other product.
    virtual std::wstring ConfigurationType(const Product& product) const = 0;
    // The types of a composed product's components; empty for any other product.
    virtual std::vector<std::wstring> ComponentTypes(const Product& product) const = 0;
    // A new product made from the configuration of the product template that holds
    // the recipe as a component; empty when no template holds it.
    virtual ProductRef ProductForRecipe(const std::wstring& recipe) const = 0;
    // Whether the recipe's component of the product type can be added to the
    // product (which may be empty).
    virtual bool CanAddComponent(const std::wstring& productType, const std::wstring& recipe,
                                 const ProductRef& product) const = 0;

    // What a product tray asks when it makes its product. The stand-in answers of
    // the base make a plain product of every component and combine nothing; the
    // product manager replaces them.

    // A new product from a product template of that id; empty when there is none.
    virtual ProductRef CreateFromTemplate(const std::wstring& /*templateId*/) const { return nullptr; }
    // Whether some product template holds the component (of any type) by name.
    virtual bool HasTemplateWithComponent(const std::wstring& /*componentName*/) const { return false; }
    // A new product of the component: composed in the configuration of the
    // template that holds it when there is one, else made from the component alone.
    virtual ProductRef CreateFromComponent(const std::wstring& /*componentType*/,
                                           const std::wstring& /*componentName*/) const {
        return std::make_shared<Product>();
    }
    // Adds the component to the product (the "add" action); false when it does not fit.
    virtual bool AddComponent(const std::wstring& /*componentType*/, const std::wstring& /*componentName*/,
                              const ProductRef& /*product*/) const {
        return true;
    }
    // Adds every component of the incoming product to the one on the tray, all of
    // them or none; false when they do not all fit.
    virtual bool CombineProducts(const ProductRef& /*incoming*/, const ProductRef& /*onTray*/) const {
        return false;
    }
    // A new product of the same class copied from the product.
    virtual ProductRef CopyProduct(const Product& product) const {
        return std::make_shared<Product>(product);
    }
};

EquipmentHost& TheEquipmentHost();
ProductRules& TheProductRules();
// Installs an implementation; null puts the stand-in back. It must outlive its
// installation.
void SetEquipmentHost(EquipmentHost* host);
void SetProductRules(ProductRules* rules);

} // namespace Kit
