#pragma once
#include "Framework/Util/CritSect.h"
#include "Framework/Widgets/Widget.h"
#include "Framework/Widgets/WidgetHost.h"

#include <cstdint>
#include <list>
#include <memory>

namespace Kit {

class DrawSignatureImage;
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
    // Draws the dirty top-level widgets onto the image; false when nothing was
    // drawn. Before it draws, it fingerprints the frame every visible widget would
    // draw: a frame equal to the one on the image is not drawn again (the dirty
    // marks are cleared), so widgets that mark themselves dirty without looking
    // different cost no frame.
    bool DrawScreen();
    // Whether DrawScreen has anything marked to draw (before it compares the frame
    // with the one on the image).
    bool AnyDirty() const;
    void DrawWidgetsTo(Graphics* g);
    // Also forgets the fingerprint of the frame on the image: the next DrawScreen draws.
    void MarkAllDirty() override;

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
    // Off: every frame something marked dirty is drawn, also when it equals the one
    // on the image (for measuring what the comparison saves).
    bool compareFrames = true;

private:
    void RecordInput() { lastInputUpdateCount = updateCount; }
    // The fingerprint of drawing every visible top-level widget now.
    uint64_t FrameSignature(bool is3D);

    std::unique_ptr<DrawSignatureImage> signatureImage;
    // The frame on `image` as DrawScreen last drew it.
    bool hasDrawnSignature = false;
    uint64_t drawnSignature = 0;
    const Image* signedImage = nullptr;
    // The widget under a point with the base flags; a disabled one counts as none.
    Widget* EnabledWidgetAt(int mx, int my, int* widgetX, int* widgetY);
};

} // namespace Kit
