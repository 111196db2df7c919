#pragma once

#include "Framework/Widgets/Listeners.h"
#include "libCore/controls/GUIBase.h"

#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

class ControlContainer;
class Image;
class ScrollbarWidget;
class WidgetManager;
struct Control;

// A vertical list whose items are any widgets ("POLYTYPICLIST"), scrolled by its
// scroll bar. The items live in a widget manager of the list's own, which gets the
// list's updates, drawing and input, shifted to the first visible item; each item
// keeps its own position in that manager (item i normally at i x item height).
//
// Colours: 0 background (grey), 1 outline (white).
class GUIPolytypicList : public gui::GUIBase, public ScrollListener {
public:
    explicit GUIPolytypicList(int id);
    ~GUIPolytypicList() override;

    virtual void SetHilite(int index, bool notify);
    virtual void SetSelect(int index);
    // Appends an item (owned) to the list's manager.
    void AddItem(std::unique_ptr<Widget> item);
    // Deletes every item; no hilite, no selection, nothing to scroll.
    void RemoveAllItems();

    int GetItemCount() const { return static_cast<int>(items.size()); }
    Widget* GetItem(int index) const;
    // The fixed item height, else the first item's height, else 0.
    int ItemHeight() const;
    // Where item i shows, from the list's top.
    int ItemOffset(int index) const;
    // The item at a height in the list, or -1.
    int ItemAt(int y) const;

    void Update() override;
    void Draw(Graphics* g) override;
    void Resize(int x, int y, int width, int height) override;
    using Widget::Resize;
    void KeyChar(wchar_t ch) override;
    void KeyDown(int keyCode) override;
    void KeyUp(int keyCode) override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDownDispatch(int x, int y, int clickCode) override;
    void MouseUpDispatch(int x, int y, int clickCode) override;
    void MouseDrag(int x, int y) override;
    void OnScrollPosition(int id, double value) override;

    bool drawOutline = false;
    int itemHeight = -1;
    int hilitedItem = -1;
    int selectedItem = -1;
    double position = 0; // the first visible item, fractional while scrolling
    double pageSize = 0;
    ScrollbarWidget* scrollbar = nullptr; // a sub-control, not owned
    std::wstring lineText;                // "Line": read, not drawn
    bool dragOn = false;
    int dragItem = -1;
    Image* dragImage = nullptr;
    Point dragPoint;

private:
    void EndDrag();
    int ShiftY(int y) const;

    std::vector<std::unique_ptr<Widget>> items;
    std::unique_ptr<WidgetManager> itemManager;
};

// Factory operations of "POLYTYPICLIST".
void CreatePolytypicList(Control* control, ControlContainer* listener);
bool LoadPolytypicList(const TiXmlElement* element, Control* control);

} // namespace Kit
