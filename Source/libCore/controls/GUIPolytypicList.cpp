/*
 * Shows a scrolling column of arbitrary widgets, which the list owns in `items` and lends to an
 * inner widget manager. The scroll position counts items, not pixels; ItemOffset turns it into a y
 * in the control, and ShiftY turns a mouse y into the inner manager's coordinates, matching the
 * translation Draw applies. Hilite, selection and drag marks are kept as item indices in the
 * control itself. The scrollbar gets the item count from AddItem and RemoveAllItems, the page size
 * from Resize, and reports back through OnScrollPosition.
 */
#include "libCore/controls/GUIPolytypicList.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Widgets/ScrollbarWidget.h"
#include "Framework/Widgets/WidgetManager.h"
#include "Framework/Widgets/WidgetServices.h"
#include "libCore/XmlHelpers.h"
#include "libCore/controls/Control.h"
#include "libCore/controls/ControlContainer.h"
#include "libCore/controls/ControlReaders.h"
#include "libCore/controls/GUIScrollbar.h"

#include <tinyxml.h>

#include <climits>
#include <cmath>

namespace Kit {
namespace {

const int PolytypicColors[][4] = {{128, 128, 128, 255}, {255, 255, 255, 255}};

int ToInt(double value) {
    // The negated test also catches NaN, which fails both comparisons and gives INT_MIN; casting
    // it, or a value beyond int, would be undefined. 1e12 gives INT_MAX.
    if (!(value > INT_MIN && value < INT_MAX))
        return value > 0 ? INT_MAX : INT_MIN;
    return static_cast<int>(value);
}

} // namespace

GUIPolytypicList::GUIPolytypicList(int id)
    : gui::GUIBase(id), itemManager(std::make_unique<WidgetManager>(nullptr)) {
    SetColorsRgba(PolytypicColors, 2);
}

// The manager holds plain pointers to the items, so it is emptied before either member is
// destroyed.
GUIPolytypicList::~GUIPolytypicList() {
    itemManager->RemoveAllWidgets(false, false);
}

// Does not ask for a redraw; MouseMove does so itself after calling it.
void GUIPolytypicList::SetHilite(int index, bool) {
    hilitedItem = index;
}

// The index is not checked here. Draw skips the band for one outside the items, so -1 means no
// selection.
void GUIPolytypicList::SetSelect(int index) {
    selectedItem = index;
    MarkDirty();
}

// The item keeps the position it came with. Draw shifts all items together, so an item lines up
// with its selection band only if its own y is its index times ItemHeight.
void GUIPolytypicList::AddItem(std::unique_ptr<Widget> item) {
    if (!item)
        return;
    itemManager->AddWidget(item.get());
    items.push_back(std::move(item));
    if (scrollbar)
        scrollbar->SetMaxValue(static_cast<double>(items.size()));
    MarkDirty();
}

void GUIPolytypicList::RemoveAllItems() {
    itemManager->RemoveAllWidgets(false, false);
    items.clear();
    hilitedItem = -1;
    selectedItem = -1;
    if (scrollbar)
        scrollbar->SetMaxValue(0);
    MarkDirty();
}

Widget* GUIPolytypicList::GetItem(int index) const {
    return index >= 0 && index < GetItemCount() ? items[static_cast<size_t>(index)].get() : nullptr;
}

// -1 in `itemHeight` means that the first item's height stands for all of them; an empty list then
// gives 0, which callers must not divide by.
int GUIPolytypicList::ItemHeight() const {
    if (itemHeight != -1)
        return itemHeight;
    return items.empty() ? 0 : items.front()->height;
}

// The top of an item in the control, below a 4 pixel border. With position 1.5 and a height of 20,
// item 0 is at -26 and item 2 at 14.
int GUIPolytypicList::ItemOffset(int index) const {
    return ToInt((index - position) * ItemHeight()) + 4;
}

int GUIPolytypicList::ItemAt(int y) const {
    const int h = ItemHeight();
    if (h <= 0)
        return -1;
    // The row within the view plus the scroll position: y 30 with a height of 20 and position 3
    // gives 26 / 20 = 1, so item 4. The subtraction is done in long long because y - 4 could
    // overflow an int.
    const double at = static_cast<double>((static_cast<long long>(y) - 4) / h) + position;
    if (!(at > -1) || at >= GetItemCount())
        return -1;
    return static_cast<int>(at);
}

// The inverse of the shift in Draw: with item 0 at -26, a mouse y of 14 becomes 40, the top of
// item 2 when items are 20 high.
int GUIPolytypicList::ShiftY(int y) const {
    return ToInt(static_cast<double>(y) - ItemOffset(0));
}

void GUIPolytypicList::Update() {
    gui::GUIBase::Update();
    itemManager->UpdateFrame();
}

void GUIPolytypicList::Draw(Graphics* g) {
    g->SetColor(GetColor(0));
    g->FillRect(0, 0, width, height);
    Graphics inside(*g);
    inside.ClipRect(4, 4, width - 8, height - 8);
    const int h = ItemHeight();
    if (selectedItem >= 0 && selectedItem < GetItemCount()) {
        inside.SetColor(Color(233, 131, 22, 128));
        inside.FillRect(4, ItemOffset(selectedItem), width - 9, h);
    }
    // Copied from `inside`, so the items keep its clip while the drag frame drawn afterwards is
    // not moved by the translation.
    Graphics shifted(inside);
    shifted.Translate(0, ItemOffset(0));
    itemManager->DrawWidgetsTo(&shifted);
    if (dragItem >= 0 && dragItem < GetItemCount()) {
        inside.SetColor(Color(255, 0, 0));
        inside.DrawRect(4, ItemOffset(dragItem), width - 9, h);
        if (dragImage)
            inside.DrawImage(dragImage, dragPoint.x, dragPoint.y);
    }
    if (drawOutline) {
        g->SetColor(GetColor(1));
        g->DrawRect(0, 0, width - 1, height - 1);
    }
}

void GUIPolytypicList::Resize(int nx, int ny, int w, int h) {
    gui::GUIBase::Resize(nx, ny, w, h);
    int item = ItemHeight();
    if (item <= 0)
        item = 1;
    // Whole items that fit between the borders, at least 1: a height of 108 with items of 20 gives
    // 100 / 20 = 5. The fallback of 1 above keeps an empty list from dividing by zero.
    pageSize = item + 8 < h ? static_cast<double>((h - 8) / item) : 1.0;
    if (scrollbar)
        scrollbar->SetPageSize(pageSize);
    itemManager->width = w;
    itemManager->height = h;
}

void GUIPolytypicList::KeyChar(wchar_t ch) {
    itemManager->KeyChar(ch);
}

void GUIPolytypicList::KeyDown(int keyCode) {
    DestructionWatch watch(this);
    gui::GUIBase::KeyDown(keyCode);
    if (!watch.Destroyed())
        itemManager->KeyDown(keyCode);
}

void GUIPolytypicList::KeyUp(int keyCode) {
    itemManager->KeyUp(keyCode);
}

void GUIPolytypicList::MouseLeave() {
    hilitedItem = -1;
    MarkDirty();
    itemManager->UpdateMousePosition(-1, -1);
    WidgetServices::SetCursor(*this, 0);
}

void GUIPolytypicList::MouseMove(int mx, int my) {
    const int under = ItemAt(my);
    if (under != hilitedItem) {
        SetHilite(under, true);
        MarkDirty();
    }
    itemManager->MouseMove(mx, ShiftY(my));
}

void GUIPolytypicList::MouseDownDispatch(int mx, int my, int clickCode) {
    DestructionWatch watch(this);
    gui::GUIBase::MouseDownDispatch(mx, my, clickCode);
    if (!watch.Destroyed())
        itemManager->MouseDown(mx, ShiftY(my), clickCode);
}

void GUIPolytypicList::MouseUpDispatch(int mx, int my, int clickCode) {
    DestructionWatch watch(this);
    gui::GUIBase::MouseUpDispatch(mx, my, clickCode);
    if (watch.Destroyed())
        return;
    // EndDrag comes after the items' own handling, so `dragOn` and `dragItem` still describe the
    // drag while they get the release.
    itemManager->MouseUp(mx, ShiftY(my), clickCode);
    EndDrag();
}

void GUIPolytypicList::MouseDrag(int mx, int my) {
    if (dragOn) {
        // Becomes -1 when the mouse is off the items, and Draw then shows neither the frame nor
        // the drag image.
        dragItem = ItemAt(my);
        dragPoint = Point(mx, my);
        MarkDirty();
    }
    itemManager->MouseDrag(mx, ShiftY(my));
}

void GUIPolytypicList::EndDrag() {
    if (!dragOn)
        return;
    dragOn = false;
    dragItem = -1;
    WidgetServices::SetCursor(*this, 0);
    MarkDirty();
}

void GUIPolytypicList::OnScrollPosition(int, double value) {
    // An infinite or NaN position would spoil the offsets and hit tests computed from it, so the
    // list goes back to the top.
    position = std::isfinite(value) ? value : 0;
    MarkDirty();
}

void CreatePolytypicList(Control* control, ControlContainer*) {
    if (control && !control->widget)
        control->widget = std::make_unique<GUIPolytypicList>(control->id);
}

bool LoadPolytypicList(const TiXmlElement* element, Control* control) {
    if (!element || !control)
        return false;
    auto* list = control->WidgetAs<GUIPolytypicList>();
    if (!list)
        return false;
    int w = list->width;
    int h = list->height;
    ReadCoordinateChild(element, "Width", w);
    ReadCoordinateChild(element, "Height", h);
    // Resize computes the page size, so it has to run before the scrollbar is given it below. The
    // list has no new scrollbar yet at this point, which is why the bar is told explicitly.
    list->Resize(list->x, list->y, w, h);
    if (const TiXmlElement* line = element->FirstChildElement("Line"))
        GetXmlDisplayText(line, list->lineText);
    ReadBoolChild(element, "DrawOutline", list->drawOutline);
    ReadRectColors(element->FirstChildElement("Colors"), list);
    ReadInteractiveSettings(element, *list);
    ReadControlEventMap(element->FirstChildElement("Snd"), control->sounds);
    if (GUIScrollbar* bar = MakeListScrollbar(element, *control, list)) {
        list->scrollbar = bar;
        bar->SetPageSize(list->pageSize);
        // Loading adds no items; AddItem raises the maximum as they come.
        bar->SetMaxValue(0);
    }
    return true;
}

} // namespace Kit
