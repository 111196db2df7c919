#pragma once
#include "Framework/Graphics/Color.h"
#include "Framework/Widgets/Listeners.h"
#include "Framework/Widgets/Widget.h"

#include <string>
#include <vector>

namespace Kit {

class Font;
class ScrollbarWidget;

// One line per item; the item under the mouse is highlighted and clicks on it go
// to the listener. Lists linked through parentList/childList form columns of one
// table that share highlight, selection, insertion, removal, sorting and
// scrolling; every list of a chain holds the same number of items. Neither the
// font nor the scroll bar is owned.
//
// Colours: 0 background, 1 outline, 2 text of new items, 3 highlighted text,
// 4 selection band, 5 selected text.
class ListWidget : public Widget, public ScrollListener {
public:
    ListWidget(int id, Font* font, ListListener* listener);

    virtual std::wstring GetSortKey(int index);
    virtual void Sort(bool ascending);
    virtual std::wstring GetStringAt(int index) const;
    virtual int AddLine(const std::wstring& line, bool sorted);
    virtual void SetLine(int index, const std::wstring& line);
    virtual int GetLineCount() const { return static_cast<int>(lines.size()); }
    virtual int GetLineIdx(const std::wstring& line) const;
    virtual void SetColorByText(const std::wstring& line, const Color& color);
    virtual void SetLineColor(int index, const Color& color);
    virtual void RemoveLine(int index);
    virtual void RemoveAll();
    virtual int GetOptimalWidth();
    virtual int GetOptimalHeight();
    virtual void SetSelect(int index);

    void RemovedFromManager(WidgetManager* manager) override;
    void OrderInManagerChanged() override;
    void SetColor(int index, const Color& color) override { Widget::SetColor(index, color); }
    void Resize(int x, int y, int width, int height) override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseWheel(int delta) override;
    void Draw(Graphics* g) override;
    void OnScrollPosition(int id, double value) override;

    // The top of this list's chain.
    ListWidget* ChainTop();

    int id;
    Font* font;
    ScrollbarWidget* scrollbar = nullptr;
    int justify = 0; // 0 left, 1 centred, other values right
    std::vector<std::wstring> lines;
    std::vector<Color> lineColors;
    double position = 0.0;
    double pageSize = 0.0;
    int hiliteIdx = -1;
    int selectIdx = -1;
    ListListener* listener;
    ListWidget* parentList = nullptr;
    ListWidget* childList = nullptr;
    bool sortFromChild = false;
    bool drawOutline = true;
    int maxNumericPlaces = 0;
    int itemHeight;
    bool drawSelectWhenHilited = false;
    bool doFingerWhenHilited = true;

private:
    int ItemHeight() const;
    void SetHilite(int index);
    void UpdateScrollMax();
};

} // namespace Kit
