/*
 * Reads the shop descriptions from XML into a table that the factory later searches by equipment
 * id. Loading a file hands its root to the table reader, which turns each child element into one
 * shared description. The new table is filled aside and swapped in at the end, so entries missing
 * from the new file do not survive from the old one.
 */
#include "Game/Equipment/EquipmentInfo.h"

#include "Framework/Util/StringUtil.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {
namespace {

std::wstring TextOf(const TiXmlElement* parent, const char* name) {
    std::wstring text;
    GetXmlText(parent->FirstChildElement(name), text);
    return text;
}

// The int text of a child; `missing` when there is no such child, 0 when its text
// does not read.
int IntOf(const TiXmlElement* parent, const char* name, int missing) {
    const TiXmlElement* child = parent->FirstChildElement(name);
    if (!child)
        return missing;
    int value = 0;
    GetXmlIntTextNoDefault(child, value);
    return value;
}

} // namespace

EquipmentInfo ReadEquipmentInfo(const TiXmlElement* element) {
    EquipmentInfo info;
    if (!element)
        return info;
    info.id = LowerCaseCopyW(WidenCString(element->Value()));
    info.group = LowerCaseCopyW(TextOf(element, "Group"));
    info.next = LowerCaseCopyW(TextOf(element, "Next"));
    info.price = IntOf(element, "Price", 0);
    GetXmlFloatText(element->FirstChildElement("TimeToWork"), info.timeToWork, 0.0f);
    // Price must already be read, as it is the fallback here: Price 120 with only Repair 40 gives
    // 120, 40 and 120.
    info.sellPrice = IntOf(element, "SellPrice", info.price);
    info.repair = IntOf(element, "Repair", info.price);
    info.sellBroken = IntOf(element, "SellBroken", info.price);
    // The doubled value is set first and replaced only if the child exists: TimeToWork 3 gives 6,
    // but 5 with a TimeToWorkBroken of 5.
    info.timeToWorkBroken = 2 * info.timeToWork;
    if (const TiXmlElement* broken = element->FirstChildElement("TimeToWorkBroken"))
        GetXmlFloatText(broken, info.timeToWorkBroken, 0.0f);
    info.desc = TextOf(element, "Desc");
    info.text = TextOf(element, "Text");
    info.textRepair = TextOf(element, "TextRepair");
    info.textExchange = TextOf(element, "TextExchange");
    return info;
}

bool ReadEquipmentDescriptions(const TiXmlElement* root, EquipmentInfoTable& table) {
    if (!root || std::string(root->Value()) != "Equipment")
        return false;
    EquipmentInfoTable read;
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        auto info = std::make_shared<EquipmentInfo>(ReadEquipmentInfo(e));
        // std::move is only a cast, so info->id can still be read as the key; the pointer changes
        // hands in the assignment itself.
        if (!info->id.empty())
            read[info->id] = std::move(info);
    }
    table.swap(read);
    return true;
}

bool LoadEquipmentDescriptions(const std::wstring& path, EquipmentInfoTable& table) {
    TiXmlDocument document;
    if (!LoadXmlDocument(path, document))
        return false;
    return ReadEquipmentDescriptions(document.RootElement(), table);
}

} // namespace Kit
