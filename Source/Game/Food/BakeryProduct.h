#pragma once

#include "Game/Food/BakeryProductData.h"
#include "Game/Food/Product.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kit {

class BakeryProduct;
using BakeryProductRef = std::shared_ptr<BakeryProduct>;

// A cake: a product whose picture is composed from the pictures of the components
// put into it. Its configuration (BakeryProductConfiguration) fixes the picture's
// size and its layers, each showing one picture of one component type at an
// offset, scale and rotation, and the rules by which components go on:
//
// - A type can take as many components as it has layers showing its first
//   picture key; one component fills one layer per distinct key of its type.
// - Order levels (TypesOrder): a type of a higher level waits until the level
//   below it has been reached; adding a component raises the level to its type's.
// - Fixed order: components fill the layers strictly one after the other; only
//   layers of the type filled last may be skipped.
// - Free order: all components of a type are laid out again, sorted by name, over
//   the type's layers (or the layers AddCountOrder names for that many pictures).
// - AddCountOrder: a type listed there goes on only when the product's number of
//   components is one of the counts listed for it.
//
// The picture is the product's own render target, redrawn after every change. Two
// cakes are the same when they hold the same components in any order. Components,
// names and types are kept lower-cased. Main thread.
class BakeryProduct : public Product {
public:
    // A layer of the picture as drawn.
    struct Layer {
        SharedImageRef image;
        int xdec = 0;
        int ydec = 0;
        float scale = 1.0f;
        int rotate = 0;
    };
    // Pictures larger than this on a side are not made (the product then has none).
    static constexpr int kMaxPictureSide = 4096;

    // A product of the given configuration (nothing applied when it has no layers).
    explicit BakeryProduct(const ProductConfiguration& configuration);
    // Applies the other's configuration and takes its price, layers and components.
    BakeryProduct(const BakeryProduct& other);
    ~BakeryProduct() override;

    // The first configuration of the table.
    static BakeryProductRef ConstructDefault();
    // The configuration of that id (empty: the first) holding the component.
    static BakeryProductRef ConstructFromComponent(const ComponentPair& component,
                                                   const std::wstring& configurationId);
    // For each layer in order, the first remaining component of its type goes on.
    static BakeryProductRef ConstructFromComponents(std::vector<ComponentPair> components,
                                                    const std::wstring& configurationId);
    // The template's configuration and components; an unknown id gives an empty
    // product of the first configuration.
    static BakeryProductRef ConstructFromTemplate(const std::wstring& templateId);

    // Starts over with the configuration: no components, no price, an empty picture
    // of its size. False, and nothing changes, when it has no layers.
    bool ApplyConfiguration(const ProductConfiguration& configuration);
    // Whether a component of the type may go on now.
    bool CanAddComponentType(const std::wstring& type) const;
    // Adds a component known to the component table (an empty name: one of its
    // type at random) by the rules; false, and nothing changes, when it may not.
    bool AddComponent(const ComponentPair& component);
    // Redraws the picture from the layers.
    void RenderComposite();
    // All of the other's components go on, or none (false).
    bool AddComponentsOf(const BakeryProduct* other);

    bool IsEmpty() const { return components.empty(); }
    // An empty pair for an empty product.
    ComponentPair GetFirstComponent() const;
    // The name of the component of that type (any letter case) added last of its
    // type; empty when there is none.
    std::wstring FindComponentName(const std::wstring& type) const;
    const ProductConfiguration& GetConfiguration() const { return configuration; }
    const std::vector<ComponentPair>& GetComponents() const { return components; }
    const std::vector<Layer>& GetLayers() const { return layers; }
    // The current order level (-1 until a configuration with orders is applied) and
    // the level the next type may have.
    int GetLevel() const { return level; }
    int NextLevel() const;

    bool IsSameAs(const Product& other) const override;
    // Marks the decoration applied (false when the product names none) and adds the
    // decoration's component, answering whether it went on.
    bool ApplySpecialDecoration(const SpecialCakeDecoration* decoration) override;

private:
    using KeyLists = std::map<std::wstring, std::vector<std::wstring>, Utf16Order>;

    bool AddFixed(const std::wstring& type, const std::wstring& name);
    bool AddFree(const std::wstring& type, const std::wstring& name, size_t variants);
    void RaiseLevel(const std::wstring& type);
    // The order of a lower-case type; false when it has none.
    bool OrderOf(const std::wstring& type, int& order) const;

    ProductConfiguration configuration;
    // Per type: its first picture key once per layer showing it (how many
    // components of the type fit).
    KeyLists firstImageSlots;
    // Per type: its distinct picture keys in layer order (how many layers one
    // component fills).
    KeyLists imageVariants;
    // Per type: the names added (sorted under the free rule).
    KeyLists addedNames;
    // Per layer: (type, key) as the configuration writes them.
    std::vector<ComponentPair> layerKeys;
    std::vector<ComponentPair> components;
    std::vector<Layer> layers;
    int level = -1;
};

// The product as a cake; null for any other product.
inline BakeryProduct* AsBakeryProduct(Product* product) {
    return dynamic_cast<BakeryProduct*>(product);
}
inline const BakeryProduct* AsBakeryProduct(const Product* product) {
    return dynamic_cast<const BakeryProduct*>(product);
}

} // namespace Kit
