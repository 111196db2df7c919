/*
 * Checks the text view and the list widget on line storage, wrapping, selection, sorting,
 * scrolling and mouse hits, with a font 6 pixels wide and 10 high so that the expected numbers can
 * be computed. The text tests share a fixture in which the view and its scroll bar point at each
 * other, and they look at the logical lines as added, the physical lines after wrapping, and the
 * map from physical to logical. The list tests build their own lists, some linked as parent and
 * child columns, and read the results from the lists or from a listener log.
 */
#include "StockWidgetSupport.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Widgets/ListWidget.h"
#include "Framework/Widgets/ScrollbarWidget.h"
#include "Framework/Widgets/TextWidget.h"
#include "TestWidgetManager.h"

#include <gtest/gtest.h>

using Kit::ListWidget;
using Kit::TextWidget;
using Lines = std::vector<std::wstring>;

namespace {

// ---- Text widget --------------------------------------------------------------

class TextViewTest : public ::testing::Test {
protected:
    // The bar reports to the text and the text holds the bar, so both are members and live equally
    // long. Of the 108 pixels of height, 4 at the top and 4 at the bottom are margin, which is why
    // the mouse tests add 4 to their coordinates.
    TextViewTest() : bar(1, &text) {
        text.font = &font;
        text.scrollbar = &bar;
        text.Resize(0, 0, 200, 108); // ten lines of 10 pixels
        bar.ResizeScrollbar(200, 0, 16, 108);
    }
    FixedFont font;
    TextWidget text;
    Kit::ScrollbarWidget bar;
};

TEST_F(TextViewTest, TrimsTheOldestLinesInBatchesPastTheLimit) {
    const struct {
        int added;
        int kept;
        int firstKept;
    } cases[] = {{2048, 2048, 0}, {2049, 2038, 11}, {2059, 2048, 11}, {2060, 2038, 22}};
    for (const auto& c : cases) {
        text.Clear();
        for (int i = 0; i < c.added; ++i)
            text.AddLine(std::to_wstring(i));
        EXPECT_EQ(static_cast<int>(text.logicalLines.size()), c.kept) << c.added;
        EXPECT_EQ(text.logicalLines.front(), std::to_wstring(c.firstKept)) << c.added;
        // These lines are too short to wrap, so physical and logical counts agree, and the scroll
        // bar's maximum equals the number kept.
        EXPECT_EQ(text.physicalLines.size(), text.logicalLines.size());
        // The map has to be renumbered after a trim; otherwise it would still start at the old
        // index 11.
        EXPECT_EQ(text.lineMap.front(), 0);
        EXPECT_EQ(bar.maxValue, static_cast<double>(c.kept));
        EXPECT_TRUE(bar.AtBottom()) << c.added; // a log that was at its end stays there
    }
}

TEST_F(TextViewTest, TrimmingMovesTheSelectionWithTheLines) {
    text.maxLines = 20;
    for (int i = 0; i < 20; ++i)
        text.AddLine(L"line" + std::to_wstring(i));
    text.hiliteStart = {1, 15};
    text.hiliteEnd = {3, 5};
    text.AddLine(L"one more"); // 21 lines: the oldest 11 go
    EXPECT_EQ(text.hiliteStart.line, 4);
    EXPECT_EQ(text.hiliteStart.character, 1);
    EXPECT_EQ(text.hiliteEnd.line, 0); // fell off the top
    EXPECT_EQ(text.hiliteEnd.character, 0);
}

TEST_F(TextViewTest, WrapsAtBlanksCarryingTheColour) {
    const std::wstring red = TextWidget::MakeColorCode(Kit::Color(255, 0, 0));
    const struct {
        std::wstring line;
        Lines physical;
    } cases[] = {
        {L"short", {L"short"}},
        {L"", {L" "}}, // an empty line is kept as one blank
        {L"aaaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbb",
         {L"aaaaaaaaaaaaaaaaaaaa", TextWidget::MakeColorCode(Kit::Color(0, 0, 0)) + L"bbbbbbbbbbbbbbbb"}},
        {red + L"aaaaaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbb",
         {red + L"aaaaaaaaaaaaaaaaaaaa", red + L"bbbbbbbbbbbbbbbb"}},
        {L"cccccccccccccccccccccccccccccccccccccccc",
         {L"", TextWidget::MakeColorCode(Kit::Color(0, 0, 0)) + L"cccccccccccccccccccccccccccccccccccccccc"}},
    };
    for (const auto& c : cases) {
        text.Clear();
        text.AddLine(c.line);
        EXPECT_EQ(text.physicalLines, c.physical);
    }
}

TEST_F(TextViewTest, SelectionReadsTheSameInBothDirections) {
    const std::wstring blue = TextWidget::MakeColorCode(Kit::Color(0, 0, 255));
    text.AddLine(L"first line");
    text.AddLine(blue + L"second");
    text.AddLine(L"third");
    text.hiliteStart = {6, 0};
    text.hiliteEnd = {7, 1};
    const std::wstring forward = text.GetSelection();
    std::swap(text.hiliteStart, text.hiliteEnd);
    EXPECT_EQ(text.GetSelection(), forward);
    EXPECT_EQ(forward, L"line\r\nsec"); // the colour code is left out
}

TEST_F(TextViewTest, MouseSelectsByLineAndCharacter) {
    TestWidgetManager manager(400, 300);
    manager.AddWidget(&text);
    text.AddLine(L"abcdef");
    text.AddLine(L"ghijkl");
    manager.MouseMove(4 + 13, 4 + 5);
    // 13 pixels into the text at 6 per character is 13 / 6 = 2, so the selection starts before the
    // third letter.
    manager.MouseDown(4 + 13, 4 + 5, 1); // between b and c on line 0
    // Far beyond the widget's right edge, yet the held button keeps the move going to the text;
    // the end is clamped to the end of the line.
    manager.MouseMove(4 + 500, 4 + 15);  // far right of line 1
    manager.MouseUp(4 + 500, 4 + 15, 1);
    EXPECT_EQ(text.GetSelection(), L"cdef\r\nghijkl");
    manager.RemoveWidget(&text);
}

TEST_F(TextViewTest, ResizeKeepsTheTopLineShowing) {
    text.Clear();
    for (int i = 0; i < 40; ++i)
        text.AddLine(L"word" + std::to_wstring(i) + L" more words");
    bar.SetValue(12);
    // The bar counts physical lines, so the map is needed to tell which logical line is on top.
    EXPECT_EQ(text.lineMap[static_cast<size_t>(bar.value)], 12);
    text.stickToBottom = false;
    text.Resize(0, 0, 80, 108); // now every line wraps in two
    EXPECT_EQ(text.physicalLines.size(), 80u);
    EXPECT_EQ(text.lineMap[static_cast<size_t>(bar.value)], 12);
    // Each of the 12 lines above the top one now takes two physical lines, so the bar has to move
    // from 12 to 24 to show the same text.
    EXPECT_EQ(bar.value, 24);
}

TEST_F(TextViewTest, RandomLinesResizesAndSelectionsStayInBounds) {
    // A fixed seed makes a failing step come up again in the same build. The unsigned arithmetic
    // wraps by definition, and the upper bits are used because the low bits of such a generator
    // repeat quickly. The result lies between 0 and n - 1, so n must not be 0.
    uint32_t state = 777;
    auto next = [&state](uint32_t n) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    // The last piece is a colour marker followed by a single character, a code cut short, which
    // wrapping, drawing and selecting must survive.
    const std::wstring pieces[] = {L"word",
                                   L" ",
                                   L"  ",
                                   L"longerwordthanmost",
                                   L"",
                                   TextWidget::MakeColorCode(Kit::Color(200, 10, 10)),
                                   std::wstring(1, TextWidget::ColorCode) + L"\x10"};
    Kit::MemoryImage canvas;
    canvas.Create(240, 140);
    text.maxLines = 30;
    for (int step = 0; step < 3000; ++step) {
        switch (next(6)) {
        case 0:
        case 1: {
            std::wstring line;
            for (uint32_t i = next(12); i > 0; --i)
                line += pieces[next(7)];
            text.AddLine(line);
            break;
        }
        case 2:
            text.Resize(0, 0, static_cast<int>(next(230)), static_cast<int>(next(130)));
            break;
        case 3:
            // Positions run from -10 to 249 across and -10 to 149 down, so presses and drags also
            // land outside the widget on every side.
            text.MouseDownDispatch(static_cast<int>(next(260)) - 10, static_cast<int>(next(160)) - 10, 1);
            text.MouseDrag(static_cast<int>(next(260)) - 10, static_cast<int>(next(160)) - 10);
            text.GetSelection();
            break;
        case 4:
            // Runs from -20 to 79, so values below zero are tried too.
            bar.SetValue(static_cast<double>(next(100)) - 20);
            break;
        default: {
            Kit::Graphics g(&canvas);
            text.Draw(&g);
            break;
        }
        }
        ASSERT_LE(static_cast<int>(text.logicalLines.size()), 30) << step;
        // Every physical line needs its entry in the map, whatever mix of adding, trimming and
        // resizing came before.
        ASSERT_EQ(text.lineMap.size(), text.physicalLines.size()) << step;
    }
}

// ---- List widget -------------------------------------------------------------

TEST(ListWidget, NumericSortingPadsKeysToMaxNumericPlaces) {
    // With 3 places the keys compare as "009", "010" and "100". With 0 they compare as plain text,
    // which puts "9" last. With 2 places "09" still sorts before "10" and "100", although "100" is
    // longer than the padding.
    const struct {
        int places;
        bool ascending;
        Lines sorted;
    } cases[] = {
        {3, true, {L"9", L"10", L"100"}},
        {0, true, {L"10", L"100", L"9"}},
        {3, false, {L"100", L"10", L"9"}},
        {2, true, {L"9", L"10", L"100"}},
    };
    for (const auto& c : cases) {
        ListWidget list(1, nullptr, nullptr);
        for (const wchar_t* item : {L"10", L"9", L"100"})
            list.AddLine(item, false);
        list.maxNumericPlaces = c.places;
        list.Sort(c.ascending);
        EXPECT_EQ(list.lines, c.sorted) << c.places << " " << c.ascending;
    }
}

TEST(ListWidget, SortKeepsEqualKeysInOrderAndMovesLinkedColumns) {
    ListWidget names(1, nullptr, nullptr);
    ListWidget scores(2, nullptr, nullptr);
    names.childList = &scores;
    scores.parentList = &names;
    scores.sortFromChild = false;
    names.sortFromChild = true; // order by score first
    scores.maxNumericPlaces = 3;
    const std::pair<const wchar_t*, const wchar_t*> rows[] = {
        {L"cat", L"20"}, {L"ant", L"5"}, {L"bee", L"20"}};
    for (auto [name, score] : rows) {
        int at = names.AddLine(name, false);
        // AddLine on the parent has already made a row in the child column, so the score is set at
        // the returned index, not added.
        scores.SetLine(at, score);
    }
    names.Sort(true);
    // "cat" went in before "bee" with the same score of 20 but comes out after it: among equal
    // scores the name decides.
    EXPECT_EQ(names.lines, (Lines{L"ant", L"bee", L"cat"}));
    EXPECT_EQ(scores.lines, (Lines{L"5", L"20", L"20"}));
}

TEST(ListWidget, LinkedColumnsShareRowsAndHighlight) {
    FixedFont font;
    ListenerLog log;
    TestWidgetManager manager(400, 300, true);
    ListWidget names(1, &font, &log);
    ListWidget scores(2, &font, &log);
    names.childList = &scores;
    scores.parentList = &names;
    names.Resize(0, 0, 100, 108);
    scores.Resize(100, 0, 100, 108);
    manager.AddWidget(&names);
    manager.AddWidget(&scores);

    EXPECT_EQ(names.AddLine(L"bob", false), 0);
    // The sorted insert returns the index where the item landed, and "bob" moves down to row 1.
    EXPECT_EQ(names.AddLine(L"al", true), 0); // sorted: before "bob"
    EXPECT_EQ(names.lines, (Lines{L"al", L"bob"}));
    // The child column gets a "-" for each row added through its parent, which keeps the row
    // numbers of both columns equal.
    EXPECT_EQ(scores.lines, (Lines{L"-", L"-"}));
    scores.SetLine(1, L"7");

    manager.MouseMove(150, 4 + 15); // row 1 of the scores column
    EXPECT_EQ(names.hiliteIdx, 1);
    EXPECT_EQ(scores.hiliteIdx, 1);
    manager.MouseDown(150, 19, 1);
    manager.MouseUp(150, 19, 1);
    manager.MouseMove(390, 290);
    // The highlight is reported by both columns, parent first, but the click comes from the column
    // under the mouse alone. Leaving the lists resets the highlight to -1.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"hilite 1 -1 1", "hilite 2 -1 1", "click 2 1 1",
                                                   "hilite 1 1 -1", "hilite 2 1 -1"}));
    names.RemoveLine(0);
    // Removing row 0 takes it out of both columns, so the 7 set on row 1 is what remains.
    EXPECT_EQ(scores.lines, (Lines{L"7"}));
    log.calls.clear();
    manager.RemoveAllWidgets(false, false);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"closed 1", "closed 2"}));
}

TEST(ListWidget, TheRowUnderTheMouseCountsFromTheScrollPosition) {
    const struct {
        int y;
        double position;
        int row;
    } cases[] = {
        // The top margin belongs to the first row showing; below the last item is none.
        {0, 0, 0}, {3, 5, 5}, {4 + 9, 5, 5}, {4 + 10, 5, 6}, {4 + 10, 2.5, 3}, {4 + 250, 5, -1},
    };
    FixedFont font;
    for (const auto& c : cases) {
        ListWidget list(1, &font, nullptr);
        for (int i = 0; i < 30; ++i)
            list.AddLine(std::to_wstring(i), false);
        list.Resize(0, 0, 100, 108);
        list.OnScrollPosition(0, c.position);
        list.MouseMove(10, c.y);
        EXPECT_EQ(list.hiliteIdx, c.row) << c.y << " " << c.position;
    }
}

TEST(ListWidget, WheelScrollsFiveItemsOnlyWithAScrollbar) {
    ListWidget list(1, nullptr, nullptr);
    list.MouseWheel(-1); // no scroll bar: nothing happens
    Kit::ScrollbarWidget bar(9, &list);
    list.scrollbar = &bar;
    for (int i = 0; i < 30; ++i)
        list.AddLine(std::to_wstring(i), false);
    list.Resize(0, 0, 100, 58); // item height 1 without a font: page 50
    // Has to follow Resize, whose page of 50 exceeds the 30 items and would leave nothing to
    // scroll. With a page of 10 the list can move.
    bar.SetPageSize(10);
    list.MouseWheel(-1);
    EXPECT_EQ(list.position, 5);
    list.MouseWheel(1);
    EXPECT_EQ(list.position, 0);
}

} // namespace
