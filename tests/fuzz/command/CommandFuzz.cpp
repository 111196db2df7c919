// Feeds arbitrary bytes through the command cutter, the argument splitter and the
// typed getters, checking the invariants every receiver relies on.
#include "libCore/CommandString.h"
#include "libCore/ParsedCommand.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::wstring text;
    text.reserve(size);
    // Each byte becomes one wide character, so the text is exactly size characters long and holds
    // only values 0 to 255, zeros included.
    for (size_t i = 0; i < size; ++i)
        text += static_cast<wchar_t>(data[i]);

    size_t produced = 0;
    for (const Kit::QueuedCommand& command : Kit::SplitCommandString(text)) {
        // Neither half of a command may keep a space; abort ends the process, which the fuzzer
        // reports as a crash.
        if (command.name.find(L' ') != std::wstring::npos ||
            command.argumentText.find(L' ') != std::wstring::npos)
            std::abort();
        produced += command.name.size() + command.argumentText.size();
        Kit::ParsedCommand parsed(command.name, command.argumentText);
        size_t argChars = 0;
        for (size_t i = 0; i < parsed.ArgCount(); ++i) {
            const std::wstring& arg = parsed.Arg(i);
            if (arg.empty() || arg.find(L' ') != std::wstring::npos)
                std::abort();
            argChars += arg.size();
            (void)parsed.ArgInt(i, 7);
            (void)parsed.ArgFloat(i, 1.0f);
            (void)parsed.ArgBool(i, true);
        }
        // Splitting may drop characters but not add them: 3 characters of argument text may give 3
        // in arguments, not 4.
        if (argChars > command.argumentText.size())
            std::abort();
        (void)parsed.ArgOrEmpty(parsed.ArgCount());
    }
    // The same limit holds for the whole input, summed over its commands.
    if (produced > text.size())
        std::abort();
    (void)Kit::StringToInt(text);
    (void)Kit::StringToFloat(text);
    return 0;
}
