#pragma once
#include <cstdarg>
#include <cstdint>
#include <string>

// Free string helpers shared by the whole framework. Narrow strings hold bytes;
// wide strings hold one character per wchar_t. Widening and narrowing map the
// values 0-255 one to one (ISO 8859-1), with no code-page conversion. Case rules
// touch only the 26 ASCII letters.
namespace Kit {

// --- Case conversion -------------------------------------------------------------
std::string UpperCaseCopy(const std::string& text);
std::string LowerCaseCopy(const std::string& text);
std::wstring UpperCaseCopyW(const std::wstring& text);
// The usual way to normalise names and keys before comparing them.
std::wstring LowerCaseCopyW(const std::wstring& text);
// Same results as the Copy variants, built one character at a time.
std::string UpperCaseByChar(const std::string& text);
std::string LowerCaseByChar(const std::string& text);
std::wstring LowerCaseByCharW(const std::wstring& text);

// --- Widening and narrowing ------------------------------------------------------
std::wstring WidenString(const std::string& text);
std::wstring WidenString(const std::wstring& text);
std::wstring WidenCString(const char* text); // null gives an empty string
// Any character above 255 makes the whole result empty.
std::string NarrowString(const std::wstring& text);
std::string& NarrowStringInto(const std::wstring& text, std::string& out);
// For a log line: every character outside printable ASCII becomes '?'.
std::string AsciiForLog(const std::wstring& text);

// --- Formatting ------------------------------------------------------------------
// printf-style formatting into a new string. Never pass text from data or the user
// as the format: format it with "%s" instead.
std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatStringV(const char* format, va_list args);
// Wide formatting with the C library's wide printf: a wide string argument needs
// "%ls" ("%s" expects a narrow char*), and a wide character "%lc".
std::wstring FormatStringW(const wchar_t* format, ...);
std::wstring FormatStringWV(const wchar_t* format, va_list args);

// --- Trimming and search ---------------------------------------------------------
// Strips space, tab, line feed, vertical tab, form feed and carriage return.
std::string Trim(const std::string& text);
// Strips wide whitespace: the ASCII set above plus the Unicode space characters.
std::wstring TrimW(const std::wstring& text);
// Index of the first case-insensitive occurrence of pattern in text, or -1.
// An empty pattern is found at 0 in a non-empty text, nowhere in an empty one.
int FindNoCase(const char* text, const char* pattern);

// --- Paths: '\' and '/' are accepted alike everywhere ------------------------------
// The part after the last separator; withoutExtension also cuts at a last '.'
// that lies after that separator.
std::string GetFileName(const std::string& path, bool withoutExtension = false);
std::wstring GetFileName(const std::wstring& path, bool withoutExtension = false);
// The part before the last separator (with it when withSlash); empty when the
// path has no separator.
std::string GetFileDir(const std::string& path, bool withSlash = false);
std::wstring GetFileDir(const std::wstring& path, bool withSlash = false);
std::string RemoveTrailingSlash(const std::string& path);
std::wstring RemoveTrailingSlash(const std::wstring& path);
// Empty stays empty; a path already ending in a separator is unchanged.
std::string AddTrailingSlash(const std::string& path, bool backslash = false);
std::wstring AddTrailingSlash(const std::wstring& path, bool backslash = false);
// Combines a relative path with a directory, resolving only the leading "." and
// ".." components of the relative path. A path with a drive letter is returned
// as it is.
std::string GetPathFrom(const std::string& relativePath, const std::string& directory);

// The per-user application-data folder: empty until start-up sets it. A separator
// is appended when missing (the kind the folder already uses, '\' by default).
void SetAppDataFolder(const std::string& folder);
std::string GetAppDataFolder();

// --- Strict number parsers ----------------------------------------------------------
// Decimal digits with an optional leading '-'; "0x"/"0X" (or "-x") switches to
// hexadecimal. No blanks, no '+'. Overflow wraps around like 32-bit arithmetic.
// On failure out is 0.
bool TryStringToInt(const std::string& text, int& out);
// Digits, an optional '-' and an optional '.' with decimals; no exponent.
// On failure out is 0.0.
bool TryStringToDouble(const std::string& text, double& out);
// Hexadecimal digits only, no prefix; an empty text gives 0. On failure the
// value accumulated so far is left in out.
bool HexStringToInt(const std::string& text, int& out);

// --- Display error names ---------------------------------------------------------
// The name of a display result code (see DXResult.h), or the code in lower-case
// hexadecimal without prefix when it has no name.
std::string GetDirectXErrorName(uint32_t code);

} // namespace Kit
