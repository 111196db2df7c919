/*
 * Turns parts of a player's record and of a day's record into XML child elements and back. The two
 * tables at the end pair each tag with a writer and a reader. Writers append to the parent they
 * are given; most readers empty their field, collect what the element holds, and pass the names
 * through a check against the game's own data files. That check goes through one shared,
 * mutex-guarded store, which reads a data file the first time its list is needed. A list whose
 * file has not been set refuses no name, so the files must be set before a save is read for the
 * check to count.
 */
#include "Game/Progress/SaveChildren.h"

#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Progress/SaveText.h"
#include "Game/Progress/SaveValues.h"
#include "Game/Progress/TrophyManager.h"
#include "Game/Progress/TutorialManager.h"
#include "libCore/Conversions.h"
#include "libCore/XmlHelpers.h"

#include <tinyxml.h>

#include <map>
#include <optional>
#include <set>

namespace Kit {

namespace {

// --- Shared forms ------------------------------------------------------------------

// Appends a list element; one that is written only when it holds something is
// left out when none of its entries could be written either.
void AppendList(TiXmlElement& parent, const TiXmlElement& list, bool evenWhenEmpty) {
    // InsertEndChild stores a copy, so callers can build the list as a local variable and let it
    // go afterwards.
    if (evenWhenEmpty || list.FirstChild())
        parent.InsertEndChild(list);
}

// An element holding one empty child per name, the name being the tag.
template <class Names>
void WriteNameList(TiXmlElement& parent, const char* tag, const Names& names, bool evenWhenEmpty) {
    TiXmlElement list(tag);
    for (const std::wstring& name : names)
        AppendNamedChild(list, name, tag);
    AppendList(parent, list, evenWhenEmpty);
}

// The names of a list element's children: every child element, or (withOtherNodes)
// every child node that is not a comment.
template <class Names>
void ReadNameList(const TiXmlElement* list, Names& names, bool withOtherNodes = false) {
    // A missing list adds nothing and leaves `names` alone, so callers can pass the result of
    // FirstChildElement directly, and those that want an empty result must clear first.
    if (!list)
        return;
    for (const TiXmlNode* node = list->FirstChild(); node; node = node->NextSibling()) {
        // With `withOtherNodes`, nodes TinyXML did not parse as elements give their names too, so
        // that the check afterwards can report them instead of their vanishing silently.
        bool take = withOtherNodes ? !IsXmlComment(node) : IsXmlElement(node);
        if (take)
            names.insert(names.end(), NodeName(*node));
    }
}

// --- Names the game's data defines -------------------------------------------------

// Where each list's names stand in its data file, and how a save's line names one
// left out.
struct ListSource {
    SavedNames list;
    // The elements below the root that name something: tags separated by '/', each
    // a tag, tags separated by '|' or '*' (any).
    const char* path;
    // Their attribute holding the name; none: the tags from below the root, joined
    // by '/' ("main/intro" for a movie of the group "main").
    const char* attribute;
    // Starts the log line and is also put in the plural by LeftOutNames::Finish, which adds an
    // "s"; a new text must read well both ways.
    const char* what;
    // The usual reason, ending the log line after the name; a caller of Tell may pass another.
    const char* why;
    // The days name more of them (SetDayMovies): until they are set, none is refused.
    bool withDayMovies = false;
};

// Needs one row per SavedNames value, because SourceOf falls back to the first row for a list it
// does not find. Only the shape of each file stands here; its path comes from SetSavedNamesFile.
const ListSource kListSources[] = {
    {SavedNames::Collections, "*", nullptr, "the collection", "is named by no location"},
    {SavedNames::Components, "*", nullptr, "the bought component", "is named by no location"},
    {SavedNames::Trophies, "*", "id", "the trophy", "is no trophy of the game"},
    {SavedNames::Locations, "*", "id", "the location", "is no location of the game"},
    {SavedNames::Recipes, "*", nullptr, "the bought recipe", "is no recipe of the game"},
    {SavedNames::Decorations, "*", nullptr, "the decoration", "is no decoration of the game"},
    {SavedNames::Movies, "*/*", nullptr, "the movie", "is no movie of the game", true},
    {SavedNames::TownPlaces, "*", "name", "the town map's place", "is no place on the town map"},
    {SavedNames::Lessons, "*", nullptr, "the lesson seen", "is no lesson of the game"},
    {SavedNames::Products, "*", "id", "the fridge product", "is no product of the game"},
    // The fridges whose products a won day keeps for the next (the bakery's cold
    // cabinets) and their trays.
    {SavedNames::FridgeTrays, "Fridge2|Fridge3/ProductTrays/ProductTray", "id", "the fridge product of place",
     "is on no tray"},
};

const ListSource& SourceOf(SavedNames list) {
    for (const ListSource& source : kListSources)
        if (source.list == list)
            return source;
    // Reached only when a list has no row in the table. The result always refers to a row of the
    // static table, so LeftOutNames can keep the reference.
    return kListSources[0];
}

// Compares with letter case aside: "Fridge2|Fridge3" takes the tags Fridge2 and fridge3, but not
// Fridge.
bool TagMatches(const std::string& pattern, const char* tag) {
    if (pattern == "*")
        return true;
    for (const std::string& one : SplitString(pattern.c_str(), "|"))
        if (LowerCaseCopy(one) == LowerCaseCopy(tag))
            return true;
    return false;
}

// Adds the names of the elements below `parent` that the rest of the path reaches.
void CollectNames(const TiXmlElement& parent, const std::vector<std::string>& path, size_t level,
                  const ListSource& source, const std::wstring& above, std::set<std::wstring>& names) {
    for (const TiXmlElement* e = parent.FirstChildElement(); e; e = e->NextSiblingElement()) {
        if (!TagMatches(path[level], e->Value()))
            continue;
        const std::wstring tags = above.empty() ? NodeName(*e) : above + L"/" + NodeName(*e);
        if (level + 1 < path.size())
            CollectNames(*e, path, level + 1, source, tags, names);
        else
            names.insert(LowerCaseCopyW(source.attribute ? TextAttribute(*e, source.attribute) : tags));
    }
}

// The names each list's data file defines, lower-cased; read once when first needed.
class KnownNames {
public:
    // The store is built on the first call, and the language makes that construction happen once
    // even when several threads arrive together.
    static KnownNames& Instance() {
        static KnownNames names;
        return names;
    }
    // Setting a path, even the same one again, drops the names already read, so the next lookup
    // reads the file anew.
    void SetFile(SavedNames list, const std::string& path) {
        std::lock_guard<std::mutex> guard(lock);
        if (path.empty())
            lists.erase(list);
        else
            lists[list] = {path, std::nullopt};
    }
    // No value and an empty set differ: without a value no movie is refused, while an empty set
    // means the days name none and the definitions alone decide.
    void SetDayMovies(std::optional<std::set<std::wstring>> names) {
        std::lock_guard<std::mutex> guard(lock);
        dayMovies.reset();
        if (names) {
            dayMovies.emplace();
            for (const std::wstring& name : *names)
                dayMovies->insert(LowerCaseCopyW(name));
        }
        // The cached movie names have the previous day movies merged in, so they are dropped here
        // and rebuilt on the next lookup; the file path stays.
        for (auto& [list, entry] : lists)
            if (SourceOf(list).withDayMovies)
                entry.names.reset();
    }
    // Null: every name is taken (no file set, or it did not load).
    std::shared_ptr<const std::set<std::wstring>> Names(SavedNames list) {
        // Held while the file is read as well, so a second thread waits for the result instead of
        // reading the file again. The shared pointer returned keeps its set alive after the lock
        // is released, even if SetFile replaces the entry meanwhile.
        std::lock_guard<std::mutex> guard(lock);
        const auto found = lists.find(list);
        const ListSource& source = SourceOf(list);
        if (found == lists.end() || (source.withDayMovies && !dayMovies))
            return nullptr;
        Entry& entry = found->second;
        // Filled on the first lookup, also when reading fails: the null result is kept, so a
        // broken file is tried and logged once and not again for each name.
        if (!entry.names) {
            auto names = Read(entry.path, source);
            // When the definitions did not load, the result stays null. The day movies alone would
            // otherwise refuse every movie that only the definitions name.
            if (names && source.withDayMovies) {
                auto both = std::make_shared<std::set<std::wstring>>(*names);
                both->insert(dayMovies->begin(), dayMovies->end());
                names = std::move(both);
            }
            entry.names = std::move(names);
        }
        return *entry.names;
    }

private:
    struct Entry {
        std::string path;
        // Two levels of absence: no value means the file has not been tried yet, a null pointer
        // inside means it was tried and did not load.
        std::optional<std::shared_ptr<const std::set<std::wstring>>> names;
    };
    static std::shared_ptr<const std::set<std::wstring>> Read(const std::string& path,
                                                              const ListSource& source) {
        TiXmlDocument document;
        // A document without a root counts as not loaded. An empty set in its place would refuse
        // every name, since only a null result switches the check off.
        if (!LoadXmlDocumentA(path, document) || !document.RootElement()) {
            WriteDebugOutput("Save file: " + path +
                             " did not load; the save's names are not checked against it\n");
            return nullptr;
        }
        auto names = std::make_shared<std::set<std::wstring>>();
        CollectNames(*document.RootElement(), SplitString(source.path, "/"), 0, source, L"", *names);
        return names;
    }

    // Guards `lists` and `dayMovies`; the public methods that touch them take it first.
    std::mutex lock;
    std::map<SavedNames, Entry> lists;
    // Kept lower-cased like the names from the files, so that the two can be merged and searched
    // with one key.
    std::optional<std::set<std::wstring>> dayMovies;
};

// Tells the names left out of one list read from a save: the first few by name, the
// rest counted, so that a flood of them costs a few lines.
class LeftOutNames {
public:
    explicit LeftOutNames(const ListSource& source) : source(source) {}
    // Counts each call but logs only the first five: with eight names left out there are five
    // lines, and Finish adds "3 more of ...".
    void Tell(const std::string& shown, const char* why = nullptr) {
        if (++count <= kNamedLines)
            LogSaveLeftOut(source.what, shown, why ? why : source.why);
    }
    void Tell(const std::wstring& name, const char* why = nullptr) {
        Tell("\"" + WideToUtf8(name) + "\"", why);
    }
    // Must be called after the last Tell, since nothing else reports the names beyond the first
    // five.
    void Finish() const {
        if (count > kNamedLines)
            WriteDebugOutput("Save file: " + std::to_string(count - kNamedLines) + " more of " + source.what +
                             "s are left out\n");
    }

private:
    static constexpr int kNamedLines = 5;
    const ListSource& source;
    int count = 0;
};

// Works for vector, deque and set alike, because inserting at end() appends to the first two and
// is a mere hint to the last. The known names are fetched once, so the whole list is judged by the
// same set even if the file is changed meanwhile.
template <class Names> void CheckNames(SavedNames list, Names& names) {
    LeftOutNames leftOut(SourceOf(list));
    const auto known = KnownNames::Instance().Names(list);
    std::set<std::wstring> seen;
    Names kept;
    for (const std::wstring& name : names) {
        // The lower-cased key serves only for comparing; the name is kept as the save spells it.
        // Among the collections "Red" and "red", the second is told as a repeat and dropped, while
        // repeated components both stay.
        const std::wstring key = LowerCaseCopyW(name);
        // The components are kept in the order of buying, and one may be there twice.
        if (!seen.insert(key).second && list == SavedNames::Collections)
            leftOut.Tell(name, "is there twice");
        else if (known && !known->count(key))
            leftOut.Tell(name);
        else
            kept.insert(kept.end(), name);
    }
    leftOut.Finish();
    names = std::move(kept);
}

// --- Settings children -------------------------------------------------------------

// A town-map object is locked (0), unlocked to be revealed (1) or revealed (2).
constexpr int kHighestTownLevel = 2;

// The town's money, unless the element holds -1 (none: the record's own stays);
// any other amount below 0 is told and read as 0.
bool ReadSavedAmountUnlessNone(const TiXmlElement* town, float& money) {
    // The first read only looks for a missing amount or the exact value -1; ReadSavedAmount then
    // reads it again with its checks. When this returns false, `money` is untouched.
    float read = 0;
    if (!GetXmlFloatAttr(town, "money", read) || read == -1)
        return false;
    return ReadSavedAmount(town, "money", "the town's money", money);
}

// The town money is kept with the map, also while the map has no entry yet.
void WriteTownMap(TiXmlElement& parent, const PlayerProgress& record) {
    TiXmlElement town("TownMap");
    SetFloatAttribute(town, "money", record.townMoney);
    for (const auto& [name, level] : record.townUpgrades)
        if (TiXmlElement* entry = AppendNamedChild(town, name, "TownMap"))
            SetIntAttribute(*entry, "upgrade", level);
    // With no money and no entry the element is left out altogether; with money but no entry it is
    // written with the amount alone.
    AppendList(parent, town, record.townMoney != 0);
}

void ReadTownMap(const TiXmlElement& parent, PlayerProgress& record) {
    const TiXmlElement* town = parent.FirstChildElement("TownMap");
    // Without the element the record's map and money stay as they are, unlike the name lists
    // below, which are emptied first.
    if (!town)
        return;
    record.townUpgrades.clear();
    // These values are not part of the stored element, so they are cleared with the levels to keep
    // them from outliving the map they belonged to.
    record.townValues.clear();
    LeftOutNames unknown(SourceOf(SavedNames::TownPlaces));
    for (const TiXmlElement* entry = town->FirstChildElement(); entry; entry = entry->NextSiblingElement()) {
        int level = -1;
        const SavedInt read = ReadSavedInt(entry, "upgrade", level);
        // A child without the attribute is skipped before its name is checked, so it causes no log
        // line.
        if (read == SavedInt::Missing)
            continue;
        // The name is checked before the level, so an unknown place is told once as unknown and
        // its level is not judged as well.
        if (!IsKnownSavedName(SavedNames::TownPlaces, NodeName(*entry))) {
            unknown.Tell(NodeName(*entry));
            continue;
        }
        const std::string what = "the town map's level of " + WideToUtf8(NodeName(*entry));
        if (read == SavedInt::NotANumber || level < 0) {
            LogSaveLeftOut(what, SavedText(entry, "upgrade"),
                           read == SavedInt::NotANumber ? "is no number" : "is below 0");
            continue;
        }
        // A level that is too high is lowered and kept, whereas a negative one was dropped above:
        // 7 becomes 2, but -1 leaves the place without an entry.
        if (level > kHighestTownLevel) {
            LogSaveValue(what, SavedText(entry, "upgrade"), ShownSaveValue(kHighestTownLevel));
            level = kHighestTownLevel;
        }
        record.townUpgrades[NodeName(*entry)] = level;
    }
    // Comes after the loop, so that the places beyond the first few named are counted in a single
    // line.
    unknown.Finish();
    // -1 keeps the money the record had.
    float money = 0;
    if (ReadSavedAmountUnlessNone(town, money))
        record.townMoney = money;
}

// A movie name holding "," would come back as two names: such names are left out.
void WriteMovies(TiXmlElement& parent, const PlayerProgress& record) {
    // Each group becomes one child whose `opened` attribute joins its movies with commas: the
    // group "main" with intro and outro gives "intro,outro". ReadMovies splits at the same comma.
    TiXmlElement movies("Movies");
    for (const auto& [group, names] : record.movies) {
        std::string opened;
        for (const std::wstring& name : names) {
            if (name.empty() || name.find(L',') != std::wstring::npos)
                continue;
            if (!opened.empty())
                opened += ',';
            opened += EncodeSaveText(name);
        }
        // A group left with no name that can be written gets no element, as ReadMovies would skip
        // it anyway.
        if (opened.empty())
            continue;
        if (TiXmlElement* entry = AppendNamedChild(movies, group, "Movies"))
            entry->SetAttribute("opened", opened);
    }
    AppendList(parent, movies, false);
}

void ReadMovies(const TiXmlElement& parent, PlayerProgress& record) {
    const TiXmlElement* movies = parent.FirstChildElement("Movies");
    if (!movies)
        return;
    // Cleared only once the element is known to be there, so a save without it leaves the record's
    // movies unchanged.
    record.movies.clear();
    LeftOutNames unknown(SourceOf(SavedNames::Movies));
    for (const TiXmlElement* entry = movies->FirstChildElement(); entry;
         entry = entry->NextSiblingElement()) {
        std::wstring group = NodeName(*entry);
        std::vector<std::wstring> names = SplitWideString(TextAttribute(*entry, "opened"), L",");
        if (group.empty() || names.empty())
            continue;
        std::vector<std::wstring> known;
        for (const std::wstring& name : names) {
            if (IsKnownSavedName(SavedNames::Movies, group + L"/" + name))
                known.push_back(name);
            else
                unknown.Tell(group + L"/" + name);
        }
        // Tested before `record.movies[group]` is touched, since that access would create an empty
        // group.
        if (known.empty())
            continue;
        auto& list = record.movies[group];
        // Appends, so that two elements for the same group add up and the second does not replace
        // the first.
        list.insert(list.end(), known.begin(), known.end());
    }
    unknown.Finish();
}

void WriteUnlockNotifies(TiXmlElement& parent, const PlayerProgress& record) {
    WriteNameList(parent, "UnlockNotifies", record.unlockNotifies, false);
}

void ReadUnlockNotifies(const TiXmlElement& parent, PlayerProgress& record) {
    // Cleared before looking for the element, so a save without it yields no notices instead of
    // keeping the former ones.
    record.unlockNotifies.clear();
    ReadNameList(parent.FirstChildElement("UnlockNotifies"), record.unlockNotifies);
    // The notices name places on the town map, so they are checked against the same list as the
    // map's upgrades.
    CheckSavedNames(SavedNames::TownPlaces, record.unlockNotifies);
}

// --- Sublevel children -------------------------------------------------------------

void WriteBoughtRecipes(TiXmlElement& parent, const SublevelProgress& day) {
    WriteNameList(parent, "BoughtRecipes", day.boughtRecipes, false);
}

void ReadBoughtRecipes(const TiXmlElement& parent, SublevelProgress& day) {
    day.boughtRecipes.clear();
    // Joins the names of every element with this tag, not just the first. The check runs once
    // after the loop, so the limit on log lines holds for all of them together.
    for (const TiXmlElement* list = parent.FirstChildElement("BoughtRecipes"); list;
         list = list->NextSiblingElement("BoughtRecipes"))
        ReadNameList(list, day.boughtRecipes, true);
    CheckSavedNames(SavedNames::Recipes, day.boughtRecipes);
}

// Written for each day, even when both amounts are 0. The tag must keep this spelling, as
// ReadShopExpenses looks for exactly the same one.
void WriteShopExpenses(TiXmlElement& parent, const SublevelProgress& day) {
    TiXmlElement expenses("ShopExpences");
    SetFloatAttribute(expenses, "MoneySpend", day.moneySpend);
    SetFloatAttribute(expenses, "MoneyGet", day.moneyGet);
    parent.InsertEndChild(expenses);
}

void ReadShopExpenses(const TiXmlElement& parent, SublevelProgress& day) {
    // May be null, and is handed on that way: what a day without the element gets is left to
    // ReadSavedAmount.
    const TiXmlElement* expenses = parent.FirstChildElement("ShopExpences");
    ReadSavedAmount(expenses, "MoneySpend", "a day's shop expenses", day.moneySpend);
    ReadSavedAmount(expenses, "MoneyGet", "a day's shop takings", day.moneyGet);
}

void WriteFridgeProducts(TiXmlElement& parent, const SublevelProgress& day) {
    if (day.fridgeProducts.empty())
        return;
    // InsertEndChild returns the copy placed in the tree, so the products are saved straight into
    // the parent's element. Filling the temporary after this would change nothing in the document.
    TiXmlElement* list = parent.InsertEndChild(TiXmlElement("FridgeProducts"))->ToElement();
    for (const FridgeProducts& product : day.fridgeProducts)
        product.SaveToXml(list->InsertEndChild(TiXmlElement("Product"))->ToElement());
}

void ReadFridgeProducts(const TiXmlElement& parent, SublevelProgress& day) {
    day.fridgeProducts.clear();
    const TiXmlElement* list = parent.FirstChildElement("FridgeProducts");
    if (!list)
        return;
    for (const TiXmlElement* element = list->FirstChildElement("Product"); element;
         element = element->NextSiblingElement("Product")) {
        // A fresh object for each element, so nothing read for one product carries over to the
        // next; one that LoadFromXml refuses is dropped.
        FridgeProducts product;
        if (product.LoadFromXml(element))
            day.fridgeProducts.push_back(std::move(product));
    }
}

void WriteCollections(TiXmlElement& parent, const SublevelProgress& day) {
    WriteNameList(parent, "Collections", day.collections, false);
}

void ReadCollections(const TiXmlElement& parent, SublevelProgress& day) {
    day.collections.clear();
    // All elements with this tag are read before the check, so a collection repeated across two of
    // them is found as well as one repeated within a single element.
    for (const TiXmlElement* list = parent.FirstChildElement("Collections"); list;
         list = list->NextSiblingElement("Collections"))
        ReadNameList(list, day.collections, true);
    CheckSavedNames(SavedNames::Collections, day.collections);
}

void WriteBoughtComponents(TiXmlElement& parent, const SublevelProgress& day) {
    WriteNameList(parent, "BuyedComponents", day.boughtComponents, false);
}

void ReadBoughtComponents(const TiXmlElement& parent, SublevelProgress& day) {
    // Only the first element of the tag is read, and its child order is kept, since the order of
    // buying matters here.
    day.boughtComponents.clear();
    ReadNameList(parent.FirstChildElement("BuyedComponents"), day.boughtComponents);
    CheckSavedNames(SavedNames::Components, day.boughtComponents);
}

void WriteDecorationSegments(TiXmlElement& parent, const SublevelProgress& day) {
    // Unlike the other name lists, this one is written even when empty, so the element is there
    // for a day without decorations.
    WriteNameList(parent, "DecorationSegments", day.decorationSegments, true);
}

void ReadDecorationSegments(const TiXmlElement& parent, SublevelProgress& day) {
    day.decorationSegments.clear();
    ReadNameList(parent.FirstChildElement("DecorationSegments"), day.decorationSegments);
    CheckSavedNames(SavedNames::Decorations, day.decorationSegments);
}

// The work spots a save may name: a screen's spots (no layout has a thousand) and
// the heroine's shoes.
constexpr int kHighestWorkSpot = 999;
constexpr int kFirstShoesKey = 1002;
constexpr int kLastShoesKey = 1005;

// Takes 0 to 999 and 1002 to 1005: 999 and 1002 pass, while -1, 1000, 1001 and 1006 do not.
bool IsSavedWorkSpot(int spot) {
    return (spot >= 0 && spot <= kHighestWorkSpot) || (spot >= kFirstShoesKey && spot <= kLastShoesKey);
}

// Reads an equipment list: a child with a work spot `accept` takes maps it to the
// child's tag; `refuse` hears of every other child (the spot null when it has none).
void ReadEquipmentList(const TiXmlElement& parent, EquipmentMap& map, const char* tag,
                       const std::function<bool(int spot)>& accept,
                       const std::function<void(const TiXmlNode& entry, const int* spot)>& refuse) {
    // Emptied first, so a parent without the list leaves an empty map.
    map.clear();
    const TiXmlElement* list = parent.FirstChildElement(tag);
    if (!list)
        return;
    for (const TiXmlNode* node = list->FirstChild(); node; node = node->NextSibling()) {
        const TiXmlElement* entry = node->ToElement();
        int spot = -1;
        // True only for an element whose `workspot` reads as a number; a missing one and one that
        // is no number both reach `refuse` with a null spot.
        const bool hasSpot = entry && ReadSavedInt(entry, "workspot", spot) == SavedInt::Number;
        // When two children name the same spot, the later one replaces the earlier.
        if (hasSpot && accept(spot))
            map[spot] = NodeName(*entry);
        else if (refuse && (entry || node->ToUnknown()))
            refuse(*node, hasSpot ? &spot : nullptr);
    }
}

// Gives ReadEquipmentList the strict range of a save and logs each refused child with one of three
// reasons. The callback captures locals by reference, which holds because it is called only while
// ReadEquipmentList runs.
void ReadSavedEquipment(const TiXmlElement& parent, EquipmentMap& map, const char* tag) {
    const std::string what = std::string("the equipment of ") + tag;
    ReadEquipmentList(parent, map, tag, IsSavedWorkSpot, [&](const TiXmlNode& entry, const int* spot) {
        const std::string name = "\"" + WideToUtf8(NodeName(entry)) + "\"";
        if (!entry.ToElement())
            LogSaveLeftOut(what, name, "is no equipment name");
        else if (!spot)
            LogSaveLeftOut(what, name, "has no work spot");
        else
            // Quoted as read: one beyond an int reads as the nearest int.
            LogSaveLeftOut(what, name,
                           "is for work spot " + SavedText(entry.ToElement(), "workspot") +
                               ", which no screen has");
    });
}

// The map's member pointer is a template argument, so the three equipment maps share one writer
// and one reader. The lambdas keep the `tag` pointer itself, not a copy of the text, so it must
// outlive the list, as a string literal does.
template <EquipmentMap SublevelProgress::*Map> SaveChild<SublevelProgress> EquipmentChild(const char* tag) {
    return {tag,
            [tag](TiXmlElement& parent, const SublevelProgress& day) {
                WriteScreenEquipment(parent, day.*Map, tag);
            },
            [tag](const TiXmlElement& parent, SublevelProgress& day) {
                ReadSavedEquipment(parent, day.*Map, tag);
            }};
}

} // namespace

void WriteScreenEquipment(TiXmlElement& parent, const EquipmentMap& map, const char* tag) {
    TiXmlElement list(tag);
    // Makes one child per spot, so the same equipment on two spots appears twice under one tag
    // with different `workspot` values. Spots are not checked for range here.
    for (const auto& [spot, id] : map)
        if (TiXmlElement* entry = AppendNamedChild(list, id, tag))
            SetIntAttribute(*entry, "workspot", spot);
    AppendList(parent, list, false);
}

void ReadScreenEquipment(const TiXmlElement& parent, EquipmentMap& map, const char* tag) {
    // Takes any spot from 0 up and passes no `refuse`, so children that do not fit are skipped
    // without a log line; ReadEquipmentList tests for the empty function before calling it.
    ReadEquipmentList(
        parent, map, tag, [](int spot) { return spot >= 0; }, nullptr);
}

void SetSavedNamesFile(SavedNames list, const std::string& path) {
    KnownNames::Instance().SetFile(list, path);
}

void SetDayMovies(std::optional<std::set<std::wstring>> names) {
    KnownNames::Instance().SetDayMovies(std::move(names));
}

bool IsKnownSavedName(SavedNames list, const std::wstring& name) {
    const auto known = KnownNames::Instance().Names(list);
    return !known || known->count(LowerCaseCopyW(name)) > 0;
}

// The range is tested first, so -1 and 100 are refused without looking at the data. An id such as
// 7 is then searched as the text "7", so it is found only if the data file writes it that way.
bool IsSavedLocationId(int id) {
    constexpr int kHighestLocationId = 99;
    return id >= 0 && id <= kHighestLocationId &&
           IsKnownSavedName(SavedNames::Locations, std::to_wstring(id));
}

// The three overloads give other files access to the template above, which is local to this one; a
// vector or deque keeps its order.
void CheckSavedNames(SavedNames list, std::vector<std::wstring>& names) {
    CheckNames(list, names);
}

void CheckSavedNames(SavedNames list, std::deque<std::wstring>& names) {
    CheckNames(list, names);
}

void CheckSavedNames(SavedNames list, std::set<std::wstring>& names) {
    CheckNames(list, names);
}

// The trophy and tutorial elements are their managers' (TrophyManager,
// TutorialManager), which keep their form.
SaveChildList<PlayerProgress>& SettingsChildren() {
    // Built on the first call and the same object afterwards, so a writer registered through it
    // takes effect for each later caller. The order of the rows is the order in which the elements
    // are written.
    static SaveChildList<PlayerProgress> list({
        {"Trophies",
         [](TiXmlElement& parent, const PlayerProgress& record) {
             TrophyManager::SaveTrophies(parent, record.openedTrophies, record.newTrophies);
         },
         [](const TiXmlElement& parent, PlayerProgress& record) {
             TrophyManager::LoadTrophies(parent, record.openedTrophies, record.newTrophies);
         }},
        {"TownMap", WriteTownMap, ReadTownMap},
        {"Movies", WriteMovies, ReadMovies},
        {"Tutorials",
         [](TiXmlElement& parent, const PlayerProgress& record) {
             TutorialManager::SaveSeen(parent, record.tutorialsSeen);
         },
         [](const TiXmlElement& parent, PlayerProgress& record) {
             TutorialManager::LoadSeen(parent, record.tutorialsSeen);
         }},
        {"UnlockNotifies", WriteUnlockNotifies, ReadUnlockNotifies},
        {"TrophyNotifies",
         [](TiXmlElement& parent, const PlayerProgress& record) {
             TrophyManager::SaveTrophyNotifies(parent, record.trophyNotifies);
         },
         [](const TiXmlElement& parent, PlayerProgress& record) {
             TrophyManager::LoadTrophyNotifies(parent, record.trophyNotifies);
         }},
    });
    return list;
}

// The tag in each row must match the one its writer and reader use, since replacing an entry and
// claiming an element both go by that tag. The equipment rows pass theirs on through
// EquipmentChild.
SaveChildList<SublevelProgress>& SublevelChildren() {
    static SaveChildList<SublevelProgress> list({
        {"BoughtRecipes", WriteBoughtRecipes, ReadBoughtRecipes},
        {"ShopExpences", WriteShopExpenses, ReadShopExpenses},
        EquipmentChild<&SublevelProgress::screenEquipment>("ScreenEquipment"),
        EquipmentChild<&SublevelProgress::possibleEquipment>("PossibleEquipment"),
        EquipmentChild<&SublevelProgress::brokenEquipment>("BrokenEquipment"),
        {"FridgeProducts", WriteFridgeProducts, ReadFridgeProducts},
        {"Collections", WriteCollections, ReadCollections},
        {"BuyedComponents", WriteBoughtComponents, ReadBoughtComponents},
        {"DecorationSegments", WriteDecorationSegments, ReadDecorationSegments},
    });
    return list;
}

} // namespace Kit
