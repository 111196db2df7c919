/*
 * Encodes packed 32-bit pixels as an 8-bit RGB or RGBA PNG through libpng, one converted row at a
 * time, top row first.
 */
#include "PngWriter.h"

#include <cstdio>

#include <png.h>

namespace FontTools {

bool WritePng(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height, bool withAlpha) {
    // Widening before the multiplication keeps large dimensions from overflowing int; surplus
    // pixels are ignored.
    if (width <= 0 || height <= 0 || pixels.size() < size_t(width) * size_t(height))
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // libpng reports an error in the later write calls by jumping back here, so this branch also
    // cleans up after those.
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, uint32_t(width), uint32_t(height), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t channels = withAlpha ? 4 : 3;
    std::vector<png_byte> row(size_t(width) * channels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
            png_byte* out = &row[size_t(x) * channels];
            // Alpha sits in the top byte: 0x80FF4020 is written as FF 40 20, then 80 if alpha is
            // kept.
            out[0] = png_byte(p >> 16);
            out[1] = png_byte(p >> 8);
            out[2] = png_byte(p);
            if (withAlpha)
                out[3] = png_byte(p >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes buffered bytes, so a full disk may only show up here.
    return std::fclose(file) == 0;
}

} // namespace FontTools
