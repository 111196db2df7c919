#include "Platform/Folders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace Platform {
namespace {

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : "/tmp";
}

std::string FromEnvironment(const char* variable, const char* fallbackBelowHome) {
    const char* value = std::getenv(variable);
    // Relative values are invalid by the base-directory rules and are ignored.
    if (value && value[0] == '/')
        return value;
    return HomeFolder() + fallbackBelowHome;
}

} // namespace

std::string UserConfigFolder() {
    return FromEnvironment("XDG_CONFIG_HOME", "/.config");
}

std::string UserDataFolder() {
    return FromEnvironment("XDG_DATA_HOME", "/.local/share");
}

std::string RuntimeFolder() {
    const char* value = std::getenv("XDG_RUNTIME_DIR");
    if (value && value[0] == '/')
        return value;
    return UserDataFolder();
}

std::string ProgramFolder() {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return ".";
    return exe.parent_path().string();
}

bool CreateFolders(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return std::filesystem::is_directory(path, error);
}

bool ChangeWorkingDirectory(const std::string& path) {
    return ::chdir(path.c_str()) == 0;
}

std::string SafeFileName(const std::string& name) {
    std::string out;
    for (unsigned char c : name)
        out += (c < 32 || c == '/' || c == '\\' || c == 127) ? '_' : static_cast<char>(c);
    if (out.empty() || out == "." || out == "..")
        out = "_" + out;
    return out;
}

} // namespace Platform
