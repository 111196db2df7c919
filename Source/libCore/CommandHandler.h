#pragma once

#include <string>

namespace Kit {

// A receiver of text commands. It registers its names with the CommandListener and
// gets each command with the lower-cased name and the raw argument text (blanks
// already removed); ParsedCommand cuts the argument text into arguments.
class CommandHandler {
public:
    virtual ~CommandHandler() = default;
    virtual void HandleCommand(const std::wstring& name, const std::wstring& argumentText) = 0;
};

} // namespace Kit
