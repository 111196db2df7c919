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
        return nullptr;
    std::vector<uint8_t> bytes;
    if (!ReadRemaining(file, bytes))
        return nullptr;
    Platform::Jpeg2000Image picture;
    std::string error;
    if (!Platform::DecodeJpeg2000(bytes.data(), bytes.size(), GetMaxPixels(), picture, error))
        return nullptr;
    Image decoded;
    if (!decoded.AllocateBits(picture.width, picture.height))
        return nullptr;
    std::transform(picture.pixels.begin(), picture.pixels.end(), decoded.bits,
                   [](uint32_t pixel) { return pixel | 0xFF000000u; });
    return Deliver(target, decoded);
}

} // namespace ImageLib
} // namespace Kit
