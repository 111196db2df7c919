#pragma once
#include <cstdint>
#include <string>

namespace Kit::Tools {

// Writes width x height pixels 0xAARRGGBB, whose rows start `pitch` pixels apart,
// as an 8-bit PNG file: RGBA, or RGB (alpha dropped) when withAlpha is false.
// False when the size or pitch is off or the file cannot be written; the reason
// goes to *error when error is given.
bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height, int pitch,
              bool withAlpha = true, std::string* error = nullptr);

} // namespace Kit::Tools
