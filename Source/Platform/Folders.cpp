#include "Platform/Folders.h"

#include "Platform/CrashSafeIo.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

// $HOME; without it the home folder of the user's account; without that, /tmp.
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    if (const passwd* account = ::getpwuid(::getuid());
        account && account->pw_dir && account->pw_dir[0] == '/')
        return account->pw_dir;
    return "/tmp";
}

bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && value[0] == '/';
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

std::string ProgramFolder() {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return ".";
    return exe.parent_path().string();
}

// The folders made here hold one user's settings and saves and the saves' lock: each one made is
// private to the user from its creation; those that exist are left as they are.
bool CreateFolders(const std::string& path) {
    if (path.empty())
        return false;
    std::filesystem::path prefix;
    int failure = 0;
    for (const auto& part : std::filesystem::path(path)) {
        prefix /= part;
        if (part.empty() || part == "/")
            continue;
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            failure = errno;
            break;
        }
    }
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        return true;
    // Why not, for the caller's line: a file where a folder should be is no folder.
    errno = failure != 0 ? failure : ENOTDIR;
    return false;
}

std::string WhyNoFolder(const std::string& path) {
    std::string there = path;
    std::string below;
    struct stat info {};
    while (::stat(there.c_str(), &info) != 0) {
        const size_t slash = there.rfind('/');
        if (slash == std::string::npos || slash == 0)
            return std::strerror(errno);
        below = there;
        there.erase(slash);
    }
    if (!S_ISDIR(info.st_mode))
        return there + " is " + DescribeFileType(info.st_mode);
    if (!below.empty() && ::mkdir(below.c_str(), 0700) != 0)
        return std::strerror(errno);
    return "it cannot be made";
}

std::string UserFoldersNote() {
    if (IsSet("HOME") || (IsSet("XDG_DATA_HOME") && IsSet("XDG_CONFIG_HOME")))
        return {};
    return "HOME and the XDG folders are not set: the settings are kept in " + UserConfigFolder() +
           " and the game's files in " + UserDataFolder();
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
