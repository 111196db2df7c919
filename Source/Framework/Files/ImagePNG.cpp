#include <csetjmp>
#include <memory>
#include <string>

#include <png.h>

#include "Framework/Files/ImageReaders.h"
#include "Framework/Files/PakInterface.h"

namespace Kit {
namespace ImageLib {

namespace {

void ReadThroughArchive(png_structp png, png_bytep data, png_size_t length) {
    auto* file = static_cast<PakHandle*>(png_get_io_ptr(png));
    if (ReadPakOrDiskFile(data, 1, length, file) != length) {
        Refuse("cut short");
        png_error(png, "Read Error");
    }
}

void PngFail(png_structp png, png_const_charp message) {
    Refuse(std::string("damaged, or not a PNG (") + message + ")");
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// Everything the reader owns, kept off the stack so that a long jump out of
// libpng leaves nothing behind.
struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    Image decoded;
    std::vector<png_bytep> rows;
    ~PngRead() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

} // namespace

// Any PNG, expanded to 8-bit blue, green, red, alpha: palettes, grey and low
// depths are expanded, 16-bit channels reduced to 8 bits, interlaced images
// assembled from their passes, and images without alpha get 0xFF.
Image* ReadPNG(PakHandle* file, Image* target) {
    if (!file)
        return nullptr;
    auto state = std::make_unique<PngRead>();
    state->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngWarning);
    if (!state->png || !(state->info = png_create_info_struct(state->png)))
        return Refuse("no memory for the PNG reader");
    if (setjmp(png_jmpbuf(state->png)))
        return nullptr;

    png_structp png = state->png;
    png_infop info = state->info;
    png_set_read_fn(png, file, ReadThroughArchive);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    if (!SizeAllowed(width, height)) {
        Refuse(SizeRefusal(width, height));
        png_error(png, "image too large");
    }

    png_set_expand(png);
    png_set_strip_16(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4)
        png_error(png, "unexpected row layout");

    if (!state->decoded.AllocateBits(int(width), int(height))) {
        Refuse(MemoryRefusal(width, height));
        png_error(png, "out of memory");
    }
    state->rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        state->rows[y] = reinterpret_cast<png_bytep>(state->decoded.bits + size_t(y) * width);
    png_read_image(png, state->rows.data());
    png_read_end(png, nullptr);
    return Deliver(target, state->decoded);
}

} // namespace ImageLib
} // namespace Kit
