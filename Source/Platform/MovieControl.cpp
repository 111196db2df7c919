/*
 * Reads the header of a plain or zlib-compressed movie and runs a control that keeps the movie's
 * time. LoadMovie passes the bytes to ReadMovieHeader, which checks signature and length, inflates
 * a compressed body and takes the picture size, rate and frame count from its first bits. Play
 * then lets Advance turn the milliseconds played into a frame number until the movie ends; Rewind
 * makes it playable again. Listeners are told when a movie is loaded or rewound and when the frame
 * changes.
 */
#include "Platform/MovieControl.h"

#include "Platform/LittleEndian.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace Platform {
namespace {

constexpr size_t PrefixSize = 8;          // signature, version, file length
// The rectangle takes 5 + 4 * 31 = 129 bits, rounded up to 17 bytes; rate and count add 2 bytes
// each.
constexpr size_t LongestFrameHeader = 21; // a rectangle of 4 x 31 bits, rate, count
// Longest movie accepted; a compressed one is inflated in full to check it.
constexpr uint32_t LongestMovie = 256u << 20;

// Reads bit fields most significant bit first.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : data(data), size(size) {}
    // The first 5 bits of 0x78 (01111000) read as 15. Reading 0 bits succeeds with 0. When the
    // data runs out it returns false with the bits before that already consumed, so the reader is
    // of no further use.
    bool Read(int bits, uint32_t& out) {
        out = 0;
        for (int i = 0; i < bits; ++i) {
            if (bitPos / 8 >= size)
                return false;
            uint32_t bit = (data[bitPos / 8] >> (7 - bitPos % 8)) & 1u;
            out = out << 1 | bit;
            ++bitPos;
        }
        return true;
    }
    bool ReadSigned(int bits, int32_t& out) {
        uint32_t raw = 0;
        if (!Read(bits, raw))
            return false;
        // Copies the sign bit into the unused upper bits: the 5 bits 11110 are 30 unsigned and
        // become -2. The bounds keep the shifts within the 32 bits of the type.
        if (bits > 0 && bits < 32 && (raw >> (bits - 1)) & 1u)
            raw |= ~0u << bits;
        out = static_cast<int32_t>(raw);
        return true;
    }
    // Rounds up to whole bytes, as the fields after the rectangle start on a byte boundary: four
    // fields of 15 bits end at bit 65, so 9 bytes are used.
    size_t BytesUsed() const { return (bitPos + 7) / 8; }

private:
    const uint8_t* data;
    size_t size;
    size_t bitPos = 0;
};

// Inflates the body of a compressed movie, keeping the first bytes for the header
// and counting the rest. False when the stream is corrupt or ends early.
bool InflateBody(const uint8_t* data, size_t size, uint32_t expected, std::vector<uint8_t>& head,
                 std::string& error) {
    z_stream stream;
    // Null allocator fields make zlib use its own.
    std::memset(&stream, 0, sizeof stream);
    if (inflateInit(&stream) != Z_OK) {
        error = "the movie's compressed data cannot be read";
        return false;
    }
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(std::min<size_t>(size, 0xFFFFFFFFu));
    uint8_t chunk[4096];
    uint64_t produced = 0;
    int status = Z_OK;
    // Runs to the end of the stream (its checksum included); data beyond the
    // declared length is not inflated.
    while (status == Z_OK && produced <= expected) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        size_t got = static_cast<size_t>(stream.next_out - chunk);
        // Collects across chunks, since the first one may yield fewer bytes than the header needs.
        if (head.size() < LongestFrameHeader)
            head.insert(head.end(), chunk, chunk + std::min(got, LongestFrameHeader - head.size()));
        produced += got;
    }
    inflateEnd(&stream);
    // Fails when too little came out, or when the length is exact but the stream did not end
    // properly. A stream that yields more than declared is accepted.
    if (produced < expected || (status != Z_STREAM_END && produced <= expected)) {
        error = (status == Z_DATA_ERROR || status == Z_NEED_DICT) ? "the movie's compressed data is corrupt"
                                                                  : "the movie is truncated";
        return false;
    }
    return true;
}

} // namespace

uint32_t MovieHeader::LengthMilliseconds() const {
    if (frameRate == 0)
        return 0;
    // The rate is in 1/256 frames a second, hence 1000 * 256. The result is rounded up: 100 frames
    // at 3072 (12 a second) last 8333.3 ms, given as 8334. The product can exceed 32 bits.
    uint64_t scaled = static_cast<uint64_t>(frameCount) * 256000u;
    return static_cast<uint32_t>((scaled + frameRate - 1) / frameRate);
}

bool ReadMovieHeader(const uint8_t* data, size_t size, MovieHeader& header, std::string& error) {
    // A failure further down may leave some fields filled, so a caller must not use the header
    // after false.
    header = MovieHeader();
    if (!data || size < PrefixSize) {
        error = "the movie is truncated";
        return false;
    }
    // The first letter tells a plain body (F) from a zlib one (C); Z is recognised just to give a
    // clearer error.
    if (data[1] != 'W' || data[2] != 'S' || (data[0] != 'F' && data[0] != 'C')) {
        error = data[0] == 'Z' && data[1] == 'W' && data[2] == 'S'
                    ? "the movie uses an unsupported compression"
                    : "the file is not a movie";
        return false;
    }
    header.compressed = data[0] == 'C';
    header.version = data[3];
    header.fileLength = ReadLittle32(data + 4);
    if (header.fileLength < PrefixSize) {
        error = "the movie's length field is too small";
        return false;
    }
    // Tested before the body is touched, as this length bounds how much InflateBody will inflate.
    if (header.fileLength > LongestMovie) {
        error = "the movie is too long";
        return false;
    }
    const uint32_t bodyLength = header.fileLength - static_cast<uint32_t>(PrefixSize);
    std::vector<uint8_t> head;
    if (header.compressed) {
        if (!InflateBody(data + PrefixSize, size - PrefixSize, bodyLength, head, error))
            return false;
    } else {
        // Bytes after the declared length are tolerated and ignored.
        if (size < header.fileLength) {
            error = "the movie is truncated";
            return false;
        }
        head.assign(data + PrefixSize, data + PrefixSize + std::min<size_t>(bodyLength, LongestFrameHeader));
    }
    BitReader bits(head.data(), head.size());
    uint32_t fieldBits = 0;
    int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    // The first 5 bits give the width of the four fields that follow, in the order left, right,
    // top, bottom. The last test makes sure that the 4 bytes of rate and count are there to be
    // read below.
    if (!bits.Read(5, fieldBits) || !bits.ReadSigned(static_cast<int>(fieldBits), xMin) ||
        !bits.ReadSigned(static_cast<int>(fieldBits), xMax) ||
        !bits.ReadSigned(static_cast<int>(fieldBits), yMin) ||
        !bits.ReadSigned(static_cast<int>(fieldBits), yMax) || bits.BytesUsed() + 4 > head.size()) {
        error = "the movie's header is truncated";
        return false;
    }
    const uint8_t* rest = head.data() + bits.BytesUsed();
    header.frameRate = ReadLittle16(rest);
    header.frameCount = ReadLittle16(rest + 2);
    // The rectangle is in twentieths of a pixel: 0 to 11000 gives 550. The difference is taken in
    // 64 bits because two 31-bit values of opposite sign could overflow 32.
    header.width = static_cast<int>((static_cast<int64_t>(xMax) - xMin) / 20);
    header.height = static_cast<int>((static_cast<int64_t>(yMax) - yMin) / 20);
    if (header.width < 0 || header.height < 0) {
        error = "the movie's picture size is negative";
        return false;
    }
    // With a rate of 0 no amount of time would move the movie past frame 0.
    if (header.frameRate == 0) {
        error = "the movie's frame rate is 0";
        return false;
    }
    return true;
}

bool TimelineMovieControl::LoadMovie(const uint8_t* data, size_t size, std::string& error) {
    // Read into a local first, so that a failed load leaves a default header and not a half-filled
    // one. The old movie is gone either way, while variables and the rectangle stay.
    MovieHeader read;
    loaded = false;
    playing = false;
    ended = false;
    elapsed = 0;
    frame = 0;
    if (!ReadMovieHeader(data, size, read, error)) {
        header = MovieHeader();
        return false;
    }
    header = read;
    loaded = true;
    if (events)
        events->OnMovieInvalidate(nullptr);
    return true;
}

void TimelineMovieControl::Play() {
    // An ended movie stays on its last frame until Rewind.
    if (loaded && !ended)
        playing = true;
}

void TimelineMovieControl::Rewind() {
    playing = false;
    ended = false;
    elapsed = 0;
    frame = 0;
    if (loaded && events)
        events->OnMovieInvalidate(nullptr);
}

void TimelineMovieControl::Advance(uint32_t milliseconds) {
    if (!playing)
        return;
    elapsed += milliseconds;
    // Whole frames passed since the start: 250 ms at a rate of 3072 give 250 * 3072 / 256000 = 3.
    const uint64_t reached = elapsed * header.frameRate / 256000u;
    // A movie without frames stays at frame 0 and ends on its first Advance.
    const int lastFrame = std::max(0, header.frameCount - 1);
    const int newFrame = static_cast<int>(std::min<uint64_t>(reached, static_cast<uint64_t>(lastFrame)));
    // The last frame is shown for its full time: of 10 frames, frame 9 stays until 10 is reached.
    // The state changes before the event below, so a listener already finds the movie stopped.
    if (reached >= static_cast<uint64_t>(header.frameCount)) {
        playing = false;
        ended = true;
    }
    if (newFrame != frame) {
        frame = newFrame;
        if (events)
            events->OnMovieInvalidate(nullptr);
    }
}

void TimelineMovieControl::SetRect(int x, int y, int width, int height) {
    rect[0] = x;
    rect[1] = y;
    rect[2] = width;
    rect[3] = height;
}

void TimelineMovieControl::MouseMessage(uint32_t message, uint32_t wParam, int32_t lParam) {
    lastMouseMessage = message;
    lastMouseWParam = wParam;
    lastMouseLParam = lParam;
}

std::wstring TimelineMovieControl::GetVariable(const std::wstring& name) const {
    auto it = variables.find(name);
    return it == variables.end() ? std::wstring() : it->second;
}

std::unique_ptr<MovieControl> CreateMovieControl() {
    return std::make_unique<TimelineMovieControl>();
}

} // namespace Platform
