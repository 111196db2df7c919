/*
 * Keeps the rows of a list and, through the parent and child links, those of the lists beside it
 * in step. Changes to rows, highlight and selection start at ChainTop and walk down the child
 * links, so one index means the same row in each column. Scrolling runs in a circle: the list
 * tells its scroll bar the row count and page size, and the bar answers through OnScrollPosition
 * with the position that Draw and MouseMove use. The mouse position becomes a row in MouseMove
 * alone; clicks use the highlight it left behind.
 */
#include "Framework/Widgets/ListWidget.h"

#include "Framework/Fonts/Font.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Widgets/ScrollbarWidget.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Framework/Widgets/WidgetServices.h"

#include <algorithm>

namespace Kit {
namespace {

const int ListColors[6][3] = {{255, 255, 255}, {255, 255, 255}, {0, 0, 0},
                              {0, 192, 0},     {0, 0, 128},     {255, 255, 255}};

// Code-unit order with a shorter prefix first.
int CompareKeys(const std::wstring& a, const std::wstring& b) {
    return a.compare(b);
}

} // namespace

ListWidget::ListWidget(int id, Font* font, ListListener* listener)
    : id(id), font(font), listener(listener), itemHeight(font ? font->GetHeight() : -1) {
    SetColorsRgb(ListColors, 6);
}

// Climbs the parent links; a list without a parent is its own top.
ListWidget* ListWidget::ChainTop() {
    ListWidget* top = this;
    // A chain that loops back on itself would never end; stop at this list.
    while (top->parentList && top->parentList != this)
        top = top->parentList;
    return top;
}

// Visits every list of the chain from the top.
#define FOR_EACH_IN_CHAIN(list) for (ListWidget* list = ChainTop(); list; list = list->childList)

// An itemHeight of -1 means the font's height. The result is at least 1 because Resize and
// MouseMove divide by it.
int ListWidget::ItemHeight() const {
    int h = itemHeight != -1 ? itemHeight : (font ? font->GetHeight() : 0);
    return std::max(1, h);
}

// The bar counts in rows: its maximum is the number of lines, so its value is the row at the top
// of the view.
void ListWidget::UpdateScrollMax() {
    if (scrollbar)
        scrollbar->SetMaxValue(static_cast<double>(lines.size()));
}

// Pads short texts with leading zeros so that numbers sort by value: with maxNumericPlaces 4, "42"
// becomes "0042" and comes before "0100". Longer texts stay as they are. The keys of the lists
// below are joined on, before or after this one's, which makes them the main or the secondary sort
// column.
std::wstring ListWidget::GetSortKey(int index) {
    std::wstring key = GetStringAt(index);
    if (static_cast<int>(key.size()) < maxNumericPlaces)
        key.insert(0, static_cast<size_t>(maxNumericPlaces) - key.size(), L'0');
    if (childList) {
        std::wstring childKey = childList->GetSortKey(index);
        key = sortFromChild ? childKey + key : key + childKey;
    }
    return key;
}

// Sorts row numbers rather than rows, then applies the one order to each column. Lines c, a, b
// give the order 1, 2, 0, meaning that old row 1 comes first. Keys come from this list and those
// below it, so the list Sort is called on decides the main column.
void ListWidget::Sort(bool ascending) {
    const int count = GetLineCount();
    std::vector<std::wstring> keys;
    std::vector<int> order;
    for (int i = 0; i < count; ++i) {
        keys.push_back(GetSortKey(i));
        order.push_back(i);
    }
    // Bubble sort swapping only strictly misordered neighbours keeps equal keys in
    // their order.
    for (int pass = 0; pass < count; ++pass) {
        bool swapped = false;
        for (int i = 0; i + 1 < count; ++i) {
            int c = CompareKeys(keys[static_cast<size_t>(order[static_cast<size_t>(i)])],
                                keys[static_cast<size_t>(order[static_cast<size_t>(i + 1)])]);
            if (ascending ? c > 0 : c < 0) {
                std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(i + 1)]);
                swapped = true;
            }
        }
        if (!swapped)
            break;
    }
    FOR_EACH_IN_CHAIN(list) {
        std::vector<std::wstring> newLines;
        std::vector<Color> newColors;
        for (int index : order) {
            // A column with fewer lines or colours than the order has entries just skips the
            // absent ones.
            if (index < static_cast<int>(list->lines.size()))
                newLines.push_back(list->lines[static_cast<size_t>(index)]);
            if (index < static_cast<int>(list->lineColors.size()))
                newColors.push_back(list->lineColors[static_cast<size_t>(index)]);
        }
        list->lines = std::move(newLines);
        list->lineColors = std::move(newColors);
        list->MarkDirty();
    }
}

// An index out of range gives an empty text, so GetSortKey can ask a shorter child column for a
// row it lacks.
std::wstring ListWidget::GetStringAt(int index) const {
    if (index < 0 || index >= static_cast<int>(lines.size()))
        return std::wstring();
    return lines[static_cast<size_t>(index)];
}

// Returns the new row's index, which callers need to fill in the other columns with SetLine. A
// sorted insert compares the plain text, without the zero padding of GetSortKey.
int ListWidget::AddLine(const std::wstring& line, bool sorted) {
    int at = static_cast<int>(lines.size());
    if (sorted) {
        for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
            // Stops at the first line that is greater, so a line equal to existing ones goes after
            // them: b into a, b, c lands at index 2.
            if (CompareKeys(line, lines[static_cast<size_t>(i)]) < 0) {
                at = i;
                break;
            }
        }
    }
    const Color newColor = GetColor(2);
    FOR_EACH_IN_CHAIN(list) {
        int index = std::min(at, static_cast<int>(list->lines.size()));
        // The other columns get "-" in the new row to keep the row counts equal.
        list->lines.insert(list->lines.begin() + index, list == this ? line : std::wstring(L"-"));
        int colorIndex = std::min(at, static_cast<int>(list->lineColors.size()));
        list->lineColors.insert(list->lineColors.begin() + colorIndex, newColor);
        list->MarkDirty();
    }
    UpdateScrollMax();
    return at;
}

void ListWidget::SetLine(int index, const std::wstring& line) {
    if (index >= 0 && index < static_cast<int>(lines.size()))
        lines[static_cast<size_t>(index)] = line;
    MarkDirty();
}

// With duplicate lines the first one is found; -1 means none.
int ListWidget::GetLineIdx(const std::wstring& line) const {
    auto it = std::find(lines.begin(), lines.end(), line);
    return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
}

void ListWidget::SetColorByText(const std::wstring& line, const Color& color) {
    // An unknown text gives -1, which SetLineColor ignores.
    SetLineColor(GetLineIdx(line), color);
}

void ListWidget::SetLineColor(int index, const Color& color) {
    if (index < 0 || index >= GetLineCount())
        return;
    FOR_EACH_IN_CHAIN(list) {
        if (index < static_cast<int>(list->lineColors.size()))
            list->lineColors[static_cast<size_t>(index)] = color;
        list->MarkDirty();
    }
}

void ListWidget::RemoveLine(int index) {
    // Lets the result of GetLineIdx be passed straight in when nothing was found.
    if (index == -1)
        return;
    FOR_EACH_IN_CHAIN(list) {
        if (index >= 0 && index < static_cast<int>(list->lines.size()))
            list->lines.erase(list->lines.begin() + index);
        if (index >= 0 && index < static_cast<int>(list->lineColors.size()))
            list->lineColors.erase(list->lineColors.begin() + index);
        list->MarkDirty();
    }
    UpdateScrollMax();
}

void ListWidget::RemoveAll() {
    FOR_EACH_IN_CHAIN(list) {
        list->lines.clear();
        list->lineColors.clear();
        // Reset directly and not through SetHilite, so no listener hears of a highlight change
        // here.
        list->hiliteIdx = -1;
        list->selectIdx = -1;
        list->MarkDirty();
    }
    if (scrollbar)
        scrollbar->SetMaxValue(0);
}

int ListWidget::GetOptimalWidth() {
    int widest = 0;
    for (const std::wstring& line : lines)
        widest = std::max(widest, WidgetServices::Width(font, line));
    return widest + 16;
}

// The 8 is the margin of 4 above and below the rows that Draw leaves: 10 rows of 15 need 158.
int ListWidget::GetOptimalHeight() {
    return ItemHeight() * GetLineCount() + 8;
}

void ListWidget::SetSelect(int index) {
    FOR_EACH_IN_CHAIN(list) {
        list->selectIdx = index;
        list->MarkDirty();
    }
}

void ListWidget::RemovedFromManager(WidgetManager* oldManager) {
    Widget::RemovedFromManager(oldManager);
    if (listener)
        listener->OnListClosed(id);
}

// When this list moves in the drawing order, its child column and scroll bar are put in front of
// it again, or it could cover them.
void ListWidget::OrderInManagerChanged() {
    if (!manager)
        return;
    if (childList)
        manager->PutInFront(childList, this);
    if (scrollbar)
        manager->PutInFront(scrollbar, this);
}

void ListWidget::Resize(int nx, int ny, int w, int h) {
    Widget::Resize(nx, ny, w, h);
    const int item = ItemHeight();
    // Whole rows only: height 100 with rows of 15 gives 92 / 15, so 6. A list too low for more
    // than one row still pages by 1, never by 0.
    pageSize = item + 8 < height ? static_cast<double>((height - 8) / item) : 1.0;
    if (scrollbar)
        scrollbar->SetPageSize(pageSize);
}

// Each column reports to its own listener under its own id, so a listener shared by several
// columns is called once for each one that changed.
void ListWidget::SetHilite(int index) {
    FOR_EACH_IN_CHAIN(list) {
        int old = list->hiliteIdx;
        list->hiliteIdx = index;
        if (old != index && list->listener)
            list->listener->OnListHiliteChanged(list->id, old, index);
        list->MarkDirty();
    }
}

void ListWidget::MouseMove(int, int my) {
    // The top margin counts as part of the first row showing.
    int index = static_cast<int>((my - 4) / ItemHeight() + position);
    if (index < 0 || index >= GetLineCount())
        index = -1;
    if (index == hiliteIdx)
        return;
    SetHilite(index);
    WidgetServices::SetCursor(*this, hiliteIdx != -1 && doFingerWhenHilited ? 1 : 0);
}

void ListWidget::MouseLeave() {
    SetHilite(-1);
    WidgetServices::SetCursor(*this, 0);
}

// Uses the highlighted row, not the coordinates, so a click on empty space below the rows is not
// reported.
void ListWidget::MouseDown(int, int, int, int clickCount) {
    if (hiliteIdx != -1 && listener)
        listener->OnListClick(id, hiliteIdx, clickCount);
}

// Moves five rows per call, whatever the size of delta. The bar limits the value and reports it
// back to its listener.
void ListWidget::MouseWheel(int delta) {
    if (!scrollbar)
        return;
    if (delta > 0)
        scrollbar->SetValue(scrollbar->value - 5);
    else if (delta < 0)
        scrollbar->SetValue(scrollbar->value + 5);
}

// Passes the position down the chain only, so the bar's listener should be the top list if all
// columns are to scroll.
void ListWidget::OnScrollPosition(int scrollId, double value) {
    if (childList && childList != ChainTop())
        childList->OnScrollPosition(scrollId, value);
    position = value;
    MarkDirty();
}

void ListWidget::Draw(Graphics* g) {
    g->SetColor(GetColor(0));
    g->FillRect(0, 0, width, height);
    const int h = ItemHeight();
    const int first = static_cast<int>(position);
    // One row more than a page is drawn, to fill the part of a row left at the bottom. Position 3
    // and page 6 cover rows 3 to 10, if there are that many.
    const int last = std::min(first + static_cast<int>(pageSize) + 1, GetLineCount() - 1);
    for (int i = std::max(0, first); i <= last; ++i) {
        const int iy = static_cast<int>((i - position) * h) + 4;
        if (i == selectIdx || (i == hiliteIdx && drawSelectWhenHilited)) {
            // Clipping is done on a copy, so that g stays unclipped for the rows that follow and
            // for the outline.
            Graphics band(*g);
            band.ClipRect(0, 4, width, height - 8);
            band.SetColor(GetColor(4));
            band.FillRect(0, iy, width, h);
        }
        if (!font)
            continue;
        Color textColor =
            i < static_cast<int>(lineColors.size()) ? lineColors[static_cast<size_t>(i)] : GetColor(2);
        // The highlight colour wins over the selected one, and that over the line's own. Selected
        // text keeps its own colour when fewer than six colours are set.
        if (i == hiliteIdx)
            textColor = GetColor(3);
        else if (i == selectIdx && colors.size() > 5)
            textColor = GetColor(5);
        const std::wstring& line = lines[static_cast<size_t>(i)];
        int textWidth = font->StringWidth(line);
        int tx = justify == 0 ? 4 : justify == 1 ? (width - textWidth) / 2 : width - textWidth - 4;
        // Text is placed by its baseline. With a fixed row height it is also centred: height 20
        // and a font of 14 move it down by 3.
        int ty = iy + font->GetAscent() + (itemHeight != -1 ? (h - font->GetHeight()) / 2 : 0);
        Graphics text(*g);
        text.ClipRect(4, 4, width - 8, height - 8);
        text.SetFont(font);
        text.SetColor(textColor);
        WidgetServices::DrawString(&text, line, tx, ty);
    }
    if (drawOutline) {
        g->SetColor(GetColor(1));
        g->DrawRect(0, 0, width - 1, height - 1);
    }
}

} // namespace Kit
