#include "Game/Progress/FridgeProducts.h"

#include "Game/Progress/SaveText.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {

bool FridgeProducts::SaveToXml(TiXmlElement* element) const {
    if (!element)
        return false;
    SetIntAttribute(*element, "place", place);
    SetTextAttribute(*element, "configName", configName);
    for (const auto& [first, second] : components) {
        TiXmlElement component("Component");
        SetTextAttribute(component, "first", first);
        SetTextAttribute(component, "second", second);
        element->InsertEndChild(component);
    }
    return true;
}

bool FridgeProducts::LoadFromXml(const TiXmlElement* element) {
    components.clear();
    if (!element)
        return false;
    place = 0;
    GetXmlIntAttr(element, "place", place);
    configName = TextAttribute(*element, "configName");
    for (const TiXmlElement* component = element->FirstChildElement("Component"); component;
         component = component->NextSiblingElement("Component"))
        components.emplace_back(TextAttribute(*component, "first"), TextAttribute(*component, "second"));
    return true;
}

} // namespace Kit
