#pragma once
#include "Framework/Graphics/DrawingCallRecorder.h"
#include "Framework/Util/CritSect.h"
#include "Framework/Widgets/Widget.h"
#include "Framework/Widgets/WidgetHost.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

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
    // When a top-level widget is marked dirty, draws the frame onto the image
    // where it changed; false when nothing was drawn. First it records the calls
    // every visible widget would draw and finds the rectangles where they differ
    // from those of the frame on the image (ChangedRects); then every visible
    // widget is drawn clipped to each rectangle in turn, but for those whose calls
    // change nothing in it (DrawPass). A frame equal to the one
    // on the image is not drawn at all (the marks are cleared), so widgets that
    // mark themselves dirty without looking different cost no frame.
    bool DrawScreen();
    // The part of the image the drawing pass under way may change (all of any
    // image outside DrawScreen's passes): for drawing that leaves its widget's
    // context, as particles drawn in screen coordinates do.
    static const Rect& PassClip();
    // A check for the recorded runs: each frame drawn by rectangles is drawn again
    // in full over the frame before it and compared; the first pixel that differs
    // is printed with the frame's number and rectangles, and counted. Off by default.
    static void SetCheckingChangedRects(bool on);
    static int ChangedRectsCheckedFrames();
    static int ChangedRectsMismatches();
    // The calling thread's processor time, in milliseconds, that the check has
    // taken so far (its copy of the frame before and its full draw): a replay's
    // cost, not a player's, which the switch timings leave out of a step's.
    static double ChangedRectsCheckMilliseconds();
    // Where the frame DrawScreen drew last differs from the one before, within
    // the image; empty when it drew nothing.
    const std::vector<Rect>& ChangedRectsOfFrame() const { return changedRects; }
    // Whether DrawScreen has anything marked to draw (before it compares the frame
    // with the one on the image).
    bool AnyDirty() const;
    void DrawWidgetsTo(Graphics* g);

    // What DrawScreen's pass under way asks of every widget's drawing
    // (WidgetContainer::DrawAll): the recording of the frame's calls notes where
    // each widget's drawing reaches (DrawnReach); the drawing of a changed
    // rectangle passes over a widget's own drawing, or its whole tree, where it
    // reached nothing inside the rectangle, or only what an opaque call later in
    // the frame covers there (the black behind the screens, under their backgrounds).
    struct DrawPass {
        const DrawingCallRecorder* recorder = nullptr; // while recording
        uint64_t recording = 0;                        // the number of the frame's recording
        bool passingOver = false;                      // while drawing a rectangle of a recorded frame
        Rect part;
        size_t coveredBefore = 0; // the calls before this one lie under an opaque one covering `part`
        // Whether drawing what reached `box` with the calls before `end`, in the
        // recording `reach`, changes nothing in the rectangle drawn.
        bool PassesOver(uint64_t reach, const Rect& box, size_t end) const {
            return passingOver && reach == recording &&
                   (IntersectRects(box, part).IsEmpty() || end <= coveredBefore);
        }
    };
    DrawPass drawPass;
    // What the frames drawn cost: the drawing calls recorded, and the widgets'
    // own Draw run while recording and while drawing the rectangles, or passed
    // over in a rectangle: out of its reach, or under an opaque call covering it.
    struct DrawWork {
        int64_t framesDrawn = 0;
        int64_t callsRecorded = 0;
        int64_t recorded = 0;
        int64_t inRects = 0;
        int64_t outOfReach = 0;
        int64_t covered = 0;
    };
    DrawWork drawWork;
    // Also forgets the calls of the frame on the image: the next DrawScreen draws it whole.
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
    // Set as the application shuts down: the update pass under way ends with the
    // widget that shut it down, and no later pass runs (what the other widgets use
    // goes with the shutdown).
    bool updatesEnded = false;
    // Off: every frame something marked dirty is drawn, also when it equals the one
    // on the image (for measuring what the comparison saves).
    bool compareFrames = true;

private:
    void RecordInput() { lastInputUpdateCount = updateCount; }
    // The calls of drawing every visible top-level widget now.
    std::vector<DrawingCallRecorder::Call> RecordFrameCalls(bool is3D);
    // Sets changedRects: where the frame to draw differs from the one on the image.
    void FindChangedRects(bool is3D);
    // Draws every visible top-level widget on `g`, as a frame draws them (the
    // image itself, or the recorder of its calls).
    void DrawVisibleWidgets(const Graphics& g, bool is3D);
    // Draws every visible top-level widget clipped to the part of the image; a
    // part of a recorded frame passes over what does not show in it.
    void DrawPart(const Rect& part, bool is3D, bool passOver);
    void ClearVisibleMarks();
    bool CopyFrame(std::vector<uint32_t>& pixels);
    void CheckAgainstFullDraw();

    // A frame's changed rectangles past this many are drawn as their bounding box.
    static constexpr size_t kMostChangedRects = 16;

    // The frame on `image` as DrawScreen last drew it: the image's identity and
    // mode, and its calls.
    struct DrawnFrame {
        bool known = false;
        uint64_t image = 0;
        bool is3D = false;
        std::vector<DrawingCallRecorder::Call> calls;
    };
    std::unique_ptr<DrawingCallRecorder> callRecorder;
    bool frameRecorded = false; // the frame DrawScreen draws was recorded
    DrawnFrame drawnFrame;
    std::vector<Rect> changedRects;
    // The frames the check of changed rectangles compares (SetCheckingChangedRects),
    // kept from one frame to the next: made and zeroed afresh at every frame they
    // cost more than the frame's drawing.
    // The full draw is compared a band of rows at a time, so that no third frame is held.
    struct CheckedFrames {
        std::vector<uint32_t> before;
        std::vector<uint32_t> byRects;
        std::vector<uint32_t> inFullBand;
    };
    CheckedFrames checked;
    static Rect passClip;
    // The widget under a point with the base flags; a disabled one counts as none.
    Widget* EnabledWidgetAt(int mx, int my, int* widgetX, int* widgetY);
};

} // namespace Kit
