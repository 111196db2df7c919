// Counter formats from the string table: one numeric placeholder is filled, any
// other text shows unchanged.
#include "Game/Screens/Day/CounterFormat.h"
#include "libCore/CounterFormat.h"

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
