/*
 * Turns the signal for writing past the file-size limit into an ordinary write error, and words
 * such errors with the limit in force.
 */
#include "Platform/FileSizeLimit.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/resource.h>

namespace Platform {

void LetWritesPastTheSizeLimitFail() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

std::string DescribeWriteError(int error) {
    std::string text = std::strerror(error);
    // The soft limit (rlim_cur) is the one enforced. EFBIG can also come from the file system's
    // own maximum, so the limit is named only if one is set.
    rlimit limit{};
    if (error == EFBIG && getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        text += ": the file-size limit (ulimit -f) is " + std::to_string(limit.rlim_cur) + " bytes";
    return text;
}

bool HasFileSizeLimit() {
    rlimit limit{};
    return getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

} // namespace Platform
