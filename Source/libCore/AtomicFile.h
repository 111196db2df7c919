#pragma once

#include <string>

namespace Kit {

// Replaces the file at `path` (a disk path) with `bytes`: the bytes go to a new
// temporary file in the same folder, which is flushed to the disk and then renamed
// over the old file. Every write, the flush and the close are checked; on any
// failure the temporary file is removed, the old file stays as it was and the
// result is false.
bool WriteFileAtomically(const std::string& path, const std::string& bytes);

} // namespace Kit
