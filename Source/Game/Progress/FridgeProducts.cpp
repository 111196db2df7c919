#include "Game/Progress/FridgeProducts.h"

#include "Game/Progress/SaveText.h"
#include "Game/Progress/SaveValues.h"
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
    // A tray of the fridge is numbered from 0; a product of no tray is left out.
    place = 0;
    const SavedInt read = ReadSavedInt(element, "place", place);
    if (read == SavedInt::NotANumber || place < 0) {
        LogSaveLeftOut("the fridge product of place", SavedText(element, "place"), "is on no tray");
        return false;
    }
    configName = TextAttribute(*element, "configName");
    for (const TiXmlElement* component = element->FirstChildElement("Component"); component;
         component = component->NextSiblingElement("Component"))
        components.emplace_back(TextAttribute(*component, "first"), TextAttribute(*component, "second"));
    return true;
}

} // namespace Kit
