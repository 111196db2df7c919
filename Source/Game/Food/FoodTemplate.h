#pragma once

#include "Game/Food/Utf16Order.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

// One alternative of a template layer: a food id and whether it comes cooked.
struct FoodComponent {
    std::wstring name;
    bool cooked = false;

    bool operator==(const FoodComponent& other) const { return name == other.name && cooked == other.cooked; }
    bool operator!=(const FoodComponent& other) const { return !(*this == other); }
};

using FoodComponentList = std::vector<FoodComponent>;

// A composed dish (a pizza) as layers of alternative components: for every layer
// the foods that may fill it. Orders are composed from it by picking, per layer,
// one of the components the player has bought (random channel 2). A template names
// its category, so that an order for a template the player cannot make yet falls
// back to a bought one of the same category, and the picture of the finished dish.
//
//   <Margherita cat="1" findBy="Basil" exchangeImageID="IMAGE_PIZZA_MARGHERITA">
//     <Layer id="0"><Dough/></Layer>
//     <Layer id="1"><TomatoSauce/></Layer>
//     <Layer id="2"><Cheese cooked="true"/><Mozzarella/></Layer>
//   </Margherita>
class FoodTemplate {
public:
    virtual ~FoodTemplate() = default;

    // Nothing when the other is this template.
    virtual void CopyFrom(const FoodTemplate& other);
    // The element's name is the id. A `Layer` without `id` is layer 0; a later layer
    // of the same id replaces an earlier one. False only for a null element.
    virtual bool LoadXml(const TiXmlElement* element);
    // The layer's components, or an empty list.
    const FoodComponentList& GetLayer(int layerId) const;
    // One component of the list (one draw on random channel 2), or the empty
    // component for an empty list (no draw).
    static FoodComponent PickRandom(const FoodComponentList& list);
    FoodComponent PickRandomInLayer(int layerId) const;
    // One component per layer, layers in ascending id: a random one of the layer's
    // components that are among the bought names (exactly compared), or the empty
    // component when there is none. The candidates are sorted and made unique
    // first, so that the pick depends only on which of them were bought.
    FoodComponentList ComposeFromBought(const std::deque<std::wstring>& bought) const;

    const std::wstring& GetId() const { return id; }
    const std::map<int, FoodComponentList>& GetLayers() const { return layers; }
    const std::wstring& GetExchangeImageId() const { return exchangeImageID; }
    int GetCat() const { return cat; }
    const std::wstring& GetFindBy() const { return findBy; }

private:
    std::wstring id;
    std::map<int, FoodComponentList> layers;
    std::wstring exchangeImageID;
    int cat = 0;
    std::wstring findBy;
};

using FoodTemplateRef = std::shared_ptr<FoodTemplate>;

} // namespace Kit
