#pragma once
// Sets or unsets environment variables for a test and puts them back as they were
// when it goes, also when an assertion ends the test early.
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace TestSupport {

class Environment {
public:
    Environment() = default;
    Environment(const char* name, const char* value) { Set(name, value); }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;
    ~Environment() {
        for (const auto& [name, value] : saved)
            Put(name.c_str(), value ? value->c_str() : nullptr);
    }

    // A null value unsets the variable.
    void Set(const char* name, const char* value) {
        if (!saved.count(name)) {
            const char* old = std::getenv(name);
            saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        Put(name, value);
    }

private:
    static void Put(const char* name, const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }

    std::map<std::string, std::optional<std::string>> saved;
};

} // namespace TestSupport
