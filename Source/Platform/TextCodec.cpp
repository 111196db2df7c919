/*
 * Converts text between Latin-1, wide strings and UTF-8 by way of code points. Both conversions to
 * UTF-8 go through AppendUtf8, and the one back to Latin-1 goes through DecodeUtf8.
 */
#include "Platform/TextCodec.h"

#include <cstdint>

namespace Platform {
namespace {

// Picks one to four bytes by the size of the code point: 0xE9 becomes C3 A9. From 0x110000 up
// nothing is appended.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x110000) {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::string Latin1ToUtf8(const std::string& latin1) {
    std::string out;
    // Unsigned matters: a signed 0xE9 would widen to 0xFFFFFFE9, which AppendUtf8 drops.
    for (unsigned char c : latin1)
        AppendUtf8(out, c);
    return out;
}

std::string Utf8ToLatin1(const std::string& utf8) {
    std::string out;
    for (uint32_t cp : DecodeUtf8(utf8))
        out += cp <= 0xFF ? static_cast<char>(cp) : '?';
    return out;
}

std::string WideToUtf8(const std::wstring& wide) {
    std::string out;
    for (wchar_t c : wide)
        AppendUtf8(out, static_cast<uint32_t>(c));
    return out;
}

std::vector<uint32_t> DecodeUtf8(const std::string& utf8) {
    std::vector<uint32_t> out;
    size_t i = 0;
    const size_t n = utf8.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= n) {
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits. For E2 82 AC it leaves 2, and the loop
        // makes 0x82, then 0x20AC.
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(utf8[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            // Only the lead byte is skipped, so in C3 41 the 'A' is still decoded.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

} // namespace Platform
