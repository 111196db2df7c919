/*
 * Implements a one-line text field that edits, scrolls, selects and paints its text. Keys and
 * characters both end in ProcessKey, which runs one editing step, applies the limits, clamps the
 * positions and then lets the listener accept or reject the result. The editing helpers may
 * therefore leave cursorPos one step out of range. The selection runs between hilitePos and
 * cursorPos, where a hilitePos of -1 means none. FocusCursor moves leftPos, the first visible
 * character, and the mouse hit test and Draw both measure from it.
 */
#include "Framework/Widgets/EditWidget.h"

#include "Framework/Fonts/Font.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Framework/Widgets/WidgetServices.h"
#include "Platform/WindowMessages.h"

#include <algorithm>
#include <cstdlib>

namespace Kit {
namespace {

// Control characters are numbered by letter: C is the 3rd letter of the alphabet, so Ctrl+C
// arrives as 3, and V, X and Z give 22, 24 and 26.
constexpr wchar_t CharCopy = 3;
constexpr wchar_t CharPaste = 22;
constexpr wchar_t CharCut = 24;
constexpr wchar_t CharUndo = 26;

const int EditColors[5][3] = {{255, 255, 255}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}};

} // namespace

EditWidget::EditWidget(int id, EditListener* listener) : id(id), listener(listener) {
    SetColorsRgb(EditColors, 5);
}

EditWidget::~EditWidget() = default;

bool EditWidget::KeyHeld(int keyCode) const {
    return manager && manager->keyDown[keyCode];
}

// Meaningful just when HasSelection is true: a hilitePos of -1 would be clamped to 0 and look like
// a selection from the start of the text.
int EditWidget::SelectionStart() const {
    return std::clamp(std::min(hilitePos, cursorPos), 0, static_cast<int>(text.size()));
}

int EditWidget::SelectionEnd() const {
    return std::clamp(std::max(hilitePos, cursorPos), 0, static_cast<int>(text.size()));
}

void EditWidget::RemoveSelection() {
    int start = SelectionStart();
    text.erase(static_cast<size_t>(start), static_cast<size_t>(SelectionEnd() - start));
    cursorPos = start;
    hilitePos = -1;
}

void EditWidget::EnsureFont() {
    if (!font)
        font = WidgetServices::CreateSystemFont(WidgetServices::StockFontFace, 10, 0, false, false, false);
}

// Returns a reference to a member, so the result changes along with the text. The mask has the
// same length as the text, which lets positions in one serve for the other.
const std::wstring& EditWidget::GetDisplayString() {
    if (passwordChar == 0)
        return text;
    // Every mask character is the same, so a rebuild is needed only when the length differs.
    if (passwordDisplay.size() != text.size())
        passwordDisplay.assign(text.size(), passwordChar);
    return passwordDisplay;
}

int EditWidget::DisplayWidth(int from, int to) {
    const std::wstring& display = GetDisplayString();
    int length = static_cast<int>(display.size());
    from = std::clamp(from, 0, length);
    to = std::clamp(to, from, length);
    return WidgetServices::Width(font.get(),
                                 display.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
}

// Decides where word moves and double-click selection stop. The last range holds the Cyrillic
// letters U+0410 to U+044F.
bool EditWidget::IsPartOfWord(wchar_t ch) const {
    return (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z') || (ch >= L'0' && ch <= L'9') ||
           ch == L'_' || (ch >= 0x410 && ch <= 0x44F);
}

bool EditWidget::AllowChar(wchar_t ch) {
    return !listener || listener->AllowEditChar(id, ch);
}

bool EditWidget::AcceptsTyped(wchar_t ch) {
    WidgetHost* host = WidgetServices::HostOf(*this);
    int highest = (!host || host->EditAllowsHighChars()) ? 255 : 127;
    if (ch < 32 || ch > highest)
        return false;
    // Without any font the width test cannot be made; the character is taken.
    if (font && font->StringWidth(std::wstring(1, ch)) < 1)
        return false;
    return AllowChar(ch);
}

void EditWidget::Copy(bool cut, bool& modified, bool& keepSelection) {
    const std::wstring& display = GetDisplayString();
    int start = SelectionStart();
    // The copy is made before the cut, because without a mask display is the text that
    // RemoveSelection shortens. A masked field puts its mask characters on the clipboard.
    std::wstring selected =
        display.substr(static_cast<size_t>(start), static_cast<size_t>(SelectionEnd() - start));
    if (WidgetHost* host = WidgetServices::HostOf(*this))
        host->SetClipboard(WidgetServices::Narrow(selected));
    if (cut) {
        RemoveSelection();
        modified = true;
    } else {
        // ProcessKey drops the selection after a step unless told otherwise, and copying should
        // leave it standing.
        keepSelection = true;
    }
}

void EditWidget::Paste(bool& modified) {
    WidgetHost* host = WidgetServices::HostOf(*this);
    if (!host)
        return;
    std::wstring clip = WidgetServices::Widen(host->GetClipboard());
    std::wstring taken;
    for (wchar_t c : clip) {
        // The field holds one line, so the paste ends at the first line break: "ab", a newline and
        // "cd" insert just "ab".
        if (c == L'\r' || c == L'\n')
            break;
        bool hasWidth = !font || font->CharWidth(c) != 0;
        if (hasWidth && AllowChar(c))
            taken += c;
    }
    // Tested before the selection is removed, so a clipboard with nothing usable does not delete
    // the selected text.
    if (taken.empty())
        return;
    if (HasSelection())
        RemoveSelection();
    int at = std::clamp(cursorPos, 0, static_cast<int>(text.size()));
    text.insert(static_cast<size_t>(at), taken);
    cursorPos = at + static_cast<int>(taken.size());
    hilitePos = -1;
    modified = true;
}

// Swaps the current state with the saved one, which is why a second undo brings the edit back. It
// does not report a modification, since ProcessKey would then overwrite the saved state it has
// just exchanged.
void EditWidget::Undo() {
    lastModifyIdx = -1;
    std::swap(text, undoText);
    std::swap(cursorPos, undoCursor);
    std::swap(hilitePos, undoHilitePos);
}

void EditWidget::MoveLeft(bool ctrl, bool shift) {
    // Skips separators first and then the word before them, stopping at the word's start: in "foo
    // bar" the cursor goes from 7 to 4 and then to 0.
    if (ctrl) {
        while (cursorPos > 0 && !IsPartOfWord(text[static_cast<size_t>(cursorPos - 1)]))
            --cursorPos;
        while (cursorPos > 0 && IsPartOfWord(text[static_cast<size_t>(cursorPos - 1)]))
            --cursorPos;
    } else if (!shift && HasSelection()) {
        cursorPos = SelectionStart();
    } else {
        --cursorPos;
    }
}

void EditWidget::MoveRight(bool ctrl, bool shift) {
    int length = static_cast<int>(text.size());
    if (ctrl) {
        // Both loops look one character ahead and stop one short; the increment at the end makes
        // the last step. In "foo bar" from 0 they reach 3, and the increment gives 4, the start of
        // "bar".
        while (cursorPos + 1 < length && IsPartOfWord(text[static_cast<size_t>(cursorPos + 1)]))
            ++cursorPos;
        while (cursorPos + 1 < length && !IsPartOfWord(text[static_cast<size_t>(cursorPos + 1)]))
            ++cursorPos;
    }
    if (!shift && HasSelection())
        cursorPos = SelectionEnd();
    else
        ++cursorPos;
}

void EditWidget::Backspace(bool& modified) {
    if (HasSelection()) {
        RemoveSelection();
        modified = true;
        return;
    }
    if (cursorPos > 0 && cursorPos <= static_cast<int>(text.size()))
        text.erase(static_cast<size_t>(cursorPos - 1), 1);
    --cursorPos;
    hilitePos = -1;
    // modified asks ProcessKey for a new undo record, so it stays false while a run of edits
    // continues. Backspace at cursor 5 leaves the cursor at 4 and lastModifyIdx at 3; the next one
    // moves the cursor to 3, matches, and shares the first one's record.
    if (cursorPos != lastModifyIdx)
        modified = true;
    lastModifyIdx = cursorPos - 1;
}

void EditWidget::Delete(bool& modified) {
    if (HasSelection()) {
        RemoveSelection();
        modified = true;
        return;
    }
    if (cursorPos >= 0 && cursorPos < static_cast<int>(text.size()))
        text.erase(static_cast<size_t>(cursorPos), 1);
    // The cursor stays put while deleting forward, so a repeated Delete at the same position
    // belongs to the same undo step.
    if (cursorPos != lastModifyIdx)
        modified = true;
    lastModifyIdx = cursorPos;
}

void EditWidget::Type(wchar_t ch, bool& modified, bool& keepSelection) {
    if (!AcceptsTyped(ch)) {
        // A refused character must not cost the user the selection.
        keepSelection = true;
        return;
    }
    if (HasSelection()) {
        RemoveSelection();
        modified = true;
    } else {
        // Typing at 4 stores 4 and moves the cursor to 5, so the next character finds 5 == 4 + 1
        // and joins the same undo step. Typing elsewhere starts a new one.
        if (cursorPos != lastModifyIdx + 1)
            modified = true;
        lastModifyIdx = cursorPos;
    }
    int at = std::clamp(cursorPos, 0, static_cast<int>(text.size()));
    text.insert(static_cast<size_t>(at), 1, ch);
    cursorPos = at + 1;
    hilitePos = -1;
    FocusCursor(false);
}

void EditWidget::ApplyWidthLimit(Font* checkFont, int limit) {
    if (!checkFont)
        return;
    // Cuts from the end, even when the new characters went into the middle. The real text is
    // measured, not the mask.
    while (!text.empty() && checkFont->StringWidth(text) > limit)
        text.pop_back();
}

void EditWidget::ApplyLimits() {
    // A maxChars of -1 means no limit; other negative values count as 0 and empty the text.
    if (maxChars != -1 && static_cast<int>(text.size()) > std::max(0, maxChars))
        text.resize(static_cast<size_t>(std::max(0, maxChars)));
    if (widthCheckFonts.empty()) {
        if (maxPixels > 0)
            ApplyWidthLimit(font.get(), maxPixels);
    } else {
        // Once check fonts exist they replace the test in the widget's own font. The text must fit
        // each of them, with maxPixels standing in where a check has no positive limit of its own.
        for (WidthCheck& check : widthCheckFonts) {
            int limit = check.maxPixels > 0 ? check.maxPixels : maxPixels;
            if (limit > 0)
                ApplyWidthLimit(check.font.get(), limit);
        }
    }
    // Leading spaces are removed after each step, and a text of spaces alone becomes empty.
    size_t firstNonBlank = text.find_first_not_of(L' ');
    text.erase(0, firstNonBlank == std::wstring::npos ? text.size() : firstNonBlank);
}

void EditWidget::ProcessKey(int k, wchar_t ch) {
    if (k == Platform::VK_SHIFT || k == Platform::VK_CONTROL)
        return;
    EnsureFont();
    const bool shift = KeyHeld(Platform::VK_SHIFT);
    const bool ctrl = KeyHeld(Platform::VK_CONTROL);
    bool keepSelection = shift;
    bool modified = false;
    // The anchor has to be set before the cursor moves, so that Shift with a movement key selects
    // from the old position.
    if (shift && hilitePos == -1)
        hilitePos = cursorPos;

    // The state before the step serves two ends: it is restored if the listener rejects the new
    // text, and becomes the undo record if the step is a modification.
    const std::wstring oldText = text;
    const int oldCursor = cursorPos;
    const int oldHilite = hilitePos;

    if ((ch == CharCopy || ch == CharCut) && HasSelection()) {
        Copy(ch == CharCut, modified, keepSelection);
    } else if (ch == CharPaste) {
        Paste(modified);
    } else if (ch == CharUndo) {
        Undo();
        keepSelection = true;
    } else if (k == Platform::VK_LEFT) {
        MoveLeft(ctrl, shift);
    } else if (k == Platform::VK_RIGHT) {
        MoveRight(ctrl, shift);
    } else if (k == Platform::VK_BACK) {
        if (!text.empty())
            Backspace(modified);
    } else if (k == Platform::VK_DELETE) {
        if (!text.empty())
            Delete(modified);
    } else if (k == Platform::VK_HOME) {
        cursorPos = 0;
    } else if (k == Platform::VK_END) {
        cursorPos = static_cast<int>(text.size());
    } else if (k == Platform::VK_RETURN) {
        // The listener may delete this widget from inside OnEditText. The watch lives on the
        // stack, so it can be asked afterwards, and no member may be touched once it reports
        // destruction.
        DestructionWatch watch(this);
        if (listener)
            listener->OnEditText(id, text);
        if (watch.Destroyed())
            return;
    } else if (ch != 0) {
        Type(ch, modified, keepSelection);
    } else {
        keepSelection = true;
    }

    // The limits can shorten the text, so they come before the clamping, which repairs positions
    // left at -1 or past the end by the editing helpers.
    ApplyLimits();
    const int length = static_cast<int>(text.size());
    cursorPos = std::clamp(cursorPos, 0, length);
    hilitePos = std::clamp(hilitePos, -1, length);
    // A cursor that moved restarts its blink in the visible phase, so it can be followed while
    // keys repeat.
    if (cursorPos != oldCursor) {
        blinkAcc = 0;
        showingCursor = true;
    }
    FocusCursor(true);
    if (!keepSelection || hilitePos == cursorPos)
        hilitePos = -1;

    // The listener judges the text after the limits were applied. Rejection also skips the undo
    // record, leaving the earlier one in place.
    if (listener && !listener->AllowEditText(id, text)) {
        text = oldText;
        cursorPos = oldCursor;
        hilitePos = oldHilite;
    } else if (modified) {
        undoText = oldText;
        undoCursor = oldCursor;
        undoHilitePos = oldHilite;
    }
    MarkDirty();
}

void EditWidget::HiliteWord() {
    const std::wstring& display = GetDisplayString();
    int length = static_cast<int>(display.size());
    if (cursorPos < 0 || cursorPos >= length)
        return;
    // hilitePos walks to the word's first character and cursorPos to just past its last: in "foo
    // bar" with the cursor at 5 they end at 4 and 7.
    hilitePos = cursorPos;
    while (hilitePos > 0 && IsPartOfWord(display[static_cast<size_t>(hilitePos - 1)]))
        --hilitePos;
    while (cursorPos + 1 < length && IsPartOfWord(display[static_cast<size_t>(cursorPos + 1)]))
        ++cursorPos;
    if (cursorPos < length)
        ++cursorPos;
}

void EditWidget::SetFont(Font* newFont, Font* widthCheckFont) {
    font = WidgetServices::Duplicate(newFont);
    // Check fonts added earlier are discarded, so AddWidthCheckFont has to be called after
    // SetFont.
    widthCheckFonts.clear();
    if (widthCheckFont)
        AddWidthCheckFont(widthCheckFont, -1);
}

void EditWidget::AddWidthCheckFont(Font* checkFont, int limit) {
    widthCheckFonts.push_back(WidthCheck{WidgetServices::Duplicate(checkFont), limit});
}

void EditWidget::SetText(const std::wstring& newText, bool showStart) {
    text = newText;
    cursorPos = static_cast<int>(text.size());
    // Anchor at 0 and cursor at the end select everything, so the next typed character replaces
    // the text. Neither the limits nor the listener are consulted until the next ProcessKey.
    hilitePos = 0;
    if (showStart)
        leftPos = 0;
    else
        FocusCursor(true);
    MarkDirty();
}

int EditWidget::GetCharAt(int px, int) {
    int length = static_cast<int>(GetDisplayString().size());
    int result = 0;
    for (int i = leftPos; i < length; ++i) {
        int w0 = DisplayWidth(leftPos, i);
        int w1 = DisplayWidth(leftPos, i + 1);
        // A character is passed once px reaches its middle plus 5. With leftPos 0 and characters
        // 10 pixels wide, px 9 gives position 0 and px 10 gives 1.
        if (px >= (w0 + w1) / 2 + 5)
            result = i + 1;
    }
    return result;
}

// Scrolls until the cursor is in view, by ten characters at a time for a big jump and otherwise by
// one. Scrolling back needs no font; scrolling forward needs one to measure with, and a width
// above the 8 pixels of side margin.
void EditWidget::FocusCursor(bool bigJump) {
    const int step = bigJump ? 10 : 1;
    while (cursorPos < leftPos) {
        leftPos = std::max(0, leftPos - step);
        MarkDirty();
    }
    if (!font || width < 9)
        return;
    const int length = static_cast<int>(GetDisplayString().size());
    // The first visible character never passes the cursor, so the cursor stays
    // on screen even after a big jump.
    const int furthest = std::min(length - 1, cursorPos);
    while (DisplayWidthTo(cursorPos) - DisplayWidthTo(leftPos) >= width - 8) {
        int next = std::min(leftPos + step, furthest);
        // Without progress the condition could never change, so this ends the loop, for instance
        // when a single character is wider than the field.
        if (next <= leftPos)
            break;
        leftPos = next;
        MarkDirty();
    }
}

void EditWidget::MarkDirty() {
    // A background that is not opaque lets what lies behind show through, so the parent has to
    // repaint as well.
    if (GetColor(0).alpha == 255)
        Widget::MarkDirty();
    else if (parent)
        parent->MarkChildDirtyFull(this);
    else
        dirty = true;
}

void EditWidget::Update() {
    ++updateCount;
    if (!hasFocus)
        return;
    // With the default delay of 40 the cursor changes on every 41st update while the widget has
    // the focus.
    if (++blinkAcc > blinkDelay) {
        MarkDirty();
        blinkAcc = 0;
        showingCursor = !showingCursor;
    }
}

void EditWidget::Resize(int nx, int ny, int w, int h) {
    Widget::Resize(nx, ny, w, h);
    FocusCursor(false);
}

void EditWidget::GotFocus() {
    Widget::GotFocus();
    showingCursor = true;
    blinkAcc = 0;
    MarkDirty();
}

void EditWidget::LostFocus() {
    Widget::LostFocus();
    showingCursor = false;
    MarkDirty();
}

// Apart from the clipboard and undo codes, characters below 32 are refused in AcceptsTyped, so
// Backspace and Enter take effect through KeyDown.
void EditWidget::KeyChar(wchar_t ch) {
    ProcessKey(0, ch);
}

void EditWidget::KeyDown(int keyCode) {
    // Letters A to Y arrive as characters; Z also comes here and does nothing.
    if (keyCode < 65 || keyCode > 89) {
        // ProcessKey can end in a listener that deletes this widget, and the base class call below
        // would then run on a dead object.
        DestructionWatch watch(this);
        if (!listener || listener->AllowEditKey(id, keyCode))
            ProcessKey(keyCode, 0);
        if (watch.Destroyed())
            return;
    }
    Widget::KeyDown(keyCode);
}

void EditWidget::MouseEnter() {
    WidgetServices::SetCursor(*this, 3);
}

void EditWidget::MouseLeave() {
    WidgetServices::SetCursor(*this, 0);
}

void EditWidget::MouseDown(int px, int py, int, int clickCount) {
    hilitePos = -1;
    cursorPos = GetCharAt(px, py);
    if (clickCount > 1) {
        hadDoubleClick = true;
        HiliteWord();
    }
    MarkDirty();
    FocusCursor(false);
}

void EditWidget::MouseDrag(int px, int py) {
    // The first drag step fixes the anchor where the button went down; later steps move only the
    // cursor. After a double click the anchor is already the word's start.
    if (hilitePos == -1)
        hilitePos = cursorPos;
    cursorPos = GetCharAt(px, py);
    MarkDirty();
    FocusCursor(false);
}

void EditWidget::MouseUp(int px, int py, int, int) {
    if (hilitePos == cursorPos)
        hilitePos = -1;
    // Releasing after a double click selects the word under the release point afresh, replacing
    // whatever a drag in between had selected.
    if (hadDoubleClick) {
        hilitePos = -1;
        cursorPos = GetCharAt(px, py);
        hadDoubleClick = false;
        HiliteWord();
    }
    MarkDirty();
}

void EditWidget::Draw(Graphics* g) {
    EnsureFont();
    g->SetColor(GetColor(0));
    g->FillRect(0, 0, width, height);
    if (font) {
        const std::wstring& display = GetDisplayString();
        const std::wstring visible =
            display.substr(static_cast<size_t>(std::clamp(leftPos, 0, static_cast<int>(display.size()))));
        const int fontHeight = font->GetHeight();
        const int baseline = font->GetAscent() + (height - fontHeight) / 2;
        {
            // Clip, font and colour are set on a copy, so the caller's Graphics stays unclipped
            // for the outline at the end.
            Graphics pass(*g);
            pass.SetFont(font.get());
            pass.ClipRect(4, 0, width - 8, height);
            pass.SetColor(GetColor(2));
            WidgetServices::DrawString(&pass, visible, 4, baseline);
        }
        int a = DisplayWidthTo(cursorPos) - DisplayWidthTo(leftPos);
        // Without a selection the band is the cursor itself, two pixels wide. In the hidden phase
        // a moves up by 2 and meets b, which leaves a band of no width.
        int b = hilitePos == -1 ? a + 2 : DisplayWidthTo(hilitePos) - DisplayWidthTo(leftPos);
        if (!showingCursor)
            a += 2;
        a = std::clamp(a, 0, std::max(0, width - 8));
        b = std::clamp(b, 0, std::max(0, width - 8));
        Graphics pass(*g);
        pass.SetFont(font.get());
        // The same text is drawn a second time, clipped to the band, so a character can change
        // colour partway through. Without focus the band gets no fill and the text keeps its
        // normal colour.
        pass.ClipRect(std::min(a, b) + 4, (height - fontHeight) / 2, std::abs(b - a), fontHeight);
        if (hasFocus || drawSelOverride) {
            pass.SetColor(GetColor(3));
            pass.FillRect(std::min(a, b) + 4, (height - fontHeight) / 2, std::abs(b - a), fontHeight);
            pass.SetColor(GetColor(4));
        } else {
            pass.SetColor(GetColor(2));
        }
        WidgetServices::DrawString(&pass, visible, 4, baseline);
    }
    g->SetColor(GetColor(1));
    g->DrawRect(0, 0, width - 1, height - 1);
}

} // namespace Kit
