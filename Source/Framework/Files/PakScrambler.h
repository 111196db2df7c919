#pragma once
#include <cstddef>
#include <cstdint>

namespace Kit {

// Position state of the archive scrambler: the keystream byte of position p
// depends only on p and the seed, so the state of any position is computed
// directly (a seek costs the same wherever it lands).
//   words[0], words[1]: the position of the next byte (low, high 32 bits)
//   words[2], words[3]: the seed (low, high 32 bits)
// The archive reader, the archive builder and the save-file code share it: start
// from PakKeyState() (position 0, standard seed; another seed in words[2..3] gives
// another keystream) and pass it to ThePakInterface->Scramble, which advances it.
struct PakKeyState {
    uint32_t words[4] = {0, 0, 0x9E3779B9u, 0x7F4A7C15u};

    // The state at position 0 with the standard seed.
    static PakKeyState Initial() { return PakKeyState(); }
    // The state for byte position p (same seed).
    static PakKeyState AtPosition(uint64_t position) {
        PakKeyState state;
        state.SetPosition(position);
        return state;
    }

    uint64_t Position() const { return uint64_t(words[0]) | (uint64_t(words[1]) << 32); }
    void SetPosition(uint64_t position) {
        words[0] = uint32_t(position);
        words[1] = uint32_t(position >> 32);
    }
    uint64_t Seed() const { return uint64_t(words[2]) | (uint64_t(words[3]) << 32); }
};

// The scrambler's two step constants: the counter of 8-byte blocks is multiplied
// by the first, and the second enters the final mix. Changing either changes the
// archive and save-file formats.
struct PakScrambleConstants {
    uint32_t stepA = 0x85EBCA6Bu;
    uint32_t stepB = 0xC2B2AE35u;
};

// XORs length bytes of src with the keystream starting at state's position and
// writes them to dst (src and dst may be the same buffer); state advances by
// length. The same call scrambles and unscrambles. Whole blocks are worked on
// several at a time with the best vector instructions the machine has.
void PakScramble(const void* src, void* dst, size_t length, PakKeyState& state,
                 const PakScrambleConstants& constants = PakScrambleConstants());

// The forms of the block loop, for tests and benchmarks: one block at a time, or
// two, four or eight at once.
enum class PakScrambleForm { Scalar, Sse2, Avx2, Avx512 };
bool PakScrambleFormAvailable(PakScrambleForm form);
// PakScramble with the given form (the scalar one where the machine lacks it).
void PakScrambleWith(PakScrambleForm form, const void* src, void* dst, size_t length, PakKeyState& state,
                     const PakScrambleConstants& constants = PakScrambleConstants());

} // namespace Kit
