#pragma once
#include "Framework/Util/Rect.h"
#include "Framework/Widgets/WidgetFlags.h"

#include <cstddef>
#include <cstdint>
#include <list>

namespace Kit {

class Graphics;
class Widget;
class WidgetManager;

// Lets code that calls into a widget find out whether the widget was destroyed
// during the call (a widget may delete itself from inside its own event).
class DestructionWatch {
public:
    explicit DestructionWatch(class WidgetContainer* target);
    ~DestructionWatch();
    DestructionWatch(const DestructionWatch&) = delete;
    DestructionWatch& operator=(const DestructionWatch&) = delete;
    bool Destroyed() const { return destroyed; }

private:
    friend class WidgetContainer;
    WidgetContainer* target;
    DestructionWatch* next = nullptr;
    bool destroyed = false;
};

// A node of the widget tree: an ordered list of child widgets (sorted by zOrder,
// first = bottom), dirty marking, traversals and the hit test. Children are not
// owned.
class WidgetContainer {
public:
    using WidgetList = std::list<Widget*>;

    WidgetContainer();
    virtual ~WidgetContainer();
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;

    virtual Rect GetRect() const;
    virtual bool Intersects(const WidgetContainer* other) const;
    virtual void AddWidget(Widget* widget);
    virtual void InsertWidgetBefore(Widget* widget, Widget* before);
    virtual void RemoveWidget(Widget* widget);
    virtual bool HasWidget(const Widget* widget) const;
    virtual void DisableWidget(Widget* widget);
    virtual void RemoveAllWidgets(bool doDelete, bool recursive);
    virtual void SetFocus(Widget* widget);
    virtual bool IsBelow(const Widget* a, const Widget* b) const;
    virtual void MarkAllDirty();
    virtual void BringToFront(Widget* widget);
    virtual void BringToBack(Widget* widget);
    virtual void PutBehind(Widget* widget, Widget* other);
    virtual void PutInFront(Widget* widget, Widget* other);
    virtual Point GetAbsPos() const;
    virtual void MarkChildDirty(Widget* child);
    virtual void MarkDirty();
    virtual void MarkChildDirtyFull(Widget* child);
    virtual void MarkDirtyFull();
    virtual void AddedToManager(WidgetManager* manager);
    virtual void RemovedFromManager(WidgetManager* manager);
    virtual void Update();
    virtual void UpdateAll(WidgetFlagState* state);
    virtual void UpdateF(float fraction);
    virtual void UpdateFAll(WidgetFlagState* state, float fraction);
    virtual void Draw(Graphics* g);
    virtual void DrawAll(WidgetFlagState* state, Graphics* g);
    virtual void SysColorChangedAll();
    virtual void SysColorChanged();

    // The topmost widget under (px, py) (in this container's coordinates) that the
    // flags let the mouse reach; found reports a hit even when it gave no widget.
    Widget* FindWidgetAt(int px, int py, int flags, bool* found, int* widgetX, int* widgetY);

    WidgetList children;
    WidgetManager* manager = nullptr;
    WidgetContainer* parent = nullptr;
    bool updateIteratorModified = false;
    WidgetList::iterator updateIterator;
    int lastUpdateCount = 0;
    int updateCount = 0;
    bool dirty = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    bool clip = true;
    int flagsAdd = 0;
    int flagsRemove = 0;
    int priority = 0;
    int zOrder = 0;
    bool focusWhenAdded = false;
    // Where the widget's drawing reached in the frame its manager recorded last
    // (WidgetManager::DrawScreen): the box of the calls of its own Draw and of its
    // whole tree's, and the number past their last call, so that drawing a changed
    // rectangle passes over what does not show in it.
    struct DrawnReach {
        uint64_t recording = 0; // the manager's recording it belongs to; 0: none
        Rect ownBox;
        size_t ownEnd = 0;
        Rect treeBox;
        size_t treeEnd = 0;
        int64_t treeDraws = 0; // the Draw calls of its tree the recording ran
    };
    DrawnReach drawnReach;

protected:
    WidgetList::iterator Find(const Widget* widget);
    // Inserts by zOrder, searching from start; see AddWidget for the rule.
    void InsertByZOrder(WidgetList::iterator start, Widget* widget);
    // Removes an entry, moving a running traversal past it.
    WidgetList::iterator Unlink(WidgetList::iterator entry);
    void Reorder(Widget* widget, bool fromEnd, Widget* anchor, bool afterAnchor);
    void DetachFromManager(Widget* widget);
    int ApplyOwnFlags(int flags) const { return (flags | flagsAdd) & ~flagsRemove; }
    // Draw, and a widget's whole tree, as the manager's pass under way wants them
    // (WidgetManager::DrawPass): recorded with their reach, or passed over where
    // they change nothing in the rectangle drawn.
    void DrawOwn(Graphics* g);
    static void DrawTree(Widget* widget, WidgetFlagState* state, Graphics* g);

private:
    friend class DestructionWatch;
    DestructionWatch* watches = nullptr;
};

} // namespace Kit
