/*
 * Checks the conversions between text and numbers, lists, points and UTF-8, then the rules for
 * file paths and names. Many cases separate two kinds of failure: input that yields the caller's
 * default and input that is read in part or as 0. The path tests work on the text of a path alone,
 * so none of the files has to exist.
 */
#include "libCore/Conversions.h"

#include <gtest/gtest.h>

using namespace Kit;

TEST(Conversions, StreamReadersAreDecimalWithDefaults) {
    EXPECT_EQ(ParseIntW(L"  42px", 7), 42);
    EXPECT_EQ(ParseIntW(L"px", 7), 7);
    // The decimal reader takes the "0" and stops at the "x". That is a successful read, so the
    // result is 0 and not the default 7.
    EXPECT_EQ(ParseIntW(L"0x10", 7), 0);
    EXPECT_EQ(ParseIntW(L"", 7), 7);
    EXPECT_EQ(ParseIntW(L"99999999999", 7), 7); // out of range: the stream fails
    EXPECT_EQ(StringToIntViaStream(L"-3"), -3);
    EXPECT_EQ(ParseIntStreamOrZero(L"x"), 0);
    EXPECT_FLOAT_EQ(ParseFloatStream(L"1.5e1", 0), 15.0f);
    EXPECT_FLOAT_EQ(ParseFloatStream(L"abc", 2.0f), 2.0f);
    EXPECT_DOUBLE_EQ(ParseDoubleStream(L"0.125;", 1.0), 0.125);
    EXPECT_DOUBLE_EQ(ParseDoubleStreamOrZero(L""), 0.0);
}

TEST(Conversions, FormattingKeepsNormalResultsAndBoundsLongOnes) {
    EXPECT_EQ(IntToString(-12), L"-12");
    EXPECT_EQ(FormatIntW(7, L"Level %d"), L"Level 7");
    EXPECT_EQ(FormatIntW(7, L"%03d%%"), L"007%");
    EXPECT_EQ(FormatIntW(255, L"%X"), L"FF");
    EXPECT_EQ(FormatIntW(5, L"no number"), L"no number");
    // Formats that would read missing arguments or a string come back as text.
    EXPECT_EQ(FormatIntW(5, L"%d %d"), L"%d %d");
    EXPECT_EQ(FormatIntW(5, L"%s"), L"%s");
    EXPECT_EQ(FormatIntW(5, L"%n"), L"%n");
    // The 8 characters are those of the format itself: a width this large is refused and the text
    // comes back unchanged, while a width of 127 below still fits.
    EXPECT_EQ(FormatIntW(5, L"%999999d").size(), 8u);
    // Long results are cut to the 127 characters the buffer holds.
    EXPECT_EQ(FormatIntW(1, std::wstring(300, L'a') + L"%d").size(), 127u);
    EXPECT_EQ(FormatIntW(1, L"%127d").size(), 127u);

    EXPECT_EQ(IntListToString({4, 0, 12}), L"4,0,12");
    EXPECT_EQ(IntListToString({}), L"");
    // Numbers longer than nine characters are written whole.
    EXPECT_EQ(IntListToString({-2147483647 - 1, 1234567890}), L"-2147483648,1234567890");
}

TEST(Conversions, SplittersDropEmptyPieces) {
    std::vector<std::wstring> pieces{L"stale"};
    // Each character of the last argument is a separator on its own, so the comma and the space
    // both cut. The old entry "stale" is gone afterwards.
    EXPECT_EQ(TokenizeWideString(pieces, L",a,,b ,", L", "), 2u);
    EXPECT_EQ(pieces, (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_EQ(TokenizeWideString(pieces, L"", L","), 0u);

    std::vector<int> ints;
    // A piece that is not a number still takes its place as 0, so positions in the list match
    // those in the text.
    EXPECT_EQ(SplitStringToInts(ints, L"5, x, 7", L" ,"), 3u);
    EXPECT_EQ(ints, (std::vector<int>{5, 0, 7}));

    EXPECT_EQ(SplitWideString(L";a;;b;", L";"), (std::vector<std::wstring>{L"a", L"b"}));
    // Without separators the result is empty, not the whole text as one piece.
    EXPECT_TRUE(SplitWideString(L"abc", L"").empty());
    EXPECT_TRUE(SplitWideString(L"", L",").empty());
    EXPECT_EQ(SplitString("x y", " "), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(SplitString(nullptr, " ").empty());
    EXPECT_TRUE(SplitString("x", nullptr).empty());
}

TEST(Conversions, IntListsTakeRunsOfDigitsAndMinus) {
    EXPECT_EQ(ParseIntList("1,-2;30"), (std::vector<int>{1, -2, 30}));
    EXPECT_TRUE(ParseIntList("a").empty());
    EXPECT_EQ(ParseIntList("-"), (std::vector<int>{0}));
    // "3-4" is one run, since "-" belongs to the accepted characters; the number read from it
    // stops at the second "-", which leaves 3.
    EXPECT_EQ(ParseIntList("3-4 x9"), (std::vector<int>{3, 9}));
    // The literal is split because a hex escape takes in every hex digit that follows: joined,
    // "\x4e00" would swallow the "12".
    EXPECT_EQ(ParseIntListW(L"\x4e00"
                            L"12\x4e00"
                            L"5"),
              (std::vector<int>{12, 5}));
    EXPECT_TRUE(ParseIntListC(nullptr).empty());
}

TEST(Conversions, PointsAndUtf8) {
    const Point fallback(-1, -2);
    for (const wchar_t* text : {L"10 20", L"10,20", L"10 , 20", L"10,20,30"})
        EXPECT_EQ(ParsePointW(text, fallback), Point(10, 20)) << testing::PrintToString(std::wstring(text));
    EXPECT_EQ(ParsePointW(L"10", fallback), fallback);
    EXPECT_EQ(ParsePointW(L"", fallback), fallback);
    // Two pieces are enough to count as a point, so unreadable ones give 0 and the fallback is for
    // too few pieces only.
    EXPECT_EQ(ParsePointW(L"a b", fallback), Point(0, 0));

    EXPECT_EQ(Utf8ToWide("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8d\xb0"), L"caf\u00e9 \u20ac \U0001F370");
    EXPECT_EQ(Utf8ToWide("a\xff"
                         "b"),
              L"a\uFFFD"
              L"b");
    EXPECT_EQ(Utf8ToWide("\xe2\x82"), L"\uFFFD\uFFFD"); // truncated sequence
    EXPECT_EQ(Utf8ToWide("\xc0\xaf"), L"\uFFFD\uFFFD"); // overlong
    EXPECT_EQ(Utf8ToWide(""), L"");

    // The encoder and the strict decoder are each other's inverse on every code point.
    const std::wstring all = L"a\u00e9\u0800\uFFFD\U0001F370\U0010FFFF";
    std::wstring back;
    // The text has code points of one to four bytes and the highest one. It also holds a real
    // U+FFFD, which the strict decoder must accept although the lenient one uses the same
    // character to mark errors.
    EXPECT_TRUE(TryUtf8ToWide(WideToUtf8(all), back));
    EXPECT_EQ(back, all);
    EXPECT_EQ(WideToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xef\xbf\xbd"); // lone surrogate
    // The last entry is the three-byte form of the surrogate 0xD800, which UTF-8 does not allow.
    for (const char* malformed : {"a\xff", "\xe2\x82", "\xc0\xaf", "\xed\xa0\x80"})
        EXPECT_FALSE(TryUtf8ToWide(malformed, back)) << malformed;
}

#include "libCore/DataPath.h"

TEST(DataPath, RefusesAbsolutePathsAndParentSteps) {
    // Dots are refused only when ".." is a whole step, so "a..b" and "...xml" pass.
    for (const wchar_t* ok : {L"Data/Resources/Dialogs/Main.xml", L"Data\\Particles\\particle01.psi",
                              L"a..b/c", L"./x.xml", L"...xml"})
        EXPECT_TRUE(IsSafeDataPath(std::wstring(ok))) << testing::PrintToString(std::wstring(ok));
    for (const wchar_t* bad : {L"", L"/etc/passwd", L"\\\\server\\share", L"C:\\x.xml", L"c:x.xml", L"..",
                               L"../save.xml", L"Data/../../x", L"Data\\..\\x", L"Data/.."})
        EXPECT_FALSE(IsSafeDataPath(std::wstring(bad))) << testing::PrintToString(std::wstring(bad));
    EXPECT_FALSE(IsSafeDataPath(std::string("../x")));
    EXPECT_TRUE(IsSafeDataPath(std::string("Data/x")));
}

// The save file's name in the configuration: one file in the saves' folder.
TEST(DataPath, APlainFileNameIsOneFileInItsFolder) {
    for (const char* ok : {"SaveSlots.qz", "..save", "a..b", ".hidden"})
        EXPECT_TRUE(IsPlainFileName(std::string(ok))) << ok;
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "c:x", "/x"})
        EXPECT_FALSE(IsPlainFileName(std::string(bad))) << bad;
    // The length 3 keeps the zero character in the string; without it the constructor would stop
    // after "a" and test another name.
    EXPECT_FALSE(IsPlainFileName(std::string("a\0b", 3)));
    EXPECT_FALSE(IsPlainFileName(std::wstring(L"Saves\\x.qz")));
}
