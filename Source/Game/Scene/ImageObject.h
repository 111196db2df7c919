#pragma once

#include "Framework/Graphics/Color.h"
#include "Framework/Resources/SharedImages.h"
#include "Framework/Util/Rect.h"
#include "Game/Scene/ColorManager.h"
#include "Game/Scene/ObjectPosition.h"
#include "Game/Scene/ScaleManager.h"
#include "Game/Scene/TimerCounter.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TiXmlElement;

namespace Kit {

class Graphics;
class MemoryImage;

// The bits of ImageObject::GetDrawMode.
namespace SceneDraw {
enum : int {
    Image = 0x01,          // the current cel
    GrayCopy = 0x02,       // the grey copy, tinted (BuildGrayCopy)
    Glow = 0x04,           // the glow silhouette behind the object (BuildGlowImage)
    FloatPosition = 0x08,  // drawn at the float position, unstretched
    SmoothMovement = 0x10, // movement steps in UpdateF instead of Update
    RenderTarget = 0x20,   // the object shows its own drawing surface
};
}

// The box of the visible pixels of a cel, relative to the cel. Computed boxes hold
// inclusive maxima; the "whole cel" box is (0, 0, width, height).
struct OpaqueBounds {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const OpaqueBounds& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// What a scene-animation container (ImageObjectContainer) runs a child by: a run
// plays the animation (and walks the Moving points), then the child rests
// pauseSeconds and starts again.
struct SceneAnimationState {
    bool inCycle = false;        // a run is under way
    int pauseSeconds = 0;        // -1 no automatic rerun, 0 rerun at once, n > 0 rest n s
    bool drawWhilePaused = true; // drawn while resting
    std::string startSound;      // played at the start of a run, stopped at its end
    std::string loopSound;       // kept, never played
    std::string endSound;        // played when a rest begins
};

// The animated, movable, clickable thing of a scene: equipment, food, customers,
// the heroine, meters and effects all derive from it.
//
// An object shows one cel of its current image at its position. It holds several
// named animations (ImageConfig: an image, a list of cels, a frame rate, an offset
// and a scale), plays the current one tick by tick, moves along path points or a
// spline (ObjectPosition), pulses its scale (ScaleManager) and fades its alpha
// (ColorManager). It takes the mouse through a pixel-exact hit test and runs its
// command strings on clicks, double clicks, enter and leave: first through its own
// small script (ExecuteCommands), then, when the script does not handle them, by
// posting them to the command registry.
//
// Time is in update ticks of 10 ms: the owner calls Update once a tick, UpdateF
// once a drawn frame and Draw once a drawn frame (a SceneLayerList does all of it
// for a screen). Objects are shared (ImageObjectRef); they live on the main thread.
//
// For derived classes: the operations marked virtual are the ones meant to be
// overridden, most often Draw and Update (call the base first), then
// HitTestIfHoverable, SetPosition, SetPositionF, MouseDown, SetXF, SetYF and Reset.
class ImageObject : public ObjectPosition, public ScaleManager, public ColorManager {
public:
    // One animation: the cels `frames` of `image` in playing order (empty: no
    // frame list; then the cel is the frame index), at `fps` frames a second, drawn
    // `offsetX`, `offsetY` from the position at `scale`.
    struct ImageConfig {
        SharedImageRef image;
        std::vector<int> frames;
        int offsetX = 0;
        int offsetY = 0;
        std::int16_t fps = 12;
        float scale = 1.0f;
    };
    using ImageConfigRef = std::shared_ptr<ImageConfig>;

    // The space object coordinates are given in.
    static Rect DesignArea() { return Rect(0, 0, 1024, 768); }

    // An object over `area` (the rectangle the design space is mapped into): no
    // animations, drawn with SceneDraw::Image.
    explicit ImageObject(const Rect& area = DesignArea());
    // A render-target object: its own transparent width x height surface is its
    // image (draw mode Image | RenderTarget); animations added later are drawn into
    // it rather than shown.
    ImageObject(int width, int height, const Rect& area = DesignArea());
    // A copy of the other object's state (CopyStateFrom).
    ImageObject(const ImageObject& other);
    ImageObject& operator=(const ImageObject&) = delete;
    ~ImageObject() override;

    // Back to rest: position 0, 0; frame, animation index and loop range 0; not
    // playing, clickable, hoverable, draggable or hovered; 100 ms a frame; path
    // points dropped; glow and grey defaults. Animations and images stay.
    virtual void Reset();
    // Takes over the other object's state: position and paths, scale, colour,
    // animations, flags, commands, texts and values. Its render target, grey copy
    // and glow image are copied into new images. The layer and the scene-animation
    // state start afresh.
    void CopyStateFrom(const ImageObject& other);

    // --- Animations --------------------------------------------------------------
    // Every Add... stops the animation. The first animation added to an object
    // without animations is selected (not on render-target objects, which draw it
    // into their target instead where stated).
    bool AddConfig(const ImageConfigRef& config);
    // Frames from a text of numbers ("0,1,2"); an empty image is accepted.
    void AddAnimation(const SharedImageRef& image, const char* frames, int fps);
    // The same; false (and nothing added) for an empty image.
    bool AddAnimationChecked(const SharedImageRef& image, const char* frames, int fps);
    bool AddAnimationText(const SharedImageRef& image, const char* frames, int fps) {
        return AddAnimationChecked(image, frames, fps);
    }
    // Drawn at `scale` whenever it is the current animation.
    bool AddAnimationFrames(const SharedImageRef& image, const std::vector<int>& frames, int fps,
                            float scale = 1.0f);
    // With allFrames: cels 0 to rows - 1 at 12 fps; else a still (no frame list).
    bool AddAnimationWithOffset(const SharedImageRef& image, int offsetX, int offsetY, float scale,
                                bool allFrames);
    // An empty frame list means cels 0 to rows - 1.
    bool AddAnimationFull(const SharedImageRef& image, int offsetX, int offsetY, float scale,
                          const std::vector<int>& frames, int fps);
    // Makes animation `index` current (stopped on its first frame, its scale and
    // frame time taken). False for an index out of range, or when a non-zero index
    // is already current.
    bool SelectAnimation(int index);
    // Replaces an animation (frames from the text, none for null).
    bool ReplaceAnimation(int index, const SharedImageRef& image, const char* frames, int fps);
    // Entry `to` then shares the animation of entry `from`.
    bool CopyAnimationSlot(int to, int from);
    // Draws animation `index` at a new offset. Copies of an object share their
    // animations, so the animation is copied first and the others keep theirs. False
    // for an index out of range.
    bool SetAnimationOffset(int index, int offsetX, int offsetY);
    // Removes every animation; a render-target object clears and shows its target.
    virtual void ClearAnimations();
    virtual int GetAnimationCount() const { return static_cast<int>(animations.size()); }
    int GetAnimationIndex() const { return animationIndex; }
    // Null for an index out of range.
    MemoryImage* GetAnimationImage(int index) const;
    const std::deque<ImageConfigRef>& GetAnimations() const { return animations; }

    // --- Frames and timing -------------------------------------------------------
    // 0 without image; the frame list's length; else the image's cel count.
    int GetFrameCount() const;
    int GetFrameIndex() const { return frameIndex; }
    // Moves the frame index only (the cel follows at the next step).
    void SetFrameIndex(int index);
    int GetCel() const { return cel; }
    void SetCel(int index);
    // Starts the current animation (nothing with fewer than 2 frames). keepTimer
    // leaves the frame timer of a running animation alone; delayMs holds the first
    // step back.
    void Play(bool keepTimer = false, int delayMs = 0);
    // Not playing, back on the first frame.
    void Stop();
    // Not playing; the frame stays.
    virtual void PauseAnimation();
    bool IsAnimationPlaying() const { return playing; }
    // Counts as playing without starting a run: a holder whose next run starts a
    // tick later keeps its update from taking the pause for the end of a run.
    void MarkPlaying() { playing = true; }
    // True once after a non-looping run ended.
    bool TakeAnimationFinished();
    // Frame time x frame-list length of an animation (-1: the current one).
    int GetAnimationDurationMs(int index = -1) const;
    // With on: frames loop from start to end inclusive (-1: the whole animation);
    // frames before start play once as a lead-in.
    void SetLoopRange(bool on, int start = -1, int end = -1);
    bool IsLooping() const { return loop; }
    // A non-looping run that ends goes back to frame 0 instead of staying on its last.
    void SetRewindOnEnd(bool on) { rewindOnEnd = on; }
    // 1 to 100 fps: 1000 / fps ms a frame; below 1: 83 ms; above 100: unchanged.
    // Takes effect at the next Play.
    void SetFps(int fps);
    // Spreads frameCount frames over durationMs; false when either is 0.
    bool FitAnimationToDuration(int frameCount, int durationMs);
    int GetFrameTimeMs() const { return frameTimeMs; }
    const TimerCounter& GetFrameTimer() const { return frameTimer; }
    TimerCounter& GetFrameTimer() { return frameTimer; }

    // --- Position, size and area -------------------------------------------------
    // Position (x, y); the drawn rectangle follows with the animation's offset;
    // with resize its size becomes the cel size.
    virtual void SetPosition(int x, int y, bool resize);
    virtual void SetPositionF(float x, float y, bool resize);
    void SetRectF(float x, float y, float width, float height);
    void SetRect(int x, int y, int width, int height);
    void SetRectFromRect(const Rect& r) { SetRect(r.x, r.y, r.width, r.height); }
    void SetRectFromFRect(const FloatRect& r) { SetRectF(r.x, r.y, r.width, r.height); }
    void SetX(int value) { SetXF(static_cast<float>(value)); }
    void SetY(int value) { SetYF(static_cast<float>(value)); }
    // Position and drawn rectangle without the offset, until the next Update.
    virtual void SetXF(float value);
    virtual void SetYF(float value);
    // y + depth offset (half the cel height): the key of automatic layers.
    int GetSortY() const;
    int GetDepthOffset() const { return depthOffset; }
    void SetDepthOffset(int value) { depthOffset = value; }
    int GetOffsetX() const { return offsetX; }
    int GetOffsetY() const { return offsetY; }
    // The cel size of the current image; 0 without image.
    virtual int GetWidth() const;
    virtual int GetHeight() const;
    // Recomputes the drawn rectangle (ScaleManager) from the position, the
    // animation's offset, the cel size and the area.
    void UpdateDrawnRect();

    // Maps the 1024 x 768 design space into `area`.
    void SetArea(const Rect& area);
    void ResetArea();
    const Rect& GetArea() const { return area; }
    bool HasAreaScaling() const { return areaScaling; }
    static void MapRectToArea(Rect& r, const Rect& area);

    // Degrees are kept modulo 360 with their sign.
    void SetRotationDegrees(int degrees);
    int GetRotationDegrees() const { return rotationDegrees; }
    double GetRotationRadians() const { return rotationRadians; }
    // Draws through a transform centred on the drawn position.
    void SetUseTransform(bool on) { useTransform = on; }
    bool GetUseTransform() const { return useTransform; }
    void SetMirrored(bool on) { mirrored = on; }
    bool IsMirrored() const { return mirrored; }

    // Offsets at which the image is drawn again, each in place of the single draw.
    void SetExtraList(const std::deque<Point>& offsets);
    void SetExtraListFlag(bool on) { drawAtExtraOffsets = on; }
    std::deque<Point>& GetExtraList() { return extraOffsets; }

    // --- Drawing -----------------------------------------------------------------
    int GetDrawMode() const { return drawMode; }
    void SetDrawMode(int bits) { drawMode = bits; }
    void AddDrawBits(int bits) { drawMode |= bits; }
    void RemoveDrawBits(int bits) { drawMode &= ~bits; }
    // The image the current cel comes from: the animation's, the render target or
    // the grey copy. Not owned.
    MemoryImage* GetImage() const { return image; }
    bool IsVisible() const { return GetAlpha() > 0; }

    // Nothing below alpha 1; else the glow, the grey copy and the cel, in that
    // order, each by its draw bit, modulated by the object's colour.
    virtual void Draw(Graphics* g);
    virtual void DrawGrayCopy(Graphics* g);
    virtual void DrawGlow(Graphics* g);

    // --- Ticks -------------------------------------------------------------------
    // One 10 ms tick: movement (unless SceneDraw::SmoothMovement), scale pulse and
    // fade, the drawn rectangle, the opaque bounds when tracked, the frame step.
    virtual void Update();
    // The same tick with the picture held still: everything but the frame step.
    void UpdateHoldingFrames();
    // Once per drawn frame: with SceneDraw::SmoothMovement, a fraction of a step.
    virtual void UpdateF(float fraction);

    // --- Looks -------------------------------------------------------------------
    // Renders the object at (x, y) into a new cel-sized image (one Update runs) and
    // turns it grey, alpha kept. Shown tinted by SceneDraw::GrayCopy or instead of
    // the image by ShowGrayCopy.
    void BuildGrayCopy(const Color& tint, int x, int y);
    void ShowGrayCopy();
    void RedrawGrayIntoTarget();
    const SharedImageRef& GetGrayImage() const { return grayImage; }
    // Renders the object unmirrored into a new image and turns it into a white
    // silhouette, drawn behind it by SceneDraw::Glow in `passes` (at least 3)
    // growing, fading passes.
    void BuildGlowImage(const Color& color, int passes, int x, int y);
    // A ready glow image, drawn once into the object's own rectangle.
    void SetGlowImage(const SharedImageRef& glow);
    // A ready glow image drawn once, centred on the visible pixels.
    void SetGlowImageWithColor(const SharedImageRef& glow, const Color& color, int passes);
    const SharedImageRef& GetGlowImage() const { return glowImage; }
    int GetGlowPasses() const { return glowPasses; }
    const Color& GetGlowColor() const { return glowColor; }
    const Color& GetGrayTint() const { return grayTint; }

    // Render targets: the target cleared and the image drawn at 0, 0.
    void RenderIntoTarget(Image* source);
    void DrawIntoRenderTarget(Image* source) { RenderIntoTarget(source); }
    // The whole image of the last animation at its offset and scale, not cleared first.
    void RenderLastAnimationIntoTarget();
    // Animations 0 to count - 1, when count is below the number of animations.
    void RenderAnimationsIntoTarget(int count);
    const SharedImageRef& GetRenderTarget() const { return renderTarget; }

    // The box of the pixels with alpha of at least 1 in the current cel; the whole
    // cel when the image has no partly transparent pixels at all.
    OpaqueBounds GetOpaqueBounds() const;
    // Keeps opaque bounds and their screen rectangle current in every Update.
    void SetTrackOpaqueBounds(bool on) { trackOpaqueBounds = on; }
    void UpdateOpaqueBounds(bool force);
    const OpaqueBounds& GetTrackedOpaqueBounds() const { return opaqueBounds; }
    const Rect& GetOpaqueScreenRect() const { return opaqueScreenRect; }
    // The centre of the visible pixels, in drawn coordinates.
    Point GetOpaqueCenter() const;
    // Moves the object so that the middle of its visible pixels as drawn (the
    // picture scaled about its middle) lies on (x, y); nothing when none shows.
    void CenterOpaqueAt(float x, float y, bool resize);

    // --- Mouse -------------------------------------------------------------------
    // Pixel-exact: the point lies in the cel's rectangle and the pixel under it has
    // an alpha of at least max(threshold, 1). Alpha of the object is not looked at.
    virtual bool HitTest(int x, int y, int threshold = 0, int unused = -1);
    bool HitTestPoint(int x, int y) { return HitTest(x, y, 0, -1); }
    // Within the box of the current cel's visible pixels, as drawn (scaled,
    // mirrored, transformed): what a player sees as one piece, the clear parts
    // inside it (a glass, the gaps of a shelf, the inside of a bowl) included.
    bool HitTestOutline(int x, int y) const;
    // A press on a clickable object that is not moving: runs the click (count 1) or
    // double-click (count 2) command; true when the press is taken.
    virtual bool MouseDown(int x, int y, int button, int clickCount);
    virtual void MouseUp(int x, int y, int button, int clickCount);
    virtual bool HitTestIfHoverable(int x, int y);
    // Reports changes only: MouseEnter on becoming hovered, MouseLeave on leaving.
    void SetHovered(bool on);
    bool IsHovered() const { return hovered; }
    virtual void MouseEnter();
    virtual void MouseLeave();

    void SetClickable(bool on) { clickable = on; }
    void SetHoverable(bool on) { hoverable = on; }
    void SetDraggable(bool on) { draggable = on; }
    bool IsClickable() const { return clickable; }
    bool IsHoverable() const { return hoverable; }
    bool IsDraggable() const { return draggable; }
    // Starts a drag at (x, y) when draggable.
    void BeginDrag(int x, int y);
    // Moves a dragged object under (x, y); false when not dragging.
    bool ContinueDrag(int x, int y);
    bool IsDragging() const { return dragging; }
    // Where the drag took the object, from its position (0, 0 when never dragged).
    const Point& GetDragOffset() const { return dragOffset; }

    void SetClickCommand(const std::wstring& text) { clickCommand = text; }
    void SetDoubleClickCommand(const std::wstring& text) { doubleClickCommand = text; }
    void SetEnterCommand(const std::wstring& text) { enterCommand = text; }
    void SetLeaveCommand(const std::wstring& text) { leaveCommand = text; }
    const std::wstring& GetClickCommand() const { return clickCommand; }
    // Posts "finger_on", "finger_off" and "finger_on_press" on the mouse events.
    void SetDoFinger(bool on) { doFinger = on; }

    // The object's own script: draw_mode(add|rem, bits), animation(start|stop),
    // animate, show, hide. True when a draw_mode or animation command was among
    // the commands (those are then not posted to the registry).
    virtual bool ExecuteCommands(const std::wstring& text);

    // A predicate a derived class installs (food compares itself with it).
    std::function<bool(int)>& GetCustomTest() { return customTest; }
    bool RunCustomTest(int value) const { return customTest ? customTest(value) : false; }
    bool HasCustomTest() const { return static_cast<bool>(customTest); }

    // --- Data --------------------------------------------------------------------
    // Reads a derived class's own settings from its element; false here.
    virtual bool LoadExtraFromXml(const TiXmlElement* element) { return LoadSubclassXml(element); }
    virtual bool LoadSubclassXml(const TiXmlElement* element);

    // The id of the scene-object description the object was made from.
    void SetSceneId(const std::wstring& id) { sceneId = id; }
    const std::wstring& GetSceneId() const { return sceneId; }
    // The name is the third user text.
    void SetName(const std::wstring& name) { userTexts[2] = name; }
    const std::wstring& GetName() const { return userTexts[2]; }
    // Free fields for derived classes and shop screens.
    std::array<std::wstring, 7>& UserTexts() { return userTexts; }
    const std::array<std::wstring, 7>& UserTexts() const { return userTexts; }
    std::array<int, 6>& UserValues() { return userValues; }

    // The layer of the last SceneLayerList::Add, and whether it was chosen by Y.
    int GetLayer() const { return layer; }
    bool IsAutoLayer() const { return autoLayer; }
    void SetLayer(int value, bool automatic) {
        layer = value;
        autoLayer = automatic;
    }

    SceneAnimationState& SceneAnimation() { return sceneAnimation; }
    const SceneAnimationState& SceneAnimation() const { return sceneAnimation; }

protected:
    // Makes `target` the object's own drawing surface and shows it (draw mode
    // Image | RenderTarget), for objects that make their surface only once they
    // know its size; null drops the surface. Animations stay as they are.
    void SetRenderTarget(const SharedImageRef& target);
    // Draws one image into a rectangle at the current cel, honouring mirroring,
    // rotation, the transform, the float position and the extra offsets.
    void DrawImageInRect(Graphics* g, MemoryImage* source, const FloatRect& rect);
    // Runs a mouse command: the object's script first, else posted.
    void RunMouseCommand(const std::wstring& text);

private:
    void InitCommon(const Rect& areaRect);
    // The cel pixel (column, row) drawn at the screen point; false off the drawn
    // rectangle or without a picture.
    bool CelPointAt(int x, int y, int& column, int& row) const;
    // The object's own animations (GetAnimationCount may count something else in
    // a derived class).
    int AnimationTotal() const { return static_cast<int>(animations.size()); }
    // The common body of SetPosition and SetPositionF (neither calls the other, so
    // a derived class may override both).
    void PlaceAt(float newX, float newY, bool resize);
    // Bookkeeping after an animation was appended.
    void AnimationAdded(bool hadAnimations, const std::vector<int>& frames);
    void FrameStep();
    int FrameTimeFromFps(int fps) const;
    // Renders the object at (x, y) into the image (one Update runs) and puts it
    // back where it was, truncated to whole pixels.
    void RenderSelfInto(MemoryImage& target, int atX, int atY);
    float PathAngleDegreesDrawn() const;
    float PathAngleRadiansDrawn() const;
    void DrawRepeated(Graphics* g, MemoryImage* source, const Rect& celSource, const FloatRect& rect);
    // A glow of several passes: each a wider copy of the silhouette, fainter the
    // further out. Where every pass is a plain stretch they are drawn as one picture
    // that holds them all (ComposedGlow); otherwise one after the other.
    void DrawGlowPasses(Graphics* g, int alpha);
    bool GlowPassesCompose(const Graphics& g) const;
    void ComposeGlow(const Rect& box, const std::vector<Rect>& passes, int alpha, const Rect& celSource);

    TimerCounter startDelay;
    bool startDelayActive = false;
    TimerCounter frameTimer;
    bool trackOpaqueBounds = false;
    OpaqueBounds opaqueBounds;
    // GetOpaqueBounds' last scan, kept with the picture (its serial and change
    // count) and the cel it was made of: the scan runs again only when they change.
    struct OpaqueScan {
        uint64_t serial = 0;
        int changeCount = 0;
        int cel = 0;
        bool made = false;
        OpaqueBounds bounds;
    };
    mutable OpaqueScan opaqueScan;
    // The scan itself: the box of the visible pixels of the cel at the origin.
    OpaqueBounds ScanOpaqueBounds(int originX, int originY) const;
    // The glow's passes blended into one picture once, so that a glowing object
    // costs one blit a frame instead of one stretch a pass; made again, as a new
    // picture, when anything it was made of changes.
    struct ComposedGlow {
        SharedImageRef image;
        std::vector<Rect> passes; // each pass's place in the picture
        uint64_t serial = 0;      // the glow picture's
        int changeCount = 0;
        Rect celSource;
        Color color;
        int alpha = 0;
        bool mirrored = false;
    };
    ComposedGlow composedGlow;
    Rect opaqueScreenRect;
    bool hovered = false;
    std::function<bool(int)> customTest;
    int drawMode = SceneDraw::Image;
    int frameIndex = 0;
    int depthOffset = 0;
    int frameTimeMs = 100;
    bool playing = false;
    bool animationFinished = false;
    bool loop = false;
    int loopStart = 0;
    int loopEnd = 0;
    bool rewindOnEnd = false;
    bool draggable = false;
    bool dragging = false;
    Point dragOffset;
    bool clickable = false;
    bool hoverable = false;
    Rect area;
    Rect designRect = DesignArea();
    bool areaScaling = false;
    double areaScaleX = 1.0;
    double areaScaleY = 1.0;
    int animationIndex = 0;
    int cel = 0;
    std::vector<int> frames;
    int offsetX = 0;
    int offsetY = 0;
    std::deque<ImageConfigRef> animations;
    MemoryImage* image = nullptr;
    SharedImageRef renderTarget;
    SharedImageRef grayImage;
    SharedImageRef glowImage;
    Color glowColor{255, 255, 255, 200};
    Color grayTint{255, 255, 255, 200};
    int glowPasses = 4;
    OpaqueBounds glowBounds;
    bool glowSingle = false;
    bool glowExactRect = false;
    int rotationDegrees = 0;
    double rotationRadians = 0;
    bool useTransform = false;
    std::deque<Point> extraOffsets;
    bool drawAtExtraOffsets = false;
    bool mirrored = false;
    std::wstring doubleClickCommand;
    std::wstring clickCommand;
    std::wstring enterCommand;
    std::wstring leaveCommand;
    bool doFinger = false;
    std::wstring sceneId;
    SceneAnimationState sceneAnimation;
    int layer = -1;
    bool autoLayer = false;
    std::array<std::wstring, 7> userTexts;
    std::array<int, 6> userValues{-1, -1, 0, 0, 0, 0};
};

using ImageObjectRef = std::shared_ptr<ImageObject>;

} // namespace Kit
