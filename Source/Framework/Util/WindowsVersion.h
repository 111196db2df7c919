#pragma once

// The operating-system flags some code paths still ask about. On this platform
// CheckWindowsVersion gives fixed answers: a modern system of the NT line that is
// newer than Vista but does not pass the "7 or later" test (as a system reporting
// version 10.0 does not). Every query is false until the check has run.
namespace Kit {

void CheckWindowsVersion();
bool IsWindows9x();
bool IsWindowsNT5OrLater();
bool IsWindowsVista();
bool IsWindows7();

} // namespace Kit
