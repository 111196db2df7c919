/*
 * Runs the console on real widgets inside a test widget manager: keys and mouse events go in
 * through the manager, and the tests then read the list and the entry. The widgets exist only
 * after the first console_show_hide, so the tests that type or click run that command first.
 */
#include "Framework/Widgets/StockWidgetSupport.h"

#include "Framework/Widgets/EditWidget.h"
#include "Framework/Widgets/ListWidget.h"
#include "Framework/Widgets/ScrollbarWidget.h"
#include "Framework/Widgets/TestWidgetManager.h"
#include "libCore/CommandListener.h"
#include "libCore/ConsoleWidgets.h"

#include <gtest/gtest.h>

using namespace Kit;
using Lines = std::vector<std::wstring>;

namespace {

class ConsoleWidgetsTest : public ::testing::Test {
protected:
    ConsoleWidgetsTest() : console(registry, manager, 800, &font) {}

    // The keys go to the widget that has the focus, so the console must be shown first. Key 13 is
    // Enter, which submits the line.
    void Type(const std::wstring& text) {
        for (wchar_t c : text)
            manager.KeyChar(c);
        manager.KeyDown(13);
        manager.KeyUp(13);
    }
    // Gives an empty result while the list widget is not built yet, so it can be called before the
    // first showing.
    Lines ListLines() const { return console.view.GetList() ? console.view.GetList()->lines : Lines{}; }

    FixedFont font;
    CommandListener registry;
    TestWidgetManager manager{800, 600};
    WidgetConsole console;
};

TEST_F(ConsoleWidgetsTest, ShowHideBuildsTheWidgetsAndFocusesTheEntry) {
    registry.ExecuteCommand(L"echo(too_early)");
    EXPECT_FALSE(console.view.GetList());
    registry.ExecuteCommand(L"console_show_hide");
    ASSERT_TRUE(console.view.GetEdit());
    EXPECT_TRUE(console.view.IsShown());
    EXPECT_TRUE(manager.HasWidget(&console.view));
    EXPECT_EQ(manager.focusWidget, console.view.GetEdit());
    // The parts fit without overlap: the list spans x 1 to 774, the scrollbar 774 to 799, and the
    // entry starts at y 300, just below the end of the list at 299.
    EXPECT_EQ(console.view.GetList()->GetRect(), Rect(1, 1, 773, 298));
    EXPECT_EQ(console.view.GetScrollbar()->GetRect(), Rect(774, 1, 25, 298));
    EXPECT_EQ(console.view.GetEdit()->GetRect(), Rect(1, 300, 798, 24));
    EXPECT_EQ(console.view.GetEdit()->maxChars, 128);
    EXPECT_TRUE(ListLines().empty());

    registry.ExecuteCommand(L"console_show_hide");
    EXPECT_FALSE(console.view.IsShown());
    EXPECT_FALSE(manager.HasWidget(&console.view));
    EXPECT_EQ(manager.focusWidget, nullptr);
}

TEST_F(ConsoleWidgetsTest, TypedLinesRunAsCommands) {
    registry.ExecuteCommand(L"console_show_hide");
    // The steps share one console, so each expected list includes what earlier steps left.
    // "echo()" adds only its own echoed line, and a clearing command also removes the line that
    // called it.
    const struct {
        std::wstring typed;
        Lines after;
    } steps[] = {
        {L"echo(a);echo(b)", {L"echo(a);echo(b)", L"a", L"b"}},
        {L"echo()", {L"echo(a);echo(b)", L"a", L"b", L"echo()"}},
        {L"cLs", {}},
        {L"echo(hello_world)", {L"echo(hello_world)", L"hello_world"}},
        {L"clear", {}},
    };
    for (const auto& step : steps) {
        Type(step.typed);
        EXPECT_EQ(ListLines(), step.after) << std::string(step.typed.begin(), step.typed.end());
        EXPECT_EQ(console.view.GetEdit()->text, L"");
    }
}

TEST_F(ConsoleWidgetsTest, ClickingALineCopiesItIntoTheEntry) {
    registry.ExecuteCommand(L"console_show_hide");
    Type(L"echo(first)");
    manager.mouseIn = true;
    ListWidget* list = console.view.GetList();
    const int rowY = list->y + 4 + 10 + 5; // the second line, "first"
    manager.MouseMove(20, rowY);
    manager.MouseDown(20, rowY, 1);
    manager.MouseUp(20, rowY, 1);
    // Index 0 holds the typed "echo(first)" and index 1 its output. The cursor ends up at 5,
    // behind the copied text.
    EXPECT_EQ(list->selectIdx, 1);
    EXPECT_EQ(console.view.GetEdit()->text, L"first");
    EXPECT_EQ(console.view.GetEdit()->cursorPos, 5);
}

} // namespace
