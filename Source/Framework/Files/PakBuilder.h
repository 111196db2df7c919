#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Framework/Files/PakScrambler.h"

namespace Kit {

// Writes archives in the format PakInterface reads: entries in the order they
// were added, each name as given (use '\' separators).
class PakBuilder {
public:
    struct Entry {
        std::string name;
        std::vector<uint8_t> data;
        uint64_t time = 0; // FILETIME
    };

    explicit PakBuilder(const PakScrambleConstants& constants = PakScrambleConstants())
        : constants(constants) {}

    // False when the name is longer than 255 bytes or the data than 2 GB.
    bool AddEntry(const std::string& name, std::vector<uint8_t> data, uint64_t time = 0);
    // Adds every regular file below folder, named prefix + '\' + the relative path
    // with '\' separators (just the relative path when prefix is empty), in
    // sorted order. False with a message in error when a file cannot be read.
    bool AddFolder(const std::string& folder, const std::string& prefix, std::string& error);

    const std::vector<Entry>& Entries() const { return entries; }
    std::vector<uint8_t> Build() const;
    // Writes the archive as every file is written whole (Platform::ReplaceFileSafe:
    // the temporary file beside it, flushed and renamed over the target, the folder
    // flushed); on a failure the old archive stays and error says why.
    bool Write(const std::string& fileName, std::string& error) const;

private:
    void AppendScrambled(std::vector<uint8_t>& out, const void* bytes, size_t count) const;

    PakScrambleConstants constants;
    std::vector<Entry> entries;
};

} // namespace Kit
