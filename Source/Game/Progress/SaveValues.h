#pragma once

#include <sstream>
#include <string>

class TiXmlElement;

namespace Kit {

// Values read from a save file are brought back into the ranges of what the game
// itself stores; a save holding more was edited or damaged. Each change is told
// in the log, a line a value: "Save file: <what> <read> ...".

// The most points or money the game keeps.
constexpr float kMostPointsOrMoney = 1e9f;

template <class Value> std::string ShownSaveValue(const Value& value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// "... is out of range; <used> is used".
void LogSaveValue(const std::string& what, const std::string& read, const std::string& used);
// "... <why>; it is left out".
void LogSaveLeftOut(const std::string& what, const std::string& read, const std::string& why);
// "<what> is missing; <used> is used".
void LogSaveMissing(const std::string& what, const std::string& used);

// The longest player name, in characters: what the name fields of the main menu's
// dialogs let a player type.
constexpr size_t kMostPlayerNameLength = 24;

// A name (a player's, a high score's) cut to kMostPlayerNameLength characters,
// told when it is cut.
std::wstring SavedName(const std::string& what, std::wstring name);

// Points and money: 0 up to kMostPointsOrMoney; not a number and the infinities: 0.
// A change is told with `read` (the text read) or else the value.
float SavedAmount(const std::string& what, float value, const std::string& read = {});
// Reads an amount attribute into `out` through SavedAmount; false (and `out` as
// it was) without the attribute. Text that is not a decimal number as a whole
// ("inf", "nan", "0x7fffffff", "12abc") is 0 with a log line that quotes it. A
// number finer than a float holds ("16777217", "123456789", "0.1000000001") is
// the nearest float, told: "Save file: <what> <read> cannot be kept exactly;
// <used> is used". What the game writes (FormatSaveFloat) reads back unsaid.
bool ReadSavedAmount(const TiXmlElement* element, const char* name, const std::string& what, float& out);

// How an integer attribute of a save read.
enum class SavedInt { Missing, Number, NotANumber };
// Reads an integer attribute (an id, a work spot, a level) into `out`: the whole
// text a decimal number with an optional sign, blanks aside; one beyond an int is
// the nearest int. Without the attribute, or for other text ("abc", "0x10",
// "7up"), `out` stays as it was.
SavedInt ReadSavedInt(const TiXmlElement* element, const char* name, int& out);
// The attribute's text as a log line quotes it; empty without one.
std::string SavedText(const TiXmlElement* element, const char* name);
// A flag: "true" or "false" in any letter case; missing is false. Any other text
// ("1", "yes", "4294967295") is false, told.
bool ReadSavedFlag(const TiXmlElement& element, const char* name, const std::string& what);

} // namespace Kit
