/*
 * Passes fonts, as files or as bytes, to the platform and takes them out again; only file paths
 * are worked on here, being resolved and made absolute first.
 */
#include "Framework/Fonts/PrivateFonts.h"

#include "Framework/Files/DiskPath.h"
#include "Platform/SystemFont.h"

#include <filesystem>

namespace Kit {

bool InstallPrivateFontFile(const std::string& path, std::string* installedAs) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(ResolveDiskPath(path), error);
    const std::string diskPath = error ? ResolveDiskPath(path) : absolute.string();
    if (!Platform::AddPrivateFontFile(diskPath))
        return false;
    // Written on success alone; it is the exact path the platform was given, which
    // RemovePrivateFontFile hands back unchanged.
    if (installedAs)
        *installedAs = diskPath;
    return true;
}

void RemovePrivateFontFile(const std::string& installedAs) {
    Platform::RemovePrivateFontFile(installedAs);
}

int InstallPrivateFontMemory(const std::vector<uint8_t>& bytes) {
    return Platform::AddPrivateFontMemory(bytes);
}

void RemovePrivateFontMemory(int handle) {
    Platform::RemovePrivateFontMemory(handle);
}

} // namespace Kit
