/*
 * Reads texts from XML files into a table and looks them up by id. LoadStrings merges the pairs
 * from ParseStringsXml into the table, and both lookups end in GetText, which returns something
 * visible or a space, never an empty string.
 */
#include "Game/Shell/TextManager.h"

#include "Framework/Files/TinyXmlFile.h"
#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Shell/XmlText.h"

#include <tinyxml.h>

namespace Kit {

TextManager* TheTextManager = nullptr;

std::vector<std::pair<std::wstring, std::wstring>> ParseStringsXml(const std::string& path) {
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    TiXmlDocument document;
    if (!LoadXmlDocument(document, path)) {
        WriteDebugOutput("Texts: " + XmlLoadProblem(document, path) + "; the texts show their ids\n");
        return pairs;
    }
    const TiXmlElement* root = document.RootElement();
    if (!root)
        return pairs;
    for (const TiXmlElement* text = root->FirstChildElement("Text"); text;
         text = text->NextSiblingElement("Text")) {
        // Only the first attribute counts: its name is the id and its value the text, so
        // BACK="Return" defines BACK. Pairs with an empty half are dropped.
        const TiXmlAttribute* first = text->FirstAttribute();
        if (!first)
            continue;
        std::wstring id = DecodeXmlText(first->Name());
        std::wstring value = DecodeXmlText(first->Value());
        if (!id.empty() && !value.empty())
            pairs.emplace_back(std::move(id), std::move(value));
    }
    return pairs;
}

TextManager::TextManager() {
    TheTextManager = this;
}

TextManager::~TextManager() {
    if (TheTextManager == this)
        TheTextManager = nullptr;
}

void TextManager::LoadStrings(const char* path) {
    if (!path)
        return;
    // A later text replaces an earlier one with the same id, so load order matters.
    for (auto& pair : ParseStringsXml(path))
        table[pair.first] = std::move(pair.second);
}

std::wstring TextManager::GetText(const std::wstring& id) const {
    auto found = table.find(id);
    if (found != table.end() && !found->second.empty())
        return found->second;
    // An unknown id is shown as itself, which makes a missing text easy to spot.
    if (found == table.end() && !id.empty())
        return id;
    return L" ";
}

std::wstring TextManager::GetTextByNarrowId(const std::string& id) const {
    return GetText(WidenString(id));
}

} // namespace Kit
