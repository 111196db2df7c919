/*
 * Holds a command's name and its split arguments, and converts arguments to numbers or flags on
 * request.
 */
#include "libCore/ParsedCommand.h"

#include "libCore/CommandString.h"

namespace Kit {

ParsedCommand::ParsedCommand(const std::wstring& name, const std::wstring& argumentText) : name(name) {
    SplitCommandArgs(argumentText, arguments);
}

const std::wstring& ParsedCommand::ArgOrEmpty(size_t i) const {
    // Static, so the reference returned for a missing argument stays valid after the call.
    static const std::wstring empty;
    return i < arguments.size() ? arguments[i] : empty;
}

int ParsedCommand::ArgInt(size_t i, int defaultValue) const {
    // The index is tested first, so arguments[i] is not read past the end.
    return TakesDefault(i) ? defaultValue : StringToInt(arguments[i]);
}

float ParsedCommand::ArgFloat(size_t i, float defaultValue) const {
    return TakesDefault(i) ? defaultValue : StringToFloat(arguments[i]);
}

bool ParsedCommand::ArgBool(size_t i, bool defaultValue) const {
    return TakesDefault(i) ? defaultValue : StringToBool(arguments[i]);
}

} // namespace Kit
