#pragma once

#include <string>

namespace Kit {

// Counters of the head-up display, dialog headers, page numbers and the parts of a
// save-slot line take their format from data: a text with one numeric placeholder ("$%g", "Day %d"). The
// text comes from data, so it is never handed to printf as it is: a text with
// exactly one numeric conversion (flags, width and precision allowed, no "*", no
// length other than h, l, ll) and any number of "%%" is formatted with the value,
// converted to the kind the placeholder asks for (an integer placeholder gets the
// value truncated toward zero, held within the range of long long); any other text
// (no placeholder, two of them, "%s", "%n", a lone "%") is shown unchanged.
std::wstring FormatCounter(const std::wstring& format, double value);

} // namespace Kit

namespace Kit {

// A line from a data template holding one count and one text ("%d red %ls",
// "%s: %d"): exactly one integer conversion (flags and width allowed) and exactly
// one string conversion ("%s" or "%ls"), in either order, and any number of "%%".
// Any other template (a conversion missing or repeated, "%n", "%f", "*", a lone
// "%") is shown unchanged.
std::wstring FormatCountAndText(const std::wstring& format, long long count, const std::wstring& text);

} // namespace Kit
