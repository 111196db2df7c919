/*
 * Pins down the text helpers: case, widening and narrowing, printf-style formatting, trimming,
 * searching, path handling, number parsing and DirectX error names. Most tests are tables of
 * inputs and exact results, including odd inputs whose outcome callers may rely on. Narrow text is
 * treated as bytes that map one to one to the first 256 wide characters, and ASCII rules apply to
 * case. The parsers return success separately from the value, so the tables check both.
 */
#include "Framework/Util/StringUtil.h"
#include "Framework/Util/DXResult.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace Kit {
namespace {

// Letters beyond ASCII keep their case in narrow and wide text alike, so the result does not
// depend on a locale.
TEST(StringUtilTest, CaseConversionTouchesOnlyAsciiLetters) {
    EXPECT_EQ(UpperCaseCopy("abc-XYZ \xe4"), "ABC-XYZ \xe4");
    EXPECT_EQ(LowerCaseCopy("ABC-xyz \xc4"), "abc-xyz \xc4");
    EXPECT_EQ(UpperCaseByChar("mIxEd1"), "MIXED1");
    EXPECT_EQ(LowerCaseByChar("mIxEd1"), "mixed1");
    EXPECT_EQ(UpperCaseCopyW(L"abc\u00e4"), L"ABC\u00e4");
    EXPECT_EQ(LowerCaseCopyW(L"ABC\u00c4"), L"abc\u00c4");
    EXPECT_EQ(LowerCaseByCharW(L"Key\u00c4\u0416Z"), L"key\u00c4\u0416z");
}

TEST(StringUtilTest, WidenAndNarrowMapLatin1OneToOne) {
    EXPECT_EQ(WidenString(std::string("a\xe9\xff")), L"a\u00e9\u00ff");
    EXPECT_EQ(WidenString(std::wstring(L"x\u20ac")), L"x\u20ac");
    EXPECT_EQ(WidenCString("hi"), L"hi");
    EXPECT_EQ(WidenCString(nullptr), L"");
    EXPECT_EQ(NarrowString(L"\u00e9"), "\xe9");
    EXPECT_EQ(NarrowString(L"price \u20ac"), ""); // anything above 255 empties the result
    std::string out = "old";
    // The function returns the very string it was given, with the old content replaced, so calls
    // can be chained without a copy.
    EXPECT_EQ(&NarrowStringInto(L"new", out), &out);
    EXPECT_EQ(out, "new");
    // The accented letter, the tab and the euro sign each become one question mark, while the
    // tilde, the last printable ASCII character, stays.
    EXPECT_EQ(AsciiForLog(L"Zo\u00eb\tBaker \u20ac~"), "Zo??Baker ?~");
}

// The lengths sit just below, at and just above 160, where a result stops fitting a local buffer
// of that size together with its end mark; the long ones need a larger buffer. Nothing may be cut
// off or gain a character at those steps.
TEST(StringUtilTest, FormatStringKeepsResultsAtAndBeyondTheLocalBuffer) {
    for (size_t length : {0u, 1u, 159u, 160u, 161u, 320u, 100000u}) {
        std::string expected(length, 'q');
        EXPECT_EQ(FormatString("%s", expected.c_str()), expected) << length;
        EXPECT_EQ(FormatString("%*s", static_cast<int>(length), ""), std::string(length, ' '));
    }
    EXPECT_EQ(FormatString("%d-%s-%x", 42, "a", 255u), "42-a-ff");
}

// Wide arguments need %ls: in standard C a plain %s stands for a narrow string even in a wide
// format.
TEST(StringUtilTest, FormatStringWTakesWideArgumentsWithLs) {
    EXPECT_EQ(FormatStringW(L"%ls=%d", L"k\u00e9y", 7), L"k\u00e9y=7");
    for (size_t length : {160u, 161u, 400u, 5000u}) {
        std::wstring expected(length, L'\u00e9');
        EXPECT_EQ(FormatStringW(L"%ls", expected.c_str()), expected) << length;
    }
}

// A result that is too long is cut, not refused: of 1400000 characters 1310720 remain, which is
// 160 doubled thirteen times.
TEST(StringUtilTest, FormatStringStopsGrowingAtItsLimit) {
    std::string huge(1400000, 'z');
    std::string result = FormatString("%s", huge.c_str());
    EXPECT_EQ(result.size(), 1310720u);
}

// Narrow trimming knows only ASCII whitespace, so the byte A0 stays. Wide trimming also removes
// Unicode spaces such as U+00A0 and U+3000, but not the zero width space U+200B, which Unicode
// does not count as whitespace. Spaces inside the text are kept.
TEST(StringUtilTest, TrimTable) {
    EXPECT_EQ(Trim(" \t\r\n\v\fabc d \n"), "abc d");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim(""), "");
    EXPECT_EQ(Trim("\xa0x\xa0"), "\xa0x\xa0"); // bytes above 0x7F are never whitespace
    EXPECT_EQ(TrimW(L"\t x y \n"), L"x y");
    EXPECT_EQ(TrimW(L" \t "), L"");
    EXPECT_EQ(TrimW(L"\u3000\u00a0\u2003wide\u2029\u0085"), L"wide");
    EXPECT_EQ(TrimW(L"\u200bzero width\u200b"), L"\u200bzero width\u200b");
}

// Returns the index of the first match, or -1. In "aaab" the pattern "AAB" fails at 0 on its third
// letter, and the search has to resume at 1, not behind the letters already compared.
TEST(StringUtilTest, FindNoCaseTable) {
    struct Case {
        const char* text;
        const char* pattern;
        int expected;
    };
    const Case cases[] = {
        {"Hello World", "WORLD", 6}, {"Hello", "", 0},   {"", "", -1},     {"", "a", -1},
        {"abc", "abcd", -1},         {"aaab", "AAB", 1}, {"xyz", "q", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindNoCase(c.text, c.pattern), c.expected) << c.text << " / " << c.pattern;
}

// The last separator of either kind splits the path. Only the last dot of the file name starts the
// extension, so "plain.tar.gz" loses just ".gz", and the dot in the folder "a.b" is ignored.
// GetFileDir with true keeps the separator that was there.
TEST(StringUtilTest, FileNameAndDirTable) {
    EXPECT_EQ(GetFileName("a/b\\c.txt"), "c.txt");
    EXPECT_EQ(GetFileName("a/b\\c.txt", true), "c");
    EXPECT_EQ(GetFileName("a.b/c", true), "c");
    EXPECT_EQ(GetFileName("plain.tar.gz", true), "plain.tar");
    EXPECT_EQ(GetFileName(std::wstring(L"x\\y\\z.png"), true), L"z");
    EXPECT_EQ(GetFileDir("a/b/c"), "a/b");
    EXPECT_EQ(GetFileDir("a/b/c", true), "a/b/");
    EXPECT_EQ(GetFileDir("a\\b/c", true), "a\\b/");
    EXPECT_EQ(GetFileDir("c"), "");
    EXPECT_EQ(GetFileDir(std::wstring(L"d\\e")), L"d");
}

// The flag selects the backslash and only matters when a separator is added: a path that already
// ends in one of either kind is left as it is, so "a/" stays although a backslash was asked for.
TEST(StringUtilTest, TrailingSlashes) {
    EXPECT_EQ(RemoveTrailingSlash("a/b/"), "a/b");
    EXPECT_EQ(RemoveTrailingSlash("a\\b\\"), "a\\b");
    EXPECT_EQ(RemoveTrailingSlash("a/b"), "a/b");
    EXPECT_EQ(RemoveTrailingSlash(""), "");
    EXPECT_EQ(AddTrailingSlash("", true), "");
    EXPECT_EQ(AddTrailingSlash("a", true), "a\\");
    EXPECT_EQ(AddTrailingSlash("a", false), "a/");
    EXPECT_EQ(AddTrailingSlash("a/", true), "a/");
    EXPECT_EQ(AddTrailingSlash(std::wstring(L"w")), L"w/");
}

// Each leading ".." takes one folder off the directory: "../../a.png" from "p/q/r" drops r and q
// and gives "p/a.png". A ".." further inside the path is left alone, and so is one in the
// directory itself, which cannot be taken off. Absolute paths ignore the directory. Where the
// kinds of separator differ, the directory's kind is used throughout.
TEST(StringUtilTest, GetPathFromTable) {
    struct Case {
        const char* relative;
        const char* directory;
        const char* expected;
    };
    const Case cases[] = {
        {"../img.png", "fonts/big/", "fonts/img.png"},
        {"img.png", "E:\\data", "E:\\data\\img.png"},
        {"D:\\x.png", "anything/else", "D:\\x.png"},
        {"a/../b.png", "f/", "f/a/../b.png"},
        {"./x/y.png", "dir", "dir/x/y.png"},
        {"../../a.png", "p/q/r", "p/a.png"},
        {"../a.png", "../", "../../a.png"},
        {"/abs/a.png", "dir", "/abs/a.png"},
        {"x/y.png", "", "x/y.png"},
        {"sub/y.png", "d\\e", "d\\e\\sub\\y.png"}, // one separator kind in the result
        {"../../../a.png", "p/", "../../a.png"},   // resolution stops once the directory is used up
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPathFrom(c.relative, c.directory), c.expected) << c.relative << " + " << c.directory;
}

// The added separator follows the kind already used in the path. The folder is process-wide state:
// the first check needs it still unset, and the test clears it again at the end.
TEST(StringUtilTest, AppDataFolderGetsASeparator) {
    EXPECT_EQ(GetAppDataFolder(), "");
    SetAppDataFolder("/home/u/.local/share/Kit");
    EXPECT_EQ(GetAppDataFolder(), "/home/u/.local/share/Kit/");
    SetAppDataFolder("C:\\Data");
    EXPECT_EQ(GetAppDataFolder(), "C:\\Data\\");
    SetAppDataFolder("");
    EXPECT_EQ(GetAppDataFolder(), "");
}

// Values wrap modulo 2 to the 32nd: 4294967297 is one more than that and gives 1, and nine hex
// digits lose the first. The x is accepted only as the second character, after a 0 or a minus
// sign, so "-x1F" is -31 while "-0x1F" fails. No spaces or plus sign are allowed.
TEST(StringUtilTest, TryStringToIntTable) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    const Case cases[] = {
        {"12", true, 12},
        {"-12", true, -12},
        {"0x1F", true, 31},
        {"0X1f", true, 31},
        {"-x1F", true, -31},
        {"-", true, 0},
        {"0x", true, 0},
        {"0", true, 0},
        {"2147483647", true, INT_MAX},
        {"2147483648", true, INT_MIN}, // wraps, does not fail
        {"-2147483648", true, INT_MIN},
        {"4294967297", true, 1},
        {"0xFFFFFFFF", true, -1},
        {"0x123456789", true, 0x23456789},
        {"-0x1F", false, 0},
        {"x1F", false, 0},
        {"+5", false, 0},
        {" 5", false, 0},
        {"5 ", false, 0},
        {"1.0", false, 0},
        {"12a", false, 0},
        {"00x5", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value that no case expects, which shows that a failed call also writes its
        // result, namely 0.
        int value = 99;
        EXPECT_EQ(TryStringToInt(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

// Only digits, one point and a leading minus are accepted; exponents are refused. A lone point or
// minus counts as zero. Failure resets the value to 0 even after digits were read, as in "1.x".
TEST(StringUtilTest, TryStringToDoubleTable) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"5.", true, 5.0},   {"1.5", true, 1.5}, {"-2.25", true, -2.25}, {".", true, 0.0},
        {"-", true, -0.0},   {"12", true, 12.0}, {"0.001", true, 0.001}, {"1e5", false, 0.0},
        {"+1", false, 0.0},  {" 1", false, 0.0}, {"1.2.3", false, 0.0},  {"", false, 0.0},
        {"1.x", false, 0.0},
    };
    for (const Case& c : cases) {
        double value = 99;
        EXPECT_EQ(TryStringToDouble(c.text, value), c.ok) << c.text;
        EXPECT_NEAR(value, c.value, 1e-12) << c.text;
    }
    // The table cannot tell -0.0 from 0.0, because their difference is zero, so the sign is
    // checked separately.
    double negativeZero = 1;
    TryStringToDouble("-", negativeZero);
    EXPECT_TRUE(std::signbit(negativeZero));
}

// A 0x prefix is refused here, unlike in TryStringToInt. Nine digits also differ: the first would
// be shifted by 32, which modulo 32 is 0, so its 1 is added to the last digit and gives
// 0x2345678A.
TEST(StringUtilTest, HexStringToIntTable) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    const Case cases[] = {
        {"", true, 0},          {"ff", true, 255},
        {"FF00", true, 0xFF00}, {"12345678", true, 0x12345678},
        {"FFFFFFFF", true, -1}, {"123456789", true, 0x23456789 + 1}, // shifts taken modulo 32
        {"0x10", false, 0},     {"g", false, 0},
    };
    for (const Case& c : cases) {
        int value = 99;
        EXPECT_EQ(HexStringToInt(c.text, value), c.ok) << c.text;
        // After a failure the value is left unchecked, so callers should not count on it.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

// A code without a name comes back as lower-case hex with no prefix, and so does DD_OK.
// DDERR_OUTOFMEMORY has the same value as E_OUTOFMEMORY, so only one of the two names can be
// returned.
TEST(StringUtilTest, DirectXErrorNames) {
    EXPECT_EQ(GetDirectXErrorName(0x12345), "12345");
    EXPECT_EQ(GetDirectXErrorName(DD_OK), "0");
    EXPECT_EQ(GetDirectXErrorName(DDERR_SURFACELOST), "DDERR_SURFACELOST");
    EXPECT_EQ(GetDirectXErrorName(DDERR_UNSUPPORTED), "DDERR_UNSUPPORTED");
    EXPECT_EQ(GetDirectXErrorName(DDERR_OUTOFMEMORY), "E_OUTOFMEMORY");
    EXPECT_EQ(GetDirectXErrorName(D3DERR_SCENE_END_FAILED), "D3DERR_SCENE_END_FAILED");
    EXPECT_EQ(GetDirectXErrorName(0x887600FFu), "887600ff");
}

} // namespace
} // namespace Kit
