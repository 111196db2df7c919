#pragma once
// Helpers shared by the image readers (not for use outside this folder).
#include <cstdint>
#include <string>
#include <vector>

#include "Framework/Files/ImageLib.h"

namespace Kit {
namespace ImageLib {

// Moves decoded's pixels into target (a new record when target is null).
Image* Deliver(Image* target, Image& decoded);
// Whether an image of this size may be decoded (within int and GetMaxPixels).
bool SizeAllowed(uint64_t width, uint64_t height);
// The bytes from the handle's position to its end; false when short.
bool ReadRemaining(PakHandle* file, std::vector<uint8_t>& out);
// Whether libjpeg's messages go to stderr.
bool ReportDecoderMessages();

} // namespace ImageLib
} // namespace Kit
