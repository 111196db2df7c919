#pragma once
#include <string>

namespace Kit {

// The disk path for a data name: '\' becomes '/', and each component that does not
// exist as written is replaced by the first entry of its folder that matches it
// without regard to ASCII letter case. Components that match nothing are kept as
// written (so a file about to be created keeps its name).
std::string ResolveDiskPath(const std::string& name);

// Whether two names are equal ignoring ASCII letter case.
bool EqualsNoCase(const std::string& a, const std::string& b);

// Matches a file name against a pattern with '*' (any run) and '?' (one
// character), ignoring ASCII letter case.
bool WildcardMatchNoCase(const std::string& pattern, const std::string& name);

} // namespace Kit
