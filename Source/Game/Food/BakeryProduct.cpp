/*
 * Builds cakes as one composed picture and decides which component may go on next.
 * ApplyConfiguration lays the ground by filling the per-type tables and the parallel lists
 * layerKeys and layers, so it has to succeed before anything can be added. AddComponent is the one
 * gate for changes: it asks CanAddComponentType, hands the work to AddFixed or AddFree, which set
 * layer images, price, level and components, and then redraws through RenderComposite. The
 * Construct functions and AddComponentsOf are loops over that gate, so its rules apply to them as
 * well.
 */
#include "Game/Food/BakeryProduct.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/Matrix.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Food/SpecialCakeDecoration.h"
#include "Game/Scene/SceneImages.h"

#include <algorithm>
#include <cstdint>

namespace Kit {

namespace {

bool SameText(const std::wstring& a, const std::wstring& b) {
    return LowerCaseCopyW(a) == LowerCaseCopyW(b);
}

// Compares exactly, unlike SameText, so callers pass keys that are already lower-cased.
bool Contains(const std::vector<std::wstring>& list, const std::wstring& key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

BakeryProductComponents& Table() {
    return BakeryProductComponents::Instance();
}

} // namespace

// The price is set here as well because ApplyConfiguration returns early for a configuration
// without layers. Such a product knows no types and therefore refuses every component.
BakeryProduct::BakeryProduct(const ProductConfiguration& configurationToApply) {
    SetDrawMode(SceneDraw::Image | SceneDraw::RenderTarget);
    price = 0;
    ApplyConfiguration(configurationToApply);
}

// ApplyConfiguration clears price, layers and components, so the other's values have to be copied
// after it. The copy gets a render target of its own and draws it at the end, while the layer
// images are shared references.
BakeryProduct::BakeryProduct(const BakeryProduct& other) : Product(other) {
    SetDrawMode(SceneDraw::Image | SceneDraw::RenderTarget);
    ApplyConfiguration(other.configuration);
    price = other.price;
    layers = other.layers;
    addedNames = other.addedNames;
    components = other.components;
    level = other.level;
    RenderComposite();
}

BakeryProduct::~BakeryProduct() = default;

BakeryProductRef BakeryProduct::ConstructDefault() {
    return std::make_shared<BakeryProduct>(
        BakeryProductConfiguration::Instance().GetConfiguration(std::wstring()));
}

BakeryProductRef BakeryProduct::ConstructFromComponent(const ComponentPair& component,
                                                       const std::wstring& configurationId) {
    auto product = std::make_shared<BakeryProduct>(
        BakeryProductConfiguration::Instance().GetConfiguration(configurationId));
    // The answer is not checked: a refused component leaves an empty product, and the redraw below
    // still gives it a cleared picture.
    product->AddComponent(component);
    product->RenderComposite();
    return product;
}

// The list is taken by value because it is used up along the way. Iterating over layerKeys while
// adding works because AddComponent does not change that list.
BakeryProductRef BakeryProduct::ConstructFromComponents(std::vector<ComponentPair> list,
                                                        const std::wstring& configurationId) {
    auto product = std::make_shared<BakeryProduct>(
        BakeryProductConfiguration::Instance().GetConfiguration(configurationId));
    for (const ComponentPair& layer : product->layerKeys) {
        const auto it = std::find_if(list.begin(), list.end(), [&](const ComponentPair& pair) {
            return SameText(pair.type, layer.type);
        });
        if (it == list.end())
            continue;
        // Copied before the erase, which would leave the iterator invalid. A component that
        // AddComponent then refuses is used up too and is not tried again for a later layer.
        const ComponentPair component = *it;
        list.erase(it);
        product->AddComponent(component);
    }
    product->RenderComposite();
    return product;
}

BakeryProductRef BakeryProduct::ConstructFromTemplate(const std::wstring& templateId) {
    const BakeryTemplate* found = BakeryProductTemplateLoader::Instance().FindTemplate(templateId);
    const std::wstring configurationId = found ? found->definition : std::wstring();
    auto product = std::make_shared<BakeryProduct>(
        BakeryProductConfiguration::Instance().GetConfiguration(configurationId));
    // The components go on in the template's order, and each is judged against those before it.
    // One that is refused is dropped without stopping the rest.
    if (found)
        for (const ComponentPair& component : found->components)
            product->AddComponent(component);
    product->RenderComposite();
    return product;
}

// --- Configuration ---------------------------------------------------------------------

bool BakeryProduct::ApplyConfiguration(const ProductConfiguration& newConfiguration) {
    if (newConfiguration.layers.empty())
        return false;
    ClearAnimations();
    price = 0;
    // Copied first: the argument may be this product's own configuration.
    configuration = ProductConfiguration(newConfiguration);
    const int width = configuration.width;
    const int height = configuration.height;
    // Both sides must lie in 1 to 4096. Otherwise the target is null and RenderComposite returns
    // at once, but components, price and level still work.
    if (width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide)
        SetRenderTarget(NewSceneImage(width, height));
    else
        SetRenderTarget(nullptr);
    SetDepthOffset(height / 2);

    firstImageSlots.clear();
    imageVariants.clear();
    addedNames.clear();
    layerKeys.clear();
    components.clear();
    layers.clear();
    // Sorts each layer's picture key into the two per-type lists. A type whose layers show p, q,
    // p, q ends with firstImageSlots p, p and imageVariants p, q: two components fit, and each
    // fills two layers.
    for (const LayerObject& object : configuration.layers) {
        const std::wstring type = LowerCaseCopyW(object.type);
        const std::wstring key = LowerCaseCopyW(object.image);
        auto slots = firstImageSlots.find(type);
        if (slots == firstImageSlots.end()) {
            firstImageSlots[type].push_back(key);
            imageVariants[type].push_back(key);
            // Creates an empty entry, so that the type is present before its first component is
            // added.
            addedNames[type];
        } else if (Contains(slots->second, key)) {
            slots->second.push_back(key);
        } else if (!Contains(imageVariants[type], key)) {
            // Each key once: the keys say how many layers one component fills.
            imageVariants[type].push_back(key);
        }
        Layer layer;
        layer.xdec = object.xdec;
        layer.ydec = object.ydec;
        layer.scale = object.scale;
        layer.rotate = object.rotate;
        layers.push_back(layer);
        // Kept in the configuration's own letter case, which is why layerKeys is compared through
        // SameText. Index i here and in layers is the same layer.
        layerKeys.push_back({object.type, object.image});
    }
    // Brings the level down to the lowest order, where building starts: from -1, orders 2, 1 and 3
    // give level 1. A level already below them all stays.
    for (const auto& entry : configuration.typesOrder)
        if (level < 0 || level > entry.second)
            level = entry.second;
    return true;
}

int BakeryProduct::NextLevel() const {
    std::vector<int> orders;
    for (const auto& entry : configuration.typesOrder)
        orders.push_back(entry.second);
    std::sort(orders.begin(), orders.end());
    if (std::find(orders.begin(), orders.end(), level) == orders.end())
        return level;
    // upper_bound steps over types that share the current order. With orders 1, 1, 2, 4, level 1
    // leads to 2, level 2 to 4, and 4 stays at 4.
    const auto larger = std::upper_bound(orders.begin(), orders.end(), level);
    return larger == orders.end() ? level : *larger;
}

bool BakeryProduct::OrderOf(const std::wstring& type, int& order) const {
    const auto it = configuration.typesOrder.find(type);
    if (it == configuration.typesOrder.end())
        return false;
    order = it->second;
    return true;
}

// The level only goes up: adding a type of a lower order, or of none, leaves it as it is.
void BakeryProduct::RaiseLevel(const std::wstring& type) {
    int order = 0;
    if (OrderOf(type, order) && order > level)
        level = order;
}

// --- The rules -------------------------------------------------------------------------

bool BakeryProduct::CanAddComponentType(const std::wstring& typeText) const {
    const std::wstring type = LowerCaseCopyW(typeText);
    const size_t count = components.size();
    const auto slots = firstImageSlots.find(type);
    if (slots == firstImageSlots.end() || slots->second.empty())
        return false;
    const auto added = addedNames.find(type);
    if (added != addedNames.end() && added->second.size() >= slots->second.size())
        return false;
    int order = 0;
    const bool hasOrder = OrderOf(type, order);
    // A type may be at most one existing level ahead. With orders 1, 2, 4 and level 1, the type of
    // order 2 passes and that of order 4 is refused.
    if (hasOrder && order > NextLevel())
        return false;
    // The count looked up here is that of all components in the product before the new one,
    // whatever their type. The bound keeps the cast to int in range.
    const auto counts = configuration.addCountOrder.find(type);
    if (counts != configuration.addCountOrder.end() &&
        (count > static_cast<size_t>(INT32_MAX) || counts->second.count(static_cast<int>(count)) == 0))
        return false;
    if (!configuration.fixedOrder)
        return true;

    // A type without an order under the fixed rule goes by the layers alone, as if
    // it were of the current level.
    if (!hasOrder)
        order = level;
    const size_t layerCount = layers.size();
    if (order < level)
        return false;
    // On the current level the next layer itself must be of this type, except for the very first
    // component. The test against layerCount comes first to keep the index into layerKeys in
    // range.
    if (order == level)
        return count == 0 || count >= layerCount || SameText(layerKeys[count].type, type);
    if (count == 0)
        return true;
    // Looks for the type's first layer from count on. With layers base, base, cream and one base
    // added, cream sits at 2 and the layer before it is base, like the one filled last, so it
    // passes. With base, filling, cream it is refused, since filling would be skipped. An empty
    // product has returned above, so count - 1 is valid.
    for (size_t j = count; j < layerCount; ++j) {
        if (!SameText(layerKeys[j].type, type))
            continue;
        // Only layers of the type filled last may be skipped.
        return j == count || SameText(layerKeys[j - 1].type, layerKeys[count - 1].type);
    }
    return false;
}

// Each check comes before the first change to the product, so a refusal leaves it as it was. A
// random name is drawn only once the type is known to be allowed.
bool BakeryProduct::AddComponent(const ComponentPair& component) {
    if (!CanAddComponentType(component.type) || !Table().FindComponent(component.type, component.name))
        return false;
    const std::wstring type = LowerCaseCopyW(component.type);
    if (type.empty())
        return false;
    std::wstring name = LowerCaseCopyW(component.name);
    if (name.empty())
        name = Table().RandomComponentName(type);
    if (name.empty())
        return false;
    const auto variants = imageVariants.find(type);
    if (variants == imageVariants.end() || variants->second.empty())
        return false;
    const bool added =
        configuration.fixedOrder ? AddFixed(type, name) : AddFree(type, name, variants->second.size());
    if (added)
        RenderComposite();
    return added;
}

bool BakeryProduct::AddFixed(const std::wstring& type, const std::wstring& name) {
    const size_t count = components.size();
    // The search starts at the layer numbered like the component count and passes over layers of
    // other types. CanAddComponentType has already judged whether such a skip is allowed.
    size_t index = count;
    while (index < layers.size() && !SameText(layerKeys[index].type, type))
        ++index;
    if (index >= layers.size())
        return false;
    std::wstring key = layerKeys[index].name;
    // A layer with this special key picks its picture by the name of the component added just
    // before. For the first component there is no such name, and the key is used as written.
    if (key == kFromPreviousName && !components.empty())
        key = components.back().name;
    const std::wstring& layerType = layerKeys[index].type;
    // Without a picture the layer keeps what it had, yet the component is still counted and
    // priced.
    if (SharedImageRef image = Table().GetComponentImage(layerType, name, key))
        layers[index].image = std::move(image);
    const int componentPrice = Table().GetComponentPrice(layerType, name);
    if (componentPrice > 0)
        price += static_cast<float>(componentPrice);
    RaiseLevel(type);
    addedNames[type].push_back(name);
    components.push_back({LowerCaseCopyW(layerType), name});
    return true;
}

bool BakeryProduct::AddFree(const std::wstring& type, const std::wstring& name, size_t variants) {
    std::vector<size_t> candidates;
    for (size_t i = 0; i < layers.size(); ++i)
        if (SameText(layerKeys[i].type, type))
            candidates.push_back(i);
    if (candidates.empty())
        return false;

    std::vector<std::wstring>& names = addedNames[type];
    // Each name once per picture key of the type, sorted: one component fills as
    // many layers as its type has keys.
    std::vector<std::wstring> laidOut;
    // With two keys, b already on and a being added, the list becomes a, a, b, b. Over layers with
    // keys p, q, p, q, a then takes the first two and b the last two.
    for (size_t round = 0; round < variants; ++round)
        laidOut.insert(laidOut.end(), names.begin(), names.end());
    laidOut.insert(laidOut.end(), variants, name);
    std::sort(laidOut.begin(), laidOut.end(), Utf16Less);
    const size_t total = laidOut.size();

    std::vector<size_t> fill;
    const auto counts = configuration.addCountOrder.find(type);
    // The same table is asked here with the number of pictures, not of components. Its list counts
    // only when each index is a layer of this type; a single foreign or negative index drops the
    // whole list.
    if (counts != configuration.addCountOrder.end() && total <= static_cast<size_t>(INT32_MAX)) {
        const auto list = counts->second.find(static_cast<int>(total));
        if (list != counts->second.end()) {
            bool allCandidates = true;
            for (int index : list->second)
                allCandidates = allCandidates && index >= 0 &&
                                std::find(candidates.begin(), candidates.end(), static_cast<size_t>(index)) !=
                                    candidates.end();
            if (allCandidates)
                fill.assign(list->second.begin(), list->second.end());
        }
    }
    // Also taken when the listed indices are empty. With more pictures than layers the surplus is
    // not shown: four pictures over three layers fill three.
    if (fill.empty())
        fill.assign(candidates.begin(),
                    candidates.begin() + static_cast<std::ptrdiff_t>(std::min(candidates.size(), total)));

    // Each component is paid for once, however many layers it fills.
    for (const std::wstring& old : names) {
        const int oldPrice = Table().GetComponentPrice(type, old);
        if (oldPrice > 0)
            price = std::max(0.0f, price - static_cast<float>(oldPrice));
    }
    // The old layout is wiped first, since a layer outside the new one would otherwise keep its
    // former picture.
    for (size_t index : candidates)
        layers[index].image.reset();
    for (size_t k = 0; k < fill.size() && k < total; ++k) {
        const size_t index = fill[k];
        if (SharedImageRef image =
                Table().GetComponentImage(layerKeys[index].type, laidOut[k], layerKeys[index].name))
            layers[index].image = std::move(image);
    }
    RaiseLevel(type);
    names.push_back(name);
    std::sort(names.begin(), names.end(), Utf16Less);
    // Adds back the prices taken off above together with the new one. At a price of 7 with an old
    // component of 2 and a new one of 4, 7 falls to 5 and rises to 11.
    for (const std::wstring& each : names) {
        const int eachPrice = Table().GetComponentPrice(type, each);
        if (eachPrice > 0)
            price += static_cast<float>(eachPrice);
    }
    // Rebuilt from addedNames, so under the free rule components is ordered by type and then name,
    // not by when each was added.
    components.clear();
    for (const auto& entry : addedNames)
        for (const std::wstring& each : entry.second)
            components.push_back({entry.first, each});
    return true;
}

// --- Picture -------------------------------------------------------------------------

void BakeryProduct::RenderComposite() {
    const SharedImageRef& target = GetRenderTarget();
    if (!target)
        return;
    target->Clear();
    Graphics g(target.get());
    // The running point of relative placement, summed wide: offsets come from data.
    double runX = configuration.relativePos ? configuration.relativeStartX : 0;
    double runY = configuration.relativePos ? configuration.relativeStartY : 0;
    for (const Layer& layer : layers) {
        // An empty layer is passed over before its offsets are summed, so it does not shift the
        // layers after it in relative placement.
        if (!layer.image)
            continue;
        Transform transform;
        if (layer.rotate != 0)
            transform.RotateDegrees(static_cast<float>(layer.rotate));
        if (layer.scale != 1.0f)
            transform.Scale(layer.scale, layer.scale);
        float x = 0;
        float y = 0;
        if (configuration.relativePos) {
            // Each offset counts from the previous drawn layer: a start of 100 with offsets 10 and
            // -5 gives 110, then 105.
            runX += layer.xdec;
            runY += layer.ydec;
            x = static_cast<float>(runX);
            y = static_cast<float>(runY);
        } else {
            // Half the scaled size is added to turn a top-left offset into a centre point: a
            // picture 40 wide at scale 0.5 with xdec 10 gives x = 20.
            x = static_cast<float>(layer.image->GetWidth()) * layer.scale * 0.5f +
                static_cast<float>(layer.xdec);
            y = static_cast<float>(layer.image->GetHeight()) * layer.scale * 0.5f +
                static_cast<float>(layer.ydec);
        }
        g.DrawImageTransform(layer.image.get(), transform, x, y);
    }
    target->CommitBits();
    // The layers are drawn onto a clear picture: it has an alpha channel even where
    // every pixel is either clear or solid, so that its opaque bounds (the cake
    // centred in a bubble by its visible pixels) are those of the layers.
    target->SetImageMode(true, true);
}

// --- Components ------------------------------------------------------------------------

bool BakeryProduct::AddComponentsOf(const BakeryProduct* other) {
    if (!other)
        return false;
    // Copied because other may be this very product, whose list changes while components are
    // added.
    const std::vector<ComponentPair> incoming = other->components;
    {
        // Rehearses the additions on a copy, since whether one fits depends on those before it.
        // Stored names are not empty, so no random choice can make the real pass differ from the
        // trial.
        BakeryProduct trial(*this);
        for (const ComponentPair& component : incoming)
            if (!trial.AddComponent(component))
                return false;
    }
    for (const ComponentPair& component : incoming)
        if (!AddComponent(component))
            RenderComposite();
    return true;
}

ComponentPair BakeryProduct::GetFirstComponent() const {
    return components.empty() ? ComponentPair() : components.front();
}

std::wstring BakeryProduct::FindComponentName(const std::wstring& type) const {
    // Searches from the back. Under the free rule the names are sorted, so the match is the type's
    // last name in that order.
    for (auto it = components.rbegin(); it != components.rend(); ++it)
        if (SameText(it->type, type))
            return it->name;
    return std::wstring();
}

bool BakeryProduct::IsSameAs(const Product& other) const {
    const BakeryProduct* cake = AsBakeryProduct(&other);
    if (!cake || cake->components.size() != components.size())
        return false;
    // Each component can be matched once, so duplicates count: a, a, b is not the same as a, b, b.
    // Price, level and configuration are not compared.
    std::vector<bool> matched(components.size(), false);
    for (const ComponentPair& theirs : cake->components) {
        bool found = false;
        for (size_t i = 0; i < components.size() && !found; ++i) {
            if (matched[i] || !SameText(components[i].type, theirs.type) ||
                !SameText(components[i].name, theirs.name))
                continue;
            matched[i] = true;
            found = true;
        }
        if (!found)
            return false;
    }
    return true;
}

bool BakeryProduct::ApplySpecialDecoration(const SpecialCakeDecoration* decoration) {
    // The base class decides first, and its refusal leaves the components untouched. If
    // AddComponent refuses afterwards, the base call is not undone.
    if (!decoration || !Product::ApplySpecialDecoration(decoration))
        return false;
    return AddComponent(decoration->GetProductComponent());
}

} // namespace Kit
