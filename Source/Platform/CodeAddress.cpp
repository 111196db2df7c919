// Address lookup for crash reports: only open, read, pread and close, and buffers
// on the stack, so that it works inside a signal handler.
#include "Platform/CodeAddress.h"

#include <cerrno>

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

namespace Platform {
namespace {

// Clears the low 12 bits, so 0x2d10 becomes 0x2000. Mappings start on page borders, while a
// segment's offset and address need not.
constexpr uint64_t PageMask = ~static_cast<uint64_t>(0xFFF);

// Cuts the text to size - 1 characters so that the terminator fits. size must be at least 1, since
// 0 - 1 would wrap to a huge limit.
void CopyText(char* out, size_t size, const char* text, size_t length) {
    size_t n = length < size - 1 ? length : size - 1;
    for (size_t i = 0; i < n; ++i)
        out[i] = text[i];
    out[n] = '\0';
}

// Fills the whole buffer or fails: pread may return fewer bytes than asked, so the loop goes on
// from where it stopped. End of file before size bytes counts as failure.
bool ReadAt(int fd, void* buffer, size_t size, uint64_t offset) {
    char* out = static_cast<char*>(buffer);
    while (size > 0) {
        ssize_t got = ::pread(fd, out, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        out += got;
        size -= static_cast<size_t>(got);
        offset += static_cast<uint64_t>(got);
    }
    return true;
}

// Reads a hexadecimal number at text[pos], moving pos past it.
uint64_t ParseHex(const char* text, size_t length, size_t& pos) {
    uint64_t value = 0;
    for (; pos < length; ++pos) {
        char c = text[pos];
        // Only lower-case digits count, as the kernel prints them; any other character ends the
        // number. "7f" gives 7, then 7 * 16 + 15 = 127.
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            break;
        value = value << 4 | static_cast<uint64_t>(digit);
    }
    return value;
}

// Leaves pos at the start of the next field, or at length when the line ends first.
void SkipField(const char* text, size_t length, size_t& pos) {
    while (pos < length && text[pos] != ' ')
        ++pos;
    while (pos < length && text[pos] == ' ')
        ++pos;
}

// One line of /proc/self/maps: "start-end perms offset dev inode   path".
bool MatchMapsLine(const char* line, size_t length, uintptr_t address, CodeAddressInfo& info) {
    size_t pos = 0;
    uint64_t start = ParseHex(line, length, pos);
    if (pos >= length || line[pos] != '-')
        return false;
    ++pos;
    uint64_t end = ParseHex(line, length, pos);
    // The end is exclusive: for 1000-2000, 0x1fff matches and 0x2000 does not. info is written
    // only past this test, so lines that don't match leave it alone.
    if (address < start || address >= end)
        return false;
    while (pos < length && line[pos] == ' ')
        ++pos;
    // pos stands on the first letter of the permissions, such as "rw-p", so the write flag is one
    // further.
    info.writable = pos + 1 < length && line[pos + 1] == 'w';
    SkipField(line, length, pos);
    info.fileOffset = ParseHex(line, length, pos);
    while (pos < length && line[pos] == ' ')
        ++pos;
    SkipField(line, length, pos); // device
    SkipField(line, length, pos); // inode
    info.mappingStart = static_cast<uintptr_t>(start);
    info.mappingEnd = static_cast<uintptr_t>(end);
    // Only a name that starts with '/' is taken as a file. Names such as "[stack]" or a blank one
    // leave the path empty, and DescribeAddress then stops at the mapping.
    if (pos < length && line[pos] == '/')
        CopyText(info.modulePath, sizeof info.modulePath, line + pos, length - pos);
    else
        info.modulePath[0] = '\0';
    return true;
}

// Rebuilds lines from fixed-size reads. A line may straddle two chunks, so lineLength and overlong
// live outside the read loop and are reset only at a line's end.
bool FindMapping(uintptr_t address, CodeAddressInfo& info) {
    int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char chunk[2048];
    char line[768];
    size_t lineLength = 0;
    bool found = false;
    bool overlong = false;
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got && !found; ++i) {
            if (chunk[i] != '\n') {
                // A line too long for the buffer keeps its start (the addresses).
                if (lineLength < sizeof line)
                    line[lineLength++] = chunk[i];
                else
                    overlong = true;
                continue;
            }
            found = MatchMapsLine(line, lineLength, address, info);
            // The path of an overlong line was cut and could name a different file, so it is
            // dropped; the address range is still good.
            if (found && overlong)
                info.modulePath[0] = '\0';
            lineLength = 0;
            overlong = false;
        }
        if (found)
            break;
    }
    ::close(fd);
    return found;
}

// The file's sections and symbols for a virtual address of the file.
class ElfFile {
public:
    // The tests run in order, so the header is looked at only once it was read in full. The entry
    // sizes must equal the structs' sizes because the other methods step through the tables by
    // sizeof. Callers check Valid() before using those methods.
    explicit ElfFile(const char* path) : fd(::open(path, O_RDONLY | O_CLOEXEC)) {
        valid = fd >= 0 && ReadAt(fd, &header, sizeof header, 0) && header.e_ident[EI_MAG0] == ELFMAG0 &&
                header.e_ident[EI_MAG1] == ELFMAG1 && header.e_ident[EI_MAG2] == ELFMAG2 &&
                header.e_ident[EI_MAG3] == ELFMAG3 && header.e_ident[EI_CLASS] == ELFCLASS64 &&
                header.e_phentsize == sizeof(Elf64_Phdr) && header.e_shentsize == sizeof(Elf64_Shdr);
    }
    ~ElfFile() {
        if (fd >= 0)
            ::close(fd);
    }
    // The object owns fd; a copy would close it a second time.
    ElfFile(const ElfFile&) = delete;
    ElfFile& operator=(const ElfFile&) = delete;

    bool Valid() const { return valid; }

    // The file's virtual address of a process address inside a mapping of it.
    bool VirtualAddress(const CodeAddressInfo& mapping, uintptr_t address, uint64_t& vaddr) {
        for (unsigned i = 0; i < header.e_phnum; ++i) {
            Elf64_Phdr segment;
            if (!ReadAt(fd, &segment, sizeof segment, header.e_phoff + i * sizeof segment))
                return false;
            // The loader maps whole pages, so the segment's offset is rounded down before it is
            // compared with the offset from the maps line.
            if (segment.p_type != PT_LOAD || (segment.p_offset & PageMask) != mapping.fileOffset)
                continue;
            // The bias is how far the file was moved in memory. With mappingStart 0x555555556000
            // and p_vaddr 0x2d10 it is 0x555555554000, and address 0x555555556d20 becomes vaddr
            // 0x2d20.
            uint64_t bias = mapping.mappingStart - (segment.p_vaddr & PageMask);
            vaddr = address - bias;
            return true;
        }
        return false;
    }

    // Reads one table entry from the file on each call. False past the last entry also ends the
    // loops that count upwards.
    bool Section(unsigned index, Elf64_Shdr& section) {
        return index < header.e_shnum &&
               ReadAt(fd, &section, sizeof section, header.e_shoff + index * sizeof section);
    }

    void FindSection(uint64_t vaddr, CodeAddressInfo& info) {
        Elf64_Shdr section;
        // Entry 0 of the table is reserved, which leaves 0 free to mean "no section" in info.
        for (unsigned i = 1; Section(i, section); ++i) {
            // Sections that are not loaded, such as the full symbol table, usually have address 0
            // and would otherwise seem to hold low addresses.
            if ((section.sh_flags & SHF_ALLOC) != 0 && vaddr >= section.sh_addr &&
                vaddr < section.sh_addr + section.sh_size) {
                info.section = i;
                info.sectionOffset = vaddr - section.sh_addr;
                return;
            }
        }
    }

    // The symbol that holds vaddr, from the full symbol table when the file still
    // has one, else from the dynamic one.
    void FindSymbol(uint64_t vaddr, CodeAddressInfo& info) {
        if (!FindSymbolIn(SHT_SYMTAB, vaddr, info))
            FindSymbolIn(SHT_DYNSYM, vaddr, info);
    }

private:
    // Takes the first section of the wanted type, scans its symbols for the best match and reads
    // that one's name from the string table given by sh_link.
    bool FindSymbolIn(uint32_t type, uint64_t vaddr, CodeAddressInfo& info) {
        Elf64_Shdr table;
        unsigned index = 1;
        for (; Section(index, table); ++index) {
            if (table.sh_type == type)
                break;
        }
        Elf64_Shdr strings;
        if (index >= header.e_shnum || table.sh_entsize != sizeof(Elf64_Sym) ||
            !Section(table.sh_link, strings))
            return false;
        uint64_t count = table.sh_size / sizeof(Elf64_Sym);
        // Batches keep the stack use fixed and the system calls few: 200 symbols are read as 64,
        // 64, 64 and 8.
        Elf64_Sym batch[64];
        bool found = false;
        bool bestInside = false;
        Elf64_Sym best{};
        for (uint64_t first = 0; first < count; first += 64) {
            uint64_t n = count - first < 64 ? count - first : 64;
            // A failed read ends the scan, and the best symbol so far still counts.
            if (!ReadAt(fd, batch, n * sizeof(Elf64_Sym), table.sh_offset + first * sizeof(Elf64_Sym)))
                break;
            for (uint64_t i = 0; i < n; ++i) {
                const Elf64_Sym& symbol = batch[i];
                int kind = ELF64_ST_TYPE(symbol.st_info);
                // Undefined symbols are imports without a place in this file, and absolute ones
                // are not tied to a section. Skipping values above vaddr also keeps the
                // subtraction below from wrapping.
                if ((kind != STT_FUNC && kind != STT_OBJECT) || symbol.st_shndx == SHN_UNDEF ||
                    symbol.st_shndx == SHN_ABS || symbol.st_value > vaddr)
                    continue;
                // The nearest sized symbol that holds the address; failing that, the
                // nearest one without a size below it.
                bool inside = vaddr - symbol.st_value < symbol.st_size;
                // For vaddr 0x1234, a symbol at 0x1200 of size 0x40 holds it (0x34 < 0x40) and
                // beats one at 0x1000 of size 0x400. The first holder replaces an unsized
                // candidate whatever its address.
                if (inside && (!bestInside || symbol.st_value > best.st_value)) {
                    best = symbol;
                    found = bestInside = true;
                } else if (!inside && symbol.st_size == 0 && !bestInside &&
                           (!found || symbol.st_value > best.st_value)) {
                    best = symbol;
                    found = true;
                }
            }
        }
        return found && Name(strings, best, vaddr, info);
    }

    bool Name(const Elf64_Shdr& strings, const Elf64_Sym& symbol, uint64_t vaddr, CodeAddressInfo& info) {
        if (symbol.st_name >= strings.sh_size)
            return false;
        char name[sizeof info.symbol];
        uint64_t available = strings.sh_size - symbol.st_name;
        // Asks for no more than the string table has left, as ReadAt fails on a short read. Longer
        // names are cut to 255 characters.
        size_t length = available < sizeof name - 1 ? static_cast<size_t>(available) : sizeof name - 1;
        if (!ReadAt(fd, name, length, strings.sh_offset + symbol.st_name))
            return false;
        name[length] = '\0';
        size_t end = 0;
        while (name[end])
            ++end;
        CopyText(info.symbol, sizeof info.symbol, name, end);
        info.symbolDisplacement = vaddr - symbol.st_value;
        // An empty name counts as no symbol, so FindSymbol goes on to the dynamic table.
        return end > 0;
    }

    int fd;
    bool valid = false;
    Elf64_Ehdr header{};
};

} // namespace

// Returns a pointer into path, which must outlive it. "/usr/lib/libc.so" gives "libc.so", and a
// path ending in '/' gives an empty string.
const char* BaseName(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '/')
            base = p + 1;
    }
    return base;
}

// Fills info from the outside in: mapping, then section, then symbol. Once the mapping is found
// the result is true, and a later step that fails just leaves its fields at their defaults.
bool DescribeAddress(uintptr_t address, CodeAddressInfo& info) {
    info = CodeAddressInfo();
    if (!FindMapping(address, info))
        return false;
    if (info.modulePath[0] == '\0')
        return true;
    ElfFile file(info.modulePath);
    uint64_t vaddr = 0;
    // A mapped file that cannot be opened or is no 64-bit ELF file still yields its path and
    // range.
    if (!file.Valid() || !file.VirtualAddress(info, address, vaddr))
        return true;
    file.FindSection(vaddr, info);
    file.FindSymbol(vaddr, info);
    return true;
}

} // namespace Platform
