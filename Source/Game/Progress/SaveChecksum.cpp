/*
 * Appends a CRC-32 line to a save's text and later strips and checks it. Writer and reader share
 * ChecksumLine, so both agree on the line's exact form.
 */
#include "Game/Progress/SaveChecksum.h"

#include <cstdio>

#include <zlib.h>

namespace Kit {
namespace {

const char kLineStart[] = "<!-- checksum ";
const char kLineEnd[] = " -->\n";
constexpr size_t kDigits = 8;
constexpr size_t kStartLength = sizeof(kLineStart) - 1;
constexpr size_t kEndLength = sizeof(kLineEnd) - 1;
// 14 + 8 + 5 = 27 characters; the fixed length lets the reader find the line by counting back from
// the end.
constexpr size_t kLineLength = kStartLength + kDigits + kEndLength;

std::string ChecksumLine(unsigned crc) {
    char digits[kDigits + 1];
    std::snprintf(digits, sizeof digits, "%08x", crc);
    return kLineStart + std::string(digits) + kLineEnd;
}

} // namespace

unsigned Crc32(const std::string& bytes) {
    return static_cast<unsigned>(::crc32_z(0L, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

std::string WithSaveChecksum(std::string text) {
    const unsigned crc = Crc32(text);
    return text + ChecksumLine(crc);
}

SaveChecksum TakeSaveChecksum(std::string& text) {
    if (text.size() < kLineLength)
        return SaveChecksum::Absent;
    const size_t start = text.size() - kLineLength;
    const size_t digits = start + kStartLength;
    if (text.compare(start, kStartLength, kLineStart) != 0 ||
        text.compare(digits + kDigits, kEndLength, kLineEnd) != 0)
        return SaveChecksum::Absent;
    // Copied before the cut, because the CRC must cover only the text that remains. The whole line
    // is compared, so uppercase digits count as damaged.
    const std::string line = text.substr(start);
    text.resize(start);
    return line == ChecksumLine(Crc32(text)) ? SaveChecksum::Sound : SaveChecksum::Damaged;
}

} // namespace Kit
