/*
 * Scrambles and unscrambles bytes by XORing them with a keystream computed from a seed, two step
 * constants and the byte position. PakScramble picks the widest block loop the machine can run and
 * hands over to PakScrambleWith, which does the odd bytes at both ends itself and gives the whole
 * 8-byte blocks to that loop. The loops differ only in how many blocks they take per pass, and
 * they must produce identical bytes, because data scrambled on one machine may be unscrambled with
 * another form. The caller's PakKeyState carries the position from call to call.
 */
#include "Framework/Files/PakScrambler.h"

#include "Platform/LittleEndian.h"

#include <cstring>
#include <initializer_list>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KIT_PAK_VECTOR 1
#endif

namespace Kit {
namespace {

// The three numbers a keystream block is made from.
struct KeyMix {
    uint64_t seed;
    uint64_t multiplier;
    uint64_t mix;
};

// Shared by the scalar and the vector loops; data scrambled with one value cannot be read back
// with another.
constexpr uint64_t FirstMix = 0xBF58476D1CE4E5B9ull;

// Keystream of one 8-byte block: a multiply-and-mix of the block counter, so any
// block is computed directly from its number.
inline uint64_t KeyBlock(uint64_t block, const KeyMix& k) {
    // Unsigned arithmetic wraps modulo 2^64, which the vector lanes reproduce. The + 1 keeps the
    // multiplier in play for block 0, which would otherwise start from the bare seed.
    uint64_t z = (block + 1) * k.multiplier + k.seed;
    z = (z ^ (z >> 30)) * FirstMix;
    z = (z ^ (z >> 27)) * k.mix;
    return z ^ (z >> 31);
}

// XORs count whole blocks, starting with block number first, one at a time.
void ScalarBlocks(const uint8_t* in, uint8_t* out, size_t count, uint64_t first, const KeyMix& k) {
    for (size_t i = 0; i < count; ++i)
        Platform::WriteLittle64(out + 8 * i, Platform::ReadLittle64(in + 8 * i) ^ KeyBlock(first + i, k));
}

#if defined(KIT_PAK_VECTOR)
// The vector forms work on several blocks at once, one per 64-bit lane: the
// counters' products with the multiplier go up by the multiplier from lane to
// lane, and the 64-bit products keep their low halves as the scalar form's do.
// Bytes are little-endian, as Platform::ReadLittle64 reads them.

inline __m128i Mul64(__m128i a, __m128i b, __m128i bHigh) {
    // SSE2 multiplies only 32-bit halves, so the product is put together from parts: low times
    // low, plus the two cross products shifted up by 32. High times high is a multiple of 2^64 and
    // drops out. bHigh is b shifted right by 32, computed once by the caller because b stays the
    // same through the loop.
    __m128i cross = _mm_add_epi64(_mm_mul_epu32(a, bHigh), _mm_mul_epu32(_mm_srli_epi64(a, 32), b));
    return _mm_add_epi64(_mm_mul_epu32(a, b), _mm_slli_epi64(cross, 32));
}

void Sse2Blocks(const uint8_t* in, uint8_t* out, size_t count, uint64_t first, const KeyMix& k) {
    const __m128i firstMix = _mm_set1_epi64x(static_cast<long long>(FirstMix));
    const __m128i firstMixHigh = _mm_srli_epi64(firstMix, 32);
    const __m128i mix = _mm_set1_epi64x(static_cast<long long>(k.mix));
    const __m128i mixHigh = _mm_srli_epi64(mix, 32);
    // Each pass covers two blocks, so both lanes move on by twice the multiplier.
    const __m128i step = _mm_set1_epi64x(static_cast<long long>(2 * k.multiplier));
    const uint64_t z0 = (first + 1) * k.multiplier + k.seed;
    // _mm_set_epi64x takes the high lane first, so z0, the lower block, lands in the lane stored
    // at the lower address.
    __m128i z = _mm_set_epi64x(static_cast<long long>(z0 + k.multiplier), static_cast<long long>(z0));
    size_t i = 0;
    for (; i + 2 <= count; i += 2, z = _mm_add_epi64(z, step)) {
        __m128i key = Mul64(_mm_xor_si128(z, _mm_srli_epi64(z, 30)), firstMix, firstMixHigh);
        key = Mul64(_mm_xor_si128(key, _mm_srli_epi64(key, 27)), mix, mixHigh);
        key = _mm_xor_si128(key, _mm_srli_epi64(key, 31));
        // Unaligned loads and stores are needed: the caller aligns the keystream position, not the
        // buffer addresses.
        __m128i data = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * i), _mm_xor_si128(data, key));
    }
    // Blocks that don't fill a pass go to the scalar loop with their true block number: with count
    // 5, two passes do blocks first to first + 3 and this call does first + 4.
    ScalarBlocks(in + 8 * i, out + 8 * i, count - i, first + i, k);
}

// The target attribute lets the compiler use AVX2 in this function alone, while the rest of the
// file still runs on machines without it. The helper needs the same target as its caller to be
// inlined there.
__attribute__((target("avx2"))) inline __m256i Mul64(__m256i a, __m256i b, __m256i bHigh) {
    __m256i cross =
        _mm256_add_epi64(_mm256_mul_epu32(a, bHigh), _mm256_mul_epu32(_mm256_srli_epi64(a, 32), b));
    return _mm256_add_epi64(_mm256_mul_epu32(a, b), _mm256_slli_epi64(cross, 32));
}

__attribute__((target("avx2"))) void Avx2Blocks(const uint8_t* in, uint8_t* out, size_t count, uint64_t first,
                                                const KeyMix& k) {
    const __m256i firstMix = _mm256_set1_epi64x(static_cast<long long>(FirstMix));
    const __m256i firstMixHigh = _mm256_srli_epi64(firstMix, 32);
    const __m256i mix = _mm256_set1_epi64x(static_cast<long long>(k.mix));
    const __m256i mixHigh = _mm256_srli_epi64(mix, 32);
    const __m256i step = _mm256_set1_epi64x(static_cast<long long>(4 * k.multiplier));
    const uint64_t z0 = (first + 1) * k.multiplier + k.seed;
    const uint64_t m = k.multiplier;
    __m256i z = _mm256_setr_epi64x(static_cast<long long>(z0), static_cast<long long>(z0 + m),
                                   static_cast<long long>(z0 + 2 * m), static_cast<long long>(z0 + 3 * m));
    size_t i = 0;
    for (; i + 4 <= count; i += 4, z = _mm256_add_epi64(z, step)) {
        __m256i key = Mul64(_mm256_xor_si256(z, _mm256_srli_epi64(z, 30)), firstMix, firstMixHigh);
        key = Mul64(_mm256_xor_si256(key, _mm256_srli_epi64(key, 27)), mix, mixHigh);
        key = _mm256_xor_si256(key, _mm256_srli_epi64(key, 31));
        __m256i data = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 8 * i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8 * i), _mm256_xor_si256(data, key));
    }
    ScalarBlocks(in + 8 * i, out + 8 * i, count - i, first + i, k);
}

// AVX-512DQ has a 64-bit low multiply, so no Mul64 helper is needed here; that is why the
// availability test asks for avx512dq as well as avx512f.
__attribute__((target("avx512f,avx512dq"))) void Avx512Blocks(const uint8_t* in, uint8_t* out, size_t count,
                                                              uint64_t first, const KeyMix& k) {
    const __m512i firstMix = _mm512_set1_epi64(static_cast<long long>(FirstMix));
    const __m512i mix = _mm512_set1_epi64(static_cast<long long>(k.mix));
    const __m512i step = _mm512_set1_epi64(static_cast<long long>(8 * k.multiplier));
    const uint64_t z0 = (first + 1) * k.multiplier + k.seed;
    const __m512i lanes = _mm512_setr_epi64(0, 1, 2, 3, 4, 5, 6, 7);
    __m512i z =
        _mm512_add_epi64(_mm512_set1_epi64(static_cast<long long>(z0)),
                         _mm512_mullo_epi64(lanes, _mm512_set1_epi64(static_cast<long long>(k.multiplier))));
    size_t i = 0;
    for (; i + 8 <= count; i += 8, z = _mm512_add_epi64(z, step)) {
        __m512i key = _mm512_mullo_epi64(_mm512_xor_si512(z, _mm512_srli_epi64(z, 30)), firstMix);
        key = _mm512_mullo_epi64(_mm512_xor_si512(key, _mm512_srli_epi64(key, 27)), mix);
        key = _mm512_xor_si512(key, _mm512_srli_epi64(key, 31));
        __m512i data = _mm512_loadu_si512(in + 8 * i);
        _mm512_storeu_si512(out + 8 * i, _mm512_xor_si512(data, key));
    }
    ScalarBlocks(in + 8 * i, out + 8 * i, count - i, first + i, k);
}
#endif

using BlockLoop = void (*)(const uint8_t*, uint8_t*, size_t, uint64_t, const KeyMix&);

// Only maps a form to its loop and doesn't ask whether the processor can run it; the caller must
// check that first.
BlockLoop LoopOf(PakScrambleForm form) {
    switch (form) {
#if defined(KIT_PAK_VECTOR)
    case PakScrambleForm::Sse2:
        return Sse2Blocks;
    case PakScrambleForm::Avx2:
        return Avx2Blocks;
    case PakScrambleForm::Avx512:
        return Avx512Blocks;
#endif
    default:
        return ScalarBlocks;
    }
}

PakScrambleForm BestForm() {
    static const PakScrambleForm best = [] {
        // Ordered from widest to narrowest, as the first available form wins. The result is kept
        // in a static, so the search runs once.
        for (PakScrambleForm form : {PakScrambleForm::Avx512, PakScrambleForm::Avx2, PakScrambleForm::Sse2})
            if (PakScrambleFormAvailable(form))
                return form;
        return PakScrambleForm::Scalar;
    }();
    return best;
}

} // namespace

// Each processor test runs once and its answer is kept. In builds without the vector loops only
// Scalar is available.
bool PakScrambleFormAvailable(PakScrambleForm form) {
#if defined(KIT_PAK_VECTOR)
    static const bool avx512 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
    }();
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    static const bool sse2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("sse2") != 0;
    }();
    switch (form) {
    case PakScrambleForm::Avx512:
        return avx512;
    case PakScrambleForm::Avx2:
        return avx2;
    case PakScrambleForm::Sse2:
        return sse2;
    default:
        return true;
    }
#else
    return form == PakScrambleForm::Scalar;
#endif
}

// Works in three stages. With position 13 and length 30, bytes 13 to 15 use the end of block 1,
// blocks 2 to 4 cover the next 24 bytes, and the last 3 bytes use the start of block 5, leaving
// the position at 43.
void PakScrambleWith(PakScrambleForm form, const void* src, void* dst, size_t length, PakKeyState& state,
                     const PakScrambleConstants& constants) {
    const uint8_t* in = static_cast<const uint8_t*>(src);
    uint8_t* out = static_cast<uint8_t*>(dst);
    // The | 1 makes the multiplier odd, so different block numbers give different products modulo
    // 2^64. The shift by 16 leaves the low bits of the mix constant alone, so it stays odd too.
    const KeyMix k{state.Seed(), ((uint64_t(constants.stepA) << 32) | constants.stepB) | 1,
                   0x94D049BB133111EBull ^ (uint64_t(constants.stepB) << 16)};
    uint64_t position = state.Position();
    size_t i = 0;

    // Leading bytes up to the next block boundary, whole blocks, trailing bytes.
    while (i < length && (position & 7) != 0) {
        uint64_t key = KeyBlock(position >> 3, k);
        // Byte 0 of a block is the key's lowest byte, matching the little-endian words of the
        // block loops; position 13 shifts by 40 bits.
        out[i] = in[i] ^ uint8_t(key >> (8 * (position & 7)));
        ++i;
        ++position;
    }
    // If any whole block is left, the loop above ended on a block boundary, so position >> 3 is
    // exactly the next block's number.
    const size_t blocks = (length - i) / 8;
    if (blocks > 0) {
        LoopOf(PakScrambleFormAvailable(form) ? form : PakScrambleForm::Scalar)(in + i, out + i, blocks,
                                                                                position >> 3, k);
        i += 8 * blocks;
        position += 8 * blocks;
    }
    // At most seven bytes remain and they start on a block boundary, so a single key covers them.
    if (i < length) {
        uint64_t key = KeyBlock(position >> 3, k);
        for (; i < length; ++i, ++position)
            out[i] = in[i] ^ uint8_t(key >> (8 * (position & 7)));
    }
    // Storing the position lets a buffer be handled in pieces of any length with the same result
    // as one call; the seed is untouched.
    state.SetPosition(position);
}

void PakScramble(const void* src, void* dst, size_t length, PakKeyState& state,
                 const PakScrambleConstants& constants) {
    PakScrambleWith(BestForm(), src, dst, length, state, constants);
}

} // namespace Kit
