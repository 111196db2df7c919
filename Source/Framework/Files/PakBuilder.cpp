/*
 * Collects named blocks of bytes and lays them out as one archive: a plain 8-byte start, a
 * scrambled directory, then the scrambled data. AddEntry and AddFolder only gather entries in
 * memory; Build turns the list into bytes, and Write puts those on the disk in one replacement. No
 * offset is stored, so the data must follow in the same order as the directory.
 */
#include "Framework/Files/PakBuilder.h"

#include "Platform/LittleEndian.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

#include "Platform/CrashSafeIo.h"

namespace Kit {

namespace {
constexpr uint64_t kFileTimeEpochOffset = 11644473600ull;

// Counts the modification time in 100-nanosecond steps since 1601: second 0 of 1970 gives
// 116444736000000000. A file that cannot be looked at gives 0, which does not stop AddFolder.
uint64_t FileTimeOf(const std::filesystem::path& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return 0;
    return (uint64_t(info.st_mtim.tv_sec) + kFileTimeEpochOffset) * 10000000ull +
           uint64_t(info.st_mtim.tv_nsec) / 100;
}
} // namespace

bool PakBuilder::AddEntry(const std::string& name, std::vector<uint8_t> data, uint64_t time) {
    // Build writes the name's length in one byte, and the reader refuses a size with the top bit
    // set, hence both limits.
    if (name.size() > 255 || data.size() > size_t(INT_MAX))
        return false;
    entries.push_back({name, std::move(data), time});
    return true;
}

bool PakBuilder::AddFolder(const std::string& folder, const std::string& prefix, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code code;
    if (!fs::is_directory(folder, code)) {
        error = "not a folder: " + folder;
        return false;
    }
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(folder, code), end; !code && it != end; it.increment(code))
        if (it->is_regular_file())
            files.push_back(it->path());
    if (code) {
        error = "cannot list " + folder + ": " + code.message();
        return false;
    }
    // The file system lists in no fixed order; sorting gives the same folder the same archive
    // order.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::string relative = fs::relative(file, folder).generic_string();
        std::replace(relative.begin(), relative.end(), '/', '\\');
        const std::string name = prefix.empty() ? relative : prefix + "\\" + relative;
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that did not open leaves the stream failed without its end reached; an empty file
        // passes. Entries added before a failure stay in the builder.
        if (!in.good() && !in.eof()) {
            error = "cannot read " + file.string();
            return false;
        }
        if (!AddEntry(name, std::move(data), FileTimeOf(file))) {
            error = "name or size too large: " + file.string();
            return false;
        }
    }
    return true;
}

void PakBuilder::AppendScrambled(std::vector<uint8_t>& out, const void* bytes, size_t count) const {
    // Each call starts from a fresh key, as the reader does for each field and each entry's data.
    // `bytes` must not point into `out`, for the resize may move it.
    const size_t at = out.size();
    out.resize(at + count);
    PakKeyState key;
    PakScramble(bytes, out.data() + at, count, key, constants);
}

std::vector<uint8_t> PakBuilder::Build() const {
    std::vector<uint8_t> out = {0x37, 0x75, 0x43, 0x23, 1, 0, 0, 0};
    for (const Entry& entry : entries) {
        const uint8_t flags = 0, length = uint8_t(entry.name.size());
        const uint32_t size = uint32_t(entry.data.size());
        uint8_t sizeBytes[4], timeBytes[8];
        Platform::WriteLittle32(sizeBytes, size);
        Platform::WriteLittle64(timeBytes, entry.time);
        // An entry with a 5-letter name takes 1 + 1 + 5 + 4 + 8 = 19 bytes here; alone in an
        // archive, its data starts at 8 + 19 + 1 = 28.
        AppendScrambled(out, &flags, 1);
        AppendScrambled(out, &length, 1);
        AppendScrambled(out, entry.name.data(), entry.name.size());
        AppendScrambled(out, sizeBytes, 4);
        AppendScrambled(out, timeBytes, 8);
    }
    const uint8_t end = 0x80;
    AppendScrambled(out, &end, 1);
    for (const Entry& entry : entries)
        AppendScrambled(out, entry.data.data(), entry.data.size());
    return out;
}

bool PakBuilder::Write(const std::string& fileName, std::string& error) const {
    const std::vector<uint8_t> bytes = Build();
    // The replacement only points at fileName and bytes, so both must live until the call returns.
    Platform::FileReplacement replacement;
    replacement.path = fileName.c_str();
    replacement.bytes = reinterpret_cast<const char*>(bytes.data());
    replacement.length = bytes.size();
    replacement.permissions = 0644;
    if (!Platform::ReplaceFileSafe(replacement)) {
        error = "cannot write " + fileName + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace Kit
