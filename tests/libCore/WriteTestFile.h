#pragma once
// A test's file written whole, the way the game writes its files.

#include "Platform/CrashSafeIo.h"

#include <string>

namespace Kit {

inline bool WriteTestFile(const std::string& path, const std::string& bytes, unsigned permissions = 0600) {
    Platform::FileReplacement replacement;
    replacement.path = path.c_str();
    replacement.bytes = bytes.data();
    replacement.length = bytes.size();
    replacement.permissions = permissions;
    return Platform::ReplaceFileSafe(replacement);
}

} // namespace Kit
