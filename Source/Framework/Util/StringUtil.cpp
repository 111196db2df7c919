/*
 * Supplies string helpers: case mapping, widening and narrowing, printf-style formatting,
 * trimming, path handling, number parsing and names for DirectX error codes. Case mapping and the
 * simple path functions are thin wrappers over templates in the unnamed namespace, so narrow and
 * wide text follow the same rules. Letters are mapped by ASCII range, whatever the locale. The
 * number parsers return success apart from the value, which goes out through a reference. The one
 * piece of lasting state is the application data folder, which reads as empty until it is set.
 */
#include "Framework/Util/StringUtil.h"

#include "Framework/Util/DXResult.h"
#include "Framework/Util/WindowsVersion.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <vector>

namespace Kit {

namespace {

// Characters outside a to z, accented letters and the bytes of multi-byte text among them, pass
// through unchanged.
template <typename Char> Char AsciiUpper(Char c) {
    return (c >= 'a' && c <= 'z') ? Char(c - 'a' + 'A') : c;
}
template <typename Char> Char AsciiLower(Char c) {
    return (c >= 'A' && c <= 'Z') ? Char(c - 'A' + 'a') : c;
}

template <typename String> String UpperCopy(String text) {
    for (auto& c : text)
        c = AsciiUpper(c);
    return text;
}

template <typename String> String LowerCopy(String text) {
    for (auto& c : text)
        c = AsciiLower(c);
    return text;
}

template <typename String> String LowerByChar(const String& text) {
    String result;
    for (auto c : text)
        result += AsciiLower(c);
    return result;
}

template <typename Char> bool IsSeparator(Char c) {
    return c == '\\' || c == '/';
}

template <typename String> typename String::size_type FindLastSeparator(const String& path) {
    // The counter runs one ahead of the index, so an unsigned type can count down and still test
    // position 0: "/a" gives 0.
    for (auto i = path.size(); i > 0; --i)
        if (IsSeparator(path[i - 1]))
            return i - 1;
    return String::npos;
}

template <typename String> String FileNameOf(const String& path, bool withoutExtension) {
    auto separator = FindLastSeparator(path);
    String name = separator == String::npos ? path : path.substr(separator + 1);
    // The dot is looked for after the directory is cut off, so "a.b/c" stays "c". Only the last
    // extension goes: "x.tar.gz" becomes "x.tar", and ".cfg" becomes empty.
    if (withoutExtension) {
        auto dot = name.rfind('.');
        if (dot != String::npos)
            name.erase(dot);
    }
    return name;
}

// Without the slash, "/a" gives an empty string, the same answer as for a path with no directory
// at all.
template <typename String> String FileDirOf(const String& path, bool withSlash) {
    auto separator = FindLastSeparator(path);
    if (separator == String::npos)
        return String();
    return path.substr(0, withSlash ? separator + 1 : separator);
}

// Takes off one separator at most: "a//" becomes "a/", and "/" becomes empty.
template <typename String> String WithoutTrailingSlash(const String& path) {
    if (!path.empty() && IsSeparator(path.back()))
        return path.substr(0, path.size() - 1);
    return path;
}

template <typename String> String WithTrailingSlash(const String& path, bool backslash) {
    // An empty path stays empty; a separator added to it would turn "no directory" into the root.
    if (path.empty() || IsSeparator(path.back()))
        return path;
    String result = path;
    result += backslash ? '\\' : '/';
    return result;
}

bool IsNarrowSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The Unicode White_Space characters. The C library's wide classification knows
// only the ASCII ones in the classic locale, so the set is spelled out here.
bool IsWideSpace(wchar_t c) {
    // Compared as unsigned, so the ranges hold whether the platform's wchar_t is signed or not.
    uint32_t u = static_cast<uint32_t>(c);
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0x85 || u == 0xA0 || u == 0x1680 ||
           (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F ||
           u == 0x3000;
}

int DigitValue(char c, unsigned base) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (base == 16) {
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
    }
    return -1;
}

// Looks at the second character alone; the first may be anything.
bool HasDriveLetter(const std::string& path) {
    return path.size() >= 2 && path[1] == ':';
}

// The last component of a directory that ends in a separator: its start index.
std::string::size_type LastComponentStart(const std::string& dir) {
    // Counting from size() - 1 steps over the closing separator: "a/b/" gives 2, the index of "b".
    // The directory must not be empty, or the subtraction would wrap.
    for (auto i = dir.size() - 1; i > 0; --i)
        if (IsSeparator(dir[i - 1]))
            return i;
    return 0;
}

// Built at the first call, so it can be used from other static initialisers as well. The setter
// assigns through the returned reference.
std::string& AppDataFolder() {
    static std::string folder;
    return folder;
}

// Local buffer size of the formatters: short results need no heap buffer.
constexpr size_t kLocalFormatChars = 160;
// The heap buffer doubles from the local size while it is below this many
// characters, so the largest one holds 1,310,720.
constexpr size_t kFormatGrowthLimit = 1000000;

} // namespace

std::string UpperCaseCopy(const std::string& text) {
    return UpperCopy(text);
}
std::string LowerCaseCopy(const std::string& text) {
    return LowerCopy(text);
}
std::wstring UpperCaseCopyW(const std::wstring& text) {
    return UpperCopy(text);
}
std::wstring LowerCaseCopyW(const std::wstring& text) {
    return LowerCopy(text);
}

std::string UpperCaseByChar(const std::string& text) {
    std::string result;
    for (char c : text)
        result += AsciiUpper(c);
    return result;
}

std::string LowerCaseByChar(const std::string& text) {
    return LowerByChar(text);
}
std::wstring LowerCaseByCharW(const std::wstring& text) {
    return LowerByChar(text);
}

std::wstring WidenString(const std::string& text) {
    std::wstring result;
    result.reserve(text.size());
    // Each byte becomes the character of the same value. The step through unsigned char matters
    // where char is signed: 0xE9 becomes 0x00E9 instead of being sign-extended.
    for (char c : text)
        result += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return result;
}

std::wstring WidenString(const std::wstring& text) {
    return text;
}

std::wstring WidenCString(const char* text) {
    return text ? WidenString(std::string(text)) : std::wstring();
}

std::string NarrowString(const std::wstring& text) {
    std::string result;
    return NarrowStringInto(text, result);
}

// All or nothing: a single character above 255 empties the result, even after earlier ones were
// converted. The caller cannot tell that from an empty input.
std::string& NarrowStringInto(const std::wstring& text, std::string& out) {
    out.clear();
    for (wchar_t c : text) {
        if (static_cast<uint32_t>(c) > 255) {
            out.clear();
            return out;
        }
        out += static_cast<char>(static_cast<unsigned char>(c));
    }
    return out;
}

// Keeps the length of the text: control characters and those beyond printable ASCII each become
// one question mark.
std::string AsciiForLog(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text)
        out += c > 31 && c < 127 ? static_cast<char>(c) : '?';
    return out;
}

std::string FormatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string result = FormatStringV(format, args);
    va_end(args);
    return result;
}

// A va_list is used up by one formatting pass, so each pass works on its own copy. The caller's
// args are left untouched and remain the caller's to end.
std::string FormatStringV(const char* format, va_list args) {
    char local[kLocalFormatChars + 1];
    va_list attempt;
    va_copy(attempt, args);
    int length = std::vsnprintf(local, sizeof(local), format, attempt);
    va_end(attempt);
    if (length < 0)
        return std::string();
    // The local buffer has 161 places, so a result of exactly 160 characters still fits with its
    // terminator.
    if (static_cast<size_t>(length) <= kLocalFormatChars)
        return std::string(local, static_cast<size_t>(length));

    // The narrow formatter reports the full length, so one exact buffer does; it
    // is capped where the doubling growth would have stopped.
    size_t limit = kLocalFormatChars;
    // Thirteen doublings take 160 to 1,310,720, the first value not below the growth limit.
    while (limit < kFormatGrowthLimit)
        limit *= 2;
    // A result of 200 characters gets a buffer of 201; one longer than the cap is cut off there,
    // and the string is built with the reduced size.
    size_t size = std::min(static_cast<size_t>(length), limit);
    std::vector<char> heap(size + 1);
    va_copy(attempt, args);
    std::vsnprintf(heap.data(), heap.size(), format, attempt);
    va_end(attempt);
    return std::string(heap.data(), size);
}

std::wstring FormatStringW(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    std::wstring result = FormatStringWV(format, args);
    va_end(args);
    return result;
}

// Tries the local buffer first, then larger ones. A negative result can also mean a character that
// cannot be converted, which no larger buffer cures; such a call runs through all the sizes before
// it reaches the fallback at the end.
std::wstring FormatStringWV(const wchar_t* format, va_list args) {
    wchar_t local[kLocalFormatChars + 1];
    va_list attempt;
    va_copy(attempt, args);
    int length = std::vswprintf(local, kLocalFormatChars + 1, format, attempt);
    va_end(attempt);
    if (length >= 0)
        return std::wstring(local, static_cast<size_t>(length));

    // The wide formatter only says that the output did not fit: grow by doubling.
    size_t n = kLocalFormatChars;
    std::vector<wchar_t> heap;
    while (n < kFormatGrowthLimit) {
        n *= 2;
        // Filled with zeros anew at each size, so that nothing of the failed try before remains
        // and the fallback finds a terminator wherever the formatter stopped writing.
        heap.assign(n + 1, L'\0');
        va_copy(attempt, args);
        length = std::vswprintf(heap.data(), n + 1, format, attempt);
        va_end(attempt);
        if (length >= 0)
            return std::wstring(heap.data(), static_cast<size_t>(length));
    }
    // Too long (or not formattable): keep whatever the formatter produced.
    heap.back() = L'\0';
    return std::wstring(heap.data());
}

std::string Trim(const std::string& text) {
    size_t first = 0;
    while (first < text.size() && IsNarrowSpace(text[first]))
        ++first;
    size_t last = text.size();
    // Stopping at first keeps the two ends from crossing: for text of nothing but spaces both meet
    // at its end and the result is empty.
    while (last > first && IsNarrowSpace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

std::wstring TrimW(const std::wstring& text) {
    size_t first = 0;
    while (first < text.size() && IsWideSpace(text[first]))
        ++first;
    size_t last = text.size();
    while (last > first && IsWideSpace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// Tries the pattern at each start in turn and returns the index of the first match, with ASCII
// letters compared regardless of case. The inner loop stops at the end of either string, so it
// does not read past the text. An empty pattern matches at 0, but in an empty text nothing is
// tried and the result is -1.
int FindNoCase(const char* text, const char* pattern) {
    if (!text || !pattern)
        return -1;
    for (int i = 0; text[i] != '\0'; ++i) {
        int j = 0;
        while (pattern[j] != '\0' && text[i + j] != '\0' && AsciiLower(text[i + j]) == AsciiLower(pattern[j]))
            ++j;
        if (pattern[j] == '\0')
            return i;
    }
    return -1;
}

std::string GetFileName(const std::string& path, bool withoutExtension) {
    return FileNameOf(path, withoutExtension);
}
std::wstring GetFileName(const std::wstring& path, bool withoutExtension) {
    return FileNameOf(path, withoutExtension);
}
std::string GetFileDir(const std::string& path, bool withSlash) {
    return FileDirOf(path, withSlash);
}
std::wstring GetFileDir(const std::wstring& path, bool withSlash) {
    return FileDirOf(path, withSlash);
}
std::string RemoveTrailingSlash(const std::string& path) {
    return WithoutTrailingSlash(path);
}
std::wstring RemoveTrailingSlash(const std::wstring& path) {
    return WithoutTrailingSlash(path);
}
std::string AddTrailingSlash(const std::string& path, bool backslash) {
    return WithTrailingSlash(path, backslash);
}
std::wstring AddTrailingSlash(const std::wstring& path, bool backslash) {
    return WithTrailingSlash(path, backslash);
}

// Resolves the leading "." and ".." parts of a relative path against a directory. From
// "C:/game/data", "../img/a.png" drops "data/", adds "img/" and gives "C:/game/img/a.png". A path
// with a drive prefix is returned as it is.
std::string GetPathFrom(const std::string& relativePath, const std::string& directory) {
    if (HasDriveLetter(relativePath))
        return relativePath;

    // One backslash in either input makes every separator of the result a backslash; the last loop
    // rewrites the others.
    bool useBackslash =
        relativePath.find('\\') != std::string::npos || directory.find('\\') != std::string::npos;
    char separator = useBackslash ? '\\' : '/';

    std::string drive;
    std::string dir = directory;
    // The drive is set aside so that going up a level works on the folders alone and cannot remove
    // it.
    if (HasDriveLetter(dir)) {
        drive = dir.substr(0, 2);
        dir.erase(0, 2);
    }
    if (!dir.empty() && !IsSeparator(dir.back()))
        dir += separator;

    std::string rest = relativePath;
    // Once ".." has used up the directory, the remaining parts are kept as written: "../../x" from
    // "a" gives "../x".
    while (!dir.empty()) {
        auto end = rest.find_first_of("\\/");
        // What has no separator after it is taken as the final name and not interpreted: from
        // "a/b", "../" gives "a/" but ".." gives "a/b/..".
        if (end == std::string::npos)
            break;
        std::string component = rest.substr(0, end);
        rest.erase(0, end + 1);
        if (component == "..") {
            auto start = LastComponentStart(dir);
            // A directory that already ends in ".." has no named folder to drop, so another level
            // is added: "../" becomes "../../".
            if (dir.substr(start, dir.size() - 1 - start) == "..") {
                dir += "..";
                dir += separator;
            } else {
                dir.erase(start);
            }
        } else if (component == ".") {
            continue;
        } else if (component.empty()) {
            // An empty part means the path starts at the root here: "/x" from "C:/game" gives
            // "C:/x", with the drive kept.
            dir.assign(1, separator);
            break;
        } else {
            // The first ordinary name ends the work; a ".." further along stays in the result.
            dir += component;
            dir += separator;
            break;
        }
    }

    std::string result = drive + dir + rest;
    for (char& c : result)
        if (IsSeparator(c))
            c = separator;
    return result;
}

// Does nothing unless IsWindowsVista() holds, which leaves the earlier folder in place. A
// non-empty folder is stored with a closing separator, a forward slash if it contains one already,
// so callers can append a name directly. An empty one clears the setting.
void SetAppDataFolder(const std::string& folder) {
    CheckWindowsVersion();
    if (!IsWindowsVista())
        return;
    std::string stored = folder;
    if (!stored.empty() && !IsSeparator(stored.back()))
        stored += stored.find('/') != std::string::npos ? '/' : '\\';
    AppDataFolder() = stored;
}

std::string GetAppDataFolder() {
    return AppDataFolder();
}

// Accepts decimal with an optional minus sign, or hexadecimal after "0x". A rejected text leaves 0
// in out, since the value is stored only at the end. Values beyond 32 bits wrap: "4294967295"
// succeeds and gives -1.
bool TryStringToInt(const std::string& text, int& out) {
    out = 0;
    if (text.empty())
        return false;
    bool negative = text[0] == '-';
    // Unsigned arithmetic: an overflow wraps around instead of being undefined.
    uint32_t value = 0;
    unsigned base = 10;
    for (size_t i = negative ? 1 : 0; i < text.size(); ++i) {
        char c = text[i];
        int digit = DigitValue(c, base);
        if (digit >= 0) {
            // In "0x1F" the 0 leaves the value at 0, the x at index 1 switches the base, and 1 and
            // F then give 1 * 16 + 15 = 31.
            value = value * base + static_cast<uint32_t>(digit);
        } else if ((c == 'x' || c == 'X') && i == 1 && value == 0) {
            base = 16;
        } else {
            return false;
        }
    }
    if (negative)
        value = 0u - value;
    out = static_cast<int>(value);
    return true;
}

// Reads digits with an optional minus sign and one point, whatever the locale; a plus sign, an
// exponent or a space makes it fail with 0.0 in out. "5." is accepted as 5.
bool TryStringToDouble(const std::string& text, double& out) {
    out = 0.0;
    if (text.empty())
        return false;
    size_t i = 0;
    bool negative = text[0] == '-';
    if (negative)
        i = 1;
    double value = 0.0;
    for (; i < text.size() && text[i] != '.'; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    if (i < text.size()) {
        double place = 0.1;
        for (++i; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            // "2.75" adds 7 * 0.1 and 5 * 0.01 to 2. The place value is itself rounded, so the
            // last bits may differ from those of the library's conversion.
            value += (text[i] - '0') * place;
            place /= 10;
        }
    }
    out = negative ? -value : value;
    return true;
}

// Takes bare hexadecimal digits without a prefix; an empty text succeeds with 0. Unlike
// TryStringToInt it stores the sum after each digit, so a failure can leave a partial value: "1G"
// returns false with 16 in out.
bool HexStringToInt(const std::string& text, int& out) {
    uint32_t value = 0;
    out = 0;
    size_t length = text.size();
    for (size_t i = 0; i < length; ++i) {
        int digit = DigitValue(text[i], 16);
        if (digit < 0)
            return false;
        // The shift follows from the digits still to come: in "1F" the 1 moves up by 4 and the F
        // by 0, giving 31. The remainder keeps it below 32, as a longer shift would be undefined;
        // a ninth digit from the right therefore lands on the lowest place.
        unsigned shift = static_cast<unsigned>(((length - i) * 4 - 4) % 32);
        value += static_cast<uint32_t>(digit) << shift;
        out = static_cast<int>(value);
    }
    return true;
}

std::string GetDirectXErrorName(uint32_t code) {
    struct Entry {
        uint32_t code;
        const char* name;
    };
    // The names are what callers see, and one differs from its constant: DDERR_OUTOFMEMORY is
    // reported as E_OUTOFMEMORY.
    static const Entry kNames[] = {
        {DDERR_GENERIC, "DDERR_GENERIC"},
        {DDERR_UNSUPPORTED, "DDERR_UNSUPPORTED"},
        {DDERR_INVALIDPARAMS, "DDERR_INVALIDPARAMS"},
        {DDERR_OUTOFMEMORY, "E_OUTOFMEMORY"},
        {DDERR_NOTINITIALIZED, "DDERR_NOTINITIALIZED"},
        {DDERR_INVALIDMODE, "DDERR_INVALIDMODE"},
        {DDERR_INVALIDOBJECT, "DDERR_INVALIDOBJECT"},
        {DDERR_INVALIDPIXELFORMAT, "DDERR_INVALIDPIXELFORMAT"},
        {DDERR_INVALIDRECT, "DDERR_INVALIDRECT"},
        {DDERR_NO3D, "DDERR_NO3D"},
        {DDERR_NOEXCLUSIVEMODE, "DDERR_NOEXCLUSIVEMODE"},
        {DDERR_OUTOFVIDEOMEMORY, "DDERR_OUTOFVIDEOMEMORY"},
        {DDERR_SURFACEBUSY, "DDERR_SURFACEBUSY"},
        {DDERR_CANTLOCKSURFACE, "DDERR_CANTLOCKSURFACE"},
        {DDERR_SURFACELOST, "DDERR_SURFACELOST"},
        {DDERR_TOOBIGSIZE, "DDERR_TOOBIGSIZE"},
        {DDERR_UNSUPPORTEDFORMAT, "DDERR_UNSUPPORTEDFORMAT"},
        {DDERR_WASSTILLDRAWING, "DDERR_WASSTILLDRAWING"},
        {DDERR_NODIRECTDRAWHW, "DDERR_NODIRECTDRAWHW"},
        {DDERR_NOTLOCKED, "DDERR_NOTLOCKED"},
        {DDERR_WRONGMODE, "DDERR_WRONGMODE"},
        {D3DERR_INVALID_DEVICE, "D3DERR_INVALID_DEVICE"},
        {D3DERR_INITFAILED, "D3DERR_INITFAILED"},
        {D3DERR_TEXTURE_NO_SUPPORT, "D3DERR_TEXTURE_NO_SUPPORT"},
        {D3DERR_TEXTURE_CREATE_FAILED, "D3DERR_TEXTURE_CREATE_FAILED"},
        {D3DERR_TEXTURE_LOCK_FAILED, "D3DERR_TEXTURE_LOCK_FAILED"},
        {D3DERR_TEXTURE_LOAD_FAILED, "D3DERR_TEXTURE_LOAD_FAILED"},
        {D3DERR_SCENE_IN_SCENE, "D3DERR_SCENE_IN_SCENE"},
        {D3DERR_SCENE_NOT_IN_SCENE, "D3DERR_SCENE_NOT_IN_SCENE"},
        {D3DERR_SCENE_BEGIN_FAILED, "D3DERR_SCENE_BEGIN_FAILED"},
        {D3DERR_SCENE_END_FAILED, "D3DERR_SCENE_END_FAILED"},
    };
    // The first match wins, so if two constants share a value the earlier entry names it. An
    // unlisted code comes back as lower-case hexadecimal without a prefix: 255 gives "ff".
    for (const Entry& entry : kNames)
        if (entry.code == code)
            return entry.name;
    return FormatString("%x", code);
}

} // namespace Kit
