/*
 * Routes requests about composed cakes to three shared tables and to the cake class, keeping no
 * data of its own here. Making or changing a cake by component generally checks the component
 * table first, and products that are not cakes are turned away by a cast. The text actions at the
 * end reuse the same calls, so they follow the same rules.
 */
#include "Game/Food/ProductManager.h"
#include "libCore/GameSession.h"

#include "Framework/Util/StringUtil.h"

namespace Kit {

ProductManager& ProductManager::Instance() {
    // The instance belongs to the current game session, which makes it through this factory.
    return GameSession::Current().Get<ProductManager>([] { return new ProductManager; });
}

bool ProductManager::LoadProductFolder(const std::wstring& folder, const ComponentFilter& filter) {
    return BakeryProductComponents::Instance().Load(folder + L"Components.xml", filter) &&
           BakeryProductConfiguration::Instance().Load(folder + L"Configs.xml") &&
           BakeryProductTemplateLoader::Instance().Load(folder + L"Templates.xml");
}

void ProductManager::Reset() {
    BakeryProductTemplateLoader::Instance().Clear();
    BakeryProductConfiguration::Instance().Clear();
    BakeryProductComponents::Instance().Clear();
}

bool ProductManager::HasTemplate(const std::wstring& templateId) const {
    return BakeryProductTemplateLoader::Instance().FindTemplate(templateId) != nullptr;
}

ProductRef ProductManager::CreateProduct(const std::wstring& templateId) const {
    return BakeryProduct::ConstructFromTemplate(templateId);
}

ProductRef ProductManager::CreateFromComponent(const std::wstring& type, const std::wstring& name) const {
    return BakeryProduct::ConstructFromComponent({type, name}, std::wstring());
}

bool ProductManager::CreateIfKnown(const std::wstring& type, const std::wstring& name,
                                   ProductRef& product) const {
    // Checked before anything is built, so an unknown component leaves the caller's product as it
    // was.
    if (!BakeryProductComponents::Instance().HasComponent({type, name}))
        return false;
    product = CreateFromComponent(type, name);
    return true;
}

bool ProductManager::CanAddComponent(const std::wstring& type, const std::wstring& name,
                                     const ProductRef& product) const {
    if (!BakeryProductComponents::Instance().HasComponent({type, name}))
        return false;
    // The fresh cake exists only for this question and is dropped afterwards.
    if (!product)
        return BakeryProduct::ConstructDefault()->CanAddComponentType(type);
    // A product that is not a cake has no layers for any component.
    const BakeryProduct* cake = AsBakeryProduct(product.get());
    return cake && cake->CanAddComponentType(type);
}

bool ProductManager::CombineProducts(const ProductRef& source, const ProductRef& target) const {
    // Both casts are tested before the merge, so the target is untouched when either side is not a
    // cake.
    const BakeryProduct* from = AsBakeryProduct(source.get());
    BakeryProduct* into = AsBakeryProduct(target.get());
    if (!from || !into)
        return false;
    return into->AddComponentsOf(from);
}

bool ProductManager::ApplyAction(const std::wstring& actionText, const std::wstring& type,
                                 const std::wstring& name, ProductRef& product) const {
    const std::wstring action = LowerCaseCopyW(actionText);
    if (action == L"create")
        return CreateIfKnown(type, name, product);
    if (action == L"add") {
        // Adding changes the cake in place, so everyone sharing the product sees the new
        // component, whereas "create" points the caller's reference at another cake.
        BakeryProduct* cake = AsBakeryProduct(product.get());
        return cake && BakeryProductComponents::Instance().HasComponent({type, name}) &&
               cake->AddComponent({type, name});
    }
    // Only asks; neither the reference nor the cake changes.
    if (action == L"check_to_add")
        return CanAddComponent(type, name, product);
    return false;
}

} // namespace Kit
