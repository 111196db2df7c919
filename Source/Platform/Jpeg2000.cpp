/*
 * Converts between JPEG 2000 data and 32-bit ARGB pixels, running OpenJPEG over memory through
 * stream callbacks. Decoding checks the signature, finds the code stream and tests its declared
 * sizes before a codec exists; only then are the header and samples read and packed into pixels.
 * Encoding splits pixels into 8-bit components and lets the callbacks grow the caller's vector. In
 * both directions a MemoryStream carries the position between callbacks, CodecResources releases
 * the OpenJPEG objects on every return, and the error string holds the library's first message or
 * a fallback.
 */
#include "Platform/Jpeg2000.h"

#include <algorithm>
#include <cstring>

#include <openjpeg.h>

namespace Platform {
namespace {

// A byte range that OpenJPEG reads from or writes into.
struct MemoryStream {
    // Borrowed, not owned: the bytes must outlive the stream that reads them.
    const uint8_t* input = nullptr;
    // Non-null marks a stream being written; skip and seek test it to choose their limit.
    std::vector<uint8_t>* output = nullptr;
    // For input the total byte count; for output the end of the furthest write, which can be less
    // than the vector's size after a skip.
    size_t size = 0;
    size_t position = 0;
};

// Skip and seek keep position at or below size for input, so the subtraction cannot wrap. The end
// is reported as -1, OpenJPEG's sign for no more data, because 0 would not tell it that.
OPJ_SIZE_T StreamRead(void* buffer, OPJ_SIZE_T count, void* user) {
    auto* stream = static_cast<MemoryStream*>(user);
    const size_t left = stream->size - stream->position;
    if (left == 0)
        return OPJ_SIZE_T(-1);
    const size_t n = std::min<size_t>(count, left);
    std::memcpy(buffer, stream->input + stream->position, n);
    stream->position += n;
    return n;
}

// Writes at the current position, which may lie before the end after a seek back: bytes already
// there are overwritten, and the vector grows only when the write passes its end.
OPJ_SIZE_T StreamWrite(void* buffer, OPJ_SIZE_T count, void* user) {
    auto* stream = static_cast<MemoryStream*>(user);
    std::vector<uint8_t>& out = *stream->output;
    if (stream->position + count > out.size())
        out.resize(stream->position + count);
    std::memcpy(out.data() + stream->position, buffer, count);
    stream->position += count;
    stream->size = std::max(stream->size, stream->position);
    return count;
}

// Moves relative to the current position, backwards for a negative count. Input cannot leave its
// range; output may move past its end, and the gap is filled with zeros.
OPJ_OFF_T StreamSkip(OPJ_OFF_T count, void* user) {
    auto* stream = static_cast<MemoryStream*>(user);
    const int64_t target = int64_t(stream->position) + count;
    const int64_t limit = stream->output ? INT64_MAX : int64_t(stream->size);
    if (target < 0 || target > limit)
        return -1;
    stream->position = size_t(target);
    if (stream->output && stream->position > stream->output->size())
        stream->output->resize(stream->position);
    return count;
}

// Takes an absolute position under the same limits as StreamSkip, but answers true or false
// instead of the distance moved.
OPJ_BOOL StreamSeek(OPJ_OFF_T target, void* user) {
    auto* stream = static_cast<MemoryStream*>(user);
    const int64_t limit = stream->output ? INT64_MAX : int64_t(stream->size);
    if (target < 0 || target > limit)
        return OPJ_FALSE;
    stream->position = size_t(target);
    if (stream->output && stream->position > stream->output->size())
        stream->output->resize(stream->position);
    return OPJ_TRUE;
}

// Keeps only the first message, without its line ends, so later ones cannot replace it. Callers
// clear the string beforehand and add their own text if it is still empty after a failure.
void KeepMessage(const char* message, void* user) {
    auto* error = static_cast<std::string*>(user);
    if (error->empty() && message) {
        *error = message;
        while (!error->empty() && (error->back() == '\n' || error->back() == '\r'))
            error->pop_back();
    }
}

void IgnoreMessage(const char*, void*) {}

opj_stream_t* CreateStream(MemoryStream& memory, bool input) {
    opj_stream_t* stream = opj_stream_create(64 * 1024, input ? OPJ_TRUE : OPJ_FALSE);
    if (!stream)
        return nullptr;
    // The null argument is the function that would free the user data: the MemoryStream stays the
    // caller's and must be there for as long as the stream is used.
    opj_stream_set_user_data(stream, &memory, nullptr);
    // OpenJPEG uses this length to tell how many bytes remain in an input; for output it is still
    // 0 here.
    opj_stream_set_user_data_length(stream, memory.size);
    if (input)
        opj_stream_set_read_function(stream, StreamRead);
    else
        opj_stream_set_write_function(stream, StreamWrite);
    opj_stream_set_skip_function(stream, StreamSkip);
    opj_stream_set_seek_function(stream, StreamSeek);
    return stream;
}

// Frees what a decode or encode call created, whatever happens.
struct CodecResources {
    opj_codec_t* codec = nullptr;
    opj_stream_t* stream = nullptr;
    opj_image_t* image = nullptr;
    ~CodecResources() {
        if (image)
            opj_image_destroy(image);
        if (stream)
            opj_stream_destroy(stream);
        if (codec)
            opj_destroy_codec(codec);
    }
};

bool StartsWithMagic(const uint8_t* data, size_t size, const uint8_t* magic, size_t length) {
    // The length is compared first, so a short input is never read past its end.
    return size >= length && std::memcmp(data, magic, length) == 0;
}

// One sample scaled to 0-255.
uint32_t Sample8(const opj_image_comp_t& comp, int64_t value) {
    const uint32_t precision = comp.prec;
    // Moves signed samples up to start at zero: at 8 bits, -128 becomes 0 and 127 becomes 255.
    if (comp.sgnd)
        value += int64_t(1) << (precision - 1);
    const int64_t maximum = (int64_t(1) << precision) - 1;
    // A sample outside its declared precision would otherwise exceed 255 and spill into the
    // neighbouring channel when the pixel is packed.
    value = std::clamp<int64_t>(value, 0, maximum);
    // Adding half the maximum rounds to the nearest value: the 12-bit sample 2048 gives (2048 *
    // 255 + 2047) / 4095 = 128.
    return uint32_t((value * 255 + maximum / 2) / maximum);
}

bool ConvertImage(const opj_image_t& source, Jpeg2000Image& image, std::string& error) {
    const uint32_t count = source.numcomps;
    if (count == 0 || !source.comps) {
        error = "no image components";
        return false;
    }
    const opj_image_comp_t& first = source.comps[0];
    // Components after the fourth are neither checked nor used.
    const uint32_t used = std::min<uint32_t>(count, 4);
    for (uint32_t i = 0; i < used; ++i) {
        const opj_image_comp_t& comp = source.comps[i];
        // The precision range keeps the shifts in Sample8 valid and its divisor above zero; the
        // size tests ensure there is a sample to stretch.
        if (!comp.data || comp.w == 0 || comp.h == 0 || comp.prec < 1 || comp.prec > 31) {
            error = "unusable image component";
            return false;
        }
    }
    // Dividing avoids overflow in the test itself. It keeps the pixel count, and so each side,
    // within a positive int.
    if (first.w > 0x7FFFFFFF / std::max<uint32_t>(first.h, 1)) {
        error = "image too large";
        return false;
    }
    image.width = int(first.w);
    image.height = int(first.h);
    image.pixels.assign(size_t(first.w) * first.h, 0);

    auto sample = [&](uint32_t c, uint32_t x, uint32_t y) {
        const opj_image_comp_t& comp = source.comps[c];
        // Components of another size (subsampled) are stretched to the first one.
        const uint32_t cx = uint32_t(uint64_t(x) * comp.w / first.w);
        // The product needs 64 bits. With 50 rows stretched to 100, row 99 reads 99 * 50 / 100 =
        // 49, the last one; y below first.h keeps the result below comp.h.
        const uint32_t cy = uint32_t(uint64_t(y) * comp.h / first.h);
        return Sample8(comp, comp.data[size_t(cy) * comp.w + cx]);
    };
    for (uint32_t y = 0; y < first.h; ++y) {
        for (uint32_t x = 0; x < first.w; ++x) {
            uint32_t r, g, b, a = 0xFF;
            if (used >= 3) {
                r = sample(0, x, y);
                g = sample(1, x, y);
                b = sample(2, x, y);
                if (used == 4)
                    a = sample(3, x, y);
            } else {
                r = g = b = sample(0, x, y);
                if (used == 2)
                    a = sample(1, x, y);
            }
            image.pixels[size_t(y) * first.w + x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    return true;
}

// Tiles are counted against the pixel limit as 128 x 128 blocks, however few
// pixels they hold: the decoder builds structures for every tile while it reads
// the header, and a few bytes can declare tens of thousands of tiles.
constexpr uint64_t kPixelsPerTile = 128 * 128;

uint32_t Big16(const uint8_t* p) {
    return uint32_t(p[0]) << 8 | p[1];
}

uint32_t Big32(const uint8_t* p) {
    // The casts come before the shifts because a byte of 0x80 or more moved up 24 bits would not
    // fit a signed int.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The code stream inside a JP2 file: the contents of its first "jp2c" box.
bool FindCodestreamBox(const uint8_t* data, size_t size, size_t& start, size_t& length) {
    size_t at = 0;
    // A box never reaches past the end, so at stays within size and this subtraction cannot wrap.
    while (size - at >= 8) {
        uint64_t boxLength = Big32(data + at);
        size_t header = 8;
        // A length of 1 means the real length follows the type as 64 bits, making the header 16
        // bytes; a length of 0 means the box runs to the end of the data.
        if (boxLength == 1) {
            if (size - at < 16)
                return false;
            boxLength = uint64_t(Big32(data + at + 8)) << 32 | Big32(data + at + 12);
            header = 16;
        } else if (boxLength == 0) {
            boxLength = size - at;
        }
        // A box shorter than its own header is refused, which also makes each step advance by at
        // least 8 bytes, so the loop ends.
        if (boxLength < header || boxLength > size - at)
            return false;
        if (std::memcmp(data + at + 4, "jp2c", 4) == 0) {
            start = at + header;
            length = size_t(boxLength) - header;
            return true;
        }
        at += size_t(boxLength);
    }
    return false;
}

// Whether the sizes the code stream's SIZ segment declares fit the pixel limit:
// the picture, the samples of all its components (four a pixel at most) and the
// number of tiles. Read before the decoder sees the file, which builds its tile
// structures while it reads the header.
bool DeclaredSizesFit(const uint8_t* stream, size_t size, size_t maxPixels) {
    // SOC, then SIZ: marker, length, capabilities, eight 32-bit sizes and offsets,
    // the component count and three bytes per component.
    if (size < 2 + 40 || Big16(stream) != 0xFF4F || Big16(stream + 2) != 0xFF51)
        return false;
    // Offsets count from the SIZ marker: the sizes begin at 6, the component count is at 38, and
    // each component's three bytes start at 40 with the precision, then the horizontal and
    // vertical spacing.
    const uint8_t* siz = stream + 2;
    const uint64_t x1 = Big32(siz + 6), y1 = Big32(siz + 10);
    const uint64_t x0 = Big32(siz + 14), y0 = Big32(siz + 18);
    const uint64_t tileWidth = Big32(siz + 22), tileHeight = Big32(siz + 26);
    const uint64_t tileX0 = Big32(siz + 30), tileY0 = Big32(siz + 34);
    const uint32_t components = Big16(siz + 38);
    // These tests keep the subtractions below from wrapping and the tile divisions from dividing
    // by zero.
    if (x0 >= x1 || y0 >= y1 || tileWidth == 0 || tileHeight == 0 || tileX0 >= x1 || tileY0 >= y1)
        return false;
    const uint64_t limit = maxPixels;
    const uint64_t width = x1 - x0, height = y1 - y0;
    if (width * height > limit)
        return false;
    if (size < 2 + 40 + size_t(components) * 3)
        return false;
    uint64_t samples = 0;
    for (uint32_t i = 0; i < components; ++i) {
        const uint64_t dx = std::max<uint32_t>(siz[41 + 3 * i], 1);
        const uint64_t dy = std::max<uint32_t>(siz[42 + 3 * i], 1);
        // Rounds up, as a partly covered step still has a sample. A 100 x 100 picture with two
        // components halved both ways counts 10000 + 2500 + 2500 = 15000 samples.
        samples += ((width + dx - 1) / dx) * ((height + dy - 1) / dy);
        if (samples > 4 * limit)
            return false;
    }
    const uint64_t tiles =
        ((x1 - tileX0 + tileWidth - 1) / tileWidth) * ((y1 - tileY0 + tileHeight - 1) / tileHeight);
    // For a limit of 1000000 pixels this allows 61 tiles; a 1000 x 1000 picture in 256 x 256 tiles
    // has 4 * 4 = 16. At least one tile is allowed even when the limit is below one block.
    return tiles <= std::max<uint64_t>(1, limit / kPixelsPerTile);
}

} // namespace

// On failure image is left as it was: ConvertImage does its checks before it writes any field.
bool DecodeJpeg2000(const uint8_t* data, size_t size, size_t maxPixels, Jpeg2000Image& image,
                    std::string& error) {
    static const uint8_t kCodestream[] = {0xFF, 0x4F, 0xFF, 0x51};
    static const uint8_t kJp2[] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
    error.clear();
    OPJ_CODEC_FORMAT format;
    if (StartsWithMagic(data, size, kCodestream, sizeof(kCodestream)))
        format = OPJ_CODEC_J2K;
    else if (StartsWithMagic(data, size, kJp2, sizeof(kJp2)))
        format = OPJ_CODEC_JP2;
    else {
        error = "not a JPEG 2000 file";
        return false;
    }

    size_t streamStart = 0;
    size_t streamLength = size;
    if (format == OPJ_CODEC_JP2 && !FindCodestreamBox(data, size, streamStart, streamLength)) {
        error = "no JPEG 2000 code stream";
        return false;
    }
    if (!DeclaredSizesFit(data + streamStart, streamLength, maxPixels)) {
        error = "unsupported JPEG 2000 image size";
        return false;
    }

    MemoryStream memory;
    // The decoder gets the whole file, not just the code stream found above, since for JP2 it
    // reads the boxes itself.
    memory.input = data;
    memory.size = size;
    CodecResources res;
    res.codec = opj_create_decompress(format);
    res.stream = CreateStream(memory, true);
    if (!res.codec || !res.stream) {
        error = "cannot create the JPEG 2000 decoder";
        return false;
    }
    opj_set_error_handler(res.codec, KeepMessage, &error);
    opj_set_warning_handler(res.codec, IgnoreMessage, nullptr);
    opj_set_info_handler(res.codec, IgnoreMessage, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(res.codec, &parameters) || !opj_read_header(res.stream, res.codec, &res.image) ||
        !res.image) {
        if (error.empty())
            error = "cannot read the JPEG 2000 header";
        return false;
    }
    // The limit is tested again on the sizes the decoder itself read, before it decodes the
    // samples. An empty or reversed extent counts as 0 instead of wrapping.
    const uint64_t width = res.image->x1 > res.image->x0 ? res.image->x1 - res.image->x0 : 0;
    const uint64_t height = res.image->y1 > res.image->y0 ? res.image->y1 - res.image->y0 : 0;
    if (width == 0 || height == 0 || width * height > maxPixels) {
        error = "unsupported JPEG 2000 image size";
        return false;
    }
    if (!opj_decode(res.codec, res.stream, res.image) || !opj_end_decompress(res.codec, res.stream)) {
        if (error.empty())
            error = "cannot decode the JPEG 2000 image";
        return false;
    }
    return ConvertImage(*res.image, image, error);
}

// Expects width * height pixels as 0xAARRGGBB. On each failure out is left empty, so a partial
// file is never returned.
bool EncodeJpeg2000(const uint32_t* pixels, int width, int height, bool jp2, bool withAlpha,
                    std::vector<uint8_t>& out, std::string& error) {
    error.clear();
    out.clear();
    if (!pixels || width <= 0 || height <= 0) {
        error = "no pixels to encode";
        return false;
    }
    const int components = withAlpha ? 4 : 3;
    opj_image_cmptparm_t parms[4];
    // Zeroing leaves each component's offset at 0; the loop fills in the rest, with a spacing of 1
    // for full resolution.
    std::memset(parms, 0, sizeof(parms));
    for (int i = 0; i < components; ++i) {
        parms[i].dx = parms[i].dy = 1;
        parms[i].w = OPJ_UINT32(width);
        parms[i].h = OPJ_UINT32(height);
        parms[i].prec = 8;
        parms[i].sgnd = 0;
    }
    CodecResources res;
    res.image = opj_image_create(OPJ_UINT32(components), parms, OPJ_CLRSPC_SRGB);
    if (!res.image) {
        error = "cannot create the JPEG 2000 image";
        return false;
    }
    // opj_image_create sizes the component buffers from parms, but the picture's own extent has to
    // be set here; its origin stays at 0.
    res.image->x1 = OPJ_UINT32(width);
    res.image->y1 = OPJ_UINT32(height);
    if (withAlpha)
        res.image->comps[3].alpha = 1;
    const size_t count = size_t(width) * size_t(height);
    for (size_t i = 0; i < count; ++i) {
        res.image->comps[0].data[i] = OPJ_INT32((pixels[i] >> 16) & 0xFF);
        res.image->comps[1].data[i] = OPJ_INT32((pixels[i] >> 8) & 0xFF);
        res.image->comps[2].data[i] = OPJ_INT32(pixels[i] & 0xFF);
        if (withAlpha)
            res.image->comps[3].data[i] = OPJ_INT32(pixels[i] >> 24);
    }
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    parameters.tcp_numlayers = 1;
    parameters.tcp_rates[0] = 0; // lossless
    parameters.cp_disto_alloc = 1;
    parameters.numresolution = 1;
    // Each further resolution halves the picture, so the count stops before a side would reach
    // zero, and at 6. For 20 x 5 it ends at 3, as 5 >> 3 is 0.
    while (parameters.numresolution < 6 && (width >> parameters.numresolution) > 0 &&
           (height >> parameters.numresolution) > 0)
        ++parameters.numresolution;

    MemoryStream memory;
    memory.output = &out;
    res.codec = opj_create_compress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    if (!res.codec) {
        error = "cannot create the JPEG 2000 encoder";
        return false;
    }
    opj_set_error_handler(res.codec, KeepMessage, &error);
    opj_set_warning_handler(res.codec, IgnoreMessage, nullptr);
    opj_set_info_handler(res.codec, IgnoreMessage, nullptr);
    res.stream = CreateStream(memory, false);
    // The calls must run in this order, and the chain stops at the first failure. opj_end_compress
    // finishes the file, so its result counts too.
    if (!res.stream || !opj_setup_encoder(res.codec, &parameters, res.image) ||
        !opj_start_compress(res.codec, res.image, res.stream) || !opj_encode(res.codec, res.stream) ||
        !opj_end_compress(res.codec, res.stream)) {
        if (error.empty())
            error = "cannot encode the JPEG 2000 image";
        out.clear();
        return false;
    }
    // Cuts off anything a skip or seek added beyond the last byte written.
    out.resize(memory.size);
    return true;
}

} // namespace Platform
