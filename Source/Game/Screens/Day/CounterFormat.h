#pragma once

#include <string>

namespace Kit {

// The counters of the head-up display and the dialog headers take their format from
// the string table: a text with one numeric placeholder ("$%g", "Day %d"). The
// text comes from data, so it is never handed to printf as it is: a text with
// exactly one numeric conversion (flags, width and precision allowed, no "*", no
// length other than h, l, ll) and any number of "%%" is formatted with the value,
// converted to the kind the placeholder asks for (an integer placeholder gets the
// value truncated toward zero, held within the range of long long); any other text
// (no placeholder, two of them, "%s", "%n", a lone "%") is shown unchanged.
std::wstring FormatCounter(const std::wstring& format, double value);

} // namespace Kit
