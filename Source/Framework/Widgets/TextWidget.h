#pragma once
#include "Framework/Graphics/Color.h"
#include "Framework/Widgets/Listeners.h"
#include "Framework/Widgets/Widget.h"

#include <string>
#include <vector>

namespace Kit {

class Font;
class ScrollbarWidget;

// A read-only view of many lines of wide text. The character 256 followed by
// three characters red, green, blue switches the colour (the four characters take
// no room). Lines wrap at blanks to the width, scroll through an attached scroll
// bar, are trimmed in batches once there are more than maxLines, and can be
// selected with the mouse. Neither the font nor the scroll bar is owned; the
// scroll bar must be set before lines are added.
class TextWidget : public Widget, public ScrollListener {
public:
    static constexpr wchar_t ColorCode = 256;

    // A position in the wrapped lines.
    struct LineChar {
        int character = 0;
        int line = 0;
    };

    TextWidget();

    virtual std::vector<std::wstring> GetLines() const { return logicalLines; }
    virtual void SetLines(const std::vector<std::wstring>& lines) { logicalLines = lines; }
    virtual void Clear();
    virtual void DrawColorString(Graphics* g, const std::wstring& line, int x, int y, bool useColors);
    virtual void DrawColorStringHilited(Graphics* g, const std::wstring& line, int x, int y, int selStart,
                                        int selEnd);
    virtual int GetColorStringIndex(const std::wstring& line, int x);
    virtual int GetColorStringWidth(const std::wstring& line);
    virtual Color GetLastColor(const std::wstring& line) const;
    virtual void AddToPhysicalLines(int logicalIndex, const std::wstring& line);
    virtual void AddLine(const std::wstring& line);
    virtual bool SelectionReversed() const;
    virtual void GetSelectedIndices(int physicalLine, int out[2]) const;
    virtual LineChar GetLineCharAt(int x, int y);
    virtual std::wstring GetSelection() const;

    void Draw(Graphics* g) override;
    void Resize(int x, int y, int width, int height) override;
    void KeyDown(int) override {}
    void MouseDownDispatch(int x, int y, int clickCode) override;
    void MouseDrag(int x, int y) override;
    void OnScrollPosition(int id, double value) override;

    // The colour code that switches to a colour.
    static std::wstring MakeColorCode(const Color& color);

    Font* font = nullptr;
    ScrollbarWidget* scrollbar = nullptr;
    std::vector<std::wstring> logicalLines;
    std::vector<std::wstring> physicalLines;
    std::vector<int> lineMap;
    double position = 0.0;
    double pageSize = 0.0;
    bool stickToBottom = true;
    LineChar hiliteStart;
    LineChar hiliteEnd;
    int maxLines = 2048;

private:
    // Width of line[0, end) without colour codes.
    int PrefixWidth(const std::wstring& line, int end);
    void TrimOldest(int count);
    int FontHeight() const;
};

} // namespace Kit
