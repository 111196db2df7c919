// The XML library reads past the end of a text that ends inside a multi-byte
// sequence. The text of a file is placed so that its last byte lies right before a
// page that cannot be read: a read past it ends the program.
#include "Fixtures/FileFixtures.h"
#include "Framework/Files/TinyXmlFile.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// Allocations of this size end right before an unreadable page while it is not 0.
size_t guardedSize = 0;

struct GuardedBlock {
    void* block = nullptr;
    void* mapping = nullptr;
    size_t length = 0;
};
GuardedBlock guarded[16];

void* AllocateGuarded(size_t size) {
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const size_t dataPages = (size + page - 1) / page;
    const size_t length = (dataPages + 1) * page;
    void* mapping = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return nullptr;
    auto* base = static_cast<uint8_t*>(mapping);
    ::mprotect(base + dataPages * page, page, PROT_NONE);
    void* block = base + dataPages * page - size;
    for (GuardedBlock& slot : guarded)
        if (!slot.block) {
            slot = {block, mapping, length};
            return block;
        }
    ::munmap(mapping, length);
    return nullptr;
}

bool FreeGuarded(void* block) {
    for (GuardedBlock& slot : guarded)
        if (slot.block && slot.block == block) {
            ::munmap(slot.mapping, slot.length);
            slot = {};
            return true;
        }
    return false;
}

} // namespace

// The replaced pair hands blocks of malloc (or of a guarded mapping) to free.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    if (size == guardedSize)
        if (void* block = AllocateGuarded(size))
            return block;
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept {
    if (!FreeGuarded(block))
        std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    operator delete(block);
}

namespace Kit {
namespace {

TEST(XmlTextEnd, ACutSequenceAtTheEndOfAFileIsNotReadPast) {
    Fixtures::TempFolder temp;
    const struct {
        const char* tail;
        bool parses;
    } cases[] = {
        {"<?xml><P i=\"\xDF", false},   // a two-byte sequence cut after its lead byte
        {"<P i=\"\xF0\x9F\x98", false}, // a four-byte one cut after three
        {"<P i=\"\xC3\xA9\"/>", true},  // whole
    };
    for (const auto& c : cases) {
        const std::string text = std::string(40, ' ') + c.tail;
        const std::string path = temp.Write("cut.xml", text);
        TiXmlDocument document;
        guardedSize = text.size() + 1; // the text read from the file and its terminator
        const bool parsed = LoadXmlDocument(document, path);
        guardedSize = 0;
        EXPECT_EQ(parsed, c.parses) << c.tail;
    }
}

} // namespace
} // namespace Kit
