#pragma once
#include "Framework/Widgets/Listeners.h"
#include "Framework/Widgets/Widget.h"

#include <memory>
#include <string>
#include <vector>

namespace Kit {

class Font;

// The one-line text entry: a cursor and a selection, horizontal scrolling, word
// moves, double-click word selection, one level of undo (undoing twice redoes),
// the clipboard, an optional password mask, limits by characters and by pixel
// width, and a listener that may veto keys, characters and whole texts.
//
// Colours: 0 background, 1 outline, 2 text, 3 selection band and cursor,
// 4 selected text.
class EditWidget : public Widget {
public:
    // An extra width limit measured in another font; maxPixels -1 takes the
    // widget's own limit.
    struct WidthCheck {
        std::unique_ptr<Font> font;
        int maxPixels;
    };

    EditWidget(int id, EditListener* listener);
    ~EditWidget() override;

    // One editing step; exactly one of keyCode and ch carries the input.
    virtual void ProcessKey(int keyCode, wchar_t ch);
    virtual void HiliteWord();
    virtual void SetFont(Font* newFont, Font* widthCheckFont = nullptr);
    // Sets the text and selects all of it.
    virtual void SetText(const std::wstring& newText, bool showStart);
    virtual bool IsPartOfWord(wchar_t ch) const;
    virtual int GetCharAt(int x, int y);
    virtual void FocusCursor(bool bigJump);

    void AddWidthCheckFont(Font* checkFont, int maxPixels);
    // The text as shown: the text itself, or as many mask characters.
    const std::wstring& GetDisplayString();

    void MarkDirty() override;
    void Update() override;
    void Draw(Graphics* g) override;
    void Resize(int x, int y, int width, int height) override;
    bool WantsFocus() const override { return true; }
    void GotFocus() override;
    void LostFocus() override;
    void KeyChar(wchar_t ch) override;
    void KeyDown(int keyCode) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;

    int id;
    std::wstring text;
    std::wstring passwordDisplay;
    std::unique_ptr<Font> font;
    std::vector<WidthCheck> widthCheckFonts;
    EditListener* listener;
    bool showingCursor = false;
    bool drawSelOverride = false;
    bool hadDoubleClick = false;
    int cursorPos = 0;
    int hilitePos = -1;
    int blinkAcc = 0;
    int blinkDelay = 40;
    int leftPos = 0;
    int maxChars = -1;
    int maxPixels = -1;
    wchar_t passwordChar = 0;
    std::wstring undoText;
    int undoCursor = 0;
    int undoHilitePos = 0;
    int lastModifyIdx = 0;

private:
    bool KeyHeld(int keyCode) const;
    bool HasSelection() const { return hilitePos != -1 && hilitePos != cursorPos; }
    int SelectionStart() const;
    int SelectionEnd() const;
    void RemoveSelection();
    void EnsureFont();
    // Width of display[from, to).
    int DisplayWidth(int from, int to);
    int DisplayWidthTo(int to) { return DisplayWidth(0, to); }
    bool AllowChar(wchar_t ch);
    bool AcceptsTyped(wchar_t ch);
    void Copy(bool cut, bool& modified, bool& keepSelection);
    void Paste(bool& modified);
    void Undo();
    void MoveLeft(bool ctrl, bool shift);
    void MoveRight(bool ctrl, bool shift);
    void Backspace(bool& modified);
    void Delete(bool& modified);
    void Type(wchar_t ch, bool& modified, bool& keepSelection);
    void ApplyLimits();
    void ApplyWidthLimit(Font* checkFont, int limit);
};

} // namespace Kit
