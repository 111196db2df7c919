#pragma once

#include <string>
#include <vector>

namespace Kit {

// A command name with its argument list, cut from the argument text by
// SplitCommandArgs. An argument written "_" takes the getter's default.
class ParsedCommand {
public:
    ParsedCommand(const std::wstring& name, const std::wstring& argumentText);

    const std::wstring& Name() const { return name; }
    const std::vector<std::wstring>& Arguments() const { return arguments; }

    size_t ArgCount() const { return arguments.size(); }
    bool HasAtLeastArgs(size_t n) const { return arguments.size() >= n; }
    bool HasNoArgs() const { return arguments.empty(); }

    // Argument i; an index past the end gives the empty string rather than reading
    // outside the list.
    const std::wstring& Arg(size_t i) const { return ArgOrEmpty(i); }
    const std::wstring& ArgOrEmpty(size_t i) const;

    bool NameIs(const std::wstring& s) const { return name == s; }
    bool ArgEquals(size_t i, const std::wstring& s) const {
        return i < arguments.size() && arguments[i] == s;
    }
    bool ArgIsDefault(size_t i) const { return ArgEquals(i, L"_"); }

    int ArgInt(size_t i) const { return ArgInt(i, 0); }
    int ArgInt(size_t i, int defaultValue) const;
    float ArgFloat(size_t i) const { return ArgFloat(i, 0.0f); }
    float ArgFloat(size_t i, float defaultValue) const;
    bool ArgBool(size_t i) const { return ArgBool(i, false); }
    bool ArgBool(size_t i, bool defaultValue) const;

private:
    bool TakesDefault(size_t i) const { return i >= arguments.size() || arguments[i] == L"_"; }

    std::wstring name;
    std::vector<std::wstring> arguments;
};

} // namespace Kit
