#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <unordered_map>
#include <utility>

namespace Kit {

// Memory for pictures' pixels (their ARGB words, their copies in the display's
// format, their palette indices and run tables), kept for the next picture when
// one goes instead of being handed back to the system.
//
// Blocks of BlockThreshold bytes or more come from a stretch of address space of
// the pool's own, whole pages each, carved best fit, a freed block joined again
// with its free neighbours; smaller blocks, and any the stretch has no room for,
// come from the heap. A freed block's pages stay written and with the pool (its
// spare), so that the next picture that fits there costs no page fault: the
// pictures a screen loads take the pages of those the screen before let go.
// ReturnSpare hands the spare pages back to the system, for a moment when they
// will not soon be used again; a block carved from them later is written anew
// (a fault a page), as a block never used before is.
//
// All calls may come from any thread.
class PixelPool {
public:
    static constexpr size_t BlockThreshold = size_t{64} << 10;

    // Reserves `addressSpace` bytes of address space (no memory: pages are had as
    // they are first written). Where none can be reserved every block comes from
    // the heap.
    explicit PixelPool(size_t addressSpace);
    ~PixelPool();
    PixelPool(const PixelPool&) = delete;
    PixelPool& operator=(const PixelPool&) = delete;

    // `bytes` of uninitialised memory, aligned for any pixel type; null when neither
    // the pool nor the heap has them.
    void* Allocate(size_t bytes);
    // A block from Allocate; null does nothing.
    void Free(void* block);
    // Hands the spare pages back to the system; returns their bytes.
    size_t ReturnSpare();

    // The bytes a block of `bytes` takes of the pool's space: whole pages (and,
    // under the address sanitizer, a page of guard after it).
    size_t BlockBytes(size_t bytes) const;

    struct Counts {
        size_t inUse = 0;    // the pool's blocks handed out, whole pages
        size_t spare = 0;    // free pages kept written for the next blocks
        size_t reused = 0;   // bytes handed out of spare pages, since the pool was made
        size_t fresh = 0;    // bytes handed out of pages not written before (or handed back since)
        size_t returned = 0; // spare bytes handed back to the system
    };
    Counts GetCounts() const;
    bool Owns(const void* block) const;

private:
    struct Range {
        size_t length = 0;
        bool spare = false; // written and kept, else never written or handed back
    };
    using BySize = std::set<std::pair<size_t, size_t>>; // (length, offset)

    size_t PageRound(size_t bytes) const;
    BySize& SizesOf(bool spare) { return spare ? spareBySize : otherBySize; }
    void AddFree(size_t offset, size_t length, bool spare);
    void RemoveFree(std::map<size_t, Range>::iterator range);
    // Under the lock: a block of `length` bytes (whole pages) from the free ranges
    // of one kind, best fit; npos when none is long enough.
    size_t Carve(size_t length, bool spare);

    static constexpr size_t npos = ~size_t{0};
    char* base = nullptr;
    size_t size = 0;
    size_t page = 4096;
    mutable std::mutex lock;
    std::map<size_t, Range> freeByOffset;
    BySize spareBySize;
    BySize otherBySize;
    std::unordered_map<size_t, size_t> used; // offset -> length
    Counts counts;
};

// The pool every picture's pixels come from: made at its first use and never
// destroyed, as a picture held by a static may go after every destructor has run.
PixelPool& ThePixelPool();

// Frees an array of the pool.
struct PixelFree {
    void operator()(void* block) const { ThePixelPool().Free(block); }
};
template <class T> using PixelArray = std::unique_ptr<T[], PixelFree>;

// `count` uninitialised elements of a plain type from the pool; throws
// std::bad_alloc when they cannot be had, as new[] does.
template <class T> T* NewPixels(size_t count) {
    if (count > ~size_t{0} / sizeof(T))
        throw std::bad_alloc();
    void* block = ThePixelPool().Allocate(count * sizeof(T));
    if (!block)
        throw std::bad_alloc();
    return static_cast<T*>(block);
}
template <class T> PixelArray<T> MakePixelArray(size_t count) {
    return PixelArray<T>(NewPixels<T>(count));
}

} // namespace Kit
