/*
 * Fills a map of decorations by name from an XML tree, then narrows it in two steps:
 * CollectForSublevel lists those used on one sublevel, and PickRandom draws from that list by
 * shape. The list shares ownership of its decorations with the map. Loading replaces the map but
 * leaves the list alone, so CollectForSublevel has to run after a load before PickRandom can
 * return the new definitions.
 */
#include "Game/Food/SpecialDecorationTable.h"

#include "Game/Shell/RandomChannels.h"
#include "libCore/XmlHelpers.h"

#include <algorithm>
#include <vector>

#include <tinyxml.h>

namespace Kit {

bool SpecialDecorationTable::Load(const std::wstring& path) {
    decorations.clear();
    TiXmlDocument document;
    if (!LoadXmlDocument(path, document))
        return false;
    return LoadFrom(document.RootElement());
}

bool SpecialDecorationTable::LoadFrom(const TiXmlElement* root) {
    decorations.clear();
    // The root element, or the first `SpecialDecorations` below it.
    const TiXmlElement* table = root;
    if (table && std::string(table->Value()) != "SpecialDecorations")
        table = table->FirstChildElement("SpecialDecorations");
    if (!table)
        return false;
    for (const TiXmlElement* child = table->FirstChildElement(); child; child = child->NextSiblingElement()) {
        auto decoration = std::make_shared<SpecialCakeDecoration>();
        // An element that does not load is left out; the rest of the table still counts as read.
        if (decoration->Load(child))
            decorations[decoration->GetName()] = decoration;
    }
    return true;
}

// Returns a reference, so a miss needs an empty pointer that outlives the call. A hit refers into
// the map and holds only until that entry is removed by a load or Clear.
const SpecialCakeDecorationRef& SpecialDecorationTable::Find(const std::wstring& name) const {
    static const SpecialCakeDecorationRef none;
    const auto found = decorations.find(name);
    return found == decorations.end() ? none : found->second;
}

void SpecialDecorationTable::CollectForSublevel(int sublevelId) {
    levelDecorations.clear();
    for (const auto& [name, decoration] : decorations) {
        const std::vector<int>& days = decoration->GetSublevels();
        if (std::find(days.begin(), days.end(), sublevelId) != days.end())
            levelDecorations.push_back(decoration);
    }
}

SpecialCakeDecorationRef SpecialDecorationTable::PickRandom(const std::wstring& shape) const {
    std::vector<SpecialCakeDecorationRef> candidates;
    for (const SpecialCakeDecorationRef& decoration : levelDecorations)
        if (shape.empty() || decoration->HasShape(shape))
            candidates.push_back(decoration);
    // With no candidate there is no index to draw, so the random channel is not touched.
    if (candidates.empty())
        return nullptr;
    // Every candidate can be drawn, the last one too.
    return candidates[RandomIndex(RandomChannel::SpecialDecorations,
                                  static_cast<uint32_t>(candidates.size()))];
}

void SpecialDecorationTable::Clear() {
    decorations.clear();
    levelDecorations.clear();
}

} // namespace Kit
