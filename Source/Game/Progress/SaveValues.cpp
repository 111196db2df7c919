#include "Game/Progress/SaveValues.h"

#include "Framework/Util/DebugOutput.h"
#include "libCore/Conversions.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <locale>

namespace Kit {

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

float SavedAmount(const std::string& what, float value) {
    const float used = std::isfinite(value) ? std::clamp(value, 0.0f, kMostPointsOrMoney) : 0.0f;
    if (used != value)
        LogSaveValue(what, ShownSaveValue(value), ShownSaveValue(used));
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
    out = SavedAmount(what, value);
    return true;
}

} // namespace Kit
