/*
 * Puts numbers, amounts and names into text templates that come from data, without handing the
 * template itself to printf. FormatCounter, FormatAmount and MoneyText first locate the single
 * numeric placeholder, then build the number's text, then substitute it in one pass. FormatCounter
 * prints through a conversion rebuilt from checked characters, while amounts are written digit by
 * digit from whole cents. FormatCountAndText does its own scan, since it needs one number and one
 * string. Except in MoneyText, a template that does not fit is returned as it came.
 */
#include "libCore/CounterFormat.h"
#include "libCore/ShellServices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace Kit {
namespace {

bool IsFlag(wchar_t c) {
    return c == L'-' || c == L'+' || c == L' ' || c == L'#' || c == L'0';
}

bool IsDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// The conversion starting at text[start] (the character after '%'): its end (one
// past the conversion letter) and the letter; false when it is no numeric
// conversion this formatter accepts.
bool ReadConversion(const std::wstring& text, size_t start, size_t& end, wchar_t& letter,
                    std::string& conversion) {
    size_t i = start;
    conversion = "%";
    while (i < text.size() && IsFlag(text[i]))
        conversion += static_cast<char>(text[i++]);
    int digits = 0;
    while (i < text.size() && IsDigit(text[i]) && digits < 3) {
        conversion += static_cast<char>(text[i++]);
        ++digits;
    }
    if (i < text.size() && IsDigit(text[i]))
        return false; // a width past 999 is no counter's
    if (i < text.size() && text[i] == L'.') {
        conversion += '.';
        ++i;
        digits = 0;
        // Two digits allow a precision up to 99; together with the width limit of 999 this bounds
        // the length of the printed number.
        while (i < text.size() && IsDigit(text[i]) && digits < 2) {
            conversion += static_cast<char>(text[i++]);
            ++digits;
        }
        if (i < text.size() && IsDigit(text[i]))
            return false;
    }
    // Length modifiers are read and dropped: the value is passed at one fixed type.
    while (i < text.size() && (text[i] == L'h' || text[i] == L'l'))
        ++i;
    if (i >= text.size())
        return false;
    letter = text[i];
    switch (letter) {
    case L'd':
    case L'i':
    case L'u':
    case L'x':
    case L'X':
    case L'o':
        // Integer values are passed as long long, so the rebuilt conversion must say so whatever
        // the template wrote: "%5.2hd" becomes "%5.2lld". The floating-point letters take a double
        // and need no modifier.
        conversion += "ll";
        break;
    case L'f':
    case L'F':
    case L'e':
    case L'E':
    case L'g':
    case L'G':
        break;
    default:
        return false;
    }
    conversion += static_cast<char>(letter);
    end = i + 1;
    return true;
}

// Casting a NaN or an out-of-range double to long long is undefined, so both are dealt with before
// the cast. NaN goes first because it would fail both comparisons. The limit of 9.2e18 lies just
// inside the type's range of about 9.22e18, and infinities end at the range limits.
long long ToWhole(double value) {
    if (std::isnan(value))
        return 0;
    double whole = std::trunc(value);
    if (whole >= 9.2e18)
        return std::numeric_limits<long long>::max();
    if (whole <= -9.2e18)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(whole);
}

// The one numeric placeholder of a text from data: where it starts, where it
// ends, its letter and its conversion as printf takes it.
struct Placeholder {
    // npos means that no placeholder has been found yet.
    size_t at = std::wstring::npos;
    size_t end = 0;
    wchar_t letter = 0;
    std::string conversion;
};

// False for a text without exactly one numeric placeholder (see FormatCounter).
bool FindPlaceholder(const std::wstring& format, Placeholder& placeholder) {
    // The placeholder must come in fresh: one that already has a position makes the first
    // conversion count as a second and be refused.
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != L'%')
            continue;
        if (i + 1 < format.size() && format[i + 1] == L'%') {
            ++i;
            continue;
        }
        Placeholder found;
        if (placeholder.at != std::wstring::npos ||
            !ReadConversion(format, i + 1, found.end, found.letter, found.conversion))
            return false;
        found.at = i;
        placeholder = found;
        // The loop's own increment then lands on the first character after the conversion.
        i = found.end - 1;
    }
    return placeholder.at != std::wstring::npos;
}

// The text with the placeholder replaced by `number` and every "%%" by "%".
std::wstring Filled(const std::wstring& format, const Placeholder& placeholder, const std::wstring& number) {
    std::wstring out;
    // The placeholder must have been found in this same format, as its positions are used
    // directly. "Day %d%%" with "5" gives "Day 5%". The inserted number is not scanned again.
    for (size_t i = 0; i < format.size(); ++i) {
        if (i == placeholder.at) {
            out += number;
            i = placeholder.end - 1;
        } else if (format[i] == L'%' && i + 1 < format.size() && format[i + 1] == L'%') {
            out += L'%';
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// The cents beyond which an amount is held: far above any amount the game keeps
// (10^9), and well inside a long long.
constexpr double kMostCents = 1e17;

} // namespace

std::wstring FormatCounter(const std::wstring& format, double value) {
    Placeholder placeholder;
    // Returning here also leaves "%%" doubled, as only Filled reduces it: "100%%" stays "100%%".
    if (!FindPlaceholder(format, placeholder))
        return format;
    // Large enough for the longest result: a width gives at most 999 characters, and the largest
    // double under "%.99f" takes about 410.
    char buffer[1400];
    const wchar_t letter = placeholder.letter;
    bool whole = letter != L'f' && letter != L'F' && letter != L'e' && letter != L'E' && letter != L'g' &&
                 letter != L'G';
    int written = whole ? std::snprintf(buffer, sizeof buffer, placeholder.conversion.c_str(), ToWhole(value))
                        : std::snprintf(buffer, sizeof buffer, placeholder.conversion.c_str(), value);
    if (written < 0)
        return format;
    const std::string number(buffer);
    return Filled(format, placeholder, std::wstring(number.begin(), number.end()));
}

std::wstring AmountText(double amount) {
    // NaN would pass through the clamp and reach the cast to long long.
    if (std::isnan(amount))
        amount = 0;
    // Rounding to whole cents comes before the sign and the digits are taken, so both follow the
    // rounded value: -0.004 becomes zero cents and prints "0" without a minus. The clamp turns
    // infinities into the largest amount shown.
    const double cents = std::round(std::clamp(amount * 100, -kMostCents, kMostCents));
    const long long all = static_cast<long long>(std::fabs(cents));
    std::wstring text = cents < 0 ? L"-" : L"";
    text += std::to_wstring(all / 100);
    const long long part = all % 100;
    // For 29.5 the cents are 2950 and part is 50: the "5" is written and the zero dropped. For
    // 12.05 part is 5, so the tens digit "0" must be written to keep the place.
    if (part != 0) {
        text += L'.';
        text += static_cast<wchar_t>(L'0' + part / 10);
        if (part % 10 != 0)
            text += static_cast<wchar_t>(L'0' + part % 10);
    }
    return text;
}

std::wstring FormatAmount(const std::wstring& format, double amount) {
    Placeholder placeholder;
    if (!FindPlaceholder(format, placeholder))
        return format;
    return Filled(format, placeholder, AmountText(amount));
}

std::wstring MoneyText(double amount, const std::wstring& format) {
    // A loss reads "-$5": the sign goes before the money's form.
    const std::wstring sign = AmountText(amount)[0] == L'-' ? L"-" : L"";
    // A loss is negated so that the minus appears only once: -5 with "$%g" gives "-" and then
    // "$5".
    const std::wstring value = AmountText(sign.empty() ? amount : -amount);
    Placeholder placeholder;
    return sign + (FindPlaceholder(format, placeholder) ? Filled(format, placeholder, value) : L"$" + value);
}

std::wstring MoneyText(double amount) {
    return MoneyText(amount, Texts().GetText(kMoneyTextId));
}

} // namespace Kit

namespace Kit {

// Builds the line as it scans and drops it for the untouched template at the first thing that does
// not fit. "%s: %d" with 3 and "red" gives "red: 3".
std::wstring FormatCountAndText(const std::wstring& format, long long count, const std::wstring& text) {
    std::wstring out;
    bool numberSeen = false, textSeen = false;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != L'%') {
            out += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == L'%') {
            out += L'%';
            ++i;
            continue;
        }
        size_t j = i + 1;
        std::string spec = "%";
        while (j < format.size() && IsFlag(format[j]))
            spec += static_cast<char>(format[j++]);
        int digits = 0;
        // A fourth width digit, or the "." of a precision, is left to be taken as the conversion
        // letter and so refuses the template.
        while (j < format.size() && IsDigit(format[j]) && digits < 3) {
            spec += static_cast<char>(format[j++]);
            ++digits;
        }
        bool wide = false;
        while (j < format.size() && (format[j] == L'h' || format[j] == L'l')) {
            wide = wide || format[j] == L'l';
            ++j;
        }
        if (j >= format.size())
            return format;
        const wchar_t letter = format[j];
        if ((letter == L'd' || letter == L'i' || letter == L'u') && !numberSeen) {
            numberSeen = true;
            // count is a long long, so "%d", "%i" and "%u" all print it as signed with this one
            // conversion.
            spec += "lld";
            char buffer[64];
            const int written = std::snprintf(buffer, sizeof buffer, spec.c_str(), count);
            if (written < 0)
                return format;
            const std::string number(buffer);
            out.append(number.begin(), number.end());
        } else if (letter == L's' && !textSeen) {
            (void)wide; // "%s" and "%ls" both take the text
            // The text is inserted whole; flags or a width read before the "s" have no effect on
            // it.
            textSeen = true;
            out += text;
        } else {
            return format;
        }
        i = j;
    }
    // A template with only one of the two conversions gets this far and is refused here.
    return numberSeen && textSeen ? out : format;
}

} // namespace Kit
