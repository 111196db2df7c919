/*
 * Encodes 32-bit pixels as a PNG through libpng, one converted row at a time, and turns each
 * failure it detects into false with an optional reason.
 */
#include "common/PngWriter.h"

#include <cstdio>
#include <vector>

#include <png.h>

namespace Kit::Tools {

namespace {

bool Fail(std::string* error, const std::string& reason) {
    if (error != nullptr)
        *error = reason;
    return false;
}

} // namespace

bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height, int pitch,
              bool withAlpha, std::string* error) {
    if (pixels == nullptr || width <= 0 || height <= 0 || pitch < width)
        return Fail(error, "no pixels to write to " + path);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return Fail(error, "cannot open " + path + " for writing");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // Covers either creation failing; the destroy call accepts null pointers.
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return Fail(error, "libpng could not start");
    }
    const size_t channels = withAlpha ? 4 : 3;
    // Built before setjmp, so a jump back from libpng does not bypass the vector's lifetime.
    std::vector<png_byte> row(size_t(width) * channels);
    // libpng reports errors by longjmp: a failure in the png_ calls below, up to png_write_end,
    // resumes here with a nonzero value.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return Fail(error, "writing " + path + " failed");
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // pitch counts pixels, not bytes; size_t keeps the product from overflowing int.
        const uint32_t* line = pixels + size_t(y) * size_t(pitch);
        for (int x = 0; x < width; ++x) {
            png_byte* out = &row[size_t(x) * channels];
            // Each cast keeps the low 8 bits: 0xFF336699 gives 0x33, 0x66, 0x99, then 0xFF as
            // alpha.
            out[0] = png_byte(line[x] >> 16);
            out[1] = png_byte(line[x] >> 8);
            out[2] = png_byte(line[x]);
            if (withAlpha)
                out[3] = png_byte(line[x] >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only now, so a write error can first show here.
    if (std::fclose(file) != 0)
        return Fail(error, "closing " + path + " failed");
    return true;
}

} // namespace Kit::Tools
