#pragma once

#include "Framework/Util/Rect.h"

#include <string>
#include <vector>

namespace Kit {

// Stream readers: white space skipped, reading stops at the first character that
// does not fit, trailing text ignored; the default when nothing can be read.
// Decimal only: "0x10" reads as 0.
int ParseIntW(const std::wstring& text, int defaultValue);
int StringToIntViaStream(const std::wstring& text);
int ParseIntStream(const std::wstring& text, int defaultValue);
int ParseIntStreamOrZero(const std::wstring& text);
float ParseFloatStream(const std::wstring& text, float defaultValue);
double ParseDoubleStream(const std::wstring& text, double defaultValue);
double ParseDoubleStreamOrZero(const std::wstring& text);

// Decimal, as "%d" prints it.
std::wstring IntToString(int value);
// Applies a printf-style format to one int. Only a format with at most one integer
// conversion (d i u x X o c, flags, a width and precision below 128) is applied;
// any other format (a data text may reach here) comes back as plain text. The
// result holds at most 127 characters.
std::wstring FormatIntW(int value, const std::wstring& format);
// "4,0,12": decimal numbers joined by "," with no blanks.
std::wstring IntListToString(const std::vector<int>& values);

// Cut at every character of `delimiters`, empty pieces skipped; `out` is cleared
// first; the number of pieces is returned.
size_t TokenizeWideString(std::vector<std::wstring>& out, const std::wstring& text,
                          const std::wstring& delimiters);
// The same cut, each piece read by ParseIntW with default 0.
size_t SplitStringToInts(std::vector<int>& out, const std::wstring& text, const std::wstring& delimiters);
std::vector<std::wstring> SplitWideString(const std::wstring& text, const std::wstring& delimiters);
// Null text or delimiters give an empty list.
std::vector<std::string> SplitString(const char* text, const char* delimiters);

// Every maximal run of "0123456789-" read as a decimal int ("-" gives 0, "3-4" 3);
// everything else separates runs.
std::vector<int> ParseIntList(const std::string& text);
std::vector<int> ParseIntListW(const std::wstring& text);
std::vector<int> ParseIntListC(const char* text);

// "10 20", "10,20" or "10 , 20": x and y; an empty text or fewer than two pieces
// give the default.
Point ParsePointW(const std::wstring& text, const Point& defaultPoint);

// UTF-8 decoded to one wide character per code point; a malformed byte becomes
// U+FFFD. When nothing decodes, the bytes are widened one by one.
std::wstring Utf8ToWide(const std::string& text);
// Strict: false (out unspecified) when the text is not well-formed UTF-8.
bool TryUtf8ToWide(const std::string& text, std::wstring& out);
// Text bytes of a data file or setting: decoded when they are well-formed UTF-8,
// otherwise widened one by one (ISO 8859-1); null gives an empty text.
std::wstring DecodeTextBytes(const char* bytes);
// One to four bytes per character; surrogates and values past U+10FFFF become
// U+FFFD.
std::string WideToUtf8(const std::wstring& text);

} // namespace Kit
