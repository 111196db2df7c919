#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace FontTools {

// Writes width x height pixels 0xAARRGGBB as an 8-bit RGBA PNG file (RGB when
// withAlpha is false); false when the file cannot be written.
bool WritePng(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height,
              bool withAlpha = true);

} // namespace FontTools
