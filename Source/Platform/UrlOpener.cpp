#include "Platform/UrlOpener.h"

#include <cctype>
#include <csignal>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace Platform {

bool IsWebAddress(const std::string& url) {
    std::string lower;
    for (char c : url.substr(0, 8))
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t rest = 0;
    if (lower.compare(0, 7, "http://") == 0)
        rest = 7;
    else if (lower.compare(0, 8, "https://") == 0)
        rest = 8;
    else
        return false;
    if (url.size() <= rest || url[rest] == '/')
        return false;
    for (unsigned char c : url)
        if (c <= 32 || c == 127)
            return false;
    return true;
}

bool OpenWebAddress(const std::string& url) {
    if (!IsWebAddress(url))
        return false;
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    // The opener and the browser it starts take a file-size limit's signal as any
    // program does (LetWritesPastTheSizeLimitFail ignores it here, which a start
    // would hand on).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t byDefault;
    sigemptyset(&byDefault);
    sigaddset(&byDefault, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &byDefault);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, program.c_str(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0)
        return false;
    // The opener returns quickly; collect it so that it leaves no zombie behind.
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}

} // namespace Platform
