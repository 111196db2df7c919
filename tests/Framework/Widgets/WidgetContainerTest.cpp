/*
 * Checks how a widget container orders, updates and repaints its children, along with some helpers
 * of the single widget such as its colour table and absolute position. Most tests use a fixture
 * that creates recording widgets, adds them to a manager without a host and keeps ownership, so
 * that a widget taken out of the tree can still be examined. The child list runs from back to
 * front, and the tests compare it, the event logs or the dirty flags after each action. Those on
 * dirty flags clear them first, so that what is set afterwards comes from the action under test.
 */
#include "RecordingWidget.h"

#include "TestWidgetManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using Kit::Widget;
using Kit::WidgetManager;

namespace {

std::vector<int> ZOrders(const Kit::WidgetContainer& c) {
    std::vector<int> out;
    for (const Widget* w : c.children)
        out.push_back(w->zOrder);
    return out;
}

class TreeTest : public ::testing::Test {
protected:
    RecordingWidget* Add(const std::string& name, int zOrder = 0, int x = 0, int y = 0, int w = 100,
                         int h = 100) {
        widgets.push_back(std::make_unique<RecordingWidget>(name, x, y, w, h));
        // Set before AddWidget, which picks the place in the list from the z-order.
        widgets.back()->zOrder = zOrder;
        manager.AddWidget(widgets.back().get());
        // The raw pointer stays valid while the vector grows, since the widget itself is on the
        // heap.
        return widgets.back().get();
    }
    TestWidgetManager manager{800, 600};
    // Declared after the manager and so destroyed before it: a widget leaves its tree when
    // deleted, and the manager must still exist then.
    std::vector<std::unique_ptr<RecordingWidget>> widgets;
};

TEST_F(TreeTest, ZOrderInsertionKeepsTheListSortedAndBringToBackStaysInItsGroup) {
    Add("a", 0);
    Add("b", 5);
    Add("c", 5);
    RecordingWidget* d = Add("d", 5);
    EXPECT_EQ(ZOrders(manager), (std::vector<int>{0, 5, 5, 5}));
    EXPECT_EQ(manager.children.back(), d);

    manager.BringToBack(d);
    auto it = manager.children.begin();
    EXPECT_EQ((*it)->zOrder, 0);
    // "d" moves behind "b" and "c", which share its z-order of 5, but not behind "a" with 0. The
    // list is now a, d, b, c.
    EXPECT_EQ(*++it, d);

    // Lower and higher z-orders go to the ends; equal ones above their group.
    RecordingWidget* low = Add("low", -3);
    RecordingWidget* high = Add("high", 9);
    RecordingWidget* mid = Add("mid", 2);
    EXPECT_EQ(manager.children.front(), low);
    EXPECT_EQ(manager.children.back(), high);
    EXPECT_EQ(ZOrders(manager), (std::vector<int>{-3, 0, 2, 5, 5, 5, 9}));
    // "mid" is the sole widget with z-order 2, so bringing it to the front must not lift it over
    // the ones with 5.
    manager.BringToFront(mid);
    EXPECT_EQ(ZOrders(manager), (std::vector<int>{-3, 0, 2, 5, 5, 5, 9}));
}

TEST_F(TreeTest, PutBehindAndInFrontPlaceWithinEqualZOrder) {
    RecordingWidget* a = Add("a");
    RecordingWidget* b = Add("b");
    RecordingWidget* c = Add("c");
    manager.PutBehind(c, a);
    EXPECT_EQ(manager.children, (Kit::WidgetContainer::WidgetList{c, a, b}));
    manager.PutInFront(c, a);
    EXPECT_EQ(manager.children, (Kit::WidgetContainer::WidgetList{a, c, b}));
    // "b" is already in the tree, so the insert moves it and does not enter it a second time.
    manager.InsertWidgetBefore(b, a);
    EXPECT_EQ(manager.children, (Kit::WidgetContainer::WidgetList{b, a, c}));
}

TEST_F(TreeTest, AddingTwiceKeepsOneEntryAndRemovingAStrangerDoesNothing) {
    RecordingWidget* a = Add("a");
    manager.AddWidget(a);
    EXPECT_EQ(manager.children.size(), 1u);
    RecordingWidget stranger;
    // The stranger was never added; neither the list nor the widgets in it may change.
    manager.RemoveWidget(&stranger);
    EXPECT_EQ(manager.children.size(), 1u);
    EXPECT_EQ(a->manager, &manager);
    manager.RemoveWidget(a);
    EXPECT_EQ(a->manager, nullptr);
    EXPECT_EQ(a->parent, nullptr);
}

TEST_F(TreeTest, UpdateVisitsEverySiblingOnceWhenChildrenRemoveThemselvesOrTheirNeighbour) {
    RecordingWidget* a = Add("a");
    RecordingWidget* b = Add("b");
    RecordingWidget* c = Add("c");
    RecordingWidget* d = Add("d");
    // Both callbacks change the list while the manager walks it: "b" removes the current entry,
    // "c" the one due next. The walk must neither skip "c" nor visit "d".
    b->onUpdate = [&](RecordingWidget* self) { manager.RemoveWidget(self); };
    c->onUpdate = [&](RecordingWidget*) { manager.RemoveWidget(d); };
    manager.UpdateFrame();
    EXPECT_EQ(a->log, std::vector<std::string>{"update"});
    EXPECT_EQ(b->log, std::vector<std::string>{"update"});
    EXPECT_EQ(c->log, std::vector<std::string>{"update"});
    EXPECT_TRUE(d->log.empty());
    EXPECT_EQ(manager.children, (Kit::WidgetContainer::WidgetList{a, c}));
    // "c" asks for the removal of "d" again here, which does nothing as "d" is already out.
    manager.UpdateFrame();
    EXPECT_EQ(a->log.size(), 2u);
}

TEST_F(TreeTest, AWidgetDeletingItselfDuringItsUpdateLeavesTheTraversalIntact) {
    RecordingWidget* a = Add("a");
    // Created with plain new and kept out of the fixture's vector, because it deletes itself and
    // would otherwise be deleted twice.
    auto* doomed = new RecordingWidget("doomed", 0, 0, 10, 10);
    manager.AddWidget(doomed);
    auto* child = new RecordingWidget("child", 0, 0, 5, 5);
    doomed->AddWidget(child);
    RecordingWidget* c = Add("c");
    // The child is captured by value and taken out before its parent goes. Deleting self has to be
    // the last statement, since the callback is a member of the widget and dies with it.
    doomed->onUpdate = [child](RecordingWidget* self) {
        self->RemoveWidget(child);
        delete child;
        delete self; // leaves the tree on its own
    };
    manager.UpdateFrame();
    EXPECT_EQ(manager.children, (Kit::WidgetContainer::WidgetList{a, c}));
    EXPECT_EQ(c->log, std::vector<std::string>{"update"});
}

TEST_F(TreeTest, UpdateRunsOncePerTickAndFlagsSwitchItOff) {
    RecordingWidget* a = Add("a");
    RecordingWidget* b = Add("b");
    // Masks the update flag for "b" before the first frame, so its Update never runs.
    b->flagsRemove = Kit::WidgetFlagUpdate;
    manager.UpdateFrame();
    Kit::WidgetFlagState sameTick = manager.MakeFlagState();
    // UpdateFrame starts a new tick, but walking the tree again with a fresh flag state does not,
    // so the count for "a" stays at 1.
    manager.UpdateAll(&sameTick); // no new tick: Update is not called again
    EXPECT_EQ(a->log.size(), 1u);
    EXPECT_TRUE(b->log.empty());
}

TEST_F(TreeTest, MarkDirtyFullStopsAtTheFirstOpaqueWidgetCoveringTheArea) {
    RecordingWidget* bottom = Add("bottom", 0, 0, 0, 400, 400);
    RecordingWidget* cover = Add("cover", 0, 0, 0, 300, 300);
    RecordingWidget* top = Add("top", 0, 50, 50, 100, 100);
    for (Widget* w : manager.children)
        w->dirty = false;
    // "top" spans 50 to 150 and lies wholly inside "cover", which is opaque. Nothing below "cover"
    // can show through there, so the marking ends with it.
    top->MarkDirtyFull();
    EXPECT_TRUE(top->dirty);
    EXPECT_TRUE(cover->dirty);
    EXPECT_FALSE(bottom->dirty);

    for (Widget* w : manager.children)
        w->dirty = false;
    // Once "cover" can be seen through, it is still marked but no longer ends the search, and
    // "bottom" has to be drawn as well.
    cover->hasTransparencies = true;
    top->MarkDirtyFull();
    EXPECT_TRUE(cover->dirty);
    EXPECT_TRUE(bottom->dirty);
}

// A screen sets its controls' state at every update: the same colours or the
// same disabled state again mark nothing, a change marks the widget.
TEST_F(TreeTest, SettingWhatAWidgetHasMarksNothing) {
    RecordingWidget* widget = Add("widget");
    const int colours[][3] = {{10, 20, 30}, {40, 50, 60}};
    const int other[][3] = {{10, 20, 30}, {40, 50, 61}};
    const int withAlpha[][4] = {{10, 20, 30, 255}, {40, 50, 60, 255}};
    // Gives the table its starting state. The cases then run in order on the same widget, each
    // building on what the previous ones left, so they cannot be reordered freely.
    widget->SetColorsRgb(colours, 2);
    const struct {
        const char* what;
        std::function<void()> set;
        bool marks;
    } cases[] = {
        {"the same colours", [&] { widget->SetColorsRgb(colours, 2); }, false},
        {"the same colours with alpha", [&] { widget->SetColorsRgba(withAlpha, 2); }, false},
        {"the same colour", [&] { widget->SetColor(1, Kit::Color(40, 50, 60, 255)); }, false},
        {"still enabled", [&] { widget->SetDisabled(false); }, false},
        {"another colour", [&] { widget->SetColorsRgb(other, 2); }, true},
        {"a colour more", [&] { widget->SetColor(2, Kit::Color(1, 2, 3, 255)); }, true},
        {"disabled", [&] { widget->SetDisabled(true); }, true},
        {"still disabled", [&] { widget->SetDisabled(true); }, false},
    };
    for (const auto& c : cases) {
        // Cleared for each case, or a mark from an earlier one would hide a missing or needless
        // one here.
        widget->dirty = false;
        c.set();
        EXPECT_EQ(widget->dirty, c.marks) << c.what;
    }
}

// What a removed widget covered is drawn again: the widgets below it (down to
// the first opaque one covering it) and those above it that it overlapped.
TEST_F(TreeTest, RemovingAWidgetMarksWhatItCoveredDirty) {
    RecordingWidget* bottom = Add("bottom", 0, 0, 0, 400, 400);
    RecordingWidget* below = Add("below", 0, 0, 0, 300, 300);
    // Makes "below" see-through, so the marking has to go on to "bottom".
    below->hasAlpha = true;
    RecordingWidget* gone = Add("gone", 0, 50, 50, 100, 100);
    RecordingWidget* above = Add("above", 0, 100, 100, 100, 100);
    RecordingWidget* apart = Add("apart", 0, 500, 500, 10, 10);
    for (Widget* w : manager.children)
        w->dirty = false;
    manager.dirty = false;
    manager.RemoveWidget(gone);
    EXPECT_TRUE(below->dirty);
    EXPECT_TRUE(bottom->dirty);
    // "gone" spans 50 to 150 and "above" starts at 100, so they overlap and "above" must be drawn
    // again over the repainted area. "apart" starts at 500 and is left alone.
    EXPECT_TRUE(above->dirty);
    EXPECT_FALSE(apart->dirty);
    EXPECT_TRUE(manager.dirty);
}

TEST_F(TreeTest, MarkDirtyReachesOverlappingWidgetsAbove) {
    RecordingWidget* below = Add("below", 0, 0, 0, 100, 100);
    RecordingWidget* over = Add("over", 0, 50, 50, 100, 100);
    RecordingWidget* apart = Add("apart", 0, 300, 300, 10, 10);
    RecordingWidget* touching = Add("touching", 0, 100, 0, 10, 10);
    for (Widget* w : manager.children)
        w->dirty = false;
    below->MarkDirty();
    EXPECT_TRUE(below->dirty);
    EXPECT_TRUE(over->dirty);
    EXPECT_FALSE(apart->dirty);
    // "below" covers 0 up to but not including 100, and this widget starts at 100: sharing an edge
    // is not an overlap.
    EXPECT_FALSE(touching->dirty);
    EXPECT_TRUE(manager.dirty);
}

TEST(Widget, ColorTableGrowsWithOpaqueBlackAndAnswersBeyondItsEnd) {
    Widget w;
    const int rows[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    w.SetColorsRgb(rows, 3);
    // Reading past the end gives opaque black and is no error; GetColorOr lets the caller choose
    // the fallback instead.
    EXPECT_EQ(w.GetColor(7), Kit::Color(0, 0, 0, 255));
    EXPECT_EQ(w.GetColor(1), Kit::Color(4, 5, 6, 255));
    EXPECT_EQ(w.GetColorOr(9, Kit::Color(1, 1, 1, 1)), Kit::Color(1, 1, 1, 1));
    Widget e;
    e.SetColor(5, Kit::Color(10, 20, 30, 40));
    // Setting index 5 in an empty table makes six entries, with 0 to 4 filled in as opaque black.
    // A negative index reads like one past the end.
    ASSERT_EQ(e.colors.size(), 6u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(e.colors[i], Kit::Color(0, 0, 0, 255));
    EXPECT_EQ(e.GetColor(-1), Kit::Color(0, 0, 0, 255));
}

TEST(Widget, NumberOfDigits) {
    Widget w;
    const struct {
        int number;
        int digits;
    } cases[] = {{0, 1}, {9, 1}, {10, 2}, {1203, 4}, {99999, 5}, {2147483647, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(w.GetNumDigits(c.number), c.digits) << c.number;
}

TEST_F(TreeTest, IsBelowFollowsTreeOrder) {
    RecordingWidget* parent = Add("parent");
    RecordingWidget* sibling = Add("sibling");
    RecordingWidget child("child");
    parent->AddWidget(&child);
    // The order is that of a walk through the tree: a parent comes before its children, and they
    // come before the parent's next sibling. A widget counts as below itself, and one outside the
    // tree is below nothing.
    EXPECT_TRUE(manager.IsBelow(parent, &child));
    EXPECT_TRUE(manager.IsBelow(&child, sibling));
    EXPECT_FALSE(manager.IsBelow(sibling, parent));
    EXPECT_TRUE(manager.IsBelow(parent, parent));
    RecordingWidget outside;
    EXPECT_FALSE(manager.IsBelow(&outside, parent));
    // The child is a local and dies before its parent, so it is taken out first.
    parent->RemoveWidget(&child);
}

TEST_F(TreeTest, AbsolutePositionAddsTheParents) {
    RecordingWidget* parent = Add("parent", 0, 30, 40);
    RecordingWidget child("child", 5, 6, 10, 10);
    parent->AddWidget(&child);
    // The child's own 5, 6 is relative to its parent at 30, 40, which gives 35, 46.
    EXPECT_EQ(child.GetAbsPos(), Kit::Point(35, 46));
    parent->RemoveWidget(&child);
}

} // namespace
