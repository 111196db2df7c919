#pragma once
#include "Framework/Widgets/Listeners.h"
#include "Framework/Widgets/Widget.h"

#include <memory>

namespace Kit {

class ScrollbuttonWidget;

// A scroll bar with an arrow button at each end, a thumb sized by the page and a
// track that pages while it is held. Disabled (and, when asked, hidden) while its
// content fits one page. Reports every change of its value.
class ScrollbarWidget : public Widget, public ButtonListener {
public:
    ScrollbarWidget(int id, ScrollListener* listener);
    ~ScrollbarWidget() override;

    virtual void SetInvisIfNoScroll(bool invis);
    virtual void SetMaxValue(double newMax);
    virtual void SetPageSize(double newPage);
    virtual void SetValue(double newValue);
    virtual void SetHorizontal(bool isHorizontal);
    virtual void ResizeScrollbar(int x, int y, int width, int height);
    virtual bool AtBottom() const;
    virtual void GoToBottom();
    virtual void DrawThumb(Graphics* g, int x, int y, int width, int height);
    virtual int GetTrackSize() const;
    virtual int GetThumbSize() const;
    virtual int GetThumbPosition() const;
    virtual void ClampValue();
    virtual void SetThumbPosition(int position);
    // Along the axis: -1 before the thumb, 1 at or after its end, 0 on it.
    virtual int ThumbCompare(int x, int y) const;

    void Update() override;
    void Draw(Graphics* g) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;

    using ButtonListener::OnButtonPress;
    void OnButtonPress(int buttonId) override;
    void OnButtonHeld(int buttonId) override;

    std::unique_ptr<ScrollbuttonWidget> upButton;
    std::unique_ptr<ScrollbuttonWidget> downButton;
    bool invisIfNoScroll = false;
    int id;
    double value = 0.0;
    double maxValue = 0.0;
    double pageSize = 0.0;
    bool horizontal = false;
    bool pressedOnThumb = false;
    int mouseDownThumbPos = 0;
    int mouseDownX = 0;
    int mouseDownY = 0;
    int updateMode = 0; // 0 none, 1 paging back, 2 paging forward
    int updateAcc = 0;
    int buttonAcc = 0;
    int lastMouseX = 0;
    int lastMouseY = 0;
    ScrollListener* listener;

private:
    int ButtonSize() const;
    void PageOnce();
};

} // namespace Kit
