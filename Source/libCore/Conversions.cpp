/*
 * Turns wide text into numbers, lists and points and back, and converts between wide text and
 * UTF-8. The stream readers all go through one template, and the wide and narrow splitters share
 * another, so a change in either reaches every caller. Lists of ints are built either by cutting
 * at given delimiters or by collecting runs of digits and minus signs. One UTF-8 decoder serves
 * both the lenient and the strict entry points, the latter being used to tell UTF-8 from plain
 * single-byte text. Nothing here keeps state between calls.
 */
#include "libCore/Conversions.h"

#include "Framework/Util/StringUtil.h"
#include "libCore/CommandString.h"

#include <cstdint>
#include <cwchar>
#include <sstream>

namespace Kit {

namespace {

// A number out of range for T also fails the extraction, so "99999999999" read as a 32-bit int
// gives the default and not a clamped value. The stream takes the global C++ locale, which decides
// the decimal point for the floating-point readers.
template <typename T> T ReadByStream(const std::wstring& text, T defaultValue) {
    std::wistringstream in(text);
    T value{};
    if (!(in >> value))
        return defaultValue;
    return value;
}

} // namespace

int ParseIntW(const std::wstring& text, int defaultValue) {
    return ReadByStream(text, defaultValue);
}
int StringToIntViaStream(const std::wstring& text) {
    return ReadByStream(text, 0);
}
int ParseIntStream(const std::wstring& text, int defaultValue) {
    return ReadByStream(text, defaultValue);
}
int ParseIntStreamOrZero(const std::wstring& text) {
    return ReadByStream(text, 0);
}
float ParseFloatStream(const std::wstring& text, float defaultValue) {
    return ReadByStream(text, defaultValue);
}
double ParseDoubleStream(const std::wstring& text, double defaultValue) {
    return ReadByStream(text, defaultValue);
}
double ParseDoubleStreamOrZero(const std::wstring& text) {
    return ReadByStream(text, 0.0);
}

std::wstring IntToString(int value) {
    return std::to_wstring(value);
}

namespace {

constexpr size_t kFormatBufferSize = 128;

// True when `format` holds at most one conversion and that one takes an int; "%%"
// is allowed anywhere. Widths and precisions stay below the buffer size.
bool IsSafeIntFormat(const std::wstring& format) {
    // FormatIntW passes a single int, so a second conversion, or one of another type, would make
    // swprintf read an argument that is not there.
    int conversions = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != L'%')
            continue;
        ++i;
        if (i < format.size() && format[i] == L'%')
            continue;
        while (i < format.size() && std::wcschr(L"-+ #0", format[i]))
            ++i;
        size_t width = 0;
        // Stopping once the limit is reached keeps a long digit string from overflowing: "%1280d"
        // goes 1, 12, 128, stops there, and is refused below.
        while (i < format.size() && format[i] >= L'0' && format[i] <= L'9' && width < kFormatBufferSize)
            width = width * 10 + static_cast<size_t>(format[i++] - L'0');
        size_t precision = 0;
        if (i < format.size() && format[i] == L'.') {
            ++i;
            while (i < format.size() && format[i] >= L'0' && format[i] <= L'9' &&
                   precision < kFormatBufferSize)
                precision = precision * 10 + static_cast<size_t>(format[i++] - L'0');
        }
        if (width >= kFormatBufferSize || precision >= kFormatBufferSize)
            return false;
        // wcschr also finds the string's terminator, so a null character inside the format has to
        // be ruled out separately.
        if (i >= format.size() || !std::wcschr(L"diuxXoc", format[i]) || format[i] == L'\0')
            return false;
        if (++conversions > 1)
            return false;
    }
    return true;
}

} // namespace

std::wstring FormatIntW(int value, const std::wstring& format) {
    // A refused format is returned raw, so its "%%" stays doubled; "%s" comes back as "%s".
    if (!IsSafeIntFormat(format))
        return format.substr(0, kFormatBufferSize - 1);
    // Room for the whole result, then cut to what the fixed buffer held.
    std::vector<wchar_t> buffer(format.size() + 3 * kFormatBufferSize);
    // With width and precision held below 128, the one conversion fits easily in the 384
    // characters added to the format's own length.
    int written = std::swprintf(buffer.data(), buffer.size(), format.c_str(), value);
    if (written < 0)
        return std::wstring();
    std::wstring result(buffer.data(), static_cast<size_t>(written));
    if (result.size() > kFormatBufferSize - 1)
        result.resize(kFormatBufferSize - 1);
    return result;
}

std::wstring IntListToString(const std::vector<int>& values) {
    std::wstring text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += L',';
        text += std::to_wstring(values[i]);
    }
    return text;
}

namespace {

// Works on narrow and wide strings alike. A delimiter closes the current piece, and the check
// after the loop adds a last piece that no delimiter follows: "a,,b" cut at "," gives "a" and "b".
// Empty text or an empty delimiter set gives no pieces.
template <typename String> std::vector<String> SplitAny(const String& text, const String& delimiters) {
    std::vector<String> pieces;
    if (text.empty() || delimiters.empty())
        return pieces;
    String piece;
    for (auto c : text) {
        if (delimiters.find(c) != String::npos) {
            if (!piece.empty())
                pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty())
        pieces.push_back(piece);
    return pieces;
}

} // namespace

size_t TokenizeWideString(std::vector<std::wstring>& out, const std::wstring& text,
                          const std::wstring& delimiters) {
    out.clear();
    // Without delimiters the whole text is one piece here, whereas SplitWideString returns an
    // empty list for the same input.
    if (delimiters.empty()) {
        if (!text.empty())
            out.push_back(text);
    } else {
        out = SplitAny(text, delimiters);
    }
    return out.size();
}

size_t SplitStringToInts(std::vector<int>& out, const std::wstring& text, const std::wstring& delimiters) {
    std::vector<std::wstring> pieces;
    TokenizeWideString(pieces, text, delimiters);
    out.clear();
    // A piece that is no number still adds a 0, so positions are kept: "4,x,12" gives 4, 0, 12.
    for (const std::wstring& piece : pieces)
        out.push_back(ParseIntW(piece, 0));
    return out.size();
}

std::vector<std::wstring> SplitWideString(const std::wstring& text, const std::wstring& delimiters) {
    return SplitAny(text, delimiters);
}

std::vector<std::string> SplitString(const char* text, const char* delimiters) {
    if (!text || !delimiters)
        return {};
    return SplitAny(std::string(text), std::string(delimiters));
}

std::vector<int> ParseIntList(const std::string& text) {
    std::vector<int> values;
    std::string run;
    // Ends the current run, if there is one; consecutive separators therefore add nothing. "10,
    // -2;7" gives 10, -2, 7.
    auto flush = [&] {
        if (!run.empty())
            values.push_back(StringToInt(WidenString(run))); // a run never holds "0x"
        run.clear();
    };
    for (char c : text) {
        if ((c >= '0' && c <= '9') || c == '-')
            run += c;
        else
            flush();
    }
    // The text may end inside a run, which no separator has closed yet.
    flush();
    return values;
}

std::vector<int> ParseIntListW(const std::wstring& text) {
    // Only digits and '-' matter, so any other character may narrow to anything.
    std::string narrow;
    for (wchar_t c : text)
        narrow += (c >= L'0' && c <= L'9') || c == L'-' ? static_cast<char>(c) : ' ';
    return ParseIntList(narrow);
}

std::vector<int> ParseIntListC(const char* text) {
    return text ? ParseIntList(text) : std::vector<int>();
}

Point ParsePointW(const std::wstring& text, const Point& defaultPoint) {
    if (text.empty())
        return defaultPoint;
    std::vector<std::wstring> pieces;
    // Pieces after the second are ignored, and the default covers missing pieces only: "a,b" gives
    // (0, 0).
    if (TokenizeWideString(pieces, text, L" ,") < 2)
        return defaultPoint;
    return Point(ParseIntW(pieces[0], 0), ParseIntW(pieces[1], 0));
}

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// Length of the sequence a lead byte starts and the bits it carries; 0 for a byte
// that cannot start one.
int SequenceLength(unsigned char lead, uint32_t& bits) {
    if (lead < 0x80) {
        bits = lead;
        return 1;
    }
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII, which is
    // why the decoder needs no overlong check for two-byte sequences. Bytes 0x80 to 0xBF only
    // continue a sequence, and those above 0xF4 would pass U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        bits = lead & 0x1F;
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        bits = lead & 0x0F;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        bits = lead & 0x07;
        return 4;
    }
    return 0;
}

// Decodes UTF-8; a malformed byte becomes U+FFFD, or stops the decoding with false
// when `strict`.
bool DecodeUtf8(const std::string& text, std::wstring& out, bool strict) {
    out.clear();
    size_t i = 0;
    while (i < text.size()) {
        uint32_t code = 0;
        int length = SequenceLength(static_cast<unsigned char>(text[i]), code);
        // The length test also refuses a sequence cut off by the end of the text and keeps the
        // loop below within bounds.
        bool valid = length > 0 && i + length <= text.size();
        // Each continuation byte adds six bits: for E2 82 AC the code goes 0x2, 0x82, 0x20AC.
        for (int k = 1; valid && k < length; ++k) {
            unsigned char c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80)
                valid = false;
            else
                code = (code << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        if (valid && ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
                      (code >= 0xD800 && code <= 0xDFFF)))
            valid = false;
        if (valid) {
            out += static_cast<wchar_t>(code);
            i += static_cast<size_t>(length);
        } else if (strict) {
            return false;
        } else {
            out += kReplacement;
            // Only the one byte is skipped, so decoding picks up again at the very next one: E2 41
            // gives U+FFFD and then "A".
            ++i;
        }
    }
    return true;
}

} // namespace

std::wstring Utf8ToWide(const std::string& text) {
    std::wstring out;
    DecodeUtf8(text, out, false);
    if (out.empty())
        return WidenString(text);
    return out;
}

bool TryUtf8ToWide(const std::string& text, std::wstring& out) {
    // Empty text counts as well formed: the result is true and out is empty.
    return DecodeUtf8(text, out, true);
}

std::wstring DecodeTextBytes(const char* bytes) {
    if (!bytes)
        return std::wstring();
    std::wstring out;
    // A failed strict decode may leave a decoded beginning in out. It is dropped and all bytes are
    // widened afresh, so one text never mixes the two readings.
    if (DecodeUtf8(bytes, out, true))
        return out;
    return WidenCString(bytes);
}

std::string WideToUtf8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        uint32_t code = static_cast<uint32_t>(c);
        // Replaced before encoding, so such a value is written as EF BF BD.
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            code = static_cast<uint32_t>(kReplacement);
        // The thresholds pick the shortest form, the only one the decoder above accepts. U+00E9
        // takes two bytes, C3 A9, and U+20AC three, E2 82 AC; the lead byte carries the top bits
        // and every following byte six more.
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

} // namespace Kit
