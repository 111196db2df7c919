#pragma once

#include <string>
#include <vector>

namespace Kit {

// One command cut out of a command text: the name as written and the text between
// its outer parentheses.
struct QueuedCommand {
    std::wstring name;
    std::wstring argumentText;
    int tag = 0;
};

// Cuts a command text into commands. ";" separates commands outside parentheses,
// the name ends at the first "(", everything inside the outer parentheses is the
// argument text, and the blank U+0020 is dropped everywhere. There is no quoting.
std::vector<QueuedCommand> SplitCommandString(const std::wstring& text);

// Cuts an argument text at "," outside nested parentheses; blanks are dropped and
// empty pieces vanish. Clears `out` first; returns the number of arguments.
size_t SplitCommandArgs(const std::wstring& argumentText, std::vector<std::wstring>& out);

// True when the text can stand as one argument of a command text: it holds none
// of the characters that end an argument or a command, or open one ("(", ")",
// ";", ","). The language has no quoting, so text from data that holds them could
// only be taken apart into other commands.
bool IsPlainCommandArgument(const std::wstring& text);
// "name(argument,argument,...)" ("name" without arguments), or the empty text when
// an argument is not plain: a command built from data is that one command or none.
std::wstring MakeCommandText(const std::wstring& name, const std::vector<std::wstring>& arguments);

// Decimal, or hexadecimal (read from the start) when the text contains "0x".
// Unreadable text gives 0. Arithmetic is that of a 32-bit int.
int StringToInt(const std::wstring& text);
// True only for "TRUE" in any letter case.
bool StringToBool(const std::wstring& text);
// A float read through a stream; trailing text is ignored, unreadable text gives 0.
float StringToFloat(const std::wstring& text);

} // namespace Kit
