#pragma once

#include <deque>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

// The two lists the food subsystem keeps in the player's save file, inside the
// record of each day (`Sublevel`): the product components bought for that day and
// the recipes bought so far. Each is an element with one empty child per id, the
// id being the child's tag (UTF-8):
//   <BuyedComponents><Pepperoni/><Olives/></BuyedComponents>
//   <BoughtRecipes><Margherita/><Funghi/></BoughtRecipes>
// An id that cannot stand as a tag is left out (and logged), so that one odd id
// never makes the save file unreadable.

// Appends `BuyedComponents`; false, and nothing written, for a null parent or when
// no id could be written.
bool SaveBoughtComponents(TiXmlElement* parent, const std::deque<std::wstring>& ids);
// Empties the list, then takes the tags of the child elements of the first
// `BuyedComponents`; false for a null parent or without one.
bool LoadBoughtComponents(const TiXmlElement* parent, std::deque<std::wstring>& ids);
// Appends `BoughtRecipes`, as above.
bool SaveBoughtRecipes(TiXmlElement* parent, const std::vector<std::wstring>& ids);
// Empties the list, then takes the name of every child that is not a comment of
// every `BoughtRecipes`; true also when there is none, false for a null parent.
bool LoadBoughtRecipes(const TiXmlElement* parent, std::vector<std::wstring>& ids);

// Makes the player's save file write and read these two elements of each day with
// the functions above (in their place among the day's elements).
void RegisterFoodSaveElements();

} // namespace Kit
