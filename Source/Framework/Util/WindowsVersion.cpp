/*
 * Stores a fixed set of system flags at the first check and answers the queries from them.
 * gChecked is written last, so a thread that sees it set also sees the finished flags.
 */
#include "Framework/Util/WindowsVersion.h"

#include <atomic>

namespace Kit {

namespace {
std::atomic<bool> gChecked{false};
std::atomic<bool> gWindows9x{false};
std::atomic<bool> gNT5OrLater{false};
std::atomic<bool> gVistaOrLater{false};
std::atomic<bool> gWindows7OrLater{false};
} // namespace

void CheckWindowsVersion() {
    if (gChecked)
        return;
    gWindows9x = false;
    gNT5OrLater = true;
    gVistaOrLater = true;
    gWindows7OrLater = false;
    gChecked = true;
}

bool IsWindows9x() {
    return gWindows9x;
}
bool IsWindowsNT5OrLater() {
    return gNT5OrLater;
}
bool IsWindowsVista() {
    return gVistaOrLater;
}
bool IsWindows7() {
    return gWindows7OrLater;
}

} // namespace Kit
