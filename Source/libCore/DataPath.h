#pragma once

#include <string>

namespace Kit {

// Whether a file path that came from a command or a data file stays inside the
// data folder or the archive: relative, with no ".." component and no drive or
// root. Handlers that take a path refuse any other.
bool IsSafeDataPath(const std::wstring& path);
bool IsSafeDataPath(const std::string& path);

// Whether a name that came from a data file names one file in the folder it is
// put in: a safe data path (above) of one part, neither "." nor "..".
bool IsPlainFileName(const std::wstring& name);
bool IsPlainFileName(const std::string& name);

} // namespace Kit
