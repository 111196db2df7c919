/*
 * Writes one fridge product to a save's XML and reads it back: its place, its configuration name
 * and its pairs of component names. Saving writes the values as they are, while loading checks the
 * place and the name against what the game knows and refuses the product if either fails.
 */
#include "Game/Progress/FridgeProducts.h"

#include "Game/Progress/SaveChildren.h"
#include "Game/Progress/SaveText.h"
#include "Game/Progress/SaveValues.h"
#include "libCore/Conversions.h"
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
        // TinyXML inserts a copy, so the local element may go out of scope.
        element->InsertEndChild(component);
    }
    return true;
}

bool FridgeProducts::LoadFromXml(const TiXmlElement* element) {
    // Cleared before any check, so a refused product never keeps components from an earlier load.
    components.clear();
    if (!element)
        return false;
    // A tray of the fridge is numbered from 0; a product of no tray the fridges
    // have, or of no configuration the bakery has, is left out: the day could put
    // it nowhere.
    place = 0;
    const SavedInt read = ReadSavedInt(element, "place", place);
    // A place of "-1" fails on its sign; "3" must be a known tray name.
    if (read == SavedInt::NotANumber || place < 0 ||
        !IsKnownSavedName(SavedNames::FridgeTrays, std::to_wstring(place))) {
        LogSaveLeftOut("the fridge product of place", SavedText(element, "place"), "is on no tray");
        return false;
    }
    configName = TextAttribute(*element, "configName");
    if (!IsKnownSavedName(SavedNames::Products, configName)) {
        LogSaveLeftOut("the fridge product", "\"" + WideToUtf8(configName) + "\"",
                       "is no product of the game");
        return false;
    }
    for (const TiXmlElement* component = element->FirstChildElement("Component"); component;
         component = component->NextSiblingElement("Component"))
        components.emplace_back(TextAttribute(*component, "first"), TextAttribute(*component, "second"));
    return true;
}

} // namespace Kit
