#pragma once

#include "Game/Equipment/EquipmentServices.h"

namespace Kit {

// The equipment's product rules over the bakery's product manager (ProductManager
// and its three tables): what a product tray and the recipe start ask are cakes
// (BakeryProduct) built, changed, combined and copied by the manager's rules. The
// game's start-up installs one (SetProductRules). Main thread.
class BakeryProductRules : public ProductRules {
public:
    // A cake's configuration type, lower-cased; empty for any other product.
    std::wstring ConfigurationType(const Product& product) const override;
    // A cake's component types in the order they went on; empty for any other product.
    std::vector<std::wstring> ComponentTypes(const Product& product) const override;
    // An empty cake of the configuration of the first template (in id order) that
    // holds a component of that name; empty when no template does.
    ProductRef ProductForRecipe(const std::wstring& recipe) const override;
    // ProductManager::CanAddComponent.
    bool CanAddComponent(const std::wstring& productType, const std::wstring& recipe,
                         const ProductRef& product) const override;

    // The template's cake; empty when the product manager has no such template.
    ProductRef CreateFromTemplate(const std::wstring& templateId) const override;
    bool HasTemplateWithComponent(const std::wstring& componentName) const override;
    // A cake holding the component, in the configuration of the first template that
    // holds its name, else in the first configuration (ProductManager::CreateFromComponent:
    // an empty cake when the component is not in the table).
    ProductRef CreateFromComponent(const std::wstring& componentType,
                                   const std::wstring& componentName) const override;
    // The manager's "add" action: false unless the product is a cake and the
    // component is in the table and fits.
    bool AddComponent(const std::wstring& componentType, const std::wstring& componentName,
                      const ProductRef& product) const override;
    // ProductManager::CombineProducts: all of the incoming cake's components or none.
    bool CombineProducts(const ProductRef& incoming, const ProductRef& onTray) const override;
    // A cake is copied as a cake (its configuration, components, layers and price).
    ProductRef CopyProduct(const Product& product) const override;
};

} // namespace Kit
