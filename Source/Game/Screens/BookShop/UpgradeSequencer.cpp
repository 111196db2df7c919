/*
 * Reads upgrade chains from XML into a map and steps forwards or backwards through them. Each name
 * maps to its own copy of its chain, so a lookup finds the chain directly and then walks it to the
 * item's place.
 */
#include "Game/Screens/BookShop/UpgradeSequencer.h"

#include "Framework/Util/StringUtil.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

namespace Kit {

bool UpgradeSequencer::Load(const std::wstring& path) {
    // Cleared before reading, so a failed load leaves no chains rather than the old ones.
    sequences.clear();
    TiXmlDocument document;
    if (!LoadXmlDocument(path.empty() ? std::wstring(kDefaultPath) : path, document))
        return false;
    return LoadDocument(document);
}

bool UpgradeSequencer::LoadDocument(const TiXmlDocument& document) {
    sequences.clear();
    const TiXmlElement* root = document.RootElement();
    if (!root || root->ValueStr() != "Upgrades")
        return false;
    for (const TiXmlElement* sequence = root->FirstChildElement("UpgradeSequence"); sequence;
         sequence = sequence->NextSiblingElement("UpgradeSequence")) {
        std::list<std::wstring> chain;
        for (const TiXmlNode* node = sequence->FirstChild(); node; node = node->NextSibling()) {
            if (node->Type() == TiXmlNode::TINYXML_COMMENT)
                continue;
            // The tag name of the child is the item's name.
            chain.push_back(WidenString(node->ValueStr()));
        }
        Merge(chain);
    }
    return true;
}

// After A, B, C a later chain B, D replaces only the entry of B: A still leads to B, but B now
// leads to D.
void UpgradeSequencer::Merge(const std::list<std::wstring>& chain) {
    for (const std::wstring& name : chain)
        sequences[name] = chain;
}

bool UpgradeSequencer::GetNext(const std::wstring& name, std::wstring& out) const {
    const auto found = sequences.find(name);
    if (found == sequences.end())
        return false;
    const std::wstring wanted = LowerCaseCopyW(name);
    const std::list<std::wstring>& chain = found->second;
    for (auto it = chain.begin(); it != chain.end(); ++it) {
        if (LowerCaseCopyW(*it) != wanted)
            continue;
        // The last item has no successor; out is left untouched whenever the answer is false.
        if (std::next(it) == chain.end())
            return false;
        out = *std::next(it);
        return true;
    }
    return false;
}

bool UpgradeSequencer::GetPrevious(const std::wstring& name, std::wstring& out) const {
    const auto found = sequences.find(name);
    if (found == sequences.end())
        return false;
    const std::wstring wanted = LowerCaseCopyW(name);
    const std::list<std::wstring>& chain = found->second;
    // Walking in reverse makes std::next the item before: from C in A, B, C it gives B.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (LowerCaseCopyW(*it) != wanted)
            continue;
        if (std::next(it) == chain.rend())
            return false;
        out = *std::next(it);
        return true;
    }
    return false;
}

} // namespace Kit
