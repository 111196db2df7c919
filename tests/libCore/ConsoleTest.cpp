/*
 * Drives the console logic without widgets: a fake view records what the console asks of it, and
 * commands reach the console through a real CommandListener. Nothing reaches the view until the
 * first console_show_hide builds it. Typed text takes a second route, through EditWidgetText,
 * which echoes the line and then runs it.
 */
#include "libCore/Console.h"
#include "libCore/CommandListener.h"

#include <gtest/gtest.h>

using namespace Kit;

namespace {

struct FakeView : ConsoleView {
    int builds = 0;
    bool shown = false;
    std::vector<std::wstring> lines;
    // Starts non-empty so that a test can see the console clear it.
    std::wstring edit = L"typed";
    int selected = -1;

    void Build() override { ++builds; }
    void Show() override { shown = true; }
    void Hide() override { shown = false; }
    bool IsShown() const override { return shown; }
    void AddLine(const std::wstring& line) override { lines.push_back(line); }
    void RemoveAllLines() override { lines.clear(); }
    void ScrollToBottom() override {}
    void SetEditText(const std::wstring& text) override { edit = text; }
    // Leaves out untouched for an index outside the list, so a click on no line has nothing to
    // copy.
    bool GetLine(int index, std::wstring& out) const override {
        if (index < 0 || index >= static_cast<int>(lines.size()))
            return false;
        out = lines[static_cast<size_t>(index)];
        return true;
    }
    void SelectLine(int index) override { selected = index; }
};

struct ConsoleTest : testing::Test {
    CommandListener registry;
    FakeView view;
    // Declared last and so destroyed first: its commands are taken out of registry on destruction,
    // and registry must still exist then.
    Console console{registry, view};
};

} // namespace

TEST_F(ConsoleTest, CommandsWaitForTheFirstShow) {
    for (const wchar_t* text : {L"echo(early)", L"?", L"clear", L"clr", L"log(info,x)"})
        registry.ExecuteCommand(text);
    EXPECT_TRUE(view.lines.empty());
    EXPECT_EQ(view.builds, 0);

    registry.ExecuteCommand(L"console_show_hide");
    EXPECT_TRUE(view.shown);
    registry.ExecuteCommand(L"console_show_hide");
    EXPECT_FALSE(view.shown);
    // The name matches in another letter case too, and this second showing reuses the view, so
    // builds stays at 1.
    registry.ExecuteCommand(L"CONSOLE_SHOW_HIDE");
    EXPECT_TRUE(view.shown);
    EXPECT_EQ(view.builds, 1);

    // Two of the four commands leave a line: echo without an argument prints nothing, echo(a,b)
    // prints its first argument only, and log does not write to the view.
    registry.ExecuteCommand(L"echo;echo(hello_world);echo(a,b);log(error,boom)");
    EXPECT_EQ(view.lines, (std::vector<std::wstring>{L"hello_world", L"a"}));
    registry.ExecuteCommand(L"clr");
    EXPECT_TRUE(view.lines.empty());
}

TEST_F(ConsoleTest, QuestionMarkListsEveryRegisteredCommand) {
    registry.ExecuteCommand(L"console_show_hide");
    registry.ExecuteCommand(L"?");
    // The banner, 8 commands ("log" on five lines), the closing line.
    ASSERT_EQ(view.lines.size(), 14u);
    EXPECT_EQ(view.lines.front(), L"============Commands============");
    EXPECT_EQ(view.lines[1], L"Command: ?; Description: Show all console commands; Owner: Kit::Console.");
    EXPECT_EQ(view.lines[5], L"Command: echo; Description: echo(log message); Owner: Kit::Console.");
    EXPECT_EQ(view.lines[6], L"Command: help; Description: help(cmd_name); Owner: Kit::CommandListener.");
    // The description of log holds line breaks, so it fills indexes 7 to 11 and the owner follows
    // its last line. The total is 1 banner + 7 single lines + 5 + 1 closing line = 14.
    const std::vector<std::wstring> log(view.lines.begin() + 7, view.lines.begin() + 12);
    EXPECT_EQ(log, (std::vector<std::wstring>{
                       L"Command: log; Description: Write Log",
                       L"- log(info, #message#) - information",
                       L"- log(sysinfo, #message#) - system information",
                       L"- log(error, #message#) - error information",
                       L"- log(warning, #message#) - warrting information; Owner: Kit::Console.",
                   }));
    EXPECT_EQ(view.lines.back(), L"================================");
}

// A tab fills up to the next multiple of 8: 7 spaces after "a", a full 8 after eight characters.
// "\r\n" counts as one break, as does a lone "\r", and a break at the end leaves an empty last
// line. The other control characters here vanish, and trailing tabs leave no blanks.
TEST(ConsoleLayout, ControlCharactersAreLaidOutNotShown) {
    using Lines = std::vector<std::wstring>;
    const std::pair<std::wstring, Lines> cases[] = {
        {L"a\tb", {L"a       b"}},
        {L"12345678\tx", {L"12345678        x"}},
        {L"one\r\ntwo\rthree\n", {L"one", L"two", L"three", L""}},
        {L"bell\a \u007F\u0085end\t\t", {L"bell end"}},
        {L"", {L""}},
    };
    for (const auto& [text, lines] : cases)
        EXPECT_EQ(LayOutConsoleText(text), lines);
}

TEST_F(ConsoleTest, TypedLinesAreEchoedAndExecuted) {
    registry.ExecuteCommand(L"console_show_hide");
    console.EditWidgetText(1, L"echo(a);echo(b)");
    // The typed text is echoed before it runs, so it stands above its own output.
    EXPECT_EQ(view.lines, (std::vector<std::wstring>{L"echo(a);echo(b)", L"a", L"b"}));
    EXPECT_EQ(view.edit, L"");

    for (const wchar_t* cls : {L"cls", L"CLS", L"Cls"}) {
        view.lines = {L"x"};
        console.EditWidgetText(1, cls);
        EXPECT_TRUE(view.lines.empty()) << cls;
    }
    view.lines = {L"x"};
    console.EditWidgetText(1, L"clear");
    EXPECT_TRUE(view.lines.empty());

    view.edit = L"keep";
    // An empty entry is ignored altogether, so the edit text is not reset either.
    console.EditWidgetText(1, L"");
    EXPECT_EQ(view.edit, L"keep");

    view.lines = {L"first", L"echo(again)"};
    console.ListClicked(1, 1, 1);
    EXPECT_EQ(view.edit, L"echo(again)");
    EXPECT_EQ(view.selected, 1);
    console.ListClicked(1, 7, 1); // no such line
    EXPECT_EQ(view.edit, L"echo(again)");
}

TEST(ConsoleLifetime, UnregistersItsCommands) {
    CommandListener registry;
    FakeView view;
    {
        Console console(registry, view);
        EXPECT_EQ(registry.ListCommands().size(), 8u);
    }
    // The two commands that stay belong to the registry itself. The six of the console are gone,
    // so the call below cannot reach the destroyed object.
    EXPECT_EQ(registry.ListCommands().size(), 2u);
    registry.ExecuteCommand(L"console_show_hide");
    EXPECT_FALSE(view.shown);
}

TEST_F(ConsoleTest, EchoedMessagesFromDataNeverRunCommands) {
    registry.ExecuteCommand(L"console_show_hide");
    EchoToConsole(registry, L"Layer Main was hided");
    // The brackets and the ";" each become "_", which keeps the text one argument. Had the inner
    // command run, it would have hidden the console and the check of shown would fail.
    EchoToConsole(registry, L"x);console_show_hide(");
    EchoToConsole(registry, L"a,b");
    EXPECT_TRUE(view.shown);
    EXPECT_EQ(view.lines,
              (std::vector<std::wstring>{L"Layer_Main_was_hided", L"x__console_show_hide_", L"a_b"}));
}
