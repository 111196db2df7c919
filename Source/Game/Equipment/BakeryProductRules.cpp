/*
 * Answers questions about products by passing them on to the bakery's shared tables: the template
 * loader finds which template holds a component, the configuration table gives a new cake its
 * shape, and the product manager applies the add, combine and template rules. The class adds no
 * fields, so each answer follows what those tables hold at the time of the call. Products come in
 * as the general type and are narrowed with AsBakeryProduct; anything that is not a cake gives an
 * empty answer or a plain copy.
 */
#include "Game/Equipment/BakeryProductRules.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Food/BakeryProduct.h"
#include "Game/Food/ProductManager.h"

namespace Kit {

std::wstring BakeryProductRules::ConfigurationType(const Product& product) const {
    const BakeryProduct* cake = AsBakeryProduct(&product);
    return cake ? LowerCaseCopyW(cake->GetConfiguration().type) : std::wstring();
}

std::vector<std::wstring> BakeryProductRules::ComponentTypes(const Product& product) const {
    std::vector<std::wstring> types;
    if (const BakeryProduct* cake = AsBakeryProduct(&product))
        for (const ComponentPair& component : cake->GetComponents())
            types.push_back(component.type);
    return types;
}

ProductRef BakeryProductRules::ProductForRecipe(const std::wstring& recipe) const {
    // The template serves only for its definition here; the component that led to it is not put on
    // the cake, unlike in CreateFromComponent.
    const BakeryTemplate* holder = BakeryProductTemplateLoader::Instance().FindTemplateByComponent(recipe);
    if (!holder)
        return nullptr;
    return std::make_shared<BakeryProduct>(
        BakeryProductConfiguration::Instance().GetConfiguration(holder->definition));
}

bool BakeryProductRules::CanAddComponent(const std::wstring& productType, const std::wstring& recipe,
                                         const ProductRef& product) const {
    return ProductManager::Instance().CanAddComponent(productType, recipe, product);
}

ProductRef BakeryProductRules::CreateFromTemplate(const std::wstring& templateId) const {
    const ProductManager& manager = ProductManager::Instance();
    // An unknown id ends here as null and never reaches CreateProduct.
    return manager.HasTemplate(templateId) ? manager.CreateProduct(templateId) : nullptr;
}

bool BakeryProductRules::HasTemplateWithComponent(const std::wstring& componentName) const {
    return BakeryProductTemplateLoader::Instance().FindTemplateByComponent(componentName) != nullptr;
}

ProductRef BakeryProductRules::CreateFromComponent(const std::wstring& componentType,
                                                   const std::wstring& componentName) const {
    if (const BakeryTemplate* holder =
            BakeryProductTemplateLoader::Instance().FindTemplateByComponent(componentName))
        return BakeryProduct::ConstructFromComponent({componentType, componentName}, holder->definition);
    return ProductManager::Instance().CreateFromComponent(componentType, componentName);
}

bool BakeryProductRules::AddComponent(const std::wstring& componentType, const std::wstring& componentName,
                                      const ProductRef& product) const {
    // The local pointer shares the caller's product, so changes to the product reach the caller,
    // while a reassigned pointer would stay here.
    ProductRef target = product;
    return ProductManager::Instance().ApplyAction(L"add", componentType, componentName, target);
}

bool BakeryProductRules::CombineProducts(const ProductRef& incoming, const ProductRef& onTray) const {
    return ProductManager::Instance().CombineProducts(incoming, onTray);
}

ProductRef BakeryProductRules::CopyProduct(const Product& product) const {
    // Cakes must be caught first: the plain copy below takes only the Product part.
    if (const BakeryProduct* cake = AsBakeryProduct(&product))
        return std::make_shared<BakeryProduct>(*cake);
    return std::make_shared<Product>(product);
}

} // namespace Kit
