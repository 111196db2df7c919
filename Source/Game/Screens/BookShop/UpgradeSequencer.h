#pragma once

#include <list>
#include <map>
#include <string>

class TiXmlDocument;

namespace Kit {

// Chains of equipment that replace one another (an oven and its better models),
// read from "UpgradeSequence.xml": root "Upgrades", one "UpgradeSequence" per
// chain whose children name the items in upgrade order. Answers which item comes
// after or before another in its chain. An item is found by its exact name; the
// walk inside its chain ignores letter case.
class UpgradeSequencer {
public:
    static constexpr const wchar_t* kDefaultPath =
        L"Data/Resources/Screens/RecipeShopScreen/UpgradeSequence.xml";

    void Assign(const UpgradeSequencer& other) { sequences = other.sequences; }
    // Empties the chains first; an empty path reads the default file. False for a
    // file that does not read or has no root "Upgrades".
    bool Load(const std::wstring& path);
    bool LoadDocument(const TiXmlDocument& document);
    bool GetNext(const std::wstring& name, std::wstring& out) const;
    bool GetPrevious(const std::wstring& name, std::wstring& out) const;
    // Every name of the chain takes the whole chain (a later chain wins).
    void Merge(const std::list<std::wstring>& chain);
    bool Empty() const { return sequences.empty(); }

private:
    std::map<std::wstring, std::list<std::wstring>> sequences;
};

} // namespace Kit
