#pragma once

#include "Framework/Resources/SharedImages.h"
#include "Game/Food/Utf16Order.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

// The data that describes the bakery's composed products, read from one product
// folder ("Data/Resources/Products/<Screen>/", see ProductManager):
//
//   Components.xml  <BakeryComponents>
//                     <Cake name="Vanilla" price="3"><Images><Base id="IMAGE_.."/>
//                       <Top id="IMAGE_.."/></Images></Cake> ..
//                   one child per component: its tag is the component's type, each
//                   child of Images one layer picture under the key of its tag.
//   Configs.xml     <BakeryConfigs>
//                     <Cake id="Round" width="120" height="110" scale="1.0"
//                           rotate="0" relative_pos="false" relative_start="0, 0">
//                       <ImagesOrder><Object type="Cake" image="Base" xdec="0"
//                         ydec="40" scale="1.0" rotate="0"/> ..</ImagesOrder>
//                       <TypesOrder fixed="false"><Cake order="0"/> ..</TypesOrder>
//                       <AddCountOrder><Topping count="1" indexes="3"/> ..
//                     </Cake> ..
//                   one child per configuration: the layers of the picture in
//                   drawing order and the rules by which components go on.
//   Templates.xml   <BakeryTemplates default="Vanilla">
//                     <Vanilla id="Vanilla" definition="Round"><Cake name="vanilla"/>
//                       <Frosting name="pink"/></Vanilla> ..
//                   ready-made products: a configuration and components in order.
//
// Attribute values: ints decimal or "0x" hexadecimal, bools true only for "true"
// in any letter case. A file that cannot be read or has another root leaves its
// table as it was; otherwise the table is emptied and filled, and a record without
// a required attribute ends the reading there (the records before it stay) with
// false. Comments between elements are skipped.
//
// The three tables are game-wide (Instance); the product manager loads and empties
// them, bakery products read them. Main thread, or the screen loader's thread
// while a screen is built.

// One component: its kind (`type`) and which one of the kind (`name`).
struct ComponentPair {
    std::wstring type;
    std::wstring name;

    bool operator==(const ComponentPair& other) const { return type == other.type && name == other.name; }
};

// The components a shop can make: lower-case type to the set of lower-case names.
// An empty filter lets every component through.
using ComponentFilter = std::map<std::wstring, std::set<std::wstring, Utf16Order>, Utf16Order>;

// One component of Components.xml.
struct ProductComponentInfo {
    int price = 0;
    // Lower-case layer key to the component's picture for layers of that key.
    std::map<std::wstring, SharedImageRef, Utf16Order> images;
};
using ProductComponentInfoRef = std::shared_ptr<ProductComponentInfo>;

class BakeryProductComponents {
public:
    using NameMap = std::map<std::wstring, ProductComponentInfoRef, Utf16Order>;
    using TypeMap = std::map<std::wstring, NameMap, Utf16Order>;

    static BakeryProductComponents& Instance();

    // Reads Components.xml; components outside a non-empty filter are skipped.
    // Pictures come from the scene's image source by resource id; a picture it does
    // not know is left out, and a component left without pictures is not stored.
    bool Load(const std::wstring& path, const ComponentFilter& filter);
    bool Load(const TiXmlElement* root, const ComponentFilter& filter);
    void Clear() { components.clear(); }

    // The component (type and name in any letter case); null when there is none.
    // An empty name picks one component of the type at random and writes its
    // lower-case name back.
    ProductComponentInfoRef GetComponent(const std::wstring& type, std::wstring& name) const;
    // The same without writing back: an empty name asks whether the type has any.
    ProductComponentInfoRef FindComponent(const std::wstring& type, const std::wstring& name) const;
    bool HasComponent(const ComponentPair& pair) const {
        return FindComponent(pair.type, pair.name) != nullptr;
    }
    // A random component's lower-case name of the type; empty when it has none.
    std::wstring RandomComponentName(const std::wstring& type) const;
    // -1 when the type or name is empty or there is no such component.
    int GetComponentPrice(const std::wstring& type, const std::wstring& name) const;
    // The picture under the key (an empty key: the first in key order); an empty
    // name picks a component at random. An empty reference when there is none.
    SharedImageRef GetComponentImage(const std::wstring& type, const std::wstring& name,
                                     const std::wstring& key) const;
    const TypeMap& GetComponents() const { return components; }

private:
    TypeMap components;
};

// One ready-made product of Templates.xml.
struct BakeryTemplate {
    std::wstring id;
    // The configuration's id (empty: the first configuration).
    std::wstring definition;
    std::vector<ComponentPair> components;
};

class BakeryProductTemplateLoader {
public:
    using TemplateMap = std::map<std::wstring, BakeryTemplate, Utf16Order>;

    static BakeryProductTemplateLoader& Instance();

    bool Load(const std::wstring& path);
    bool Load(const TiXmlElement* root);
    void Clear() { templates.clear(); }

    // Exactly that id (letter case counts); null when there is none.
    const BakeryTemplate* FindTemplate(const std::wstring& id) const;
    // The first template in id order holding a component of that name in any
    // letter case (of any type); null when there is none.
    const BakeryTemplate* FindTemplateByComponent(const std::wstring& name) const;
    const TemplateMap& GetTemplates() const { return templates; }
    // The template orders fall back on.
    const std::wstring& GetDefaultTemplate() const { return defaultTemplate; }

private:
    TemplateMap templates;
    std::wstring defaultTemplate;
};

// One layer of a product's picture.
struct LayerObject {
    std::wstring type;
    // The key of the component picture the layer shows, or kFromPreviousName.
    std::wstring image;
    int xdec = 0;
    int ydec = 0;
    float scale = 1.0f;
    int rotate = 0;
};

// A fixed-order layer with this key shows the picture stored under the name of
// the component added before.
inline constexpr const wchar_t* kFromPreviousName = L"_CREATE_FROM_PREVIOUS_NAME_";

// One configuration of Configs.xml: the picture's size and layers and the rules by
// which components go on.
struct ProductConfiguration {
    std::wstring type;
    std::wstring id;
    int width = 0;
    int height = 0;
    float scale = 1.0f;
    int rotate = 0;
    // Layers placed one after the other from the start point.
    bool relativePos = false;
    int relativeStartX = 0;
    int relativeStartY = 0;
    std::vector<LayerObject> layers;
    // Lower-case type to its order level.
    std::map<std::wstring, int, Utf16Order> typesOrder;
    bool fixedOrder = false;
    // Lower-case type to (count to the layer indexes to fill).
    std::map<std::wstring, std::map<int, std::vector<int>>, Utf16Order> addCountOrder;
};

class BakeryProductConfiguration {
public:
    using ConfigurationMap = std::map<std::wstring, ProductConfiguration, Utf16Order>;

    static BakeryProductConfiguration& Instance();

    bool Load(const std::wstring& path);
    bool Load(const TiXmlElement* root);
    void Clear() { configurations.clear(); }

    // A copy: an empty id gives the first in id order; an unknown id (or an empty
    // table) the default record, which has no layers.
    ProductConfiguration GetConfiguration(const std::wstring& id) const;
    const ConfigurationMap& GetConfigurations() const { return configurations; }

private:
    ConfigurationMap configurations;
};

} // namespace Kit
