#pragma once

#include <string>

namespace Kit {

// Whether a file path that came from a command or a data file stays inside the
// data folder or the archive: relative, with no ".." component and no drive or
// root. Handlers that take a path refuse any other.
bool IsSafeDataPath(const std::wstring& path);
bool IsSafeDataPath(const std::string& path);

} // namespace Kit
