/*
 * Fills three lookup tables from XML and answers queries on them: components with their pictures,
 * ready-made templates, and picture configurations. Each table loads the same way: the root is
 * checked by tag, the old table is emptied, and a visitor turns one child after another into a
 * record until one reports a failure. Component types and names are lower-cased both when stored
 * and when looked up, while template and configuration ids must match exactly. Component pictures
 * are fetched during loading, so the scene's image source has to be ready by then. The tables
 * refer to each other only by text, so none of them checks another while loading.
 */
#include "Game/Food/BakeryProductData.h"
#include "libCore/GameSession.h"

#include "Framework/Util/StringUtil.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/Conversions.h"
#include "libCore/XmlHelpers.h"

#include <cstdlib>

#include <tinyxml.h>

namespace Kit {

namespace {

std::wstring Tag(const TiXmlElement& element) {
    return WidenString(std::string(element.Value()));
}

bool LoadDocument(const std::wstring& path, TiXmlDocument& document) {
    return LoadXmlDocument(path, document, false, nullptr);
}

// The root when it has the expected tag.
const TiXmlElement* RootNamed(const TiXmlElement* root, const char* tag) {
    // A null root, as from an empty document, gives null too. Callers test this before they clear
    // their table, which is how a wrong file leaves the old data in place.
    return root && std::string(root->Value()) == tag ? root : nullptr;
}

// Element children only: a comment between records is not a record.
template <class Visit> bool ForEachChild(const TiXmlElement* parent, Visit visit) {
    // The parent is used unchecked, so it must not be null. A false from the visitor stops the
    // walk at once; whatever earlier visits stored is kept.
    for (const TiXmlElement* child = parent->FirstChildElement(); child; child = child->NextSiblingElement())
        if (!visit(*child))
            return false;
    return true;
}

// Type, name and key lookups go through lower-cased texts.
const BakeryProductComponents::NameMap* NamesOfType(const BakeryProductComponents::TypeMap& components,
                                                    const std::wstring& type) {
    if (type.empty())
        return nullptr;
    const auto it = components.find(LowerCaseCopyW(type));
    // The empty test also protects the random pick in GetComponent, which divides by the number of
    // names.
    if (it == components.end() || it->second.empty())
        return nullptr;
    return &it->second;
}

} // namespace

// --- Components ----------------------------------------------------------------------

BakeryProductComponents& BakeryProductComponents::Instance() {
    // Fetched through the current GameSession on each call rather than kept in a static here.
    return GameSession::Current().Get<BakeryProductComponents>([] { return new BakeryProductComponents; });
}

bool BakeryProductComponents::Load(const std::wstring& path, const ComponentFilter& filter) {
    TiXmlDocument document;
    if (!LoadDocument(path, document))
        return false;
    // The document lives only for this call. That is enough because the records hold their own
    // converted texts and never point into the XML.
    return Load(document.RootElement(), filter);
}

bool BakeryProductComponents::Load(const TiXmlElement* root, const ComponentFilter& filter) {
    root = RootNamed(root, "BakeryComponents");
    if (!root)
        return false;
    components.clear();
    return ForEachChild(root, [&](const TiXmlElement& child) {
        const std::wstring type = LowerCaseCopyW(Tag(child));
        std::wstring name;
        int price = 0;
        // Checked before the filter, so a record without a name or price ends the reading even if
        // the filter would have skipped it.
        if (!GetXmlStringAttr(&child, "name", name) || name.empty() || !GetXmlIntAttr(&child, "price", price))
            return false;
        name = LowerCaseCopyW(name);
        if (!filter.empty()) {
            const auto entry = filter.find(type);
            // Both sides are compared in lower case here, so filter entries written with capitals
            // match nothing. Returning true means skip this one and go on.
            if (entry == filter.end() || entry->second.count(name) == 0)
                return true;
        }
        const TiXmlElement* images = child.FirstChildElement("Images");
        if (!images)
            return false;
        auto info = std::make_shared<ProductComponentInfo>();
        info->price = price;
        ForEachChild(images, [&](const TiXmlElement& picture) {
            std::wstring id;
            // A picture without an id is passed over, unlike a component without a name, which
            // stops the load.
            if (!GetXmlStringAttr(&picture, "id", id) || id.empty())
                return true;
            if (SharedImageRef image = SceneImages().GetImage(NarrowString(id)))
                info->images[LowerCaseCopyW(Tag(picture))] = std::move(image);
            return true;
        });
        // The type's entry is created only when there is something to put in it, so no type is
        // stored without names. A later component of the same type and name replaces the earlier
        // one.
        if (!info->images.empty())
            components[type][name] = std::move(info);
        return true;
    });
}

ProductComponentInfoRef BakeryProductComponents::GetComponent(const std::wstring& type,
                                                              std::wstring& name) const {
    const NameMap* names = NamesOfType(components, type);
    if (!names)
        return nullptr;
    if (name.empty()) {
        auto it = names->begin();
        // The remainder keeps the step within the map: with 3 names and a random value of 7 it is
        // 1, which picks the second name in order. The map has no random access, so the iterator
        // walks there.
        std::advance(it, static_cast<size_t>(std::rand()) % names->size());
        name = it->first;
        return it->second;
    }
    const auto it = names->find(LowerCaseCopyW(name));
    return it == names->end() ? nullptr : it->second;
}

ProductComponentInfoRef BakeryProductComponents::FindComponent(const std::wstring& type,
                                                               const std::wstring& name) const {
    // GetComponent may write a picked name into its argument; the copy keeps the caller's name
    // unchanged. With an empty name this still draws a random number.
    std::wstring copy = name;
    return GetComponent(type, copy);
}

std::wstring BakeryProductComponents::RandomComponentName(const std::wstring& type) const {
    std::wstring name;
    // The returned component is not needed, only the name written back. If the type has no
    // components the name stays empty.
    GetComponent(type, name);
    return name;
}

int BakeryProductComponents::GetComponentPrice(const std::wstring& type, const std::wstring& name) const {
    // An empty name is refused here because the lookup would otherwise return the price of a
    // random component.
    if (type.empty() || name.empty())
        return -1;
    const ProductComponentInfoRef info = FindComponent(type, name);
    return info ? info->price : -1;
}

SharedImageRef BakeryProductComponents::GetComponentImage(const std::wstring& type, const std::wstring& name,
                                                          const std::wstring& key) const {
    // A random pick stays in this local copy, so the caller is not told which component the
    // picture came from. Two calls with an empty name may show different components.
    std::wstring chosen = name;
    const ProductComponentInfoRef info = GetComponent(type, chosen);
    if (!info || info->images.empty())
        return nullptr;
    if (key.empty())
        return info->images.begin()->second;
    const auto it = info->images.find(LowerCaseCopyW(key));
    return it == info->images.end() ? nullptr : it->second;
}

// --- Templates -----------------------------------------------------------------------

BakeryProductTemplateLoader& BakeryProductTemplateLoader::Instance() {
    return GameSession::Current().Get<BakeryProductTemplateLoader>(
        [] { return new BakeryProductTemplateLoader; });
}

bool BakeryProductTemplateLoader::Load(const std::wstring& path) {
    TiXmlDocument document;
    if (!LoadDocument(path, document))
        return false;
    return Load(document.RootElement());
}

bool BakeryProductTemplateLoader::Load(const TiXmlElement* root) {
    root = RootNamed(root, "BakeryTemplates");
    if (!root)
        return false;
    templates.clear();
    GetXmlStringAttr(root, "default", defaultTemplate);
    return ForEachChild(root, [&](const TiXmlElement& child) {
        BakeryTemplate record;
        if (!GetXmlStringAttr(&child, "id", record.id) || record.id.empty())
            return false;
        GetXmlStringAttr(&child, "definition", record.definition);
        ForEachChild(&child, [&](const TiXmlElement& part) {
            ComponentPair pair;
            // Type and name are kept in the letter case of the file; the component table
            // lower-cases them when it is asked.
            pair.type = Tag(part);
            GetXmlStringAttr(&part, "name", pair.name);
            record.components.push_back(std::move(pair));
            return true;
        });
        std::wstring id = record.id;
        // A later template with the same id replaces the earlier one.
        templates[id] = std::move(record);
        return true;
    });
}

const BakeryTemplate* BakeryProductTemplateLoader::FindTemplate(const std::wstring& id) const {
    const auto it = templates.find(id);
    // The pointer leads into the table, so it must not be kept across a Load or Clear.
    return it == templates.end() ? nullptr : &it->second;
}

const BakeryTemplate* BakeryProductTemplateLoader::FindTemplateByComponent(const std::wstring& name) const {
    const std::wstring lower = LowerCaseCopyW(name);
    // A linear search that lower-cases both sides, since the stored names keep their original
    // case.
    for (const auto& entry : templates)
        for (const ComponentPair& pair : entry.second.components)
            if (LowerCaseCopyW(pair.name) == lower)
                return &entry.second;
    return nullptr;
}

// --- Configurations ------------------------------------------------------------------

BakeryProductConfiguration& BakeryProductConfiguration::Instance() {
    return GameSession::Current().Get<BakeryProductConfiguration>(
        [] { return new BakeryProductConfiguration; });
}

bool BakeryProductConfiguration::Load(const std::wstring& path) {
    TiXmlDocument document;
    if (!LoadDocument(path, document))
        return false;
    return Load(document.RootElement());
}

namespace {

LayerObject ReadLayer(const TiXmlElement& element) {
    LayerObject layer;
    GetXmlStringAttr(&element, "type", layer.type);
    GetXmlStringAttr(&element, "image", layer.image);
    GetXmlIntAttr(&element, "xdec", layer.xdec);
    GetXmlIntAttr(&element, "ydec", layer.ydec);
    GetXmlFloatAttr(&element, "scale", layer.scale);
    GetXmlIntAttr(&element, "rotate", layer.rotate);
    return layer;
}

// False when a required part is missing.
bool ReadConfiguration(const TiXmlElement& element, ProductConfiguration& out) {
    out.type = Tag(element);
    // The attribute must be present, but an empty value is accepted.
    if (!element.Attribute("id"))
        return false;
    GetXmlStringAttr(&element, "id", out.id);
    if (!GetXmlIntAttr(&element, "width", out.width) || !GetXmlIntAttr(&element, "height", out.height))
        return false;
    GetXmlFloatAttr(&element, "scale", out.scale);
    GetXmlIntAttr(&element, "rotate", out.rotate);
    out.relativePos = GetXmlBoolAttr(&element, "relative_pos", false);
    std::wstring start;
    if (GetXmlStringAttr(&element, "relative_start", start)) {
        const std::vector<int> numbers = ParseIntListW(start);
        // Both coordinates or neither: "4, 6" sets X to 4 and Y to 6, a lone "4" leaves the start
        // point at 0, 0, and numbers after the second are ignored.
        if (numbers.size() >= 2) {
            out.relativeStartX = numbers[0];
            out.relativeStartY = numbers[1];
        }
    }

    if (const TiXmlElement* order = element.FirstChildElement("ImagesOrder")) {
        const TiXmlElement* first = order->FirstChildElement("Object");
        if (!first)
            return false;
        // Reading starts at the first Object, but from there on each sibling element counts as a
        // layer whatever its tag. The order is kept, because addCountOrder refers to layers by
        // index.
        for (const TiXmlElement* layer = first; layer; layer = layer->NextSiblingElement())
            out.layers.push_back(ReadLayer(*layer));
    }

    if (const TiXmlElement* types = element.FirstChildElement("TypesOrder")) {
        out.fixedOrder = GetXmlBoolAttr(types, "fixed", false);
        ForEachChild(types, [&](const TiXmlElement& child) {
            const std::wstring type = LowerCaseCopyW(Tag(child));
            int order = -1;
            // The starting value of -1 makes a missing order fail the test, so such a type gets no
            // entry instead of level 0.
            if (!type.empty() && GetXmlIntAttr(&child, "order", order) && order >= 0)
                out.typesOrder[type] = order;
            return true;
        });
    }

    if (const TiXmlElement* counts = element.FirstChildElement("AddCountOrder")) {
        ForEachChild(counts, [&](const TiXmlElement& child) {
            const std::wstring type = LowerCaseCopyW(Tag(child));
            int count = -1;
            GetXmlIntAttr(&child, "count", count);
            const char* indexes = child.Attribute("indexes");
            std::vector<int> list = ParseIntListC(indexes);
            if (!type.empty() && !list.empty())
                out.addCountOrder[type][count] = std::move(list);
            return true;
        });
    }
    return true;
}

} // namespace

bool BakeryProductConfiguration::Load(const TiXmlElement* root) {
    root = RootNamed(root, "BakeryConfigs");
    if (!root)
        return false;
    configurations.clear();
    return ForEachChild(root, [&](const TiXmlElement& child) {
        ProductConfiguration configuration;
        if (!ReadConfiguration(child, configuration))
            return false;
        // A configuration without ImagesOrder is dropped and reading goes on, whereas an
        // ImagesOrder without any Object has already failed above and ends the load.
        if (!configuration.layers.empty()) {
            std::wstring id = configuration.id;
            configurations[id] = std::move(configuration);
        }
        return true;
    });
}

ProductConfiguration BakeryProductConfiguration::GetConfiguration(const std::wstring& id) const {
    if (configurations.empty())
        return ProductConfiguration();
    // The empty table was handled above, so there is a first record to return here.
    if (id.empty())
        return configurations.begin()->second;
    const auto it = configurations.find(id);
    return it == configurations.end() ? ProductConfiguration() : it->second;
}

} // namespace Kit
