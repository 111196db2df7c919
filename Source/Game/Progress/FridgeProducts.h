#pragma once

#include <deque>
#include <string>
#include <utility>

class TiXmlElement;

namespace Kit {

// One finished composite product of the bakery standing in a place of the shop's
// fridge when the day's state is stored, so that the same product can be put back
// later. Saved as the attributes and `Component` children of a `Product` element.
struct FridgeProducts {
    // The product's component pairs in the product's order.
    std::deque<std::pair<std::wstring, std::wstring>> components;
    std::wstring configName;
    // The fridge place that holds the product.
    int place = 0;

    // Sets `place` and `configName` and appends one `Component` per pair.
    bool SaveToXml(TiXmlElement* element) const;
    // Empties the components, then reads the attributes (missing ones give the
    // defaults) and every `Component` child in order. False for null, for a place
    // that is no number or no tray of the fridges (told: the product is on no tray)
    // and for a configuration the bakery has not (told; see SavedNames).
    bool LoadFromXml(const TiXmlElement* element);

    bool operator==(const FridgeProducts& other) const {
        return components == other.components && configName == other.configName && place == other.place;
    }
};

} // namespace Kit
