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

// Money and points, written by one rule wherever the game shows them: the amount
// to the cent, its cents left out when there are none and a trailing zero of
// them dropped ("400", "29.5", "12.25"), never in exponent form (a million is
// "1000000"), a minus before a negative amount ("-3.5"; none for what rounds to 0).
std::wstring AmountText(double amount);
// A text from data with one numeric placeholder around an amount ("Cash: $%g",
// "To beat: %g points"): the placeholder, whatever its conversion, shows the
// amount by AmountText; any other text is shown unchanged, as FormatCounter's.
std::wstring FormatAmount(const std::wstring& format, double amount);
// An amount of money on its own, in the form of the text "ID_TEXT__MONEY" ("$%g":
// "$400", "$29.5", a loss "-$5"; "$" and the amount when that text has no
// placeholder); the texts that write money inside a sentence put their "$" the
// same way, right before the amount.
inline constexpr const wchar_t* kMoneyTextId = L"ID_TEXT__MONEY";
std::wstring MoneyText(double amount);
// The same with the money's text given (the text of "ID_TEXT__MONEY" as the
// caller looks it up).
std::wstring MoneyText(double amount, const std::wstring& format);

} // namespace Kit

namespace Kit {

// A line from a data template holding one count and one text ("%d red %ls",
// "%s: %d"): exactly one integer conversion (flags and width allowed) and exactly
// one string conversion ("%s" or "%ls"), in either order, and any number of "%%".
// Any other template (a conversion missing or repeated, "%n", "%f", "*", a lone
// "%") is shown unchanged.
std::wstring FormatCountAndText(const std::wstring& format, long long count, const std::wstring& text);

} // namespace Kit
