/*
 * Reads a dish's layers of alternative components from XML and composes orders out of them.
 * Loading fills a map keyed by layer id; composing walks that map, keeps the components whose
 * names were bought, and leaves the choice among them to one shared random pick. Names are sorted
 * by UTF-16 units, so the order does not change with the width of wchar_t.
 */
#include "Game/Food/FoodTemplate.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Shell/RandomChannels.h"
#include "libCore/XmlHelpers.h"

#include <algorithm>

#include <tinyxml.h>

namespace Kit {

namespace {

// The first UTF-16 unit a character is written with.
uint32_t FirstUnit(wchar_t c) {
    const auto code = static_cast<uint32_t>(c);
    // U+1F600 gives 0xD800 + (0xF600 >> 10) = 0xD83D, its high surrogate.
    return code < 0x10000 ? code : 0xD800 + ((code - 0x10000) >> 10);
}

} // namespace

bool Utf16Less(const std::wstring& a, const std::wstring& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue;
        // Comparing raw values would differ where wchar_t has 32 bits: U+FF5E is below U+1F600 as
        // a character, but its unit 0xFF5E is above 0xD83D, so here U+1F600 sorts first.
        const uint32_t ua = FirstUnit(a[i]);
        const uint32_t ub = FirstUnit(b[i]);
        // Two characters above U+FFFF with the same high surrogate order as their
        // low surrogates do, which is their own order.
        return ua != ub ? ua < ub : static_cast<uint32_t>(a[i]) < static_cast<uint32_t>(b[i]);
    }
    return a.size() < b.size();
}

void FoodTemplate::CopyFrom(const FoodTemplate& other) {
    if (&other == this)
        return;
    id = other.id;
    layers = other.layers;
    exchangeImageID = other.exchangeImageID;
    cat = other.cat;
    findBy = other.findBy;
}

bool FoodTemplate::LoadXml(const TiXmlElement* element) {
    // Cleared before the null check, so a failed load leaves no layers while the other fields keep
    // their values.
    layers.clear();
    if (!element)
        return false;
    id = WidenString(std::string(element->Value()));
    GetXmlStringAttr(element, "exchangeImageID", exchangeImageID);
    GetXmlStringAttr(element, "findBy", findBy);
    GetXmlIntAttr(element, "cat", cat);
    for (const TiXmlElement* layer = element->FirstChildElement("Layer"); layer;
         layer = layer->NextSiblingElement("Layer")) {
        int layerId = 0;
        GetXmlIntAttr(layer, "id", layerId);
        FoodComponentList components;
        for (const TiXmlElement* entry = layer->FirstChildElement(); entry;
             entry = entry->NextSiblingElement())
            components.push_back(
                {WidenString(std::string(entry->Value())), GetXmlBoolAttr(entry, "cooked", false)});
        layers[layerId] = std::move(components);
    }
    return true;
}

const FoodComponentList& FoodTemplate::GetLayer(int layerId) const {
    static const FoodComponentList none;
    auto found = layers.find(layerId);
    return found == layers.end() ? none : found->second;
}

FoodComponent FoodTemplate::PickRandom(const FoodComponentList& list) {
    if (list.empty())
        return FoodComponent();
    const auto count = static_cast<uint32_t>(list.size());
    uint32_t index = RandomInRange(RandomChannel::FoodTemplates, 0, count);
    // The bound passed to the draw is the count itself, so a result equal to it is folded onto the
    // last entry: with three components, 3 becomes 2.
    if (index >= count)
        index = count - 1;
    return list[index];
}

FoodComponent FoodTemplate::PickRandomInLayer(int layerId) const {
    return PickRandom(GetLayer(layerId));
}

FoodComponentList FoodTemplate::ComposeFromBought(const std::deque<std::wstring>& bought) const {
    FoodComponentList result;
    for (const auto& [layerId, components] : layers) {
        FoodComponentList candidates;
        for (const FoodComponent& component : components)
            if (std::find(bought.begin(), bought.end(), component.name) != bought.end())
                candidates.push_back(component);
        std::sort(candidates.begin(), candidates.end(), [](const FoodComponent& a, const FoodComponent& b) {
            if (a.name != b.name)
                return Utf16Less(a.name, b.name);
            // Uncooked sorts before cooked under one name, which puts equal components side by
            // side; std::unique removes only neighbours.
            return !a.cooked && b.cooked;
        });
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        // Entries follow the order of the layers, not their ids: layers 0 and 5 fill positions 0
        // and 1.
        result.push_back(PickRandom(candidates));
    }
    return result;
}

} // namespace Kit
