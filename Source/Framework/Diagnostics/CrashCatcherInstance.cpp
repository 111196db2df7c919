// The process-wide catcher lives in a file of its own: a program that names it
// installs it before main, and programs that only use the report pieces do not.
#include "Framework/Diagnostics/CrashCatcher.h"

namespace Kit {

CrashCatcher TheCrashCatcher(true);

} // namespace Kit
