#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// A decoded JPEG 2000 picture: width × height pixels 0xAARRGGBB, rows from the top.
struct Jpeg2000Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// Decodes a JPEG 2000 code stream (.j2k) or JP2 file held in memory. One
// component gives grey, two grey and alpha, three RGB, four RGBA; samples of
// other precisions are scaled to 8 bits. Pictures of more than maxPixels pixels,
// with more than 4 x maxPixels samples in all, or with more than one tile for
// every 128 x 128 pixels of the limit are refused before decoding. False with a message
// in error on any failure.
bool DecodeJpeg2000(const uint8_t* data, size_t size, size_t maxPixels, Jpeg2000Image& image,
                    std::string& error);

// Encodes ARGB pixels losslessly as a code stream (jp2 false) or a JP2 file, with
// or without the alpha channel. For tools and tests that make sample files.
bool EncodeJpeg2000(const uint32_t* pixels, int width, int height, bool jp2, bool withAlpha,
                    std::vector<uint8_t>& out, std::string& error);

} // namespace Platform
