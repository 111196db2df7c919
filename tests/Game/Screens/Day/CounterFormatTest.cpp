// Counter formats from the string table: one numeric placeholder is filled, any
// other text shows unchanged.
#include "Game/Screens/Day/CounterFormat.h"
#include "libCore/CounterFormat.h"

#include <cmath>
#include <cwchar>

#include <gtest/gtest.h>

namespace Kit {
namespace {

TEST(CounterFormatTest, FillsExactlyOneNumericPlaceholder) {
    struct Case {
        const wchar_t* format;
        double value;
        const wchar_t* shown;
    } cases[] = {
        {L"$%g", 12.5, L"$12.5"},
        {L"%d customers", 7, L"7 customers"},
        {L"%d", 99.9, L"99"}, // an integer placeholder truncates the float
        {L"%d", -3.7, L"-3"},
        {L"%5.1f%%", 3.25, L"  3.2%"},
        {L"100%% %g", 2, L"100% 2"},
        {L"%ld left", 4, L"4 left"},
        {L"%x", 255, L"ff"},
        {L"%d", 1e30, L"9223372036854775807"}, // held within the integer's range
        {L"Total", 5, L"Total"},               // no placeholder
        {L"%d of %d", 1, L"%d of %d"},         // two placeholders
        {L"%s", 1, L"%s"},
        {L"%n%d", 1, L"%n%d"},
        {L"%*d", 1, L"%*d"},
        {L"50%", 1, L"50%"}, // a lone percent sign
        {L"%1234d", 1, L"%1234d"},
        {L"", 1, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatCounter(c.format, c.value), c.shown) << "format " << std::wstring(c.format).size();
}

// Money and points by one rule, whatever the data's conversion: to the cent,
// without trailing zeros or an exponent; money's "$" before the amount, its
// sign before the "$".
TEST(CounterFormatTest, AmountsAreWrittenToTheCentWithoutTrailingZerosOrExponents) {
    struct Case {
        const wchar_t* format;
        double amount;
        const wchar_t* amountShown; // FormatAmount
        const wchar_t* moneyShown;  // MoneyText with the format as the money's text
    } cases[] = {
        {L"$%g", 400, L"$400", L"$400"},
        {L"$%g", 29.5, L"$29.5", L"$29.5"},
        {L"$%g", 12.25, L"$12.25", L"$12.25"},
        {L"$%g", 29.499998f, L"$29.5", L"$29.5"}, // a sum of float cents
        {L"$%g", 0.1f + 0.2f, L"$0.3", L"$0.3"},
        {L"$%g", 1e6, L"$1000000", L"$1000000"}, // "%g" would write 1e+06
        {L"$%g", 1e9 + 0.5, L"$1000000000.5", L"$1000000000.5"},
        {L"$%g", -5, L"$-5", L"-$5"},
        {L"$%g", -0.001, L"$0", L"$0"}, // no "-0"
        {L"$%g", std::nan(""), L"$0", L"$0"},
        {L"Points: %.0f", 29.5, L"Points: 29.5", L"Points: 29.5"}, // the data's conversion rounds nothing
        {L"%d points", 29.5, L"29.5 points", L"29.5 points"},
        {L"100%% %g", 2, L"100% 2", L"100% 2"},
        {L"%g of %g", 2, L"%g of %g", L"$2"}, // no money format: the "$" and the amount
        {L"$", 900, L"$", L"$900"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::string(c.format, c.format + wcslen(c.format)) << " " << c.amount);
        EXPECT_EQ(FormatAmount(c.format, c.amount), c.amountShown);
        EXPECT_EQ(MoneyText(c.amount, c.format), c.moneyShown);
    }
    EXPECT_EQ(AmountText(1e30), L"1000000000000000"); // held far above the game's amounts
}

} // namespace
} // namespace Kit

namespace Kit {
namespace {

// The fashion bubble's colour lines: one count and one text from a template of
// the strings file, anything else shown as written.
TEST(CountAndTextFormat, OnlyOneCountAndOneTextAreFilledIn) {
    struct Case {
        const wchar_t* format;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"%d %ls", L"3 red"},
        {L"%s: %d", L"red: 3"},
        {L"%3d%% %ls", L"  3% red"},
        {L"%d %d %ls", L"%d %d %ls"}, // two counts
        {L"%d", L"%d"},               // no text
        {L"%ls %n", L"%ls %n"},
        {L"%f %ls", L"%f %ls"},
        {L"%*d %ls", L"%*d %ls"},
        {L"%d %ls %", L"%d %ls %"},
        {L"plain", L"plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.format, c.format + wcslen(c.format)));
        EXPECT_EQ(FormatCountAndText(c.format, 3, L"red"), c.expected);
    }
}

} // namespace
} // namespace Kit
