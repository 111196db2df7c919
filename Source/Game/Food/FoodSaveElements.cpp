/*
 * Turns a day's bought lists into tag names under its save element and back. One template writes
 * both lists, while each has its own reader, with different rules for repeated elements and for
 * children that are not elements. RegisterFoodSaveElements hands both pairs to the registry of a
 * day's children as callbacks; these drop the true or false results, so an absent element simply
 * leaves an empty list.
 */
#include "Game/Food/FoodSaveElements.h"

#include "Game/Progress/SaveChildren.h"
#include "Game/Progress/SaveText.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {

namespace {

constexpr const char* kComponents = "BuyedComponents";
constexpr const char* kRecipes = "BoughtRecipes";

template <class Names> bool SaveNameList(TiXmlElement* parent, const char* tag, const Names& ids) {
    if (!parent || ids.empty())
        return false;
    // Built apart from the parent, so that a list in which no id could be written is dropped
    // whole.
    TiXmlElement list(tag);
    for (const std::wstring& id : ids)
        AppendNamedChild(list, id, tag);
    if (!list.FirstChild())
        return false;
    // TinyXML inserts a copy, so the local list may end with this function.
    parent->InsertEndChild(list);
    return true;
}

} // namespace

bool SaveBoughtComponents(TiXmlElement* parent, const std::deque<std::wstring>& ids) {
    return SaveNameList(parent, kComponents, ids);
}

bool LoadBoughtComponents(const TiXmlElement* parent, std::deque<std::wstring>& ids) {
    // Emptied before any test, so names from an earlier load do not survive in a day without this
    // element.
    ids.clear();
    const TiXmlElement* list = parent ? parent->FirstChildElement(kComponents) : nullptr;
    if (!list)
        return false;
    for (const TiXmlElement* child = list->FirstChildElement(); child; child = child->NextSiblingElement())
        ids.push_back(NodeName(*child));
    CheckSavedNames(SavedNames::Components, ids);
    return true;
}

bool SaveBoughtRecipes(TiXmlElement* parent, const std::vector<std::wstring>& ids) {
    return SaveNameList(parent, kRecipes, ids);
}

bool LoadBoughtRecipes(const TiXmlElement* parent, std::vector<std::wstring>& ids) {
    ids.clear();
    if (!parent)
        return false;
    // Repeated lists are joined in document order: one with A and B followed by one with C hands
    // A, B, C to the check below.
    for (const TiXmlElement* list = parent->FirstChildElement(kRecipes); list;
         list = list->NextSiblingElement(kRecipes))
        for (const TiXmlNode* child = list->FirstChild(); child; child = child->NextSibling())
            if (!IsXmlComment(child))
                ids.push_back(NodeName(*child));
    CheckSavedNames(SavedNames::Recipes, ids);
    return true;
}

void RegisterFoodSaveElements() {
    SublevelChildren().Register({kRecipes,
                                 [](TiXmlElement& parent, const SublevelProgress& day) {
                                     SaveBoughtRecipes(&parent, day.boughtRecipes);
                                 },
                                 [](const TiXmlElement& parent, SublevelProgress& day) {
                                     LoadBoughtRecipes(&parent, day.boughtRecipes);
                                 }});
    SublevelChildren().Register({kComponents,
                                 [](TiXmlElement& parent, const SublevelProgress& day) {
                                     SaveBoughtComponents(&parent, day.boughtComponents);
                                 },
                                 [](const TiXmlElement& parent, SublevelProgress& day) {
                                     LoadBoughtComponents(&parent, day.boughtComponents);
                                 }});
}

} // namespace Kit
