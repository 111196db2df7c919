/*
 * Picture files are built in memory from arrays of 0xAARRGGBB pixels, and a temporary folder holds
 * whatever a test needs on disk. TGA and GIF are put together byte by byte, while PNG, JPEG and
 * JPEG 2000 go through encoders. Apart from GIF, whose frames carry palette indices, each maker
 * reads width times height pixels row by row, and the caller must supply that many. The same input
 * gives the same picture, so a test can compare what a reader returns with the array it started
 * from.
 */
#include "FileFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>

#include "Platform/Jpeg2000.h"

namespace Kit {
namespace Fixtures {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kit_files_XXXXXX").string();
    // The call replaces the X's in the string's own buffer, so the pattern has to be a writable
    // copy, and it holds the real name afterwards. If it fails, the exception leaves the
    // constructor and the destructor does not run.
    if (!::mkdtemp(&pattern[0]))
        throw std::runtime_error("cannot create a temporary folder");
    path = pattern;
}

TempFolder::~TempFolder() {
    // The overload with an error code is used so that a failed removal does not throw out of the
    // destructor.
    std::error_code error;
    std::filesystem::remove_all(path, error);
}

// Missing parent folders are created, so the name may contain subfolders. It must not start with a
// slash, as joining an absolute path would drop the temporary folder. The stream closes on return,
// so the file is complete when the caller gets its name.
std::string TempFolder::Write(const std::string& relative, const Bytes& bytes) const {
    const std::filesystem::path full = std::filesystem::path(path) / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return full.string();
}

std::string TempFolder::Write(const std::string& relative, const std::string& text) const {
    return Write(relative, ToBytes(text));
}

Bytes ToBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

std::vector<uint32_t> Pattern(int width, int height, bool withAlpha) {
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Dividing by the last index lets the final column reach 255: at width 16 each step is
            // 17. The max keeps a picture one pixel wide from dividing by zero.
            const uint32_t r = uint32_t(x * 255 / std::max(width - 1, 1));
            const uint32_t g = uint32_t(y * 255 / std::max(height - 1, 1));
            const uint32_t b = uint32_t((x + y) * 8 & 0xFF);
            // Alpha wraps at 256, so it falls back to 0 inside the picture: x = 15, y = 4 gives
            // 240 + 16 = 256, stored as 0.
            const uint32_t a = withAlpha ? uint32_t((x * 16 + y * 4) & 0xFF) : 0xFF;
            pixels[size_t(y) * size_t(width) + size_t(x)] = a << 24 | r << 16 | g << 8 | b;
        }
    return pixels;
}

// Rows are written in the order of the array, so the descriptor alone tells a reader whether the
// first is the top or the bottom one. Only a depth of 32 writes the alpha byte; any other value
// yields three bytes per pixel.
Bytes MakeTGA(int width, int height, const std::vector<uint32_t>& pixels, int bitsPerPixel, int descriptor) {
    Bytes out(18, 0);
    // Type 2 is uncompressed true colour. The sizes follow with the low byte first: a width of 300
    // is stored as 2C 01.
    out[2] = 2;
    out[12] = uint8_t(width);
    out[13] = uint8_t(width >> 8);
    out[14] = uint8_t(height);
    out[15] = uint8_t(height >> 8);
    out[16] = uint8_t(bitsPerPixel);
    out[17] = uint8_t(descriptor);
    for (uint32_t pixel : pixels) {
        out.push_back(uint8_t(pixel));
        out.push_back(uint8_t(pixel >> 8));
        out.push_back(uint8_t(pixel >> 16));
        if (bitsPerPixel == 32)
            out.push_back(uint8_t(pixel >> 24));
    }
    return out;
}

namespace {
// libpng hands over its output in parts, and the pointer given to png_set_write_fn comes back here
// as the array to extend.
void PngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// Memory needs no flushing, but with a null pointer libpng would use its own flush, which takes
// the I/O pointer for a FILE.
void PngFlush(png_structp) {}
} // namespace

Bytes MakePNG(int width, int height, const std::vector<uint32_t>& pixels, PngKind kind, bool interlaced) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no handler of our own, libpng reports an error by jumping back to this point, so it
    // must be set before the first call that writes.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("png write failed");
    }
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    // These are the values for RGBA8; the cases below change only what differs.
    int colorType = PNG_COLOR_TYPE_RGBA, depth = 8, channels = 4;
    switch (kind) {
    case PngKind::RGBA8:
        break;
    case PngKind::RGB8:
        colorType = PNG_COLOR_TYPE_RGB;
        channels = 3;
        break;
    case PngKind::Gray8:
        colorType = PNG_COLOR_TYPE_GRAY;
        channels = 1;
        break;
    case PngKind::Palette4:
        colorType = PNG_COLOR_TYPE_PALETTE;
        depth = 4;
        channels = 1;
        break;
    case PngKind::RGBA16:
        depth = 16;
        break;
    case PngKind::Gray16:
        colorType = PNG_COLOR_TYPE_GRAY;
        channels = 1;
        depth = 16;
        break;
    }
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), depth, colorType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (kind == PngKind::Palette4) {
        // Sixteen greys from 0 to 255 in steps of 17, with index 3 fully transparent. Both tables
        // have to be set before png_write_info, which writes them out.
        png_color palette[16];
        for (int i = 0; i < 16; ++i)
            palette[i].red = palette[i].green = palette[i].blue = png_byte(i * 17);
        png_set_PLTE(png, info, palette, 16);
        png_byte alpha[16];
        for (int i = 0; i < 16; ++i)
            alpha[i] = i == 3 ? 0 : 255;
        png_set_tRNS(png, info, alpha, 16, nullptr);
    }
    png_write_info(png, info);
    const int bytesPerSample = depth == 16 ? 2 : 1;
    // The rows are all built before writing, since an interlaced picture is gone through several
    // times. The outer vector has its final size from the start, so the row pointers collected
    // below stay valid.
    std::vector<Bytes> rows(size_t(height),
                            Bytes(size_t(width) * size_t(channels) * size_t(bytesPerSample) + 1));
    std::vector<png_bytep> pointers;
    for (int y = 0; y < height; ++y) {
        Bytes& row = rows[size_t(y)];
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
            const uint8_t rgba[4] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)};
            if (kind == PngKind::Palette4) {
                // Two pixels share a byte, the left one in the high half: indices 5 and 10 give
                // 0x5A. The index is the pixel's low four bits, and the OR relies on the row
                // having been zeroed.
                row[size_t(x) / 2] |= uint8_t((p & 15) << (x % 2 ? 0 : 4));
                continue;
            }
            for (int c = 0; c < channels; ++c) {
                // Grey kinds take the pixel's blue byte as their value.
                const uint8_t v = channels == 1 ? uint8_t(p) : rgba[c];
                const size_t at = (size_t(x) * size_t(channels) + size_t(c)) * size_t(bytesPerSample);
                // PNG stores 16-bit samples with the high byte first, so the real value goes in
                // front: 0x80 becomes 0x805A.
                row[at] = v;
                if (bytesPerSample == 2)
                    row[at + 1] = uint8_t(0x5A); // low byte: stripped by 8-bit readers
            }
        }
        pointers.push_back(row.data());
    }
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes MakeJPEG(int width, int height, const std::vector<uint32_t>& pixels, bool gray, bool progressive) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error manager must be in place before jpeg_create_compress, which may already report an
    // error. The standard one ends the process on a fatal error instead of returning.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // The library allocates the buffer and may replace it as the data grows, so the pointer and
    // size are final only after jpeg_finish_compress.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = gray ? 1 : 3;
    info.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space and overwrite other settings, so they come
    // after the one and before the quality and the progressive scans.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    Bytes row(size_t(width) * 3);
    // The library advances next_scanline with each row written, which is what ends the loop.
    while (info.next_scanline < info.image_height) {
        const size_t y = info.next_scanline;
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[y * size_t(width) + size_t(x)];
            if (gray) {
                row[size_t(x)] = uint8_t(p);
            } else {
                row[size_t(x) * 3] = uint8_t(p >> 16);
                row[size_t(x) * 3 + 1] = uint8_t(p >> 8);
                row[size_t(x) * 3 + 2] = uint8_t(p);
            }
        }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    // Destroying the compressor does not release the output buffer, so it is freed here once its
    // bytes are copied.
    std::free(buffer);
    return out;
}

namespace {

// LZW encoder that tracks the code size the decoder will use.
class GifEncoder {
public:
    explicit GifEncoder(int minimumCodeSize)
        : m(minimumCodeSize), clear(1 << m), end(clear + 1), codeSize(m + 1) {}

    // Each step emits the longest run already in the dictionary and adds that run plus the next
    // index. With m = 2, the indices 1, 1, 1 give the codes 4 (clear), 1, 6 and 5 (end), packed as
    // 8C 0B. The output and bit state are not reset, so an encoder serves one picture only.
    // Indices must lie below the clear code.
    Bytes Encode(const std::vector<uint8_t>& indices) {
        Reset();
        Emit(clear);
        if (!indices.empty()) {
            int w = indices[0];
            for (size_t i = 1; i < indices.size(); ++i) {
                const int c = indices[i];
                auto it = dictionary.find({w, c});
                if (it != dictionary.end()) {
                    w = it->second;
                    continue;
                }
                Emit(w);
                dictionary[{w, c}] = nextCode++;
                w = c;
                // Codes may have at most 12 bits, so the table starts over well before 4096. The
                // pending w is a plain index at this point and stays valid after the clear.
                if (nextCode >= 4000) {
                    Emit(clear);
                    Reset();
                }
            }
            Emit(w);
        }
        Emit(end);
        if (bitCount > 0)
            bytes.push_back(uint8_t(bits));
        return bytes;
    }

private:
    void Reset() {
        dictionary.clear();
        nextCode = clear + 2;
    }
    void Emit(int code) {
        // Codes are packed from the low bit up. At most 7 bits are left from the call before, so a
        // 12-bit code fits easily.
        bits |= uint32_t(code) << bitCount;
        bitCount += codeSize;
        while (bitCount >= 8) {
            bytes.push_back(uint8_t(bits));
            bits >>= 8;
            bitCount -= 8;
        }
        // Follow the decoder: a clear resets, the first code adds nothing, every
        // later one adds an entry and may widen the codes.
        if (code == clear) {
            codeSize = m + 1;
            decoderNext = clear + 2;
            decoderFirst = true;
        } else if (decoderFirst) {
            decoderFirst = false;
        } else {
            // With m = 2 the count starts at 6; when it reaches 8 = 1 << 3, the next code is
            // written with 4 bits. The code just emitted still had the old width.
            ++decoderNext;
            if (decoderNext == (1 << codeSize) && codeSize < 12)
                ++codeSize;
        }
    }

    // The constructor computes each of these from the ones before, and members are initialised in
    // the order declared here, so the order must stay.
    int m, clear, end;
    int codeSize, nextCode = 0, decoderNext = 0;
    bool decoderFirst = true;
    std::map<std::pair<int, int>, int> dictionary;
    Bytes bytes;
    uint32_t bits = 0;
    int bitCount = 0;
};

void PutWord(Bytes& out, int value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

} // namespace

Bytes MakeGIF(const std::vector<uint32_t>& palette, int tableBits, const std::vector<GifFrame>& frames,
              int minimumCodeSize) {
    Bytes out = ToBytes("GIF89a");
    // The first frame sets the screen size. Without frames the file is a 1 x 1 screen with no
    // picture in it.
    const int width = frames.empty() ? 1 : frames[0].width, height = frames.empty() ? 1 : frames[0].height;
    PutWord(out, width);
    PutWord(out, height);
    // The low bits hold the table size as a power of two less one: 2 table bits give 0x81, a table
    // of four colours. Palette entries that are not supplied are written as black.
    out.push_back(uint8_t(0x80 | (tableBits - 1)));
    out.push_back(0);
    out.push_back(0);
    for (int i = 0; i < (1 << tableBits); ++i) {
        const uint32_t c = i < int(palette.size()) ? palette[size_t(i)] : 0;
        out.push_back(uint8_t(c >> 16));
        out.push_back(uint8_t(c >> 8));
        out.push_back(uint8_t(c));
    }
    // An application extension and a comment, which the reader skips.
    const Bytes netscape = {'!', 0xFF, 11,  'N', 'E', 'T', 'S', 'C', 'A', 'P',
                            'E', '2',  '.', '0', 3,   1,   0,   0,   0};
    out.insert(out.end(), netscape.begin(), netscape.end());
    const Bytes comment = {'!', 0xFE, 4, 't', 'e', 's', 't', 0};
    out.insert(out.end(), comment.begin(), comment.end());
    for (const GifFrame& frame : frames) {
        // A negative index means no transparency. The control block applies to the picture after
        // it, so it has to come first.
        if (frame.transparent >= 0) {
            const Bytes control = {'!', 0xF9, 4, 1, 10, 0, uint8_t(frame.transparent), 0};
            out.insert(out.end(), control.begin(), control.end());
        }
        out.push_back(',');
        PutWord(out, 0);
        PutWord(out, 0);
        PutWord(out, frame.width);
        PutWord(out, frame.height);
        out.push_back(frame.interlaced ? 0x40 : 0);
        out.push_back(uint8_t(minimumCodeSize));
        // The indices in stored row order.
        std::vector<uint8_t> stored;
        std::vector<int> rows;
        if (frame.interlaced) {
            // Each pair is a pass's first row and step. A height of 10 is stored as rows 0, 8,
            // then 4, then 2, 6, then 1, 3, 5, 7, 9.
            const int passes[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
            for (const auto& pass : passes)
                for (int y = pass[0]; y < frame.height; y += pass[1])
                    rows.push_back(y);
        } else {
            for (int y = 0; y < frame.height; ++y)
                rows.push_back(y);
        }
        for (int y : rows)
            stored.insert(stored.end(), frame.indices.begin() + y * frame.width,
                          frame.indices.begin() + (y + 1) * frame.width);
        const Bytes data = GifEncoder(minimumCodeSize).Encode(stored);
        // A block's length is a single byte, so 600 bytes are split into 255, 255 and 90. The zero
        // written after the loop ends the chain.
        for (size_t at = 0; at < data.size(); at += 255) {
            const size_t n = std::min<size_t>(255, data.size() - at);
            out.push_back(uint8_t(n));
            out.insert(out.end(), data.begin() + long(at), data.begin() + long(at + n));
        }
        out.push_back(0);
    }
    out.push_back(';');
    return out;
}

Bytes MakeJ2K(int width, int height, const std::vector<uint32_t>& pixels, bool jp2) {
    Bytes out;
    std::string error;
    // The encoder reports failure by its return value and a message; both become an exception
    // here, so a test never goes on with an incomplete file.
    if (!Platform::EncodeJpeg2000(pixels.data(), width, height, jp2, false, out, error))
        throw std::runtime_error("JPEG 2000 encoding failed: " + error);
    return out;
}

} // namespace Fixtures
} // namespace Kit
