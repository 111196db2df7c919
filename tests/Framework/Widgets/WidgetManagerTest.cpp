/*
 * Feeds a widget manager mouse, key, focus, modal and drawing calls, then compares what the
 * widgets logged, which pointers the manager holds and which pixels reached an in-memory screen.
 * The early tests go through a fixture that owns the recording widgets while the manager holds
 * plain pointers to them. Positions in the logs are relative to the widget, so expected values are
 * the screen position minus the widget's origin. The drawing tests share one course: point the
 * manager at a small image, set equal view rectangles, draw one full frame, then change something
 * and see what the next DrawScreen does. Widgets that are locals of a test are taken out of the
 * manager before they go.
 */
#include "RecordingWidget.h"

#include "Framework/Graphics/MemoryImage.h"
#include "TestWidgetManager.h"

#include <gtest/gtest.h>

#include <memory>

using Kit::Widget;
using Kit::WidgetManager;
using Log = std::vector<std::string>;

namespace {

class ManagerTest : public ::testing::Test {
protected:
    // The fixture owns the widget and the container gets a plain pointer. A growing vector moves
    // the unique_ptrs, not the widgets, so pointers returned earlier stay valid to the end of the
    // test. With a parent, x and y count from the parent's corner.
    RecordingWidget* Add(const std::string& name, int x, int y, int w, int h,
                         Kit::WidgetContainer* parent = nullptr) {
        widgets.push_back(std::make_unique<RecordingWidget>(name, x, y, w, h));
        (parent ? parent : &manager)->AddWidget(widgets.back().get());
        return widgets.back().get();
    }
    // Drops what the setup logged, so that an exact comparison of the whole log covers only the
    // calls that follow.
    static void Clear(std::initializer_list<RecordingWidget*> list) {
        for (RecordingWidget* w : list)
            w->log.clear();
    }

    // Declared before the widgets on purpose: members are destroyed in reverse order, so the
    // manager still exists while the widgets are being destroyed.
    TestWidgetManager manager{800, 600, true};
    std::vector<std::unique_ptr<RecordingWidget>> widgets;
};

// The sign chooses between the first two buttons and the size gives the count, except that 3 is a
// single click of the third button. The bit is 1 shifted by the button: code -2 is button 1, count
// 2, bit 2, and code 3 is button 2, count 1, bit 4.
TEST(ClickCodes, TranslateToButtonAndCount) {
    const struct {
        int code;
        int button;
        int count;
        int bit;
    } cases[] = {{1, 0, 1, 1}, {2, 0, 2, 1}, {-1, 1, 1, 2}, {-2, 1, 2, 2}, {3, 2, 1, 4}};
    for (const auto& c : cases) {
        Kit::ClickButton b = Kit::ButtonOfClickCode(c.code);
        EXPECT_EQ(b.button, c.button) << c.code;
        EXPECT_EQ(b.clickCount, c.count) << c.code;
        EXPECT_EQ(Kit::ButtonBitOfClickCode(c.code), c.bit) << c.code;
    }
}

// The enter comes before the first move, and the move is in the widget's own coordinates: 20,30 on
// the screen less the origin 10,10 is 10,20.
TEST_F(ManagerTest, HoverEntersThenMovesAndLeavesWhenTheMouseGoes) {
    RecordingWidget* a = Add("a", 10, 10, 100, 100);
    manager.MouseMove(20, 30);
    EXPECT_EQ(a->log, (Log{"enter", "move @10,20"}));
    EXPECT_TRUE(a->isOver);
    manager.MouseMove(20, 30);
    EXPECT_EQ(a->log.size(), 2u); // same position: nothing new
    manager.MouseMove(500, 500);
    EXPECT_EQ(a->log.back(), "leave");
    EXPECT_EQ(manager.overWidget, nullptr);
}

TEST_F(ManagerTest, PressesStayWithThePressedWidgetUntilEveryButtonIsUp) {
    RecordingWidget* button = Add("button", 100, 100, 50, 50);
    RecordingWidget* other = Add("other", 300, 300, 50, 50);
    manager.MouseDown(110, 120, 1);
    // The second button goes down over the other widget but is delivered to the one already
    // pressed: 310,320 less 100,100 gives 210,220. Delivered by position it would have read 10,20
    // in the other widget.
    manager.MouseDown(310, 320, -1);
    EXPECT_EQ(button->log.back(), "down 1 1 @210,220");
    // The emptiness test comes first because back() on an empty vector is undefined.
    EXPECT_TRUE(other->log.empty() || other->log.back() != "down 1 1 @10,20");
    // The first button is up but the second is still held, so the pressed widget must stay
    // recorded; otherwise the last release would go to the wrong widget.
    manager.MouseUp(310, 320, 1);
    EXPECT_EQ(manager.lastDownWidget, button);
    EXPECT_EQ(button->log.back(), "up 0 1 @210,220");
    manager.MouseUp(310, 320, -1);
    EXPECT_EQ(manager.lastDownWidget, nullptr);
    EXPECT_EQ(manager.downButtons, 0);
}

TEST_F(ManagerTest, DraggingOnlyHoversThePressedWidget) {
    RecordingWidget* a = Add("a", 0, 0, 100, 100);
    RecordingWidget* b = Add("b", 200, 0, 100, 100);
    manager.MouseMove(50, 50);
    manager.MouseDown(50, 50, 1);
    Clear({a, b});
    // The pointer is now over b, but a holds the press: a gets the drag and then its leave, and b
    // hears nothing. The exact log also fixes that order.
    manager.MouseMove(250, 50);
    EXPECT_EQ(a->log, (Log{"drag @250,50", "leave"}));
    EXPECT_TRUE(b->log.empty());
    // Back over the pressed widget it is entered again, still with the button down. The enter is
    // the last entry, so no plain move follows it during a drag.
    manager.MouseMove(60, 60);
    EXPECT_EQ(a->log.back(), "enter");
    EXPECT_EQ(manager.overWidget, a);
    manager.MouseUp(60, 60, 1);
}

TEST_F(ManagerTest, ADisabledWidgetOnTopHidesTheWidgetBelow) {
    RecordingWidget* below = Add("below", 0, 0, 100, 100);
    RecordingWidget* top = Add("top", 0, 0, 100, 100);
    // A disabled widget gets no mouse calls but still occupies its place: the hit ends at it
    // instead of falling through to the enabled widget underneath.
    top->SetDisabled(true);
    Clear({below, top});
    manager.MouseMove(50, 50);
    manager.MouseDown(50, 50, 1);
    manager.MouseUp(50, 50, 1);
    EXPECT_EQ(manager.overWidget, nullptr);
    EXPECT_TRUE(below->log.empty());
    EXPECT_TRUE(top->log.empty());
}

TEST_F(ManagerTest, HitTestHonoursInsetsNestingAndTheMouseFlag) {
    RecordingWidget* parent = Add("parent", 100, 100, 200, 200);
    RecordingWidget* child = Add("child", 10, 10, 50, 50, parent);
    // The child's 10,10 counts from the parent's 100,100, so it covers 110 to 159 on the screen
    // and 115 hits it. The null pointers show that the caller may decline the widget coordinates.
    EXPECT_EQ(manager.GetWidgetAt(115, 115, nullptr, nullptr), child);
    int wx = 0;
    int wy = 0;
    EXPECT_EQ(manager.GetWidgetAt(250, 250, &wx, &wy), parent);
    EXPECT_EQ(RecordingWidget::Pos(wx, wy), "150,150");
    // The inset moves the child's sensitive left edge from 110 to 130. The point at 115 now misses
    // it and falls to the parent, though the child's rectangle is unchanged.
    child->insetLeft = 20;
    EXPECT_EQ(manager.GetWidgetAt(115, 115, nullptr, nullptr), parent);
    // Without the mouse flag the parent is passed over, and as nothing else lies at 250,250 the
    // result is null, not the manager itself.
    parent->flagsRemove = Kit::WidgetFlagAllowMouse;
    EXPECT_EQ(manager.GetWidgetAt(250, 250, nullptr, nullptr), nullptr);
}

TEST_F(ManagerTest, AWidgetDeletingItselfOnMouseUpLeavesTheManagerSound) {
    RecordingWidget* keeper = Add("keeper", 200, 200, 10, 10);
    // Created with plain new and not through Add, because the widget deletes itself in its handler
    // and the fixture would delete it a second time.
    auto* doomed = new RecordingWidget("doomed", 0, 0, 100, 100);
    manager.AddWidget(doomed);
    doomed->onMouseUp = [](RecordingWidget* self) { delete self; };
    manager.MouseMove(10, 10);
    manager.MouseDown(10, 10, 1);
    // Two buttons are held so that a second release is still due after the first one has destroyed
    // the widget. The manager must notice that its pressed widget is gone before sending it.
    manager.MouseDown(10, 10, -1);
    manager.ReleaseMouseCapture(); // left and right releases; the first deletes it
    EXPECT_EQ(manager.lastDownWidget, nullptr);
    EXPECT_EQ(manager.overWidget, nullptr);
    // Destroying the widget also took it out of the child list, so the move below, over the place
    // where it lay, meets no stale pointer.
    EXPECT_EQ(manager.children, (Kit::WidgetContainer::WidgetList{keeper}));
    manager.MouseMove(20, 20);
}

// A widget whose leaving shows another one, as a button shows and hides its hint.
struct HintingWidget : RecordingWidget {
    using RecordingWidget::RecordingWidget;
    // Changing the hint's visibility makes the manager look again for the widget under the mouse,
    // and here that happens inside its own leave call. The base call comes first so that the leave
    // is logged before this.
    void MouseLeave() override {
        RecordingWidget::MouseLeave();
        if (hint)
            hint->SetVisible(!hint->visible);
    }
    // Not owned; while it is null, leaving does nothing more than log.
    Widget* hint = nullptr;
};

TEST_F(ManagerTest, AWidgetRemovedUnderTheMouseIsNotFoundAgainByItsOwnLeaving) {
    // Placed away from the pointer at 10,10, so that showing or hiding it cannot itself change
    // which widget is under the mouse.
    RecordingWidget* hint = Add("hint", 300, 300, 10, 10);
    HintingWidget hover("hover", 0, 0, 100, 100);
    hover.hint = hint;
    manager.AddWidget(&hover);
    manager.MouseMove(10, 10);
    EXPECT_EQ(manager.overWidget, &hover);
    hover.log.clear();
    // Removal sends the leave, the leave toggles the hint, and that searches at 10,10 once more.
    // If the widget could still be found then, it would be entered again: its log would hold more
    // than the one leave, and the manager would keep a pointer to a removed widget.
    manager.RemoveWidget(&hover);
    EXPECT_EQ(hover.log, (Log{"leave"}));
    EXPECT_EQ(manager.overWidget, nullptr);
    EXPECT_FALSE(hover.isOver);
    EXPECT_EQ(hover.parent, nullptr);
}

TEST_F(ManagerTest, ModalWidgetTakesFocusAndMouseFromBelowAndGivesFocusBack) {
    RecordingWidget* field = Add("field", 0, 0, 100, 100);
    manager.SetFocus(field);
    manager.MouseMove(50, 50);
    EXPECT_EQ(manager.overWidget, field);
    RecordingWidget* dialog = Add("dialog", 300, 300, 100, 100);
    Clear({field});
    // The field loses the mouse first and the focus second, as the exact log requires. It still
    // lies at 50,50, but being below the modal widget it can no longer be hit.
    manager.AddBaseModal(dialog);
    EXPECT_EQ(manager.focusWidget, nullptr);
    EXPECT_EQ(manager.overWidget, nullptr);
    EXPECT_EQ(field->log, (Log{"leave", "lostfocus"}));
    EXPECT_EQ(manager.GetWidgetAt(50, 50, nullptr, nullptr), nullptr);

    manager.RemoveBaseModal(field); // not the top: nothing
    EXPECT_EQ(manager.baseModalWidget, dialog);
    // The focus taken when the dialog became modal goes back to the field, which is told of it
    // with a fresh gotfocus.
    manager.RemoveBaseModal(dialog);
    EXPECT_EQ(manager.baseModalWidget, nullptr);
    EXPECT_EQ(manager.focusWidget, field);
    EXPECT_EQ(field->log.back(), "gotfocus");
    EXPECT_TRUE(manager.modalStack.empty());
}

TEST_F(ManagerTest, RemovingTheLowerOfTwoModalWidgetsUnwindsBothLayers) {
    RecordingWidget* first = Add("first", 0, 0, 100, 100);
    manager.AddBaseModal(first);
    RecordingWidget* second = Add("second", 200, 0, 100, 100);
    manager.AddBaseModal(second);
    // The lower layer goes while the upper one is still modal. Were it kept as the layer to return
    // to, ending the second one would make a widget modal that has already left the manager.
    manager.RemoveWidget(first);
    manager.RemoveBaseModal(second);
    EXPECT_EQ(manager.baseModalWidget, nullptr);
    EXPECT_TRUE(manager.modalStack.empty());
}

TEST_F(ManagerTest, StateChangesReevaluateHoverAndFocus) {
    RecordingWidget* below = Add("below", 0, 0, 100, 100);
    RecordingWidget* top = Add("top", 0, 0, 100, 100);
    // The only mouse move in this test. Each later change of hover comes from the manager looking
    // again at 50,50 when a widget is hidden, shown, moved, removed, disabled or enabled.
    manager.MouseMove(50, 50);
    EXPECT_EQ(manager.overWidget, top);
    top->SetVisible(false);
    EXPECT_EQ(manager.overWidget, below);
    top->SetVisible(true);
    EXPECT_EQ(manager.overWidget, top);
    top->Move(200, 200);
    EXPECT_EQ(manager.overWidget, below);
    // A widget taken away from under the resting mouse hands it to the one below.
    top->Move(0, 0);
    EXPECT_EQ(manager.overWidget, top);
    below->log.clear();
    manager.RemoveWidget(top);
    EXPECT_EQ(manager.overWidget, below);
    // The widget that comes to light gets a move as well as the enter, so it knows where the
    // resting mouse is without waiting for real movement.
    EXPECT_EQ(below->log, (Log{"enter", "move @50,50"}));

    manager.SetFocus(below);
    // Disabling takes both the focus and the hover from the widget. Enabling it again brings the
    // hover back, as the pointer is still over it.
    below->SetDisabled(true);
    EXPECT_EQ(manager.focusWidget, nullptr);
    EXPECT_EQ(manager.overWidget, nullptr);
    below->SetDisabled(false);
    EXPECT_EQ(manager.overWidget, below);

    auto eager = std::make_unique<RecordingWidget>("eager", 300, 0, 10, 10);
    eager->focusWhenAdded = true;
    manager.AddWidget(eager.get());
    EXPECT_EQ(manager.focusWidget, eager.get());
    EXPECT_TRUE(eager->hasFocus);
    // Removal clears the focus on both sides, the manager's pointer and the widget's own flag, so
    // the widget can be destroyed afterwards without the manager referring to it.
    manager.RemoveWidget(eager.get());
    EXPECT_EQ(manager.focusWidget, nullptr);
    EXPECT_FALSE(eager->hasFocus);
}

TEST_F(ManagerTest, CtrlTabDeliversTheKeyDownOnly) {
    RecordingWidget* field = Add("field", 0, 0, 10, 10);
    manager.SetFocus(field);
    Clear({field});
    // 17 is Ctrl and 9 is Tab. While Ctrl is held, Tab's key down reaches the widget but its
    // character and its key up do not.
    manager.KeyDown(17);
    manager.KeyDown(9);
    manager.KeyChar(9);
    manager.KeyUp(9);
    EXPECT_EQ(field->log, (Log{"keydown 17", "keydown 9"}));
}

TEST_F(ManagerTest, LosingTheAppFocusReleasesHeldKeysInOrder) {
    RecordingWidget* field = Add("field", 0, 0, 10, 10);
    manager.SetFocus(field);
    manager.KeyDown(65);
    // Shift (16) goes down after 65 but is released before it. Both releases must come before the
    // lostfocus, while the field can still receive them; otherwise it would believe the keys held.
    manager.KeyDown(16);
    Clear({field});
    manager.AppLostFocus();
    EXPECT_EQ(field->log, (Log{"keyup 16", "keyup 65", "lostfocus"}));
    // The manager remembers which widget had the focus while the application was away, so the same
    // field gets it back without another SetFocus.
    manager.AppGotFocus();
    EXPECT_EQ(field->log.back(), "gotfocus");
}

TEST_F(ManagerTest, TabMovesTheFocusAlongTheTabChain) {
    RecordingWidget* a = Add("a", 0, 0, 10, 10);
    RecordingWidget* b = Add("b", 20, 0, 10, 10);
    // The chain is linked by hand in both directions, since Tab follows tabNext and Tab with Shift
    // held follows tabPrev. Shift is not released below, so the second Tab goes back.
    a->tabNext = b;
    b->tabPrev = a;
    manager.SetFocus(a);
    manager.KeyDown(9);
    EXPECT_EQ(manager.focusWidget, b);
    manager.KeyDown(16);
    manager.KeyDown(9);
    EXPECT_EQ(manager.focusWidget, a);
}

// The position is scaled by destination size over source size and then shifted by the
// destination's origin. In the third case 101 * 100 / 200 is 50 after truncation, plus 10 gives
// 60, and 199 becomes 99 plus 20, 119. For -3 the scaled value is -3.84, which rounding down would
// turn into -4. An empty source would mean dividing by zero, so the position stays as it was.
TEST(RemapMouse, ScalesFromTheSourceToTheDestination) {
    const struct {
        Kit::Rect dest;
        Kit::Rect source;
        int x, y, ex, ey;
    } cases[] = {
        {{0, 0, 1024, 768}, {0, 0, 800, 600}, 400, 300, 512, 384},
        {{0, 0, 1024, 768}, {0, 0, 1024, 768}, 17, 33, 17, 33},
        {{10, 20, 100, 100}, {0, 0, 200, 200}, 101, 199, 60, 119},
        {{0, 0, 1024, 768}, {0, 0, 800, 600}, -3, -3, -3, -3}, // truncation toward zero
        {{5, 5, 100, 100}, {0, 0, 0, 0}, 40, 50, 40, 50},      // empty source: left alone
    };
    for (const auto& c : cases) {
        WidgetManager manager(nullptr);
        manager.SetViewRects(c.dest, c.source);
        int x = c.x;
        int y = c.y;
        manager.RemapMouse(x, y);
        EXPECT_EQ(x, c.ex);
        EXPECT_EQ(y, c.ey);
    }
    WidgetManager manager(nullptr);
    manager.SetViewRects(Kit::Rect(10, 20, 100, 100), Kit::Rect(0, 0, 1, 1));
    // The destination's offset counts on both sides: 10 + 100 + 10 is 120 and 20 + 100 + 20 is
    // 140.
    EXPECT_EQ(manager.width, 120);
    EXPECT_EQ(manager.height, 140);
}

// Paints its rectangle in one colour.
class Swatch : public RecordingWidget {
public:
    Swatch(uint32_t color, int x, int y, int w, int h)
        : RecordingWidget("swatch", x, y, w, h), color(color) {}
    void Draw(Kit::Graphics* g) override;
    // Setting it marks nothing; a test has to call MarkDirty for the manager to look at the new
    // colour.
    uint32_t color;
    int draws = 0; // onto the screen, not counting the passes that record the calls
};

// Draws one picture at its origin.
class PictureWidget : public RecordingWidget {
public:
    PictureWidget(Kit::Image* picture, int w, int h)
        : RecordingWidget("picture", 0, 0, w, h), picture(picture) {}
    void Draw(Kit::Graphics* g) override;
    // Not owned: the picture has to outlive each DrawScreen that the widget takes part in.
    Kit::Image* picture;
};

} // namespace

#include "Framework/Graphics/DrawingCallRecorder.h"
#include "Framework/Graphics/Graphics.h"

#include <new>

// The two Draw bodies stand after the includes above because they need the full graphics and
// recorder types. They may stand outside the unnamed namespace, as the enclosing scope can define
// its members.
void PictureWidget::Draw(Kit::Graphics* g) {
    g->DrawImage(picture, 0, 0);
}

void Swatch::Draw(Kit::Graphics* g) {
    // The manager also runs Draw with a recorder as the destination, to learn which calls a widget
    // makes. Counting those passes would hide whether the widget really painted.
    if (!dynamic_cast<Kit::DrawingCallRecorder*>(g->destination))
        ++draws;
    g->SetColor(Kit::Color(color));
    g->FillRect(0, 0, width, height);
}

namespace {

TEST_F(ManagerTest, DrawScreenDrawsOnlyWhereTheFrameChanged) {
    Kit::MemoryImage screen;
    screen.Create(64, 64);
    manager.image = &screen;
    manager.SetViewRects(Kit::Rect(0, 0, 64, 64), Kit::Rect(0, 0, 64, 64));
    auto red = std::make_unique<Swatch>(0xFFFF0000u, 0, 0, 32, 32);
    auto blue = std::make_unique<Swatch>(0xFF0000FFu, 40, 40, 10, 10);
    manager.AddWidget(red.get());
    manager.AddWidget(blue.get());
    EXPECT_TRUE(manager.DrawScreen());
    EXPECT_EQ(manager.ChangedRectsOfFrame(), (std::vector<Kit::Rect>{Kit::Rect(0, 0, 64, 64)}));
    EXPECT_EQ(screen.GetBits()[0] & 0xFFFFFF, 0xFF0000u);
    // Index 45 * 64 + 45 is the pixel at (45, 45), inside the blue square that covers 40 to 49.
    // The mask leaves the alpha byte out of the comparison.
    EXPECT_EQ(screen.GetBits()[45 * 64 + 45] & 0xFFFFFF, 0x0000FFu);
    EXPECT_FALSE(manager.DrawScreen()); // nothing dirty any more
    EXPECT_TRUE(manager.ChangedRectsOfFrame().empty());

    // Pixels outside what changed are left as they are, however the red is marked.
    screen.GetBits()[0] = 0xFF123456u;
    screen.BitsChanged();
    blue->color = 0xFF00FF00u;
    blue->MarkDirty();
    red->MarkDirty();
    EXPECT_TRUE(manager.DrawScreen());
    // Red was marked too, but its calls are the same as in the last frame, so only blue's
    // rectangle counts as changed. The pixel planted at (0, 0), inside red, survives and proves
    // that red was not painted again.
    EXPECT_EQ(manager.ChangedRectsOfFrame(), (std::vector<Kit::Rect>{Kit::Rect(40, 40, 10, 10)}));
    EXPECT_EQ(screen.GetBits()[45 * 64 + 45] & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(screen.GetBits()[0], 0xFF123456u);

    // A move changes where it was and where it is.
    blue->Resize(20, 20, 10, 10);
    EXPECT_TRUE(manager.DrawScreen());
    // The square now covers 20 to 29, over part of the red. The planted pixel lies outside both
    // its old and its new place and is still there.
    EXPECT_EQ(screen.GetBits()[25 * 64 + 25] & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(screen.GetBits()[0], 0xFF123456u);
    manager.RemoveAllWidgets(false, false);
}

// The replays' check: a frame drawn by its changed rectangles is drawn again in
// full and compared. A picture changed behind the frame's back (its pixels
// written without counting the change) shows only in the full draw.
TEST_F(ManagerTest, TheCheckFindsAFrameWhoseRectanglesMissAChange) {
    Kit::MemoryImage screen;
    screen.Create(64, 64);
    manager.image = &screen;
    manager.SetViewRects(Kit::Rect(0, 0, 64, 64), Kit::Rect(0, 0, 64, 64));
    Kit::MemoryImage picture;
    const std::vector<uint32_t> white(8 * 8, 0xFFFFFFFFu);
    picture.SetBits(white.data(), 8, 8);
    PictureWidget shown(&picture, 8, 8);
    auto blue = std::make_unique<Swatch>(0xFF0000FFu, 40, 40, 10, 10);
    manager.AddWidget(&shown);
    manager.AddWidget(blue.get());
    // The switch and the counters below are static, shared by all managers in the process. So the
    // counters are compared with their values at the start, and the switch is turned off again for
    // the tests that follow.
    WidgetManager::SetCheckingChangedRects(true);
    const int checked = WidgetManager::ChangedRectsCheckedFrames();
    const int mismatches = WidgetManager::ChangedRectsMismatches();
    const double checkTime = WidgetManager::ChangedRectsCheckMilliseconds();
    ASSERT_TRUE(manager.DrawScreen());
    blue->color = 0xFF00FF00u;
    blue->MarkDirty();
    ASSERT_TRUE(manager.DrawScreen());
    EXPECT_EQ(WidgetManager::ChangedRectsCheckedFrames(), checked + 2);
    EXPECT_EQ(WidgetManager::ChangedRectsMismatches(), mismatches);
    // Timed apart, for the switch timings to leave out.
    EXPECT_GT(WidgetManager::ChangedRectsCheckMilliseconds(), checkTime);

    // Index 5 * 8 + 3 is x 3, y 5, and the picture is drawn at the screen's origin. The blue
    // change below is needed to get a frame at all: its rectangle at 40, 40 misses this pixel, so
    // the partial frame keeps white where the full draw gives black.
    picture.GetBits()[5 * 8 + 3] = 0xFF000000u; // no BitsChanged; (3, 5) on the screen
    blue->color = 0xFFFF0000u;
    blue->MarkDirty();
    // The check reports to standard error, so the capture has to begin before the draw. The text
    // must name the differing pixel, the colour of the full draw and the rectangles that were
    // drawn.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(manager.DrawScreen());
    const std::string printed = testing::internal::GetCapturedStderr();
    WidgetManager::SetCheckingChangedRects(false);
    EXPECT_EQ(WidgetManager::ChangedRectsMismatches(), mismatches + 1);
    EXPECT_NE(printed.find("differs from a full draw at (3, 5): "), std::string::npos) << printed;
    EXPECT_NE(printed.find(" instead of ff000000;"), std::string::npos) << printed;
    EXPECT_NE(printed.find("(40, 40, 10 x 10)"), std::string::npos) << printed;
    manager.RemoveAllWidgets(false, false);
}

// A changed rectangle draws only the widgets whose drawing shows in it: not one
// whose calls reach elsewhere, nor the black behind a screen whose opaque
// background covers the rectangle (the check's full draw finds the same frame).
TEST_F(ManagerTest, ARectangleDrawsOnlyWhatShowsInIt) {
    Kit::MemoryImage screen;
    screen.Create(64, 64);
    manager.image = &screen;
    manager.SetViewRects(Kit::Rect(0, 0, 64, 64), Kit::Rect(0, 0, 64, 64));
    Kit::MemoryImage backgroundPicture;
    // Covers rows 0 to 47 of the 64, so the black behind shows only in rows 48 to 63. That puts
    // one translucent square, rows 30 to 39, wholly on the background and the other, rows 52 to
    // 61, wholly on the black.
    const std::vector<uint32_t> opaque(64 * 48, 0xFF336699u);
    backgroundPicture.SetBits(opaque.data(), 64, 48);
    auto black = std::make_unique<Swatch>(0xFF000000u, 0, 0, 64, 64);
    PictureWidget background(&backgroundPicture, 64, 48);
    auto corner = std::make_unique<Swatch>(0xFFFF0000u, 0, 0, 8, 8);
    // Translucent: an opaque one would cover its rectangle itself.
    auto onBackground = std::make_unique<Swatch>(0x800000FFu, 40, 30, 10, 10);
    auto belowIt = std::make_unique<Swatch>(0x8000FF00u, 40, 52, 10, 10);
    manager.AddWidget(black.get());
    black->AddWidget(&background);
    for (Swatch* top : {corner.get(), onBackground.get(), belowIt.get()})
        manager.AddWidget(top);
    WidgetManager::SetCheckingChangedRects(true);
    const int mismatches = WidgetManager::ChangedRectsMismatches();
    ASSERT_TRUE(manager.DrawScreen());

    const struct {
        Swatch* changing;
        int blackDraws; // in the rectangle: none where the background covers it
    } cases[] = {{onBackground.get(), 0}, {belowIt.get(), 1}};
    // The check draws each frame again in full: once more each.
    for (const auto& c : cases) {
        const int blackBefore = black->draws, cornerBefore = corner->draws,
                  changingBefore = c.changing->draws;
        // A copy, because the counts keep running; the reference taken further down reads the same
        // object after the draw.
        const WidgetManager::DrawWork before = manager.drawWork;
        // Flips the top bit of each colour channel and leaves the alpha at 0x80, so the square
        // looks different but stays translucent: 0x800000FF becomes 0x8080807F.
        c.changing->color ^= 0x00808080u;
        c.changing->MarkDirty();
        ASSERT_TRUE(manager.DrawScreen());
        ASSERT_EQ(manager.ChangedRectsOfFrame().size(), 1u);
        EXPECT_EQ(black->draws - blackBefore, c.blackDraws + 1) << c.changing->y;
        EXPECT_EQ(corner->draws - cornerBefore, 1) << c.changing->y;
        EXPECT_EQ(c.changing->draws - changingBefore, 2) << c.changing->y;
        EXPECT_EQ(manager.drawWork.covered - before.covered, 1 - c.blackDraws) << c.changing->y;
        // Every widget's Draw recorded is run or passed over once in the rectangle.
        const WidgetManager::DrawWork& after = manager.drawWork;
        // Five widgets: black, background, corner and the two squares. When the square on the
        // background changes, two are run (background and square), two are out of reach and black
        // is covered. When the lower one changes, black and that square are run and three are out
        // of reach.
        EXPECT_EQ(after.recorded - before.recorded, 5);
        EXPECT_EQ(after.inRects + after.outOfReach + after.covered -
                      (before.inRects + before.outOfReach + before.covered),
                  5)
            << c.changing->y;
    }
    WidgetManager::SetCheckingChangedRects(false);
    EXPECT_EQ(WidgetManager::ChangedRectsMismatches(), mismatches);
    manager.RemoveAllWidgets(false, false);
}

TEST_F(ManagerTest, AMarkThatWouldDrawTheFrameOnScreenDrawsNothing) {
    Kit::MemoryImage screen;
    screen.Create(64, 64);
    manager.image = &screen;
    manager.SetViewRects(Kit::Rect(0, 0, 64, 64), Kit::Rect(0, 0, 64, 64));
    auto red = std::make_unique<Swatch>(0xFFFF0000u, 0, 0, 32, 32);
    auto blue = std::make_unique<Swatch>(0xFF0000FFu, 40, 40, 10, 10);
    manager.AddWidget(red.get());
    manager.AddWidget(blue.get());
    ASSERT_TRUE(manager.DrawScreen());

    // Marked every tick, looking the same: no frame, and the marks are gone.
    for (int tick = 0; tick < 3; ++tick) {
        red->MarkDirty();
        blue->MarkDirty();
        EXPECT_FALSE(manager.DrawScreen());
        // The marks are cleared although nothing was drawn; left standing, they would have the
        // same comparison made again on each tick.
        EXPECT_FALSE(red->dirty);
    }
    EXPECT_EQ(red->draws, 1);
    EXPECT_EQ(blue->draws, 1);

    // A move, a widget gone, a colour and the colour back each draw.
    blue->Resize(30, 30, 10, 10);
    // Blue now covers 30 to 39 and overlaps red's last two columns and rows. That is why taking it
    // away below has to bring red back there.
    EXPECT_TRUE(manager.DrawScreen());
    manager.RemoveWidget(blue.get());
    red->MarkDirty(); // the same red, without the blue over it
    EXPECT_TRUE(manager.DrawScreen());
    red->color = 0xFF00FF00u;
    red->MarkDirty();
    EXPECT_TRUE(manager.DrawScreen());
    red->color = 0xFFFF0000u;
    red->MarkDirty();
    // The comparison is with the frame on the screen, which is green, so a return to an earlier
    // colour still draws.
    EXPECT_TRUE(manager.DrawScreen());
    EXPECT_EQ(screen.GetBits()[0] & 0xFFFFFF, 0xFF0000u);

    // Everything marked for a new screen surface draws, as does every mark
    // without the comparison.
    const int drawn = red->draws;
    manager.MarkAllDirty();
    EXPECT_TRUE(manager.DrawScreen());
    EXPECT_EQ(red->draws, drawn + 1);
    // With the comparison off, a mark alone is enough: red has not changed since the last frame,
    // yet it is painted once more.
    manager.compareFrames = false;
    red->MarkDirty();
    EXPECT_TRUE(manager.DrawScreen());
    EXPECT_EQ(red->draws, drawn + 2);
    manager.RemoveAllWidgets(false, false);
}

TEST_F(ManagerTest, APictureMadeWhereAFreedOneLayIsDrawn) {
    Kit::MemoryImage screen;
    screen.Create(8, 8);
    manager.image = &screen;
    manager.SetViewRects(Kit::Rect(0, 0, 8, 8), Kit::Rect(0, 0, 8, 8));
    // Both pictures live in the same storage: the same address, size and change count.
    alignas(Kit::MemoryImage) unsigned char storage[sizeof(Kit::MemoryImage)];
    // Builds the picture in the given storage with placement new, so no delete may follow; the
    // destructor is called by hand before the storage is used again or goes out of scope.
    const auto makePicture = [&storage](uint32_t color) {
        auto* picture = new (storage) Kit::MemoryImage();
        const std::vector<uint32_t> pixels(8 * 8, color);
        picture->SetBits(pixels.data(), 8, 8);
        return picture;
    };
    Kit::MemoryImage* red = makePicture(0xFFFF0000u);
    const int redChanges = red->GetChangeCount();
    PictureWidget widget(red, 8, 8);
    manager.AddWidget(&widget);
    // Drawn whole or nearly (the blend may round the last bit).
    const auto shows = [&screen](uint32_t color) {
        // Compares only the top bit of each channel: 0xFF0000 and a slightly rounded 0xFE0000 both
        // give 0x800000, while blue gives 0x000080.
        return (screen.GetBits()[0] & 0x808080u) == (color & 0x808080u);
    };
    ASSERT_TRUE(manager.DrawScreen());
    EXPECT_TRUE(shows(0xFF0000u));

    red->~MemoryImage();
    Kit::MemoryImage* blue = makePicture(0xFF0000FFu);
    // These two make sure the case is the intended one. If address or change count differed, the
    // frames would be told apart by that, and the test would pass without proving anything.
    ASSERT_EQ(static_cast<void*>(blue), static_cast<void*>(red));
    ASSERT_EQ(blue->GetChangeCount(), redChanges);
    // The widget still points at the same address and makes the same call, so a comparison by
    // address, size and change count would find nothing new and leave the red on the screen.
    widget.MarkDirty();
    EXPECT_TRUE(manager.DrawScreen());
    EXPECT_TRUE(shows(0x0000FFu));
    manager.RemoveAllWidgets(false, false);
    blue->~MemoryImage();
}

} // namespace
