/*
 * Feeds keys, characters, mouse actions and clipboard text to an edit field and checks its text,
 * cursor, selection and scrolling. In most tests Send turns a small input record into key calls on
 * the manager, which passes them to the focused field. The random test adds mouse calls made
 * straight on the widget, and the clipboard test calls its key handler directly inside a started
 * application. A hilitePos of -1 means that nothing is selected; otherwise it is the fixed end of
 * the selection and cursorPos the moving one.
 */
#include "StockWidgetSupport.h"

#include "Framework/App/AppFixture.h"
#include "Framework/Widgets/EditWidget.h"
#include "TestWidgetManager.h"

#include <gtest/gtest.h>

using Kit::EditWidget;

namespace {

// These are Windows virtual-key codes; End (35) and Enter (13) appear further down as plain
// numbers.
constexpr int Shift = 16;
constexpr int Ctrl = 17;
constexpr int Left = 37;
constexpr int Right = 39;
constexpr int Home = 36;
constexpr int Delete = 46;

// One input: a key code, or a typed text, with modifiers held around it.
struct Input {
    // 0 means no key, and Send then makes neither the key-down nor the key-up call.
    int key = 0;
    std::wstring typed;
    bool shift = false;
    bool ctrl = false;
};
Input Key(int key, bool shift = false, bool ctrl = false) {
    return Input{key, L"", shift, ctrl};
}
Input Type(const std::wstring& text) {
    return Input{0, text, false, false};
}
// Also used for control characters: Char(26) is what Ctrl+Z types, and it triggers undo.
Input Char(wchar_t ch) {
    return Input{0, std::wstring(1, ch), false, false};
}

class EditTest : public ::testing::Test {
protected:
    EditTest() : edit(2, &log) {
        edit.Resize(0, 0, 200, 20);
        edit.SetFont(&font);
        manager.AddWidget(&edit);
        // The manager sends keys to the focused widget, so without this Send would not reach the
        // field.
        manager.SetFocus(&edit);
    }
    // Modifiers go down first and come up last, so the key and the characters between them are
    // handled with the modifiers held.
    void Send(const Input& input) {
        if (input.shift)
            manager.KeyDown(Shift);
        if (input.ctrl)
            manager.KeyDown(Ctrl);
        if (input.key)
            manager.KeyDown(input.key);
        for (wchar_t c : input.typed)
            manager.KeyChar(c);
        if (input.key)
            manager.KeyUp(input.key);
        if (input.ctrl)
            manager.KeyUp(Ctrl);
        if (input.shift)
            manager.KeyUp(Shift);
    }

    TestWidgetManager manager{400, 300};
    FixedFont font;
    ListenerLog log;
    // Declared last, so it is destroyed before the font and the log it points to.
    EditWidget edit;
};

TEST_F(EditTest, EditingSteps) {
    const struct {
        const char* name;
        std::wstring start; // set with SetText (all selected), then Home unless empty
        int maxChars;
        std::vector<Input> inputs;
        std::wstring text;
        int cursor;
        int hilite;
    } cases[] = {
        {"typing", L"", -1, {Type(L"abc")}, L"abc", 3, -1},
        {"typing then undo", L"", -1, {Type(L"abc"), Char(26)}, L"", 0, -1},
        {"typing then undo twice", L"", -1, {Type(L"abc"), Char(26), Char(26)}, L"abc", 3, -1},
        {"a fourth character past maxChars 3", L"", 3, {Type(L"abcd")}, L"abc", 3, -1},
        {"refused text stays as it was", L"", -1, {Type(L"abX")}, L"ab", 2, -1},
        {"leading blank after an edit", L"x y", -1, {Key(Delete)}, L"y", 0, -1},
        {"a typed blank alone is dropped", L"", -1, {Type(L" a")}, L"a", 1, -1},
        {"ctrl+right from the start", L"ab cd", -1, {Key(Right, false, true)}, L"ab cd", 3, -1},
        {"ctrl+left from the end",
         L"ab cd",
         -1,
         {Key(Home), Key(35), Key(Left, false, true)},
         L"ab cd",
         3,
         -1},
        {"shift+right twice selects two", L"abcd", -1, {Key(Right, true), Key(Right, true)}, L"abcd", 2, 0},
        {"left drops the selection at its start",
         L"abcd",
         -1,
         {Key(Right, true), Key(Right, true), Key(Left)},
         L"abcd",
         0,
         -1},
        {"cyrillic refused", L"", -1, {Char(0x416)}, L"", 0, -1},
        {"Z key code does nothing", L"ab", -1, {Key(90)}, L"ab", 0, -1},
    };
    for (const auto& c : cases) {
        // All cases share one field, so text, positions and undo state are reset by hand;
        // otherwise an undo could bring back the previous case's text.
        edit.text.clear();
        edit.cursorPos = 0;
        edit.hilitePos = -1;
        edit.lastModifyIdx = 0;
        edit.undoText.clear();
        edit.maxChars = c.maxChars;
        // The listener rejects exactly this text. Typing "abX" thus reaches "ab", and the X is
        // taken back.
        log.refusedText = L"abX";
        if (!c.start.empty()) {
            edit.SetText(c.start, true);
            // Home drops the selection made by SetText and puts the cursor at 0. For "x y", Delete
            // then removes the x, and the blank left in front is stripped too, giving "y".
            Send(Key(Home));
        }
        for (const Input& input : c.inputs)
            Send(input);
        EXPECT_EQ(edit.text, c.text) << c.name;
        EXPECT_EQ(edit.cursorPos, c.cursor) << c.name;
        EXPECT_EQ(edit.hilitePos, c.hilite) << c.name;
    }
}

TEST_F(EditTest, SetTextSelectsAllAndTypingReplacesIt) {
    edit.SetText(L"old text", true);
    // The whole text is selected: the anchor is at 0 and the cursor behind the eighth character.
    EXPECT_EQ(edit.cursorPos, 8);
    EXPECT_EQ(edit.hilitePos, 0);
    Send(Type(L"n"));
    EXPECT_EQ(edit.text, L"n");
}

TEST_F(EditTest, EnterReportsTheText) {
    Send(Type(L"go"));
    Send(Key(13));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"edit 2 go"}));
}

TEST_F(EditTest, CursorBlinksOnlyWithTheFocus) {
    std::vector<bool> phases;
    for (int i = 0; i < 82; ++i) {
        manager.UpdateFrame();
        // Samples after ticks 41 and 82, one in the hidden half of the blink and one in the
        // visible half.
        if (i == 40 || i == 81)
            phases.push_back(edit.showingCursor);
    }
    EXPECT_EQ(phases, (std::vector<bool>{false, true})); // one full cycle in 82 ticks
    manager.SetFocus(nullptr);
    EXPECT_FALSE(edit.showingCursor);
    for (int i = 0; i < 100; ++i)
        manager.UpdateFrame();
    EXPECT_FALSE(edit.showingCursor);
}

TEST_F(EditTest, LongTextScrollsToKeepTheCursorVisible) {
    Send(Type(std::wstring(60, L'w'))); // 360 pixels in a 200-pixel field
    EXPECT_GT(edit.leftPos, 0);
    // At 6 pixels a character and 8 pixels of margin, the cursor may stand at most 31 characters
    // right of leftPos: 186 < 192.
    EXPECT_LT(6 * (edit.cursorPos - edit.leftPos), 200 - 8);
    Send(Key(Home));
    EXPECT_EQ(edit.leftPos, 0);
}

TEST_F(EditTest, RandomEditingKeepsCursorAndSelectionInsideTheText) {
    // Keys, characters (typed, control and out of range) and mouse clicks in a
    // fixed pseudo-random order; the positions must stay inside the text.
    const int keys[] = {8, 13, 35, 36, 37, 38, 39, 40, 46, 90, 112};
    const wchar_t chars[] = {L'a', L'b', L' ', L'_', 3, 22, 24, 26, 0x416, 255, 127, 9};
    uint32_t state = 12345;
    auto next = [&state](uint32_t n) {
        // The unsigned product is meant to wrap. The fixed seed makes a failing step repeatable,
        // and the upper half is used because the low bits of such a generator repeat quickly.
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    edit.maxChars = 20;
    // 90 pixels hold 15 characters of this font, so the pixel limit is reached before the limit of
    // 20 characters.
    edit.maxPixels = 90;
    for (int step = 0; step < 5000; ++step) {
        switch (next(5)) {
        case 0:
            Send(Key(keys[next(11)], next(2) == 0, next(3) == 0));
            break;
        case 1:
        case 2:
            Send(Char(chars[next(12)]));
            break;
        case 3:
            // Coordinates run to 219, past the 200-pixel field, so clicks and drags beyond its
            // right edge are covered as well.
            edit.MouseDown(static_cast<int>(next(220)), 5, 0, 1 + static_cast<int>(next(2)));
            edit.MouseDrag(static_cast<int>(next(220)), 5);
            edit.MouseUp(static_cast<int>(next(220)), 5, 0, 1);
            break;
        default:
            // The mask is switched on and off in the middle of editing; the positions must stay
            // valid across the change.
            edit.passwordChar = next(4) == 0 ? L'*' : 0;
            break;
        }
        const int length = static_cast<int>(edit.text.size());
        ASSERT_GE(edit.cursorPos, 0) << step;
        ASSERT_LE(edit.cursorPos, length) << step;
        ASSERT_GE(edit.hilitePos, -1) << step;
        ASSERT_LE(edit.hilitePos, length) << step;
        ASSERT_LE(length, 20) << step;
        ASSERT_LE(font.StringWidth(edit.text), 90) << step;
    }
}

// ---- Clipboard, through an application on the null platform -------------------

class EditClipboardTest : public AppTest {};

TEST_F(EditClipboardTest, CopyPasteAndCut) {
    TestApp& app = StartedApp();
    FixedFont font;
    ListenerLog log;
    EditWidget edit(1, &log);
    edit.SetFont(&font);
    edit.Resize(0, 0, 200, 20);
    app.widgetManager->AddWidget(&edit);
    app.widgetManager->SetFocus(&edit);

    app.SetClipboard("one\r\ntwo");
    // The second argument is the typed character: 22 pastes, 3 copies, 24 cuts and 26 undoes, as
    // Ctrl+V, C, X and Z produce them.
    edit.ProcessKey(0, 22);
    EXPECT_EQ(edit.text, L"one"); // only the part before the line break

    edit.passwordChar = L'*';
    edit.SetText(L"secret", true);
    edit.ProcessKey(0, 3);
    // A masked field copies one mask character per letter, so the six letters of the text never
    // reach the clipboard.
    EXPECT_EQ(app.GetClipboard(), "******");
    EXPECT_EQ(edit.text, L"secret");

    edit.passwordChar = 0;
    edit.SetText(L"cut me", true);
    edit.ProcessKey(0, 24);
    EXPECT_EQ(app.GetClipboard(), "cut me");
    EXPECT_EQ(edit.text, L"");
    edit.ProcessKey(0, 26);
    EXPECT_EQ(edit.text, L"cut me");
    // The field is a local while the application belongs to the fixture, so it must be taken out
    // before it is destroyed.
    app.widgetManager->RemoveWidget(&edit);
}

} // namespace
