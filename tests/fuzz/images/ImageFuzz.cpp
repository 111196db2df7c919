// Decodes arbitrary bytes with one image reader, chosen at build time by
// KIT_FUZZ_READER; a result must keep its guard word.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <zlib.h>

#include "Framework/Files/ImageLib.h"
#include "Framework/Files/PakInterface.h"

namespace {

// PNG chunk checksums are made right first, so the fuzzer reaches the decoder
// instead of stopping at libpng's checksum test.
void FixPngChunkChecksums(std::vector<uint8_t>& png) {
    size_t at = 8;
    while (at + 12 <= png.size()) {
        const uint32_t length =
            uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | png[at + 3];
        if (length > png.size() - at - 12)
            break;
        const uint32_t crc = uint32_t(crc32(0, png.data() + at + 4, uInt(length + 4)));
        uint8_t* out = png.data() + at + 8 + length;
        out[0] = uint8_t(crc >> 24);
        out[1] = uint8_t(crc >> 16);
        out[2] = uint8_t(crc >> 8);
        out[3] = uint8_t(crc);
        at += 12 + length;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool setUp = [] {
        Kit::ImageLib::SetMaxPixels(1 << 20);
        Kit::ImageLib::SetReportDecoderMessages(false);
        Kit::ImageLib::LoadJPEG2000Library();
        return true;
    }();
    (void)setUp;
    std::vector<uint8_t> bytes(data, data + size);
#ifdef KIT_FUZZ_FIX_PNG_CRC
    FixPngChunkChecksums(bytes);
#else
    (void)FixPngChunkChecksums;
#endif
    Kit::PakHandle* file = Kit::GetSharedPakInterface().OpenMemory(bytes.data(), bytes.size());
    Kit::ImageLib::Image* image = Kit::ImageLib::KIT_FUZZ_READER(file);
    Kit::ClosePakOrDiskFile(file);
    if (image && !image->GuardIntact())
        std::abort();
    delete image;
    return 0;
}
