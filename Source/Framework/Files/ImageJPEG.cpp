/*
 * Decodes a JPEG with libjpeg into opaque 32-bit pixels. ReadJPEG gives the library two sets of
 * callbacks: FillInput and SkipInput feed it from the archive handle, ErrorExit and ShowMessage
 * take its messages. ErrorExit does not return to libjpeg but jumps to the setjmp in ReadJPEG, so
 * what needs release lives in a heap-held JpegRead, whose destructor runs on either way out. The
 * order matters: error handlers and setjmp before the decoder is created, then source, header,
 * size check, rows and finish.
 */
#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jerror.h>
#include <jpeglib.h>
#include <string>

#include "Framework/Files/ImageReaders.h"
#include "Framework/Files/PakInterface.h"

namespace Kit {
namespace ImageLib {

namespace {

constexpr size_t kBlockSize = 4096;

struct JpegErrors {
    // Must stay first: libjpeg hands back a pointer to manager, which ErrorExit casts to
    // JpegErrors to reach jump.
    jpeg_error_mgr manager;
    jmp_buf jump;
};

// Input in blocks of 4096 bytes through the archive layer.
struct JpegSource {
    // Must stay first as well, because info->src is cast back to JpegSource.
    jpeg_source_mgr manager;
    PakHandle* file;
    bool atStart;
    JOCTET buffer[kBlockSize];
};

void ShowMessage(j_common_ptr info) {
    if (!ReportDecoderMessages())
        return;
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    std::fprintf(stderr, "JPEG: %s\n", text);
}

// libjpeg requires that this does not return. The string for Refuse is gone before the jump, as
// longjmp runs no destructors.
void ErrorExit(j_common_ptr info) {
    info->err->output_message(info);
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    Refuse(std::string("damaged, or not a JPEG (") + text + ")");
    longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

void InitSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr info) {
    auto* source = reinterpret_cast<JpegSource*>(info->src);
    size_t n = ReadPakOrDiskFile(source->buffer, 1, kBlockSize, source->file);
    if (n == 0) {
        // Nothing at the very start is an error, and ERREXIT does not come back. Running out later
        // is only a warning, so a cut-off picture can still be delivered.
        if (source->atStart)
            ERREXIT(info, JERR_INPUT_EMPTY);
        WARNMS(info, JWRN_JPEG_EOF);
        // An end-of-image marker ends a cut-off file cleanly.
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        n = 2;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = n;
    source->atStart = false;
    return TRUE;
}

void SkipInput(j_decompress_ptr info, long count) {
    auto* source = reinterpret_cast<JpegSource*>(info->src);
    if (count <= 0)
        return;
    // Skipping 10000 with 1000 buffered leaves 9000, then 4904, then 808 over two more full
    // blocks; the pointer then moves 808 into the third. Past the file's end FillInput still
    // supplies 2 bytes a time, so the loop ends.
    while (count > long(source->manager.bytes_in_buffer)) {
        count -= long(source->manager.bytes_in_buffer);
        FillInput(info);
    }
    source->manager.next_input_byte += count;
    source->manager.bytes_in_buffer -= size_t(count);
}

// The handle belongs to the caller, so nothing is closed here.
void TermSource(j_decompress_ptr) {}

struct JpegRead {
    jpeg_decompress_struct info;
    JpegErrors errors;
    JpegSource source;
    // Set once jpeg_create_decompress has returned, so that the destructor leaves alone a decoder
    // that was never set up.
    bool created = false;
    Image decoded;
    ~JpegRead() {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

uint32_t Pixel(const JSAMPLE* sample, int components) {
    // Repeats the grey in three bytes: 0x80 gives 0xFF808080.
    if (components == 1)
        return 0xFF000000u + sample[0] * 0x010101u;
    if (components == 4) {
        // Inverted CMYK as Adobe writes it.
        const uint32_t k = sample[3];
        // Inverted values are already amounts of light, so each colour is just scaled by k. Adding
        // 127 rounds to nearest: 200 with k 128 gives (25600 + 127) / 255 = 100.
        const uint32_t r = (sample[0] * k + 127) / 255, g = (sample[1] * k + 127) / 255,
                       b = (sample[2] * k + 127) / 255;
        return 0xFF000000u + r * 0x10000u + g * 0x100u + b;
    }
    return 0xFF000000u + sample[0] * 0x10000u + sample[1] * 0x100u + sample[2];
}

} // namespace

// Baseline and progressive JPEG: grey gives opaque grey pixels, colour opaque RGB.
Image* ReadJPEG(PakHandle* file, Image* target) {
    if (!file)
        return nullptr;
    auto state = std::make_unique<JpegRead>();
    jpeg_decompress_struct& info = state->info;
    info.err = jpeg_std_error(&state->errors.manager);
    state->errors.manager.error_exit = ErrorExit;
    state->errors.manager.output_message = ShowMessage;
    // ErrorExit lands here with a non-zero value. The pointer state is set before and not changed
    // after, so it still holds its value and releases the decoder on return.
    if (setjmp(state->errors.jump))
        return nullptr;

    jpeg_create_decompress(&info);
    state->created = true;
    JpegSource& source = state->source;
    source.manager.init_source = InitSource;
    source.manager.fill_input_buffer = FillInput;
    source.manager.skip_input_data = SkipInput;
    source.manager.resync_to_restart = jpeg_resync_to_restart;
    source.manager.term_source = TermSource;
    // An empty buffer makes the library call FillInput for its first byte.
    source.manager.bytes_in_buffer = 0;
    source.manager.next_input_byte = nullptr;
    source.file = file;
    source.atStart = true;
    info.src = &source.manager;

    jpeg_read_header(&info, TRUE);
    // libjpeg converts YCCK to CMYK but neither of them to RGB; Pixel does that last step.
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK)
        info.out_color_space = JCS_CMYK;
    // Comes before jpeg_start_decompress, which allocates working memory according to the
    // picture's size.
    if (!SizeAllowed(info.image_width, info.image_height))
        return Refuse(SizeRefusal(info.image_width, info.image_height));
    jpeg_start_decompress(&info);
    const int components = info.output_components;
    if (components != 1 && components != 3 && components != 4)
        return Refuse("a JPEG of " + std::to_string(components) + " colour components");
    if (!state->decoded.AllocateBits(int(info.output_width), int(info.output_height)))
        return Refuse(MemoryRefusal(info.output_width, info.output_height));
    // One row from libjpeg's image pool, released by the library on finish or destroy.
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * JDIMENSION(components), 1);
    while (info.output_scanline < info.output_height) {
        const JDIMENSION y = info.output_scanline;
        if (jpeg_read_scanlines(&info, row, 1) != 1)
            return Refuse("damaged JPEG: a row could not be read");
        uint32_t* out = state->decoded.bits + size_t(y) * info.output_width;
        for (JDIMENSION x = 0; x < info.output_width; ++x)
            out[x] = Pixel(row[0] + size_t(x) * size_t(components), components);
    }
    // An error even here still leaves target with its old pixels, since Deliver comes last.
    jpeg_finish_decompress(&info);
    return Deliver(target, state->decoded);
}

} // namespace ImageLib
} // namespace Kit
