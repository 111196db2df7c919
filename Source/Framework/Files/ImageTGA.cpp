#include "Framework/Files/ImageReaders.h"
#include "Framework/Files/PakInterface.h"
#include "Platform/LittleEndian.h"

namespace Kit {
namespace ImageLib {

// Uncompressed 32-bit true-colour TGA stored from the top row, as the program's
// own tools write it; every other kind is refused.
Image* ReadTGA(PakHandle* file, Image* target) {
    uint8_t header[18];
    if (!file || ReadPakOrDiskFile(header, 1, sizeof(header), file) != sizeof(header))
        return Refuse("cut short in its header");
    const int width = Platform::ReadLittle16(header + 12);
    const int height = Platform::ReadLittle16(header + 14);
    const int bitsPerPixel = header[16];
    const int descriptor = header[17];
    if (bitsPerPixel != 32 || descriptor != 0x28)
        return Refuse("not an uncompressed 32-bit TGA stored from the top row");
    if (!SizeAllowed(uint64_t(width), uint64_t(height)))
        return Refuse(SizeRefusal(uint64_t(width), uint64_t(height)));

    // Check the promised pixel data is there before allocating for it.
    const int start = TellPakOrDiskFile(file);
    SeekPakOrDiskFile(file, 0, SEEK_END);
    const int end = TellPakOrDiskFile(file);
    SeekPakOrDiskFile(file, start, SEEK_SET);
    const size_t count = size_t(width) * size_t(height);
    if (start < 0 || end < start || size_t(end - start) < count * 4)
        return Refuse("cut short: " + std::to_string(start < 0 || end < start ? 0 : end - start) +
                      " bytes of pixels where " + std::to_string(width) + " x " + std::to_string(height) +
                      " need " + std::to_string(count * 4));

    Image decoded;
    if (!decoded.AllocateBits(width, height))
        return Refuse(MemoryRefusal(uint64_t(width), uint64_t(height)));
    uint8_t* bytes = reinterpret_cast<uint8_t*>(decoded.bits);
    if (ReadPakOrDiskFile(bytes, 4, count, file) != count)
        return Refuse("cut short");
    // Bytes blue, green, red, alpha make 0xAARRGGBB.
    for (size_t i = 0; i < count; ++i)
        decoded.bits[i] = Platform::ReadLittle32(bytes + i * 4);
    return Deliver(target, decoded);
}

} // namespace ImageLib
} // namespace Kit
