// Any bytes as a settings file: parsing never fails hard, and what it keeps comes
// back unchanged after writing it out and reading it again.
#include "Platform/SettingsStore.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto values = Platform::ParseSettingsText(text);
    auto again = Platform::ParseSettingsText(Platform::FormatSettingsText(values));
    if (again != values)
        std::abort();
    return 0;
}
