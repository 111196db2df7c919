#pragma once
#include <cstdint>
#include <string_view>

namespace Kit {

// 64-bit FNV-1a: the hash of what is written down and compared later (a recorded
// checksum, a digest in a log, an identity kept in a file), which must come out
// the same in every build and on every run, as std::hash need not.
inline constexpr uint64_t kFnvOffsetBasis = 14695981039346656037ull;
inline constexpr uint64_t kFnvPrime = 1099511628211ull;

// One step: `value` mixed into `hash`. Taken a byte at a time this is FNV-1a; a
// hash of whole words takes a word at a time.
constexpr uint64_t FnvStep(uint64_t hash, uint64_t value) {
    return (hash ^ value) * kFnvPrime;
}

// The bytes taken one by one into `hash`: from the offset basis, their FNV-1a.
constexpr uint64_t Fnv1a(std::string_view bytes, uint64_t hash = kFnvOffsetBasis) {
    for (const char c : bytes)
        hash = FnvStep(hash, static_cast<unsigned char>(c));
    return hash;
}

} // namespace Kit
