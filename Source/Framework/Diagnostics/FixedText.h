#pragma once
#include <cstddef>
#include <cstdint>

namespace Kit {

// Text built in a buffer of the caller's, without allocating: what a crash handler
// may use while the heap may be broken. Text that does not fit is cut.
class FixedText {
public:
    FixedText(char* buffer, size_t capacity) : buffer(buffer), capacity(capacity) { Clear(); }

    void Clear() {
        length = 0;
        if (capacity > 0)
            buffer[0] = '\0';
    }
    FixedText& Add(const char* text);
    FixedText& Add(char c);
    // Upper-case hexadecimal with at least minDigits digits (zeros in front).
    FixedText& AddHex(uint64_t value, int minDigits = 1);
    // Lower-case hexadecimal, no padding.
    FixedText& AddLowerHex(uint64_t value);
    FixedText& AddDecimal(long long value);

    const char* Text() const { return buffer; }
    size_t Length() const { return length; }

private:
    FixedText& AddHexDigits(uint64_t value, int minDigits, const char* digits);

    char* buffer;
    size_t capacity;
    size_t length = 0;
};

} // namespace Kit
