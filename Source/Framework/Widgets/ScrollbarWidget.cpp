/*
 * Turns mouse presses, drags and arrow buttons into a scroll value between 0 and maxValue -
 * pageSize, and reports it to the listener. User actions end in SetValue, which relies on
 * ClampValue for the limits and for enabling or hiding the bar. Thumb size and position are not
 * stored but worked out from the value each time, and drawing and hit testing share that
 * calculation. Held presses repeat by counting ticks: Update does it for the track, OnButtonHeld
 * for the arrows.
 */
#include "Framework/Widgets/ScrollbarWidget.h"

#include "Framework/Graphics/Graphics.h"
#include "Framework/Widgets/DialogButton.h"

#include <algorithm>

namespace Kit {
namespace {

void FillBox(Graphics* g, const Color& c, int x, int y, int w, int h) {
    g->SetColor(c);
    g->FillRect(x, y, w, h);
}

// Ticks before the first repeat of a held track or arrow, and the count a repeat
// leaves behind (so further repeats come every tick or every few ticks).
constexpr int PagingDelay = 25;
// Five below the delay: after the first repeat on tick 25, a held track pages again every 5 ticks.
constexpr int PagingRepeat = 20;
// One below the delay, so a held arrow then steps on every tick.
constexpr int ArrowRepeat = 24;

} // namespace

// Starts disabled, as there is nothing to scroll until a maximum above the page size is set. The
// buttons report back here with id 0 for up and 1 for down.
ScrollbarWidget::ScrollbarWidget(int id, ScrollListener* listener) : id(id), listener(listener) {
    SetDisabled(true);
    upButton = std::make_unique<ScrollbuttonWidget>(0, this, 0);
    downButton = std::make_unique<ScrollbuttonWidget>(1, this, 0);
    upButton->SetDisabled(true);
    downButton->SetDisabled(true);
    AddWidget(upButton.get());
    AddWidget(downButton.get());
}

// The buttons belong to the unique_ptr members, so they are taken out of the child list before
// those members destroy them.
ScrollbarWidget::~ScrollbarWidget() {
    RemoveAllWidgets(false, false);
}

int ScrollbarWidget::ButtonSize() const {
    return upButton->width;
}

// Hides the bar at once; the next ClampValue shows it again if there is something to scroll.
// Passing false does not change what is visible now.
void ScrollbarWidget::SetInvisIfNoScroll(bool invis) {
    invisIfNoScroll = invis;
    if (invis) {
        SetVisible(false);
        upButton->SetVisible(false);
        downButton->SetVisible(false);
    }
}

void ScrollbarWidget::SetMaxValue(double newMax) {
    maxValue = newMax;
    ClampValue();
    MarkDirty();
}

void ScrollbarWidget::SetPageSize(double newPage) {
    pageSize = newPage;
    ClampValue();
    MarkDirty();
}

// The listener is called even if the value is unchanged. A value beyond the limits is reported
// twice, by ClampValue and then here: with maximum 20 and page 6, setting 18 reports 14 both
// times. Either call may destroy the bar, hence the watch.
void ScrollbarWidget::SetValue(double newValue) {
    value = newValue;
    DestructionWatch watch(this);
    ClampValue();
    if (watch.Destroyed())
        return;
    if (listener)
        listener->OnScrollPosition(id, value);
    if (!watch.Destroyed())
        MarkDirty();
}

// Only sets the flags, so call it before ResizeScrollbar, which places the buttons by them.
void ScrollbarWidget::SetHorizontal(bool isHorizontal) {
    horizontal = isHorizontal;
    upButton->horizontal = isHorizontal;
    downButton->horizontal = isHorizontal;
}

// The buttons are squares as wide as the bar is thick: a horizontal bar of 200 by 16 has them at x
// 0 and 184.
void ScrollbarWidget::ResizeScrollbar(int nx, int ny, int w, int h) {
    Resize(nx, ny, w, h);
    if (horizontal) {
        upButton->Resize(0, 0, h, h);
        downButton->Resize(w - h, 0, h, h);
    } else {
        upButton->Resize(0, 0, w, w);
        downButton->Resize(0, h - w, w, w);
    }
}

// Anything within one unit of the end counts: with maximum 20 and page 6 the end is 14, and 13 is
// enough.
bool ScrollbarWidget::AtBottom() const {
    return maxValue - pageSize - value <= 1;
}

void ScrollbarWidget::GoToBottom() {
    value = maxValue - pageSize;
    // Content shorter than a page makes the value negative; this brings it back to 0 before
    // SetValue reports it.
    ClampValue();
    SetValue(value);
}

int ScrollbarWidget::GetTrackSize() const {
    return (horizontal ? width : height) - 2 * ButtonSize();
}

// The thumb takes the page's share of the track, but at least 8 pixels so it can still be grabbed.
// A track of 168 with page 6 and maximum 20 gives 50. Zero means no thumb.
int ScrollbarWidget::GetThumbSize() const {
    if (maxValue < pageSize || maxValue <= 0)
        return 0;
    return std::max(8, static_cast<int>(GetTrackSize() * pageSize / maxValue + 0.5));
}

// Spreads the value over the room the thumb leaves: (168 - 50) * 7 / 14 is 59, plus a button of 16
// makes 75. The early return also keeps the divisor above 0.
int ScrollbarWidget::GetThumbPosition() const {
    if (maxValue <= pageSize)
        return ButtonSize();
    return static_cast<int>((GetTrackSize() - GetThumbSize()) * value / (maxValue - pageSize) + 0.5) +
           ButtonSize();
}

void ScrollbarWidget::ClampValue() {
    double old = value;
    // Taking the larger with 0 last matters: when the page exceeds the maximum, the upper limit is
    // negative and 0 must win.
    value = std::max(0.0, std::min(value, maxValue - pageSize));
    bool noScroll = maxValue <= pageSize;
    SetDisabled(noScroll);
    upButton->SetDisabled(noScroll);
    downButton->SetDisabled(noScroll);
    if (invisIfNoScroll) {
        SetVisible(!noScroll);
        upButton->SetVisible(!noScroll);
        downButton->SetVisible(!noScroll);
    }
    // Comes last, once the bar's own state is settled, because the listener may destroy the bar,
    // as SetValue allows for.
    if (value != old && listener)
        listener->OnScrollPosition(id, value);
}

// The reverse of GetThumbPosition: in its example, 75 gives 14 * 59 / 118 = 7. Positions off the
// track need no check, since SetValue limits the value.
void ScrollbarWidget::SetThumbPosition(int position) {
    int room = GetTrackSize() - GetThumbSize();
    if (room <= 0)
        return;
    SetValue((maxValue - pageSize) * (position - ButtonSize()) / room);
}

// Returns -1 before the thumb, 0 on it and 1 after it; the thumb's first pixel belongs to it, the
// one past its end does not.
int ScrollbarWidget::ThumbCompare(int mx, int my) const {
    int along = horizontal ? mx : my;
    int start = GetThumbPosition();
    if (along < start)
        return -1;
    if (along >= start + GetThumbSize())
        return 1;
    return 0;
}

void ScrollbarWidget::MouseDown(int mx, int my, int, int) {
    if (!disabled) {
        int where = ThumbCompare(mx, my);
        if (where < 0) {
            // The first page moves at once; updateMode then lets Update repeat it while the button
            // is held.
            SetValue(value - pageSize);
            updateMode = 1;
            updateAcc = 0;
        } else if (where > 0) {
            SetValue(value + pageSize);
            updateMode = 2;
            updateAcc = 0;
        } else {
            pressedOnThumb = true;
            mouseDownThumbPos = GetThumbPosition();
            mouseDownX = mx;
            mouseDownY = my;
        }
    }
    lastMouseX = mx;
    lastMouseY = my;
}

void ScrollbarWidget::MouseDrag(int mx, int my) {
    if (pressedOnThumb) {
        // Measured from where the press began, not from the last move, so rounding does not add up
        // and the thumb returns when the mouse does.
        int moved = horizontal ? mx - mouseDownX : my - mouseDownY;
        SetThumbPosition(mouseDownThumbPos + moved);
    }
    lastMouseX = mx;
    lastMouseY = my;
}

void ScrollbarWidget::MouseUp(int, int, int, int) {
    updateMode = 0;
    pressedOnThumb = false;
    MarkDirty();
}

void ScrollbarWidget::PageOnce() {
    SetValue(updateMode == 1 ? value - pageSize : value + pageSize);
}

void ScrollbarWidget::Update() {
    Widget::Update();
    if (updateMode == 0)
        return;
    int where = ThumbCompare(lastMouseX, lastMouseY);
    // Paging ends when the thumb reaches the mouse or the mouse crosses to its other side. It does
    // not start again until the next press, so the thumb cannot swing back and forth.
    bool stillPaging = (updateMode == 1 && where == -1) || (updateMode == 2 && where == 1);
    if (!stillPaging) {
        updateMode = 0;
        MarkDirty();
        return;
    }
    if (++updateAcc >= PagingDelay) {
        PageOnce();
        updateAcc = PagingRepeat;
    }
}

void ScrollbarWidget::OnButtonPress(int buttonId) {
    // A new press starts the full delay again.
    buttonAcc = 0;
    SetValue(value + (buttonId == 0 ? -1 : 1));
}

void ScrollbarWidget::OnButtonHeld(int buttonId) {
    if (++buttonAcc >= PagingDelay) {
        SetValue(value + (buttonId == 0 ? -1 : 1));
        buttonAcc = ArrowRepeat;
    }
}

void ScrollbarWidget::Draw(Graphics* g) {
    const Color paging(48, 48, 48);
    const Color track(232, 232, 232);
    int thumbPos = GetThumbPosition();
    int thumbSize = GetThumbSize();
    int button = ButtonSize();
    int length = horizontal ? width : height;
    int before = thumbPos - button;
    int afterStart = thumbPos + thumbSize;
    // The three parts fill the space between the buttons: length 200, buttons of 16 and a thumb of
    // 50 at 75 leave 59 before and 59 after. Without a thumb the second part covers the whole
    // track.
    int after = length - button - afterStart;
    const Color& beforeColor = updateMode == 1 ? paging : track;
    const Color& afterColor = updateMode == 2 ? paging : track;
    if (horizontal) {
        FillBox(g, beforeColor, button, 0, before, height);
        if (thumbSize > 0)
            DrawThumb(g, thumbPos, 0, thumbSize, height);
        FillBox(g, afterColor, afterStart, 0, after, height);
    } else {
        FillBox(g, beforeColor, 0, button, width, before);
        if (thumbSize > 0)
            DrawThumb(g, 0, thumbPos, width, thumbSize);
        FillBox(g, afterColor, 0, afterStart, width, after);
    }
}

// Draws a raised box: light inner edges at top and left, dark ones at bottom and right. The order
// counts, since the later dark lines take the corners where they cross the light ones.
void ScrollbarWidget::DrawThumb(Graphics* g, int tx, int ty, int w, int h) {
    FillBox(g, Color(212, 212, 212), tx, ty, w, h);
    FillBox(g, Color(255, 255, 255), tx + 1, ty + 1, w - 2, 1);
    FillBox(g, Color(255, 255, 255), tx + 1, ty + 1, 1, h - 2);
    FillBox(g, Color(0, 0, 0, 255), tx, ty + h - 1, w, 1);
    FillBox(g, Color(0, 0, 0, 255), tx + w - 1, ty, 1, h);
    FillBox(g, Color(132, 132, 132), tx + 1, ty + h - 2, w - 2, 1);
    FillBox(g, Color(132, 132, 132), tx + w - 2, ty + 1, 1, h - 2);
}

} // namespace Kit
