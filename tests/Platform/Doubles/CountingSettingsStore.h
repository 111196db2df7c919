#pragma once

#include "Platform/SettingsStore.h"

#include <string>

namespace PlatformTest {

// The file store with its reads and replacements of key files counted.
class CountingSettingsStore : public Platform::FileSettingsStore {
public:
    using FileSettingsStore::FileSettingsStore;
    mutable int fileReads = 0;
    mutable int fileReplacements = 0;

protected:
    bool ReadFileText(const std::string& file, std::string& text, std::string& refusal) const override {
        ++fileReads;
        return FileSettingsStore::ReadFileText(file, text, refusal);
    }
    bool ReplaceFileText(const std::string& file, const std::string& text) const override {
        ++fileReplacements;
        return FileSettingsStore::ReplaceFileText(file, text);
    }
};

} // namespace PlatformTest
