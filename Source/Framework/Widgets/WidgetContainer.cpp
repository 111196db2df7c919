/*
 * Keeps the widget tree: child order, links to the manager, dirty marking, update passes and the
 * search for the widget under the mouse. Children are listed from back to front by zOrder, and
 * drawing overlap, updates and hit tests rely on that order. Dirty marks climb through the parents
 * to the root, which also marks the siblings that overlap. Notifications and updates may remove or
 * destroy widgets, so removal goes through Unlink, which keeps a running update walk valid, and
 * DestructionWatch reports a node that died during a call.
 */
#include "Framework/Widgets/WidgetContainer.h"

#include "Framework/Widgets/Widget.h"
#include "Framework/Widgets/WidgetManager.h"

namespace Kit {
namespace {

// Restores the two flag words of a traversal state when a node's visit ends, also
// when an exception leaves it.
class FlagWordsGuard {
public:
    FlagWordsGuard(WidgetFlagState* state, int add, int remove)
        : state(state), above(state->aboveFlags), below(state->belowFlags) {
        // A flag in both add and remove ends up off. Starting from 3, adding 4 and removing 1
        // gives 6.
        state->aboveFlags = (above | add) & ~remove;
        state->belowFlags = (below | add) & ~remove;
    }
    ~FlagWordsGuard() {
        state->aboveFlags = above;
        state->belowFlags = below;
    }
    FlagWordsGuard(const FlagWordsGuard&) = delete;
    FlagWordsGuard& operator=(const FlagWordsGuard&) = delete;

private:
    WidgetFlagState* state;
    int above;
    int below;
};

// 0 when neither widget is met in a pre-order walk, 1 when a comes first, 2 when b does.
int FirstMet(const WidgetContainer* node, const Widget* a, const Widget* b) {
    for (const Widget* child : node->children) {
        if (child == a)
            return 1;
        if (child == b)
            return 2;
        int below = FirstMet(child, a, b);
        if (below)
            return below;
    }
    return 0;
}

// Makes a widget just put into the list a child of node: it takes node's manager,
// is marked dirty there and may take the focus.
void Adopt(WidgetContainer* node, Widget* widget) {
    // Both links are set before the notification, since the marking climbs through parent and code
    // run by AddedToManager can already use the manager.
    widget->manager = node->manager;
    widget->parent = node;
    if (node->manager) {
        widget->AddedToManager(node->manager);
        widget->MarkDirtyFull();
        node->manager->RefreshMouseOver();
    }
    if (widget->focusWhenAdded && node->manager)
        node->manager->SetFocus(widget);
    node->MarkDirty();
}

// Marks dirty each visible child from `from` on that overlaps child.
void MarkOverlappingDirty(WidgetContainer* node, WidgetContainer::WidgetList::iterator from, Widget* child) {
    for (auto it = from; it != node->children.end(); ++it) {
        Widget* above = *it;
        if (above->visible && above->Intersects(child))
            node->MarkChildDirty(above);
    }
}

// Visits the children through node's update iterator, which removing a child
// moves past it; from the base modal widget on, the state is above the modal.
// Stops at once when node is destroyed during a visit.
template <class Visit>
void VisitChildrenForUpdate(WidgetContainer* node, WidgetFlagState* state, const DestructionWatch& self,
                            Visit&& visit) {
    // The position is a member and not a local so that Unlink can move it when the child being
    // visited is removed.
    node->updateIterator = node->children.begin();
    while (node->updateIterator != node->children.end()) {
        node->updateIteratorModified = false;
        Widget* child = *node->updateIterator;
        // Set before the visit, so the modal widget itself counts as above. FlagWordsGuard does
        // not restore it, so it holds for the rest of the walk.
        if (node->manager && child == node->manager->baseModalWidget)
            state->aboveModal = true;
        visit(child);
        // Destroyed is tested first because node may not be read once it is gone.
        if (self.Destroyed() || (node->manager && node->manager->updatesEnded))
            return;
        if (!node->updateIteratorModified)
            ++node->updateIterator;
    }
    // If a visit walked this same node again, the iterator is now at the end; the flag stops the
    // outer loop from stepping past it.
    node->updateIteratorModified = true;
}

} // namespace

DestructionWatch::DestructionWatch(WidgetContainer* target) : target(target) {
    if (target) {
        next = target->watches;
        target->watches = this;
    }
}

DestructionWatch::~DestructionWatch() {
    // After the target's destruction its list of watches is gone too, so there is nothing to
    // unlink from.
    if (destroyed || !target)
        return;
    // Following the address of each link lets the first watch and a later one be taken out the
    // same way, in whatever order the watches end.
    DestructionWatch** link = &target->watches;
    while (*link && *link != this)
        link = &(*link)->next;
    if (*link)
        *link = next;
}

WidgetContainer::WidgetContainer() : updateIterator(children.end()) {}

// Children are not deleted, only cut loose, so that their own destructors do not call back into
// this container. A child whose parent is by now another container keeps it.
WidgetContainer::~WidgetContainer() {
    for (DestructionWatch* watch = watches; watch; watch = watch->next)
        watch->destroyed = true;
    for (Widget* child : children)
        if (child->parent == this)
            child->parent = nullptr;
}

Rect WidgetContainer::GetRect() const {
    return Rect(x, y, width, height);
}

// Both rectangles are relative to their parents, so the answer has meaning only for widgets that
// share one.
bool WidgetContainer::Intersects(const WidgetContainer* other) const {
    return GetRect().Intersects(other->GetRect());
}

WidgetContainer::WidgetList::iterator WidgetContainer::Find(const Widget* widget) {
    for (auto it = children.begin(); it != children.end(); ++it)
        if (*it == widget)
            return it;
    return children.end();
}

// Needs children sorted by rising zOrder and keeps them so; start only decides the place among
// equals. Putting a 1 into 0, 1, 1, 2 from the end walks back to the last 1 and goes after it, in
// front of its equals; from the beginning it goes before the first 1, behind them.
void WidgetContainer::InsertByZOrder(WidgetList::iterator start, Widget* widget) {
    auto it = start;
    for (; it != children.end(); ++it) {
        if ((*it)->zOrder >= widget->zOrder) {
            if (it == children.begin() || (*it)->zOrder == widget->zOrder) {
                children.insert(it, widget);
                return;
            }
            break;
        }
    }
    while (it != children.begin()) {
        --it;
        if ((*it)->zOrder <= widget->zOrder) {
            children.insert(std::next(it), widget);
            return;
        }
    }
    children.push_front(widget);
}

// The iterator has to move on before the erase, which would invalidate it. Erasing from children
// directly would break an update in progress.
WidgetContainer::WidgetList::iterator WidgetContainer::Unlink(WidgetList::iterator entry) {
    if (entry == updateIterator) {
        ++updateIterator;
        updateIteratorModified = true;
    }
    return children.erase(entry);
}

void WidgetContainer::AddWidget(Widget* widget) {
    if (!widget || HasWidget(widget))
        return;
    InsertByZOrder(children.end(), widget);
    Adopt(this, widget);
}

// A child already present is only moved. If before is null or not a child, Find gives the end and
// the widget lands in front of its equals; zOrder wins over the requested place in either case.
void WidgetContainer::InsertWidgetBefore(Widget* widget, Widget* before) {
    if (!widget)
        return;
    if (HasWidget(widget)) {
        if (before)
            PutBehind(widget, before);
        return;
    }
    InsertByZOrder(Find(before), widget);
    Adopt(this, widget);
}

// Works from the leaves up, and clears each manager pointer last so that the notification and the
// marking still find it set.
void WidgetContainer::DetachFromManager(Widget* widget) {
    WidgetManager* root = widget->manager;
    if (!root)
        return;
    for (Widget* child : widget->children)
        widget->DetachFromManager(child);
    root->DisableWidget(widget);
    root->ForgetModalReferences(widget);
    widget->RemovedFromManager(root);
    widget->MarkDirtyFull();
    widget->manager = nullptr;
}

void WidgetContainer::RemoveWidget(Widget* widget) {
    auto entry = Find(widget);
    if (entry == children.end())
        return;
    // Out of the list first: code run by the leaving notifications (a hover change
    // that shows or hides another widget) must not find it under the mouse again.
    WidgetManager* root = widget->manager;
    Widget* over = root ? root->overWidget : nullptr;
    // Its area is marked while it is still in the list, where the marking finds
    // the widgets below and above it: what it covered is drawn again.
    if (root)
        widget->MarkDirtyFull();
    Unlink(entry);
    DetachFromManager(widget);
    // A notification may have added the widget back, and its parent must then stay.
    if (!HasWidget(widget))
        widget->parent = nullptr;
    // The widget now under a resting mouse takes it, as when a widget is hidden:
    // a screen uncovered by a removed one answers the mouse without waiting for
    // it to move.
    if (over && root->overWidget == nullptr)
        root->RefreshMouseOver();
}

bool WidgetContainer::HasWidget(const Widget* widget) const {
    for (const Widget* child : children)
        if (child == widget)
            return true;
    return false;
}

void WidgetContainer::DisableWidget(Widget*) {}

void WidgetContainer::RemoveAllWidgets(bool doDelete, bool recursive) {
    // Each child taken out without handing the mouse to the next one, which goes
    // too.
    while (!children.empty()) {
        // The front is read anew each time because notifications can change the list.
        Widget* widget = children.front();
        Unlink(Find(widget));
        DetachFromManager(widget);
        if (!HasWidget(widget))
            widget->parent = nullptr;
        // Has to precede the delete, since destroying a widget only cuts its children loose. With
        // doDelete but not recursive, the grandchildren stay alive without a parent.
        if (recursive)
            widget->RemoveAllWidgets(doDelete, recursive);
        if (doDelete)
            delete widget;
    }
}

void WidgetContainer::SetFocus(Widget*) {}

// The walk meets a parent before its children, so an ancestor counts as below its descendants.
// False if neither is found.
bool WidgetContainer::IsBelow(const Widget* a, const Widget* b) const {
    return FirstMet(this, a, b) == 1;
}

void WidgetContainer::MarkAllDirty() {
    MarkDirty();
    for (Widget* child : children) {
        // Set ahead of the recursive call, so that the child's own MarkDirty stops at once in
        // MarkChildDirty and does not climb again.
        child->dirty = true;
        child->MarkAllDirty();
    }
}

void WidgetContainer::Reorder(Widget* widget, bool fromEnd, Widget* anchor, bool afterAnchor) {
    auto entry = Find(widget);
    if (entry == children.end())
        return;
    // Taken out before the start is looked up, so no iterator to the erased entry is used. An
    // anchor that is missing, or is the widget itself, gives the end. zOrder is unchanged, so the
    // move is only among equals.
    Unlink(entry);
    WidgetList::iterator start = fromEnd ? children.end() : children.begin();
    if (anchor) {
        start = Find(anchor);
        if (afterAnchor && start != children.end())
            ++start;
    }
    InsertByZOrder(start, widget);
    widget->OrderInManagerChanged();
}

void WidgetContainer::BringToFront(Widget* widget) {
    Reorder(widget, true, nullptr, false);
}

void WidgetContainer::BringToBack(Widget* widget) {
    Reorder(widget, false, nullptr, false);
}

void WidgetContainer::PutBehind(Widget* widget, Widget* other) {
    if (!other)
        return Reorder(widget, true, nullptr, false);
    Reorder(widget, true, other, false);
}

void WidgetContainer::PutInFront(Widget* widget, Widget* other) {
    if (!other)
        return Reorder(widget, true, nullptr, false);
    Reorder(widget, true, other, true);
}

Point WidgetContainer::GetAbsPos() const {
    if (!parent)
        return Point(x, y);
    Point p = parent->GetAbsPos();
    return Point(p.x + x, p.y + y);
}

// An already dirty child ends the call, which also ends the spread from one overlapping sibling to
// the next. What lies above the child is marked because drawing the child would paint over it.
void WidgetContainer::MarkChildDirty(Widget* child) {
    if (child->dirty)
        return;
    MarkDirty();
    child->dirty = true;
    // A child with alpha lets what is under it show through, so at the root the widgets below must
    // be redrawn as well.
    if (!parent && child->hasAlpha) {
        MarkChildDirtyFull(child);
        return;
    }
    auto entry = Find(child);
    if (entry != children.end())
        MarkOverlappingDirty(this, std::next(entry), child);
}

void WidgetContainer::MarkDirty() {
    if (parent)
        parent->MarkChildDirty(static_cast<Widget*>(this));
    else
        dirty = true;
}

void WidgetContainer::MarkChildDirtyFull(Widget* child) {
    MarkDirtyFull();
    child->dirty = true;
    // Only the root looks at siblings: the call above has climbed there, with the top-level
    // ancestor standing in for this child.
    if (parent)
        return;
    auto entry = Find(child);
    if (entry == children.end())
        return;
    // Testing two opposite corners is enough to know that a rectangle covers the area. An area at
    // 10, 10 of size 20 by 5 has its last point at 29, 14.
    Rect area = IntersectRects(child->GetRect(), Rect(0, 0, width, height));
    // Below the widget: down to the first opaque widget that covers its whole area.
    for (auto it = entry; it != children.begin();) {
        --it;
        Widget* below = *it;
        if (below->visible && !below->hasTransparencies && !below->hasAlpha &&
            below->Contains(area.x, area.y) &&
            below->Contains(area.x + area.width - 1, area.y + area.height - 1)) {
            below->MarkDirty();
            // Nothing further down shows through an opaque cover, so the search stops.
            break;
        }
        if (below->visible && below->Intersects(child))
            MarkChildDirty(below);
    }
    // The widget itself and everything above it that overlaps it.
    MarkOverlappingDirty(this, entry, child);
}

void WidgetContainer::MarkDirtyFull() {
    if (parent)
        parent->MarkChildDirtyFull(static_cast<Widget*>(this));
    else
        dirty = true;
}

// An override has to call this one, or the widgets further down are not given the manager.
void WidgetContainer::AddedToManager(WidgetManager* newManager) {
    for (Widget* child : children) {
        child->manager = newManager;
        if (child->focusWhenAdded && newManager)
            newManager->SetFocus(child);
        child->AddedToManager(newManager);
        MarkDirty();
    }
}

// DetachFromManager has already notified the children by the time this walks down again, so an
// override can run more than once for one removal.
void WidgetContainer::RemovedFromManager(WidgetManager* oldManager) {
    for (Widget* child : children) {
        if (oldManager)
            oldManager->DisableWidget(child);
        child->RemovedFromManager(oldManager);
        child->manager = nullptr;
    }
}

void WidgetContainer::Update() {
    ++updateCount;
}

void WidgetContainer::UpdateAll(WidgetFlagState* state) {
    FlagWordsGuard guard(state, flagsAdd, flagsRemove);
    if (state->Active() & WidgetFlagMarkDirty)
        MarkDirty();
    if (!manager || manager->updatesEnded)
        return;
    DestructionWatch self(this);
    // A widget moved forward during its own visit is met again later in the walk; the stored count
    // keeps Update from running twice for one manager count.
    if ((state->Active() & WidgetFlagUpdate) && manager->updateCount != lastUpdateCount) {
        lastUpdateCount = manager->updateCount;
        Update();
        if (self.Destroyed())
            return;
    }
    VisitChildrenForUpdate(this, state, self, [state](Widget* child) { child->UpdateAll(state); });
}

void WidgetContainer::UpdateF(float) {}

void WidgetContainer::UpdateFAll(WidgetFlagState* state, float fraction) {
    FlagWordsGuard guard(state, flagsAdd, flagsRemove);
    if (manager && manager->updatesEnded)
        return;
    DestructionWatch self(this);
    if (state->Active() & WidgetFlagUpdate) {
        UpdateF(fraction);
        if (self.Destroyed())
            return;
    }
    VisitChildrenForUpdate(this, state, self,
                           [state, fraction](Widget* child) { child->UpdateFAll(state, fraction); });
}

void WidgetContainer::Draw(Graphics*) {}

void WidgetContainer::SysColorChangedAll() {
    SysColorChanged();
    for (Widget* child : children)
        child->SysColorChangedAll();
}

void WidgetContainer::SysColorChanged() {}

// Searches from front to back, with px and py relative to this widget. A child's descendants are
// tried before the child and without checking its rectangle, so one that sticks out of its parent
// can still be hit. For a child at 10, 20 the point 15, 26 is reported as 5, 6.
Widget* WidgetContainer::FindWidgetAt(int px, int py, int flags, bool* found, int* widgetX, int* widgetY) {
    bool localFound = false;
    if (!found)
        found = &localFound;
    flags = ApplyOwnFlags(flags);
    bool belowModal = false;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Widget* child = *it;
        int f = child->ApplyOwnFlags(flags);
        if (belowModal && manager)
            f = manager->belowModalFlags.Apply(f);
        if ((f & WidgetFlagAllowMouse) && child->visible) {
            bool childFound = false;
            Widget* hit = child->FindWidgetAt(px - child->x, py - child->y, f, &childFound, widgetX, widgetY);
            if (hit || childFound) {
                *found = true;
                return hit;
            }
            if (child->mouseVisible && child->GetInsetRect().ContainsPoint(px, py)) {
                *found = true;
                if (child->IsPointVisible(px - child->x, py - child->y)) {
                    if (widgetX)
                        *widgetX = px - child->x;
                    if (widgetY)
                        *widgetY = py - child->y;
                    return child;
                }
            }
        }
        // Set after the modal widget has been tried, so only the siblings behind it get the
        // restricted flags.
        if (manager && child == manager->baseModalWidget)
            belowModal = true;
    }
    *found = false;
    return nullptr;
}

} // namespace Kit
