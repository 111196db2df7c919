/*
 * Checks how the argument text of the heroine's console commands turns into tasks. Each line is
 * split by ParsedCommand, parsed, and the resulting task written out as one string, so that a
 * table row can compare all its fields at once. A parse gives a task and a report separately:
 * either can be there without the other, and a refused loss gives neither. The last test covers
 * the number reading by itself, with its limits and its independence from the locale.
 */
#include "HeroineTestSupport.h"

#include "Game/Heroine/HeroineTask.h"
#include "libCore/ParsedCommand.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <clocale>

namespace Kit {
namespace {

using namespace HeroineTest;

// The prototype is static, so one object serves all the calls. The daily special is off unless a
// test asks for it.
MirelParse Parse(const std::wstring& argumentText, bool dailySpecial = false) {
    static const auto prototype = std::make_shared<Check>();
    return ParseMirelCommand(ParsedCommand(L"mirel_command", argumentText).Arguments(), dailySpecial,
                             prototype);
}

// A task as "kind action id [argument] (x,y) money/tips sign" for comparing.
std::string Describe(const TMMessage& t) {
    // For example "1 1 3 [0] (-1,-1) 0/0 sign 200,300@5" is kind 1, action 1, id 3, argument "0",
    // no point, no money, and a sign at 200,300 on layer 5. The sign part is left out when the
    // task has no marker.
    std::string text = std::to_string(t.kind) + " " + std::to_string(t.action) + " " +
                       std::to_string(t.targetId) + " [" + Narrow(t.argument) + "] (" + std::to_string(t.x) +
                       "," + std::to_string(t.y) + ") " + FakeScreen::Amount(t.money) + "/" +
                       FakeScreen::Amount(t.tips);
    if (t.marker)
        text += " sign " + std::to_string(t.marker->GetPositionRef().x) + "," +
                std::to_string(t.marker->GetPositionRef().y) + "@" + std::to_string(t.markerLayer);
    return text;
}

TEST(MirelCommand, LinesBecomeTheirTasks) {
    struct Case {
        const wchar_t* line;
        const char* task; // null: no task
        // Kept apart from the task, because an unknown target word gives both a task and a report.
        bool reported;
    };
    // Target words give kinds 0 to 2 and ignore case. After the id come the argument and then the
    // sign's x, y and layer: without a layer it is 255, and without a point there is no sign.
    // Arguments beyond the layer are ignored. Money forms are recognised by their second word,
    // have kind 3 and id -1, and read the first argument as the amount, so "equipment" there
    // counts as 0.
    const Case cases[] = {
        {L"equipment,get,3,0,200,300,5", "1 1 3 [0] (-1,-1) 0/0 sign 200,300@5", false},
        {L"equipment,get,3,0,200,300", "1 1 3 [0] (-1,-1) 0/0 sign 200,300@255", false},
        {L"equipment,GET,3", "1 1 3 [] (-1,-1) 0/0", false},
        {L"Equipment,put_create,2,Cake,1,2,3", "1 3 2 [Cake] (-1,-1) 0/0 sign 1,2@3", false},
        {L"equipment,getput,1,2,3,4,5,6,7", "1 4 1 [2] (-1,-1) 0/0 sign 3,4@5", false},
        {L"customer,want_menu,7,NULL,10,20,4", "0 8 7 [NULL] (-1,-1) 0/0 sign 10,20@4", false},
        {L"CUSTOMER,get_the_money,7,NULL", "0 9 7 [NULL] (-1,-1) 0/0", false},
        {L"point,dance,1", "2 14 1 [] (-1,-1) 0/0", false},
        {L"equipment,change_create,x1,y", "1 7 0 [y] (-1,-1) 0/0", false}, // an id that is no number reads 0
        {L"equipment,create,12abc,z", "1 5 12 [z] (-1,-1) 0/0", false},
        {L"equipment,change,-4", "1 6 -4 [] (-1,-1) 0/0", false},
        {L"equipment,get,3,0,a,b,c", "1 1 3 [0] (-1,-1) 0/0 sign 0,0@0", false},
        {L" equipment , get , 3 ", "1 1 3 [] (-1,-1) 0/0", false}, // blanks are dropped
        {L"equipment,,get,3", "1 1 3 [] (-1,-1) 0/0", false},      // and empty arguments
        // A target that is not a target word: a task of no kind, reported.
        {L"shelf,get,3", "3 1 3 [] (-1,-1) 0/0", true},
        // Money forms: the amount first, the point, the tips of the combined form.
        {L" -25.000000,loose_money,100,200 ", "3 13 -1 [] (100,200) -25/0", false},
        {L"7,earn_tips,100,200", "3 11 -1 [] (100,200) 7/0", false},
        {L"5,EARN_MONEY_PLUS_TIPS,10,20,2", "3 12 -1 [] (10,20) 5/2", false},
        {L"5,earn_money_plus_tips,10,20", "3 12 -1 [] (10,20) 5/0", false},
        {L"12.5,earn_money,1,2,99", "3 10 -1 [] (1,2) 12.5/0", false},
        {L"equipment,earn_money,1,2", "3 10 -1 [] (1,2) 0/0", false},
        // Refused, with a report: too few arguments, a money form without its point.
        {L"equipment,get", nullptr, true},
        {L"", nullptr, true},
        {L",,,", nullptr, true},
        {L"5,earn_money,10", nullptr, true},
    };
    for (const Case& c : cases) {
        const MirelParse parse = Parse(c.line);
        // A missing task is compared as "none", so a null on either side is never read.
        EXPECT_EQ(parse.task ? Describe(*parse.task) : std::string("none"), c.task ? c.task : "none")
            << Narrow(c.line);
        EXPECT_EQ(!parse.report.empty(), c.reported) << Narrow(c.line);
    }
}

// The refusal is silent, unlike that of a malformed line: no task and an empty report. A gain on
// the same day still passes.
TEST(MirelCommand, ALossIsRefusedOnADayWithADailySpecial) {
    EXPECT_EQ(Parse(L"-25,loose_money,100,200", true).task, nullptr);
    EXPECT_TRUE(Parse(L"-25,loose_money,100,200", true).report.empty());
    EXPECT_NE(Parse(L"25,earn_money,100,200", true).task, nullptr);
}

TEST(MirelCommand, MoveToMakesAPointTask) {
    const TMMessageRef task = ParseMirelMoveTo(ParsedCommand(L"mirel_moveto", L"512,400").Arguments());
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(Describe(*task), "2 14 -1 [] (512,400) 0/0");
    // One coordinate is not enough for a point, so there is no task.
    EXPECT_EQ(ParseMirelMoveTo(ParsedCommand(L"mirel_moveto", L"512").Arguments()), nullptr);
}

TEST(MirelCommand, NumbersAreTheirLeadingPartInTheCLocale) {
    // A locale that writes decimal commas must not change what is read.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    // Each text is read both ways. The integer stops at the point or the exponent, so "3e2" is 3
    // but its amount is 300, and "1e39" is 1 while its amount is held at FLT_MAX. An exponent
    // without digits is ignored: "3e+" is 3. Integers out of range stop at INT_MAX or INT_MIN, and
    // the words "inf" and "nan" read as 0.
    const struct {
        const wchar_t* text;
        int integer;
        float amount;
    } cases[] = {
        {L"42", 42, 42},
        {L"+5", 5, 5},
        {L"-7x", -7, -7},
        {L"12.75", 12, 12.75f},
        {L"-25.000000", -25, -25},
        {L".5", 0, 0.5f},
        {L"-.5e1", 0, -5},
        {L"5.", 5, 5},
        {L"3e2", 3, 300},
        {L"3e", 3, 3},
        {L"3e+", 3, 3},
        {L"1,5", 1, 1},
        {L"abc", 0, 0},
        {L"", 0, 0},
        {L"-", 0, 0},
        {L".", 0, 0},
        {L"inf", 0, 0},
        {L"nan", 0, 0},
        {L"99999999999", INT_MAX, 99999999999.0f},
        {L"-99999999999", INT_MIN, -99999999999.0f},
        {L"2147483648", INT_MAX, 2147483648.0f},
        {L"-2147483648", INT_MIN, -2147483648.0f},
        {L"1e39", 1, FLT_MAX},
        {L"-1e999", -1, -FLT_MAX},
        {L"1e-999", 1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadLeadingInt(c.text), c.integer) << Narrow(c.text);
        EXPECT_FLOAT_EQ(ReadLeadingAmount(c.text), c.amount) << Narrow(c.text);
    }
    // The locale belongs to the whole process, so it is set back for the tests that follow. The
    // EXPECT checks above do not leave the test early, so a failed row still gets here.
    std::setlocale(LC_ALL, "C");
}

} // namespace
} // namespace Kit
