/*
 * Reads JPEG 2000 pictures by passing the rest of the file to the platform's codec and copying its
 * pixels into an Image. It also holds two process-wide switches, atomic so that they can change
 * while other threads read: one opens ReadJPEG2000 between the load and free calls, the other is
 * asked by the JPEG reader before it prints.
 */
#include <algorithm>
#include <atomic>

#include "Framework/Files/ImageReaders.h"
#include "Framework/Files/PakInterface.h"
#include "Platform/Jpeg2000.h"

namespace Kit {
namespace ImageLib {

namespace {
std::atomic<bool> jpeg2000Loaded{false};
std::atomic<bool> reportMessages{true};
} // namespace

// Only sets the flag that ReadJPEG2000 tests. Calls are not counted, so one free undoes several
// loads.
void LoadJPEG2000Library() {
    jpeg2000Loaded = true;
}

void FreeJPEG2000Library() {
    jpeg2000Loaded = false;
}

void SetReportDecoderMessages(bool report) {
    reportMessages = report;
}

bool ReportDecoderMessages() {
    return reportMessages;
}

// JPEG 2000 code streams and JP2 files through the platform's codec; every
// pixel comes out opaque.
Image* ReadJPEG2000(PakHandle* file, Image* target) {
    if (!jpeg2000Loaded || !file)
        return Refuse("the JPEG 2000 reader is not loaded");
    std::vector<uint8_t> bytes;
    if (!ReadRemaining(file, bytes))
        return Refuse("cannot be read");
    Platform::Jpeg2000Image picture;
    std::string error;
    // The pixel limit goes along to the codec, as SizeAllowed is not called here.
    if (!Platform::DecodeJpeg2000(bytes.data(), bytes.size(), GetMaxPixels(), picture, error))
        return Refuse(error.empty() ? std::string("damaged JPEG 2000") : error);
    Image decoded;
    if (!decoded.AllocateBits(picture.width, picture.height))
        return Refuse(MemoryRefusal(uint64_t(picture.width), uint64_t(picture.height)));
    // Writes one pixel for each entry of picture.pixels, which must therefore hold no more than
    // width × height of them.
    std::transform(picture.pixels.begin(), picture.pixels.end(), decoded.bits,
                   [](uint32_t pixel) { return pixel | 0xFF000000u; });
    return Deliver(target, decoded);
}

} // namespace ImageLib
} // namespace Kit
