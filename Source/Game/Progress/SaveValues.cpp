#include "Game/Progress/SaveValues.h"
#include "Game/Progress/SaveText.h"

#include "Framework/Util/DebugOutput.h"
#include "Framework/Util/StringUtil.h"
#include "libCore/CommandString.h"
#include "libCore/Conversions.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <locale>

namespace Kit {

namespace {

// Whether a number's text names the float it reads as: as a double, it is the
// float itself or the float's shortest text (what the game writes, "0.1" for the
// float nearest to 0.1). A text finer than a float holds ("16777217", which reads
// as 16777216) names another number.
bool NamesTheFloat(const std::string& text, float value) {
    double named = 0;
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    if (!(in >> named))
        return true; // beyond a double: told as out of range already
    if (named == static_cast<double>(value))
        return true;
    double written = 0;
    std::istringstream shortest(FormatSaveFloat(value));
    shortest.imbue(std::locale::classic());
    return static_cast<bool>(shortest >> written) && named == written;
}

} // namespace

void LogSaveValue(const std::string& what, const std::string& read, const std::string& used) {
    WriteDebugOutput("Save file: " + what + " " + read + " is out of range; " + used + " is used\n");
}

void LogSaveLeftOut(const std::string& what, const std::string& read, const std::string& why) {
    WriteDebugOutput("Save file: " + what + " " + read + " " + why + "; it is left out\n");
}

void LogSaveMissing(const std::string& what, const std::string& used) {
    WriteDebugOutput("Save file: " + what + " is missing; " + used + " is used\n");
}

std::wstring SavedName(const std::string& what, std::wstring name) {
    if (name.size() <= kMostPlayerNameLength)
        return name;
    const size_t length = name.size();
    name.resize(kMostPlayerNameLength);
    LogSaveValue(what, "of " + std::to_string(length) + " characters", "\"" + WideToUtf8(name) + "\"");
    return name;
}

float SavedAmount(const std::string& what, float value, const std::string& read) {
    const float used = std::isfinite(value) ? std::clamp(value, 0.0f, kMostPointsOrMoney) : 0.0f;
    if (used != value)
        LogSaveValue(what, read.empty() ? ShownSaveValue(value) : read, ShownSaveValue(used));
    return used;
}

bool ReadSavedAmount(const TiXmlElement* element, const char* name, const std::string& what, float& out) {
    const char* text = element ? element->Attribute(name) : nullptr;
    if (!text)
        return false;
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    float value = 0;
    // A value beyond float reads as the largest float of its sign; anything else
    // that is no number, or is followed by more than blanks, as 0, told with its text.
    const bool number = static_cast<bool>(in >> value) || value != 0;
    in.clear();
    char rest = 0;
    const bool followed = static_cast<bool>(in >> rest);
    if (!number || followed) {
        LogSaveValue(what, text, "0");
        out = 0;
        return true;
    }
    // Told as read: a value beyond a float reads as the largest float, which the
    // file never held.
    const std::string read = Trim(text);
    out = SavedAmount(what, value, read);
    if (out == value && !NamesTheFloat(read, value))
        WriteDebugOutput("Save file: " + what + " " + read + " cannot be kept exactly; " +
                         FormatSaveFloat(value) + " is used\n");
    return true;
}

SavedInt ReadSavedInt(const TiXmlElement* element, const char* name, int& out) {
    const char* text = element ? element->Attribute(name) : nullptr;
    if (!text)
        return SavedInt::Missing;
    const std::string number = Trim(text);
    if (number.empty())
        return SavedInt::NotANumber;
    const size_t digits = number[0] == '-' || number[0] == '+' ? 1 : 0;
    if (digits == number.size() || number.find_first_not_of("0123456789", digits) != std::string::npos)
        return SavedInt::NotANumber;
    out = StringToInt(WidenCString(number.c_str()));
    return SavedInt::Number;
}

std::string SavedText(const TiXmlElement* element, const char* name) {
    const char* text = element ? element->Attribute(name) : nullptr;
    return text ? text : "";
}

bool ReadSavedFlag(const TiXmlElement& element, const char* name, const std::string& what) {
    const char* text = element.Attribute(name);
    if (!text)
        return false;
    const std::wstring flag = UpperCaseCopyW(WidenCString(text));
    if (flag == L"TRUE" || flag == L"FALSE")
        return flag == L"TRUE";
    LogSaveValue(what, "\"" + std::string(text) + "\"", "false");
    return false;
}

} // namespace Kit
