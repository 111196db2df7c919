// Feeds arbitrary bytes to the archive reader as a main.pak, then reads every
// entry it accepted through every stream operation.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "Framework/Files/PakInterface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One scratch archive per process, removed at exit.
    static const struct Scratch {
        std::string path = "/tmp/kit_fuzz_pak_" + std::to_string(::getpid()) + ".pak";
        ~Scratch() { std::remove(path.c_str()); }
    } scratch;
    const std::string& path = scratch.path;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    Kit::PakInterface pak;
    if (!pak.AddPakFile(path))
        return 0;
    char buffer[64];
    for (const auto& item : pak.Entries()) {
        Kit::PakHandle* handle = pak.FOpen(item.second.name.c_str(), "rb");
        if (!handle)
            continue;
        while (pak.FRead(buffer, 3, 7, handle) > 0) {
        }
        pak.FSeek(handle, -5, SEEK_END);
        pak.UnGetC(0, handle);
        while (pak.FGetS(buffer, int(sizeof(buffer)), handle)) {
        }
        pak.FSeek(handle, 1, SEEK_SET);
        while (pak.FGetC(handle) >= 0) {
        }
        pak.FClose(handle);
    }
    Kit::PakFindData found;
    if (Kit::PakFindHandle* find = pak.FindFirstFile("*", &found)) {
        for (int i = 0; i < 1000 && pak.FindNextFile(find, &found); ++i) {
        }
        pak.FindClose(find);
    }
    return 0;
}
