#include "Framework/Util/PixelPool.h"

#include "Platform/FreedMemory.h"

#include <cstdlib>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define KIT_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIT_POOL_ASAN 1
#endif
#endif

#if defined(KIT_POOL_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace Kit {
namespace {

#if defined(KIT_POOL_ASAN)
// Under the address sanitizer a free block, and a page after every block, read as
// out of bounds: a write past a picture's pixels is reported as in the heap.
constexpr size_t GuardBytes = 4096;
void MarkUsable(void* start, size_t bytes) {
    ASAN_UNPOISON_MEMORY_REGION(start, bytes);
}
void MarkUnusable(void* start, size_t bytes) {
    ASAN_POISON_MEMORY_REGION(start, bytes);
}
#else
constexpr size_t GuardBytes = 0;
void MarkUsable(void*, size_t) {}
void MarkUnusable(void*, size_t) {}
#endif

} // namespace

PixelPool::PixelPool(size_t addressSpace) : page(Platform::PageSize()) {
    size = addressSpace / page * page;
    if (size > 0)
        base = static_cast<char*>(Platform::ReserveAddressSpace(size));
    if (!base) {
        size = 0;
        return;
    }
    AddFree(0, size, false);
}

PixelPool::~PixelPool() {
    Platform::FreeAddressSpace(base, size);
}

size_t PixelPool::PageRound(size_t bytes) const {
    return (bytes + page - 1) / page * page;
}

size_t PixelPool::BlockBytes(size_t bytes) const {
    return PageRound(bytes + GuardBytes);
}

bool PixelPool::Owns(const void* block) const {
    const char* at = static_cast<const char*>(block);
    return base && at >= base && at < base + size;
}

void PixelPool::AddFree(size_t offset, size_t length, bool spare) {
    // Joined with the free neighbours of the same kind on either side.
    auto next = freeByOffset.lower_bound(offset);
    if (next != freeByOffset.begin()) {
        auto before = std::prev(next);
        if (before->first + before->second.length == offset && before->second.spare == spare) {
            offset = before->first;
            length += before->second.length;
            RemoveFree(before);
        }
    }
    if (next != freeByOffset.end() && next->first == offset + length && next->second.spare == spare) {
        length += next->second.length;
        RemoveFree(next);
    }
    freeByOffset.emplace(offset, Range{length, spare});
    SizesOf(spare).emplace(length, offset);
    if (spare)
        counts.spare += length;
}

void PixelPool::RemoveFree(std::map<size_t, Range>::iterator range) {
    SizesOf(range->second.spare).erase({range->second.length, range->first});
    if (range->second.spare)
        counts.spare -= range->second.length;
    freeByOffset.erase(range);
}

size_t PixelPool::Carve(size_t length, bool spare) {
    BySize& sizes = SizesOf(spare);
    auto fit = sizes.lower_bound({length, 0});
    if (fit == sizes.end())
        return npos;
    const size_t offset = fit->second;
    const size_t available = fit->first;
    RemoveFree(freeByOffset.find(offset));
    if (available > length)
        AddFree(offset + length, available - length, spare);
    used.emplace(offset, length);
    counts.inUse += length;
    (spare ? counts.reused : counts.fresh) += length;
    return offset;
}

void* PixelPool::Allocate(size_t bytes) {
    if (bytes >= BlockThreshold && base && bytes <= size) {
        const size_t length = BlockBytes(bytes);
        std::lock_guard<std::mutex> hold(lock);
        size_t offset = Carve(length, true);
        if (offset == npos)
            offset = Carve(length, false);
        if (offset != npos) {
            char* block = base + offset;
            MarkUsable(block, bytes);
            MarkUnusable(block + bytes, length - bytes);
            return block;
        }
    }
    return std::malloc(bytes > 0 ? bytes : 1);
}

void PixelPool::Free(void* block) {
    if (!block)
        return;
    if (!Owns(block)) {
        std::free(block);
        return;
    }
    const size_t offset = static_cast<size_t>(static_cast<char*>(block) - base);
    std::lock_guard<std::mutex> hold(lock);
    auto found = used.find(offset);
    if (found == used.end())
        return; // not a block handed out: nothing of the pool is touched
    const size_t length = found->second;
    used.erase(found);
    counts.inUse -= length;
    MarkUnusable(block, length);
    AddFree(offset, length, true);
}

size_t PixelPool::ReturnSpare() {
    // The spare ranges leave the free lists while their pages go back, so that the
    // lock is not held through the system's work: a block asked for meanwhile is
    // carved elsewhere.
    std::vector<std::pair<size_t, size_t>> ranges;
    {
        std::lock_guard<std::mutex> hold(lock);
        ranges.assign(spareBySize.begin(), spareBySize.end());
        for (const auto& [length, offset] : ranges)
            RemoveFree(freeByOffset.find(offset));
    }
    size_t bytes = 0;
    for (const auto& [length, offset] : ranges) {
        Platform::ReturnPages(base + offset, length);
        bytes += length;
    }
    std::lock_guard<std::mutex> hold(lock);
    for (const auto& [length, offset] : ranges)
        AddFree(offset, length, false);
    counts.returned += bytes;
    return bytes;
}

PixelPool::Counts PixelPool::GetCounts() const {
    std::lock_guard<std::mutex> hold(lock);
    return counts;
}

PixelPool& ThePixelPool() {
    // A gibibyte of address space: more than the pictures of any screen hold
    // together; beyond it pictures come from the heap.
    static PixelPool* pool = new PixelPool(size_t{1} << 30);
    return *pool;
}

} // namespace Kit
