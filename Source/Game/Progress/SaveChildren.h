#pragma once

#include "Game/Progress/PlayerProgress.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

// The child elements of a player's save elements, each with the writer and reader
// of the subsystem whose data it holds, in the order they are written. Two lists:
// the children of each `Settings` element (a whole game state) and those of each
// `Sublevel` element (one day). Both start with the children this program knows:
//   Settings: Trophies, TownMap, Movies, Tutorials, UnlockNotifies, TrophyNotifies
//   Sublevel: BoughtRecipes, ShopExpences, ScreenEquipment, PossibleEquipment,
//             BrokenEquipment, FridgeProducts, Collections, BuyedComponents,
//             DecorationSegments
// A subsystem that owns one of them may register its own writer and reader under
// the same tag (it keeps its place in the order); one with data of its own appends
// a new tag. Elements whose tag no entry claims are kept as they were read and
// written back unchanged, so nothing is lost before the owner plugs in.
template <class Record> struct SaveChild {
    std::string tag;
    // Appends the child to the parent element, or nothing when there is nothing to
    // keep.
    std::function<void(TiXmlElement& parent, const Record& record)> write;
    // Reads the child (or every child) of that tag from the parent element; called
    // whether or not the parent has one, so that it can apply its default.
    std::function<void(const TiXmlElement& parent, Record& record)> read;
};

template <class Record> class SaveChildList {
public:
    using List = std::vector<SaveChild<Record>>;

    explicit SaveChildList(List builtIns)
        : builtIns(std::move(builtIns)), current(std::make_shared<const List>(this->builtIns)) {}

    // A known tag keeps its place and takes the new writer and reader; a new tag
    // goes after the others.
    void Register(SaveChild<Record> child) {
        std::lock_guard<std::mutex> guard(lock);
        List next = *current;
        for (auto& entry : next)
            if (entry.tag == child.tag) {
                entry = std::move(child);
                current = std::make_shared<const List>(std::move(next));
                return;
            }
        next.push_back(std::move(child));
        current = std::make_shared<const List>(std::move(next));
    }

    // Takes a tag out of the list: its elements are then kept unread and written
    // back unchanged. False when no entry has the tag.
    bool Unregister(const std::string& tag) {
        std::lock_guard<std::mutex> guard(lock);
        List next;
        for (const auto& entry : *current)
            if (entry.tag != tag)
                next.push_back(entry);
        bool found = next.size() != current->size();
        current = std::make_shared<const List>(std::move(next));
        return found;
    }

    // Back to the children this program knows.
    void Reset() {
        std::lock_guard<std::mutex> guard(lock);
        current = std::make_shared<const List>(builtIns);
    }

    // The list as it stands; a save or load holds it for its whole run, so that a
    // registration meanwhile does not change the file half-way.
    std::shared_ptr<const List> Current() const {
        std::lock_guard<std::mutex> guard(lock);
        return current;
    }

private:
    mutable std::mutex lock;
    const List builtIns;
    std::shared_ptr<const List> current;
};

SaveChildList<PlayerProgress>& SettingsChildren();
SaveChildList<SublevelProgress>& SublevelChildren();

// The writers and readers of the known children, for subsystems that register
// their own in place of one and still want the stored form (each writes and reads
// the element of the same name as described in SaveChildren.cpp).
void WriteScreenEquipment(TiXmlElement& parent, const EquipmentMap& map, const char* tag = "ScreenEquipment");
// Empties the map, then reads the first element of that tag: each child with a
// `workspot` of 0 or more maps it to the child's tag. Also reads the day files'
// `AutoBuyEquipment`. (A save's equipment is read by the registered children,
// which take the work spots 0 to 999 and the shoes 1002 to 1005, and leave out
// every other child with a log line.)
void ReadScreenEquipment(const TiXmlElement& parent, EquipmentMap& map, const char* tag = "ScreenEquipment");

// The names a save keeps that the game's data defines.
enum class SavedNames {
    Collections, // the boutique's collections: the tags of Collections.xml's root's children
    Components,  // the component shop's foods: the tags of its food definitions
    Trophies,    // the trophy list's `id`s
    Locations,   // the level definitions' `id`s
    Recipes,     // the recipes' tags
    Decorations, // the special decorations' tags
    Movies,      // "<group>/<movie>": the movie definitions' groups and their movies, and the
                 // movies the days name (SetDayMovies)
    TownPlaces,  // the town map's places (its upgrades, unlock notices): the level definitions' `name`s
    Lessons,     // the lesson messages a player sees once: the tags of Tutorials.xml's root's children
    Products,    // a fridge product's configuration: the bakery's configurations' `id`s
    FridgeTrays, // a fridge product's place: the `id`s of the cold cabinets' product trays in the
                 // bakery's equipment
};
// The data file of such a list, read when first needed. Until a file is set, or
// while it does not load, no name is refused as unknown; an empty path takes the
// file away again.
void SetSavedNamesFile(SavedNames list, const std::string& path);
// The movies the days name (each day's intro, outro and shop movie),
// "<group>/<movie>": a movie a save holds is one of the game's when the movie
// definitions or a day name it (a day's movie need not be defined: the game plays
// nothing then, and notes it as seen all the same). Until they are set (the levels
// read) no movie is refused; nullopt takes them away again.
void SetDayMovies(std::optional<std::set<std::wstring>> names);
// Whether the list's data file names it (letter case aside); true without a file.
bool IsKnownSavedName(SavedNames list, const std::wstring& name);
// Leaves out the names a list read from a save does not keep, each with a log
// line (the first few by name, the rest counted): those its data file does not
// define, and a collection there twice (letter case aside; the bought components
// may repeat one, as buying order is kept).
void CheckSavedNames(SavedNames list, std::vector<std::wstring>& names);
void CheckSavedNames(SavedNames list, std::deque<std::wstring>& names);
void CheckSavedNames(SavedNames list, std::set<std::wstring>& names);
// A location id the game has: 0 to 99, and one the level definitions name once
// they are set (SavedNames::Locations).
bool IsSavedLocationId(int id);

} // namespace Kit
