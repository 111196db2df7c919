// kit_pak: builds, lists and unpacks the program's archives (main.pak).
//   kit_pak build <folder> <archive> [--prefix <name>]
//   kit_pak list <archive>
//   kit_pak extract <archive> <entry> [<output file> | -]
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Framework/Files/PakBuilder.h"
#include "Framework/Files/PakInterface.h"

namespace {

// Returns 2, so that a command can end with it directly and a wrong call differs from failed work,
// which returns 1.
int Usage() {
    std::fprintf(stderr, "usage:\n"
                         "  kit_pak build <folder> <archive> [--prefix <name>]\n"
                         "      every file below <folder>, named <name>\\<path inside the folder>;\n"
                         "      <name> defaults to the folder's own name (Data -> Data\\Resources\\...)\n"
                         "  kit_pak list <archive>\n"
                         "  kit_pak extract <archive> <entry> [<output file> | -]\n");
    return 2;
}

int Build(int argc, char** argv) {
    // The count includes the program and the command: 4 is the short form, 6 the one with a
    // prefix. Five, a --prefix without its name, is refused.
    if (argc != 4 && !(argc == 6 && std::strcmp(argv[4], "--prefix") == 0))
        return Usage();
    const std::string folder = argv[2];
    // Resolving the path first gives a usable name for a folder such as "." too: it becomes the
    // current folder's own name.
    std::string prefix =
        argc == 6 ? argv[5]
                  : std::filesystem::weakly_canonical(std::filesystem::path(folder)).filename().string();
    Kit::PakBuilder builder;
    std::string error;
    // Write runs only if the whole folder was added; whichever step fails leaves its reason in
    // error.
    if (!builder.AddFolder(folder, prefix, error) || !builder.Write(argv[3], error)) {
        std::fprintf(stderr, "kit_pak: %s\n", error.c_str());
        return 1;
    }
    std::printf("%zu entries written to %s\n", builder.Entries().size(), argv[3]);
    return 0;
}

// Prints the reason itself, so callers only have to return 1.
bool Open(Kit::PakInterface& pak, const char* archive) {
    if (pak.AddPakFile(archive))
        return true;
    std::fprintf(stderr, "kit_pak: %s\n", pak.LastError().c_str());
    return false;
}

int List(int argc, char** argv) {
    if (argc != 3)
        return Usage();
    Kit::PakInterface pak;
    if (!Open(pak, argv[2]))
        return 1;
    for (const auto& item : pak.Entries())
        std::printf("%10d  %s\n", item.second.size, item.second.name.c_str());
    return 0;
}

int Extract(int argc, char** argv) {
    if (argc != 4 && argc != 5)
        return Usage();
    Kit::PakInterface pak;
    if (!Open(pak, argv[2]))
        return 1;
    // Looked up before opening, both for the size needed below and to tell a missing name from an
    // entry that cannot be read.
    const Kit::PakEntry* entry = pak.FindEntry(argv[3]);
    if (!entry) {
        std::fprintf(stderr, "kit_pak: no entry %s in %s\n", argv[3], argv[2]);
        return 1;
    }
    Kit::PakHandle* handle = pak.FOpen(argv[3], "rb");
    if (!handle) {
        std::fprintf(stderr, "kit_pak: the entry %s cannot be read\n", argv[3]);
        return 1;
    }
    std::vector<char> data(size_t(entry->size));
    const size_t got = pak.FRead(data.data(), 1, data.size(), handle);
    // Closed straight after the read, so none of the later returns has to do it.
    pak.FClose(handle);

    const bool toStdout = argc == 4 || std::strcmp(argv[4], "-") == 0;
    std::string output = toStdout ? std::string() : argv[4];
    // The output is created only once the entry has been read, so a wrong entry name neither
    // leaves an empty file nor wipes an existing one.
    FILE* out = toStdout ? stdout : std::fopen(output.c_str(), "wb");
    if (!out) {
        std::fprintf(stderr, "kit_pak: cannot create %s\n", output.c_str());
        return 1;
    }
    const bool written = std::fwrite(data.data(), 1, got, out) == got;
    // Buffered bytes may fail to reach the disk only at this point, so the result counts. Standard
    // output is flushed, not closed.
    const bool closed = toStdout ? std::fflush(out) == 0 : std::fclose(out) == 0;
    // A short read is a failure too, even if all the bytes that did arrive were written.
    if (!written || !closed || got != data.size()) {
        std::fprintf(stderr, "kit_pak: writing %s failed\n", toStdout ? "the output" : output.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage();
    const std::string command = argv[1];
    if (command == "build")
        return Build(argc, argv);
    if (command == "list")
        return List(argc, argv);
    if (command == "extract")
        return Extract(argc, argv);
    return Usage();
}
