/*
 * Checks the text side of the command system. A command string is cut into names with raw argument
 * text, that text is cut again into single arguments, and typed getters turn the arguments into
 * numbers and flags. MakeCommandText goes the other way and refuses arguments that would not
 * survive the cutting. The tables fix the results for stray brackets, empty pieces and unreadable
 * numbers.
 */
#include "libCore/CommandString.h"
#include "libCore/ParsedCommand.h"

#include <gtest/gtest.h>

using namespace Kit;

namespace {

struct CutCase {
    const wchar_t* text;
    std::vector<std::pair<std::wstring, std::wstring>> commands; // name, argument text
};

// Flattens the result into pairs so that a table row can be compared in one step. The tag is
// checked here because the pairs leave it out: a freshly split command carries 0.
std::vector<std::pair<std::wstring, std::wstring>> Cut(const std::wstring& text) {
    std::vector<std::pair<std::wstring, std::wstring>> out;
    for (const QueuedCommand& c : SplitCommandString(text)) {
        EXPECT_EQ(c.tag, 0);
        out.emplace_back(c.name, c.argumentText);
    }
    return out;
}

} // namespace

// Text outside brackets joins the name and text inside them the argument text, so "a(b)c" gives
// "ac" with "b". A ";" outside brackets ends a command even if its name is empty, so ";;" gives
// two empty commands. What is left at the end counts only if it has a name: "(x)" gives nothing,
// "(x);y" gives two commands. Spaces are dropped, while tabs and line breaks are kept.
TEST(SplitCommandString, CutsTextsIntoNamesAndArgumentTexts) {
    const CutCase cases[] = {
        {L"fadein_command(load_screen(MainMenu))", {{L"fadein_command", L"load_screen(MainMenu)"}}},
        {L"a(b;c)", {{L"a", L"b;c"}}},
        {L"a(b)c", {{L"ac", L"b"}}},
        {L"a(b)(c)", {{L"a", L"bc"}}},
        {L"a(b;c", {{L"a", L"b;c"}}},
        {L";", {{L"", L""}}},
        {L";;", {{L"", L""}, {L"", L""}}},
        {L"a;", {{L"a", L""}}},
        {L"(x)", {}},
        {L"", {}},
        {L"   ", {}},
        {L"a(b)c;d(e,f)", {{L"ac", L"b"}, {L"d", L"e,f"}}},
        {L"x ( 1 , 2 )", {{L"x", L"1,2"}}},
        {L"Echo(Hello World)", {{L"Echo", L"HelloWorld"}}},
        {L"a\t(b\nc)", {{L"a\t", L"b\nc"}}},
        {L"a)b(c)", {{L"a)b", L"c"}}},
        {L"a((b))", {{L"a", L"(b)"}}},
        {L"a(b))c", {{L"a)c", L"b"}}},
        {L"(x);y", {{L"", L"x"}, {L"y", L""}}},
        {L"a();b(,)", {{L"a", L""}, {L"b", L","}}},
        {L"mirel_command(equipment,tray1,7,take,1,2,3)",
         {{L"mirel_command", L"equipment,tray1,7,take,1,2,3"}}},
    };
    for (const CutCase& c : cases)
        EXPECT_EQ(Cut(c.text), c.commands) << "text: " << testing::PrintToString(std::wstring(c.text));
}

// Commas inside brackets do not separate, so a nested command stays whole. Empty pieces are
// dropped, which shifts positions: in "a,,b" the "b" is argument 1. To leave out a position a text
// has to use "_".
TEST(SplitCommandArgs, CutsArgumentTextsIntoArguments) {
    struct Case {
        const wchar_t* text;
        std::vector<std::wstring> args;
    };
    const Case cases[] = {
        {L"equipment,take,12,tray1,300,400,5",
         {L"equipment", L"take", L"12", L"tray1", L"300", L"400", L"5"}},
        {L"show_dlg(A,B),x", {L"show_dlg(A,B)", L"x"}},
        {L"a,,b", {L"a", L"b"}},
        {L",a,b", {L"a", L"b"}},
        {L"a,b,", {L"a", L"b"}},
        {L"", {}},
        {L",,,", {}},
        {L" a , b ", {L"a", L"b"}},
        {L"f(g(h,i),j),k", {L"f(g(h,i),j)", L"k"}},
        // A stray ")" takes the depth below 0; the next ")" that reaches 0 turns the
        // inside flag off, so "," splits again only after that.
        {L"a),(b,c", {L"a)", L"(b,c"}},
        {L"x(y,z", {L"x(y,z"}},
        {L"_,1", {L"_", L"1"}},
    };
    for (const Case& c : cases) {
        // The leftover entry shows that the call replaces the contents of the vector instead of
        // appending.
        std::vector<std::wstring> out{L"stale"};
        EXPECT_EQ(SplitCommandArgs(c.text, out), c.args.size());
        EXPECT_EQ(out, c.args) << "text: " << testing::PrintToString(std::wstring(c.text));
    }
}

TEST(MakeCommandText, BuildsOneCommandOrNone) {
    EXPECT_EQ(MakeCommandText(L"load_screen", {L"Bakery"}), L"load_screen(Bakery)");
    EXPECT_EQ(MakeCommandText(L"load_screen", {L"MovieLauncher", L"Main", L"Intro", L"Bakery"}),
              L"load_screen(MovieLauncher,Main,Intro,Bakery)");
    EXPECT_EQ(MakeCommandText(L"hide_all_hints", {}), L"hide_all_hints");
    EXPECT_EQ(MakeCommandText(L"load_screen", {L"Caf\u00e9 R\u00f6ssli"}),
              L"load_screen(Caf\u00e9 R\u00f6ssli)");
    // Data holding a separator would split into other commands or arguments: refused.
    for (const wchar_t* bad : {L"a;exit_game", L"a)", L"(a", L"a,b", L"x);exit_game;(y"}) {
        EXPECT_FALSE(IsPlainCommandArgument(bad)) << testing::PrintToString(std::wstring(bad));
        // One refused argument voids the whole command, although "ok" alone would pass; the caller
        // gets empty text, not a shortened command.
        EXPECT_EQ(MakeCommandText(L"load_screen", {L"ok", bad}), L"");
    }
}

TEST(StringConversions, IntBoolAndFloatConventions) {
    struct IntCase {
        const wchar_t* text;
        int value;
    };
    // A lowercase "0x" selects base 16 even behind the digits, so "1f0x" is 0x1F0, while "0X1F" is
    // read as decimal and stops at the X with 0. Decimal values outside the int range stick at its
    // ends. Hexadecimal ones may set the top bit, so 0x80FFFFFF comes out negative.
    const IntCase ints[] = {
        {L"", 0},
        {L"12", 12},
        {L"-7", -7},
        {L"  42abc", 42},
        {L"0x1F", 31},
        {L"0X1F", 0},
        {L"abc", 0},
        {L"0x80FFFFFF", int(0x80FFFFFFu)},
        {L"1f0x", 0x1F0},
        {L"0xZZ", 0},
        {L"-0x10", -16},
        {L"0xFFFFFFFFFF", -1},
        {L"99999999999", 2147483647},
        {L"-99999999999", int(-2147483647 - 1)},
        {L"+5", 5},
    };
    for (const IntCase& c : ints)
        EXPECT_EQ(StringToInt(c.text), c.value) << testing::PrintToString(std::wstring(c.text));

    for (const wchar_t* t : {L"true", L"TRUE", L"True", L"tRuE"})
        EXPECT_TRUE(StringToBool(t));
    for (const wchar_t* t : {L"", L"1", L"yes", L"on", L"true ", L"TRUEX", L"t"})
        EXPECT_FALSE(StringToBool(t));

    EXPECT_FLOAT_EQ(StringToFloat(L"2.5"), 2.5f);
    EXPECT_FLOAT_EQ(StringToFloat(L"2.5px"), 2.5f);
    EXPECT_FLOAT_EQ(StringToFloat(L"  -0.25"), -0.25f);
    EXPECT_FLOAT_EQ(StringToFloat(L"px"), 0.0f);
    EXPECT_FLOAT_EQ(StringToFloat(L""), 0.0f);
}

TEST(ParsedCommand, TypedGettersTakeDefaultsForUnderscoreAndMissingArguments) {
    // The default stands in for "_" and for a missing index, but not for text that fails to
    // convert: argument 4 is "abc", so ArgInt(4, 5) gives 0, not 5.
    ParsedCommand c(L"cmd", L"0x1F,12,_,0X1F,abc,true,1,2.5px,px,True");
    EXPECT_EQ(c.ArgCount(), 10u);
    EXPECT_TRUE(c.HasAtLeastArgs(10));
    EXPECT_FALSE(c.HasAtLeastArgs(11));
    EXPECT_FALSE(c.HasNoArgs());
    EXPECT_EQ(c.ArgInt(0), 31);
    EXPECT_EQ(c.ArgInt(1), 12);
    EXPECT_EQ(c.ArgInt(2, 99), 99);
    EXPECT_EQ(c.ArgInt(2), 0);
    EXPECT_EQ(c.ArgInt(3, 5), 0);
    EXPECT_EQ(c.ArgInt(4, 5), 0);
    EXPECT_EQ(c.ArgInt(50, 7), 7);
    EXPECT_TRUE(c.ArgBool(5));
    EXPECT_FALSE(c.ArgBool(6, true));
    EXPECT_TRUE(c.ArgBool(9));
    EXPECT_TRUE(c.ArgBool(2, true));
    EXPECT_TRUE(c.ArgBool(50, true));
    EXPECT_FLOAT_EQ(c.ArgFloat(7), 2.5f);
    EXPECT_FLOAT_EQ(c.ArgFloat(8, 3.0f), 0.0f);
    EXPECT_FLOAT_EQ(c.ArgFloat(2, 3.0f), 3.0f);
    EXPECT_TRUE(c.ArgIsDefault(2));
    EXPECT_FALSE(c.ArgIsDefault(1));
    // A missing argument is not a "_", although the typed getters answer both with the default.
    EXPECT_FALSE(c.ArgIsDefault(50));
    EXPECT_EQ(c.ArgOrEmpty(50), L"");
    EXPECT_EQ(c.Arg(50), L"");
}

TEST(ParsedCommand, NamesAndArgumentsCompareCaseSensitively) {
    ParsedCommand c(L"load_screen", L"MainMenu");
    EXPECT_TRUE(c.NameIs(L"load_screen"));
    EXPECT_FALSE(c.NameIs(L"Load_Screen"));
    EXPECT_TRUE(c.ArgEquals(0, L"MainMenu"));
    EXPECT_FALSE(c.ArgEquals(0, L"mainmenu"));
    // Argument 1 does not exist, and a missing argument does not equal even the empty text that
    // Arg returns for it.
    EXPECT_FALSE(c.ArgEquals(1, L""));
    EXPECT_TRUE(ParsedCommand(L"x", L"").HasNoArgs());
}
