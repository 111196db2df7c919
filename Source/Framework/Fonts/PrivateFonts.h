#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Kit {

// Font files installed for this process only, so that system fonts can name
// their faces (see Platform::AddPrivateFontFile). A file on the disk is named by
// its data path (found whatever the letter case of its components); bytes come
// from a file inside an archive. The memory form returns a handle above 0, or 0.
bool InstallPrivateFontFile(const std::string& path, std::string* installedAs = nullptr);
void RemovePrivateFontFile(const std::string& installedAs);
int InstallPrivateFontMemory(const std::vector<uint8_t>& bytes);
void RemovePrivateFontMemory(int handle);

} // namespace Kit
