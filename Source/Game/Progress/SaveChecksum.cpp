#include "Game/Progress/SaveChecksum.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace Kit {
namespace {

const char kLineStart[] = "<!-- checksum ";
const char kLineEnd[] = " -->\n";
constexpr size_t kDigits = 8;
constexpr size_t kStartLength = sizeof(kLineStart) - 1;
constexpr size_t kEndLength = sizeof(kLineEnd) - 1;
constexpr size_t kLineLength = kStartLength + kDigits + kEndLength;

constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

std::string ChecksumLine(unsigned crc) {
    char digits[kDigits + 1];
    std::snprintf(digits, sizeof digits, "%08x", crc);
    return kLineStart + std::string(digits) + kLineEnd;
}

} // namespace

unsigned Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes)
        crc = kCrcTable[(crc ^ byte) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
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
    const std::string line = text.substr(start);
    text.resize(start);
    return line == ChecksumLine(Crc32(text)) ? SaveChecksum::Sound : SaveChecksum::Damaged;
}

} // namespace Kit
