#pragma once
// Makers of small files of every format the file layer reads, for tests, fuzz
// corpora and benchmarks.
#include <cstdint>
#include <string>
#include <vector>

namespace Kit {
namespace Fixtures {

using Bytes = std::vector<uint8_t>;

// A fresh folder under the system's temporary folder, removed by the destructor.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return path; }
    // Writes bytes to Path()/relative, creating folders; returns the full name.
    std::string Write(const std::string& relative, const Bytes& bytes) const;
    std::string Write(const std::string& relative, const std::string& text) const;

private:
    std::string path;
};

Bytes ToBytes(const std::string& text);

// Pixels 0xAARRGGBB with a recognisable pattern.
std::vector<uint32_t> Pattern(int width, int height, bool withAlpha);

// 32-bit TGA with the given descriptor (0x28: top-left, 8 alpha bits).
Bytes MakeTGA(int width, int height, const std::vector<uint32_t>& pixels, int bitsPerPixel = 32,
              int descriptor = 0x28);

enum class PngKind { RGBA8, RGB8, Gray8, Palette4, RGBA16, Gray16 };
// A PNG of the pixels (for Gray kinds the blue channel is the grey; for Palette4
// the pixel's low 4 bits of blue are the index into a grey ramp with index 3
// transparent).
Bytes MakePNG(int width, int height, const std::vector<uint32_t>& pixels, PngKind kind,
              bool interlaced = false);

// Baseline JPEG, RGB or grey (the blue channel), quality 95.
Bytes MakeJPEG(int width, int height, const std::vector<uint32_t>& pixels, bool gray,
               bool progressive = false);

struct GifFrame {
    int width = 0, height = 0;
    std::vector<uint8_t> indices;
    bool interlaced = false;
    int transparent = -1;
};
// A GIF89a with a global table of 2^(tableBits) entries (colour i = palette[i])
// and the given frames; LZW-compressed with the given minimum code size.
Bytes MakeGIF(const std::vector<uint32_t>& palette, int tableBits, const std::vector<GifFrame>& frames,
              int minimumCodeSize = 8);

// JPEG 2000 (code stream or JP2) through the platform codec.
Bytes MakeJ2K(int width, int height, const std::vector<uint32_t>& pixels, bool jp2);

} // namespace Fixtures
} // namespace Kit
