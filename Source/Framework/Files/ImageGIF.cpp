/*
 * Turns the first picture of a GIF into 32-bit pixels. ReadGIF loads the rest of the file into
 * memory and walks it with one ByteCursor: header, colour table, then block by block up to the
 * picture. The picture's sub-blocks are joined into one buffer, which DecodeLzw reads through a
 * CodeReader, handing the colour indices to a lambda that places them by RowOrder. The steps must
 * stay in file order, since each starts where the cursor was left. Damage before the pixel data is
 * refused, while compressed data that breaks off still gives a picture.
 */
#include <cstring>

#include "Framework/Files/ImageReaders.h"
#include "Framework/Files/PakInterface.h"

namespace Kit {
namespace ImageLib {

namespace {

// Bounds-checked reading over the file's bytes.
class ByteCursor {
public:
    explicit ByteCursor(const std::vector<uint8_t>& bytes) : bytes(bytes) {}
    bool Byte(uint8_t& value) {
        if (position >= bytes.size())
            return false;
        value = bytes[position++];
        return true;
    }
    // Low byte first: 0x40 0x01 gives 0x0140, which is 320. The result lies in 0 to 65535, so
    // callers need no check for negatives.
    bool Word(int& value) {
        uint8_t low, high;
        if (!Byte(low) || !Byte(high))
            return false;
        value = low | high << 8;
        return true;
    }
    bool Bytes(uint8_t* out, size_t count) {
        // position never passes the size, so this subtraction cannot wrap as position + count
        // could. A failed call consumes nothing.
        if (count > bytes.size() - position)
            return false;
        std::memcpy(out, bytes.data() + position, count);
        position += count;
        return true;
    }
    // One sub-block (a length byte and that many bytes) appended to out; false at
    // the zero length that ends a run of sub-blocks, or at the end of the data.
    bool SubBlock(std::vector<uint8_t>& out) {
        uint8_t length;
        if (!Byte(length) || length == 0)
            return false;
        // A cut-off block still gives its bytes: with length 200 and 50 left, 50 are appended and
        // the result is false.
        const size_t n = std::min<size_t>(length, bytes.size() - position);
        out.insert(out.end(), bytes.begin() + long(position), bytes.begin() + long(position + n));
        position += n;
        return n == length;
    }

private:
    const std::vector<uint8_t>& bytes;
    size_t position = 0;
};

bool ReadColorTable(ByteCursor& in, uint8_t flags, uint32_t (&table)[256]) {
    // The low three bits give the size: 2 means 1 << 3 = 8 entries, and 7 means 256, which just
    // fills rgb.
    const int entries = 1 << ((flags & 7) + 1);
    uint8_t rgb[256 * 3];
    if (!in.Bytes(rgb, size_t(entries) * 3))
        return false;
    // Clears what an earlier table left, so that a short picture table does not show the screen
    // table's colours past its end.
    for (int i = 0; i < 256; ++i)
        table[i] = 0xFF000000u;
    for (int i = 0; i < entries; ++i)
        table[i] = 0xFF000000u | uint32_t(rgb[i * 3]) << 16 | uint32_t(rgb[i * 3 + 1]) << 8 | rgb[i * 3 + 2];
    return true;
}

// Reads codes least significant bit first.
class CodeReader {
public:
    explicit CodeReader(const std::vector<uint8_t>& data) : data(data) {}
    bool Next(int size, int& code) {
        // size is at most 12, so no more than 11 bits wait here and bits holds 19 at the highest.
        while (bitCount < size) {
            if (position >= data.size())
                return false;
            bits |= uint32_t(data[position++]) << bitCount;
            bitCount += 8;
        }
        // With size 3 the byte 0x8C (10001100) gives 100 = 4, then 001 = 1; the two bits left wait
        // for the next byte.
        code = int(bits & ((1u << size) - 1));
        bits >>= size;
        bitCount -= size;
        return true;
    }

private:
    const std::vector<uint8_t>& data;
    size_t position = 0;
    uint32_t bits = 0;
    int bitCount = 0;
};

// Rows in the order their pixels arrive.
std::vector<int> RowOrder(int height, bool interlaced) {
    std::vector<int> rows;
    rows.reserve(size_t(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    // First row and step of each pass. Height 10 gives 0 8, then 4, then 2 6, then 1 3 5 7 9: each
    // row once, so the result holds height entries.
    static const int kPasses[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    for (const auto& pass : kPasses)
        for (int y = pass[0]; y < height; y += pass[1])
            rows.push_back(y);
    return rows;
}

// Decodes the LZW data into indices, handing each to emit(index) until emit
// returns false or the data ends.
template <typename Emit> void DecodeLzw(int minimumCodeSize, const std::vector<uint8_t>& data, Emit emit) {
    constexpr int kMaxCodes = 4096;
    // An entry c from clear + 2 up is the string of prefix[c] followed by suffix[c]. prefix[c] is
    // lower than c, so unwinding comes to an end. Values left from earlier pictures are not read,
    // as nextFree bounds the codes in use.
    static thread_local uint16_t prefix[kMaxCodes];
    static thread_local uint16_t suffix[kMaxCodes];
    static thread_local uint16_t stack[kMaxCodes + 1];

    // A minimumCodeSize of 2 gives the literals 0 to 3, clear 4, end 5, the first free entry 6 and
    // codes 3 bits wide.
    const int clear = 1 << minimumCodeSize;
    const int end = clear + 1;
    int nextFree = clear + 2;
    int codeSize = minimumCodeSize + 1;
    int previous = -1;
    uint16_t firstOfPrevious = 0;
    CodeReader reader(data);

    for (int i = 0; i < clear; ++i)
        suffix[i] = uint16_t(i);
    int code;
    while (reader.Next(codeSize, code)) {
        if (code == clear) {
            nextFree = clear + 2;
            codeSize = minimumCodeSize + 1;
            previous = -1;
            continue;
        }
        if (code == end || code > nextFree)
            return;
        // The first code after a clear only emits itself; there is no previous string to build an
        // entry from.
        if (previous < 0) {
            if (code >= clear)
                return; // nothing to repeat yet
            if (!emit(code))
                return;
            previous = code;
            firstOfPrevious = uint16_t(code);
            continue;
        }
        // Unwind the string of code (or of previous plus its first character).
        int depth = 0;
        int walk = code;
        // The code names the entry that this very step will add. For the codes 4, 1, 6 at
        // minimumCodeSize 2, entry 6 is not stored yet, so it must be the previous string (1) plus
        // its own first index: 1 1.
        if (code == nextFree) {
            stack[depth++] = firstOfPrevious;
            walk = previous;
        }
        // Runs from the last index back to the first, hence the stack and its emptying in reverse.
        while (walk >= clear) {
            stack[depth++] = suffix[walk];
            walk = prefix[walk];
        }
        stack[depth++] = uint16_t(walk);
        const uint16_t first = uint16_t(walk);
        while (depth > 0)
            if (!emit(stack[--depth]))
                return;

        // The new entry is the previous string plus the first index of the current one.
        prefix[nextFree] = uint16_t(previous);
        suffix[nextFree] = first;
        ++nextFree;
        if (nextFree > kMaxCodes - 1)
            return; // the table is full
        // Once nextFree reaches 8 with 3-bit codes, a coming code may need 4 bits. The width stops
        // at 12.
        if (nextFree == (1 << codeSize) && codeSize < 12)
            ++codeSize;
        previous = code;
        firstOfPrevious = first;
    }
}

} // namespace

// The first image of a GIF87a/GIF89a file, with its transparent index as
// 0x00000000 pixels. Pixels the data does not reach stay 0x00000000; indices
// beyond the colour table are opaque black.
Image* ReadGIF(PakHandle* file, Image* target) {
    std::vector<uint8_t> bytes;
    if (!file || !ReadRemaining(file, bytes))
        return Refuse("cannot be read");
    ByteCursor in(bytes);
    uint8_t signature[6];
    if (!in.Bytes(signature, 6) ||
        (std::memcmp(signature, "GIF87", 5) != 0 && std::memcmp(signature, "GIF89", 5) != 0))
        return Refuse("not a GIF");
    int screenWidth, screenHeight;
    uint8_t screenFlags, background, aspect;
    if (!in.Word(screenWidth) || !in.Word(screenHeight) || !in.Byte(screenFlags) || !in.Byte(background) ||
        !in.Byte(aspect))
        return Refuse("cut short in its header");
    uint32_t colors[256];
    for (uint32_t& color : colors)
        color = 0xFF000000u;
    if ((screenFlags & 0x80) && !ReadColorTable(in, screenFlags, colors))
        return Refuse("cut short in its colour table");

    int transparent = -1;
    uint8_t block;
    while (in.Byte(block)) {
        if (block == ';')
            return Refuse("holds no picture");
        if (block == '!') {
            uint8_t label;
            if (!in.Byte(label))
                return Refuse("cut short");
            // The sub-blocks are read to their end whatever the label, to reach the next block.
            // last keeps the latest one with content, because the closing empty one leaves current
            // empty.
            std::vector<uint8_t> last, current;
            for (;;) {
                current.clear();
                const bool more = in.SubBlock(current);
                if (!current.empty())
                    last = current;
                if (!more)
                    break;
            }
            // In a graphic control extension, bit 0 of the first byte says that the fourth byte is
            // the transparent index.
            if (label == 0xF9 && last.size() >= 4 && (last[0] & 1))
                transparent = last[3];
            continue;
        }
        if (block != ',')
            continue;

        // left and top only move the cursor on; the result has the picture's own size, not the
        // screen's.
        int left, top, width, height;
        uint8_t flags, minimumCodeSize;
        if (!in.Word(left) || !in.Word(top) || !in.Word(width) || !in.Word(height) || !in.Byte(flags))
            return Refuse("cut short in its picture's header");
        // The lambda below divides by width, and DecodeLzw emits an index before it can learn that
        // there is no room.
        if (width == 0 || height == 0)
            return Refuse("its picture has no pixels");
        if (!SizeAllowed(uint64_t(width), uint64_t(height)))
            return Refuse(SizeRefusal(uint64_t(width), uint64_t(height)));
        if ((flags & 0x80) && !ReadColorTable(in, flags, colors))
            return Refuse("cut short in its colour table");
        // Codes start one bit wider than this, so 11 is the most that keeps them within 12 bits
        // and the 4096 table entries.
        if (!in.Byte(minimumCodeSize) || minimumCodeSize < 1 || minimumCodeSize > 11)
            return Refuse("damaged GIF: no valid code size");
        std::vector<uint8_t> data;
        while (in.SubBlock(data)) {
        }

        Image decoded;
        if (!decoded.AllocateBits(width, height))
            return Refuse(MemoryRefusal(uint64_t(width), uint64_t(height)));
        const size_t count = size_t(width) * size_t(height);
        // AllocateBits leaves the pixels uninitialised, and the data may end before the last one.
        std::fill(decoded.bits, decoded.bits + count, 0u);
        const std::vector<int> rows = RowOrder(height, (flags & 0x40) != 0);
        size_t written = 0;
        // At width 4, written 9 means column 1 of rows[2], which is row 4 in an interlaced picture
        // of height 10. Returning false at count stops the decoder before it writes past the
        // pixels.
        DecodeLzw(minimumCodeSize, data, [&](int index) {
            const size_t row = size_t(rows[written / size_t(width)]);
            // A minimumCodeSize above 8 allows indices past 255, hence the check against the
            // table's size. The -1 for no transparency matches no index.
            decoded.bits[row * size_t(width) + written % size_t(width)] =
                index == transparent ? 0u : (index < 256 ? colors[index] : 0xFF000000u);
            return ++written < count;
        });
        return Deliver(target, decoded);
    }
    return Refuse("cut short before its picture");
}

} // namespace ImageLib
} // namespace Kit
