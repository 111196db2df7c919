#pragma once
#include "Framework/Util/CritSect.h"
#include "Framework/Widgets/Widget.h"
#include "Framework/Widgets/WidgetHost.h"

#include <list>

namespace Kit {

class Image;

// One entry of the modal stack.
struct ModalLayer {
    Widget* widget = nullptr;
    Widget* previousBaseModal = nullptr;
    Widget* previousFocus = nullptr;
    FlagsChange previousBelowModalFlags;
};

// The root of the widget tree: feeds updates, draws dirty top-level widgets onto
// its image, and routes mouse and keyboard input to the widget under the mouse,
// the pressed widget or the focus widget. A stack of modal widgets mutes the
// widgets below the current one. Mouse positions are in manager coordinates.
class WidgetManager : public WidgetContainer {
public:
    explicit WidgetManager(WidgetHost* host);
    ~WidgetManager() override;

    void DisableWidget(Widget* widget) override;
    void SetFocus(Widget* widget) override;

    bool UpdateFrame();
    bool UpdateFrameF(float fraction);
    bool DrawScreen();
    void DrawWidgetsTo(Graphics* g);

    void SetViewRects(const Rect& dest, const Rect& source);
    void RemapMouse(int& mx, int& my) const;

    bool MouseMove(int mx, int my);
    bool MouseDrag(int mx, int my);
    bool MouseDown(int mx, int my, int clickCode);
    bool MouseUp(int mx, int my, int clickCode);
    bool MouseExit(int mx, int my);
    void MouseWheel(int delta);
    bool KeyChar(wchar_t ch);
    bool KeyDown(int keyCode);
    bool KeyUp(int keyCode);
    void AppGotFocus();
    void AppLostFocus();
    void ReleaseMouseCapture();

    void AddBaseModal(Widget* widget);
    void AddBaseModal(Widget* widget, const FlagsChange& below);
    void RemoveBaseModal(Widget* widget);
    void SetBaseModal(Widget* widget, const FlagsChange& below);

    Widget* GetWidgetAt(int mx, int my, int* widgetX, int* widgetY);
    void UpdateMousePosition(int mx, int my);
    void RefreshMouseOver();
    void EnterWidget(Widget* widget);
    void LeaveWidget(Widget* widget);
    void DoMouseUps(Widget* widget, int buttons);

    // The flags of the tree now: widgetFlags, changed by lostFocusFlags while the
    // application lacks the focus.
    int BaseFlags() const;
    WidgetFlagState MakeFlagState() const;
    // Clears every reference the modal stack keeps to a widget leaving the tree.
    void ForgetModalReferences(const Widget* widget);

    WidgetHost* host;
    Image* image = nullptr;
    bool appHasFocus = true;
    Widget* focusWidget = nullptr;
    Widget* lastDownWidget = nullptr;
    Widget* overWidget = nullptr;
    Widget* baseModalWidget = nullptr;
    FlagsChange lostFocusFlags;
    FlagsChange belowModalFlags;
    FlagsChange defaultBelowModalFlags{0, WidgetFlagAllowMouse | WidgetFlagAllowFocus};
    std::list<ModalLayer> modalStack;
    Rect mouseDestRect;
    Rect mouseSourceRect;
    bool mouseIn = false;
    int lastMouseX = 0;
    int lastMouseY = 0;
    int downButtons = 0;
    int actualDownButtons = 0;
    int lastInputUpdateCount = 0;
    bool keyDown[255] = {};
    int widgetFlags =
        WidgetFlagUpdate | WidgetFlagDraw | WidgetFlagClip | WidgetFlagAllowMouse | WidgetFlagAllowFocus;
    CriticalSectionObject critSect;

private:
    void RecordInput() { lastInputUpdateCount = updateCount; }
    // The widget under a point with the base flags; a disabled one counts as none.
    Widget* EnabledWidgetAt(int mx, int my, int* widgetX, int* widgetY);
};

} // namespace Kit
