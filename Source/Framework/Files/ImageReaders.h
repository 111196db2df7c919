#pragma once
// Helpers shared by the image readers (not for use outside this folder).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Framework/Files/ImageLib.h"

namespace Kit {
namespace ImageLib {

// Notes why the reader running on this thread refuses its file (the reason alone:
// the file's name is added where the file was opened) and returns null, for
// `return Refuse("cut short")`. The first reason noted in a read stands.
std::nullptr_t Refuse(const std::string& reason);
// Whether a reason is noted in the read running on this thread.
bool RefusalNoted();
// The reason for a picture beyond SizeAllowed: "its header gives W x H pixels,
// beyond the limit of N".
std::string SizeRefusal(uint64_t width, uint64_t height);
// The reason for pixels that could not be allocated.
std::string MemoryRefusal(uint64_t width, uint64_t height);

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
