#pragma once

#include "libCore/ShellServices.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Kit {

// The (id, text) pairs of a strings file, in file order: one per direct child
// "Text" of the root whose first attribute has a non-empty name (the id) and value
// (the text), both decoded from UTF-8 (byte by byte when they are not UTF-8).
// Other elements, deeper ones and further attributes are ignored; a file that
// cannot be read or parsed gives no pairs.
std::vector<std::pair<std::wstring, std::wstring>> ParseStringsXml(const std::string& path);

// Every text the game shows to the player, by text id ("ID_TEXT__LOADING"). Filled
// once at start-up from "Data/Resources/Strings.xml" on the main thread, read-only
// afterwards (from any thread). A look-up never fails: an id without a text shows
// as the id itself, and the empty id as a single blank.
class TextManager : public TextService {
public:
    static constexpr const char* DefaultPath = "Data/Resources/Strings.xml";

    TextManager();
    ~TextManager() override;
    TextManager(const TextManager&) = delete;
    TextManager& operator=(const TextManager&) = delete;

    // Adds the file's pairs; a later pair of an id replaces the earlier text, and
    // entries the file does not name stay. A null path does nothing.
    void LoadStrings(const char* path);

    // The text of the id (compared exactly); the id itself when it has none; " " for
    // the empty id. Returned by value, so the caller never holds a reference into
    // its own argument or the table.
    std::wstring GetText(const std::wstring& id) const override;
    // The id widened byte by byte, then GetText.
    std::wstring GetTextByNarrowId(const std::string& id) const override;

    size_t Count() const { return table.size(); }

private:
    std::map<std::wstring, std::wstring> table;
};

// The game's text manager; null outside its life.
extern TextManager* TheTextManager;

} // namespace Kit
