// Decodes arbitrary bytes with the JPEG2000 reader; a result must keep its guard word.
#include <cstdint>
#include <cstdlib>

#include "Framework/Files/ImageLib.h"
#include "Framework/Files/PakInterface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool setUp = [] {
        Kit::ImageLib::SetMaxPixels(1 << 20);
        Kit::ImageLib::SetReportDecoderMessages(false);
        Kit::ImageLib::LoadJPEG2000Library();
        return true;
    }();
    (void)setUp;
    Kit::PakHandle* file = Kit::GetSharedPakInterface().OpenMemory(data, size);
    Kit::ImageLib::Image* image = Kit::ImageLib::ReadJPEG2000(file);
    Kit::ClosePakOrDiskFile(file);
    if (image && !image->GuardIntact())
        std::abort();
    delete image;
    return 0;
}
