#pragma once
#include <string>
#include <vector>

namespace Platform {

// 8-bit Latin-1 text to UTF-8 and back. Characters above 255 become '?'.
std::string Latin1ToUtf8(const std::string& latin1);
std::string Utf8ToLatin1(const std::string& utf8);
// Wide text (one code point per element) to UTF-8.
std::string WideToUtf8(const std::wstring& wide);
// The code points of UTF-8 text; malformed bytes are skipped.
std::vector<uint32_t> DecodeUtf8(const std::string& utf8);

} // namespace Platform
