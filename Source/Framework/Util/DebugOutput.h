#pragma once
#include <string>

// Debug output of the framework. It goes to stderr unless a log file is set;
// every text is written as it is, without an added line feed.
namespace Kit {

// Writes one text to the debug output. Safe from any thread.
void WriteDebugOutput(const std::string& text);
// Formats with FormatStringW (a wide string argument needs "%ls"), narrows the
// result and writes it; a character above 255 narrows the text to nothing.
void OutputDebugFormatW(const wchar_t* format, ...);
void OutputDebugFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Sends the debug output to the end of a file instead of stderr; an empty path
// goes back to stderr. Returns false (and keeps stderr) when the file cannot be
// opened.
bool SetDebugLogFile(const std::string& path);

} // namespace Kit
