/*
 * Appends characters, strings and numbers to the caller's buffer. The two Add methods do all the
 * writing: they keep length below a nonzero capacity and a terminator behind the text, so the
 * number methods need no bounds checks of their own.
 */
#include "Framework/Diagnostics/FixedText.h"

namespace Kit {

FixedText& FixedText::Add(char c) {
    // One byte stays reserved for the terminator: a capacity of 4 holds three characters.
    if (length + 1 < capacity) {
        buffer[length++] = c;
        buffer[length] = '\0';
    }
    return *this;
}

FixedText& FixedText::Add(const char* text) {
    while (text && *text && length + 1 < capacity)
        buffer[length++] = *text++;
    if (capacity > 0)
        buffer[length] = '\0';
    return *this;
}

FixedText& FixedText::AddHexDigits(uint64_t value, int minDigits, const char* digits) {
    char reversed[16];
    int count = 0;
    // Digits come out lowest first, so 0x1A is stored as 'A', '1' and read backwards below. The
    // loop runs at least once, which gives zero its one digit.
    do {
        reversed[count++] = digits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    for (int i = count; i < minDigits && i < 16; ++i)
        Add('0');
    while (count > 0)
        Add(reversed[--count]);
    return *this;
}

FixedText& FixedText::AddHex(uint64_t value, int minDigits) {
    return AddHexDigits(value, minDigits, "0123456789ABCDEF");
}

FixedText& FixedText::AddLowerHex(uint64_t value) {
    return AddHexDigits(value, 1, "0123456789abcdef");
}

FixedText& FixedText::AddDecimal(long long value) {
    // Negating as unsigned also works for the lowest long long, whose magnitude does not fit the
    // signed type.
    unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    if (value < 0)
        Add('-');
    char reversed[20];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0)
        Add(reversed[--count]);
    return *this;
}

} // namespace Kit
