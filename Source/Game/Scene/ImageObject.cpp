/*
 * Holds the state of an animated scene object and carries it through each tick. Animations are
 * shared ImageConfig entries; SelectAnimation copies the chosen entry's offset, scale, frame time
 * and any frame list into the object, and playing works on those copies. A tick moves, pulses and
 * fades the object, rebuilds its drawn rectangle and then lets FrameStep advance frameIndex and
 * derive the cel from it. The image member is a bare pointer into an animation or the render
 * target, so code that changes what it points at must set it again.
 */
#include "Game/Scene/ImageObject.h"

#include "Framework/Geometry/Geometry.h"
#include "Framework/Graphics/MemoryImage.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Scene/ImagePixels.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/Conversions.h"

#include <utility>

namespace Kit {

namespace {

// Must agree with DesignArea in the header: the area scales are measured against these numbers.
constexpr int kDesignWidth = 1024;
constexpr int kDesignHeight = 768;

// Cels 0 to rows - 1: the strips the game's sprite sheets are drawn in.
std::vector<int> RowFrames(const SharedImageRef& image) {
    std::vector<int> frames;
    const int rows = image ? image->celRows : 0;
    for (int i = 0; i < rows; ++i)
        frames.push_back(i);
    return frames;
}

std::vector<int> FramesFromText(const char* text) {
    return ParseIntListC(text);
}

} // namespace

// --- Construction ------------------------------------------------------------------

ImageObject::ImageObject(const Rect& areaRect) {
    InitCommon(areaRect);
}

ImageObject::ImageObject(int width, int height, const Rect& areaRect) {
    // Has to run before the lines below, because it sets the depth offset to 0, the image to null
    // and the draw mode to plain Image.
    InitCommon(areaRect);
    renderTarget = NewSceneImage(width, height);
    image = renderTarget.get();
    depthOffset = renderTarget->GetHeight() / 2;
    drawMode = SceneDraw::Image | SceneDraw::RenderTarget;
}

// The bases start from their defaults because CopyStateFrom assigns them afterwards.
ImageObject::ImageObject(const ImageObject& other) : ObjectPosition(), ScaleManager(), ColorManager() {
    InitCommon(other.area);
    CopyStateFrom(other);
}

ImageObject::~ImageObject() = default;

void ImageObject::InitCommon(const Rect& areaRect) {
    designRect = DesignArea();
    area = areaRect;
    // An area equal to the design space needs no mapping, and the scales then keep their initial
    // 1.0. An area 512 wide gives areaScaleX = 512 / 1024 = 0.5.
    areaScaling = area != designRect;
    if (areaScaling) {
        areaScaleX = area.width / static_cast<double>(kDesignWidth);
        areaScaleY = area.height / static_cast<double>(kDesignHeight);
    }
    ClearAnimations();
    // Named with its class because this runs during construction, when an override in a derived
    // class cannot be reached.
    ImageObject::Reset();
    drawMode = SceneDraw::Image;
    layer = -1;
    sceneAnimation.drawWhilePaused = true;
}

void ImageObject::Reset() {
    ObjectPosition::SetPosition(0, 0);
    frameIndex = 0;
    animationIndex = 0;
    depthOffset = 0;
    loopStart = 0;
    loopEnd = 0;
    dragOffset = Point();
    playing = false;
    animationFinished = false;
    loop = false;
    rewindOnEnd = false;
    clickable = false;
    hoverable = false;
    draggable = false;
    dragging = false;
    hovered = false;
    frameTimeMs = 100;
    // Ten ticks of 10 ms, in step with the 100 ms of frameTimeMs.
    frameTimer.SetPeriodTicks(10);
    ClearPathPoints();
    moveFinished = false;
    glowColor = Color(255, 255, 255, 200);
    grayTint = Color(255, 255, 255, 200);
    glowPasses = 4;
}

void ImageObject::CopyStateFrom(const ImageObject& other) {
    if (&other == this)
        return;
    ClearAnimations();
    // Whatever is not copied below keeps its rest value from here: the copy is not playing,
    // looping or being dragged, and stands at frame index 0. It must come before the base
    // assignments, since it would otherwise wipe the position and path points just copied.
    Reset();

    static_cast<ObjectPosition&>(*this) = other;
    static_cast<ScaleManager&>(*this) = other;
    static_cast<ColorManager&>(*this) = other;

    trackOpaqueBounds = other.trackOpaqueBounds;
    opaqueBounds = other.opaqueBounds;
    opaqueScreenRect = other.opaqueScreenRect;
    area = other.area;
    designRect = other.designRect;
    areaScaling = other.areaScaling;
    areaScaleX = other.areaScaleX;
    areaScaleY = other.areaScaleY;
    drawMode = other.drawMode;
    glowColor = other.glowColor;
    grayTint = other.grayTint;
    glowPasses = other.glowPasses;
    glowBounds = other.glowBounds;
    glowSingle = other.glowSingle;
    glowExactRect = other.glowExactRect;
    rotationDegrees = other.rotationDegrees;
    rotationRadians = other.rotationRadians;
    useTransform = other.useTransform;
    mirrored = other.mirrored;
    // Copies the pointers, not the animations, so both objects now share every ImageConfig.
    animations = other.animations;
    animationIndex = other.animationIndex;
    cel = other.cel;
    frames = other.frames;
    offsetX = other.offsetX;
    offsetY = other.offsetY;
    extraOffsets = other.extraOffsets;
    drawAtExtraOffsets = other.drawAtExtraOffsets;
    doFinger = other.doFinger;
    doubleClickCommand = other.doubleClickCommand;
    clickCommand = other.clickCommand;
    enterCommand = other.enterCommand;
    leaveCommand = other.leaveCommand;
    startDelayActive = other.startDelayActive;
    clickable = other.clickable;
    hoverable = other.hoverable;
    userTexts = other.userTexts;
    userValues = other.userValues;
    frameTimeMs = other.frameTimeMs;
    // The custom test is not copied: a derived class binds it to its own object.

    renderTarget = CopySceneImage(other.renderTarget.get());
    grayImage = CopySceneImage(other.grayImage.get());
    glowImage = CopySceneImage(other.glowImage.get());

    // The pointer is worked out afresh and not copied: the other object's image may be its own
    // render target, and this object would then show a surface it does not own. An animation's
    // image can be used directly, since the shared config keeps it alive.
    if (renderTarget) {
        image = renderTarget.get();
    } else if (animationIndex >= 0 && animationIndex < AnimationTotal()) {
        image = animations[static_cast<size_t>(animationIndex)]->image.get();
    } else {
        image = nullptr;
        // Reached when the index names no animation. With an empty list this does nothing and the
        // image stays null.
        SelectAnimation(0);
    }

    sceneAnimation = SceneAnimationState();
    layer = -1;
    autoLayer = false;

    frameTimer.SetPeriodMs(static_cast<unsigned>(std::max(frameTimeMs, 0)));
    UpdateDrawnRect();
}

// --- Animations ----------------------------------------------------------------------

void ImageObject::AnimationAdded(bool hadAnimations, const std::vector<int>& newFrames) {
    const bool isTarget = (drawMode & SceneDraw::RenderTarget) && renderTarget;
    if (!hadAnimations) {
        if (!newFrames.empty())
            frameIndex = newFrames.front();
        // Selecting would point the image at the animation's picture, and the object would no
        // longer show its own surface.
        if (!isTarget)
            SelectAnimation(0);
    }
    // Taken from the image now shown, not from the animation just added: after a second animation
    // it is still half the cel height of the current one. A value given by SetDepthOffset before
    // is overwritten.
    if (image)
        depthOffset = image->GetCelHeight() / 2;
}

bool ImageObject::AddConfig(const ImageConfigRef& config) {
    if (!config)
        return false;
    Stop();
    const bool hadAnimations = !animations.empty();
    // The config is shared with the caller and with copies of this object, so a change to one
    // animation must replace the entry, as SetAnimationOffset does, and not edit it in place.
    animations.push_back(config);
    AnimationAdded(hadAnimations, config->frames);
    return true;
}

void ImageObject::AddAnimation(const SharedImageRef& source, const char* frameText, int fps) {
    auto config = std::make_shared<ImageConfig>();
    config->image = source;
    config->frames = FramesFromText(frameText);
    config->fps = static_cast<std::int16_t>(fps);
    AddConfig(config);
}

bool ImageObject::AddAnimationChecked(const SharedImageRef& source, const char* frameText, int fps) {
    if (!source)
        return false;
    AddAnimation(source, frameText, fps);
    return true;
}

bool ImageObject::AddAnimationFrames(const SharedImageRef& source, const std::vector<int>& frameList, int fps,
                                     float scaleValue) {
    if (!source)
        return false;
    auto config = std::make_shared<ImageConfig>();
    config->image = source;
    config->frames = frameList;
    config->fps = static_cast<std::int16_t>(fps);
    config->scale = scaleValue;
    return AddConfig(config);
}

bool ImageObject::AddAnimationWithOffset(const SharedImageRef& source, int ox, int oy, float scaleValue,
                                         bool allFrames) {
    if (!source)
        return false;
    auto config = std::make_shared<ImageConfig>();
    config->image = source;
    if (allFrames) {
        config->frames = RowFrames(source);
        config->fps = 12;
    } else {
        config->fps = 0;
    }
    config->offsetX = ox;
    config->offsetY = oy;
    config->scale = scaleValue;
    AddConfig(config);
    RenderLastAnimationIntoTarget();
    return true;
}

bool ImageObject::AddAnimationFull(const SharedImageRef& source, int ox, int oy, float scaleValue,
                                   const std::vector<int>& frameList, int fps) {
    if (!source)
        return false;
    auto config = std::make_shared<ImageConfig>();
    config->image = source;
    config->frames = frameList.empty() ? RowFrames(source) : frameList;
    config->fps = static_cast<std::int16_t>(fps);
    config->offsetX = ox;
    config->offsetY = oy;
    config->scale = scaleValue;
    AddConfig(config);
    RenderLastAnimationIntoTarget();
    return true;
}

int ImageObject::FrameTimeFromFps(int fps) const {
    // 83 ms is 1000 / 12 cut to a whole number, the pace of the default 12 fps.
    if (fps < 1)
        return 83;
    // Above 100 fps a frame would last less than one 10 ms tick, so the old time is kept.
    if (fps > 100)
        return frameTimeMs;
    return 1000 / fps;
}

bool ImageObject::SelectAnimation(int index) {
    if (index < 0 || index >= AnimationTotal())
        return false;
    // Index 0 is let through even when it is current: animationIndex is also 0 before anything was
    // selected, and the first animation added has to get past this test.
    if (index != 0 && index == animationIndex)
        return false;
    // Stop still works with the old frame list, so the cel it picks is set again below.
    Stop();
    const ImageConfig& config = *animations[static_cast<size_t>(index)];
    animationIndex = index;
    cel = 0;
    if (!config.frames.empty()) {
        frames = config.frames;
        cel = frames.front();
    }
    offsetX = config.offsetX;
    offsetY = config.offsetY;
    image = config.image.get();
    SetScale(config.scale);
    // Only the number changes here; frameTimer takes it over at the next Play.
    frameTimeMs = FrameTimeFromFps(config.fps);
    // Needs the new image and offsets in place, because the rectangle is built from the cel size
    // and the offset.
    UpdateDrawnRect();
    UpdateOpaqueBounds(true);
    return true;
}

bool ImageObject::SetAnimationOffset(int index, int newOffsetX, int newOffsetY) {
    if (index < 0 || index >= AnimationTotal())
        return false;
    ImageConfigRef& slot = animations[static_cast<size_t>(index)];
    auto config = std::make_shared<ImageConfig>(*slot);
    config->offsetX = newOffsetX;
    config->offsetY = newOffsetY;
    slot = config;
    // offsetX and offsetY are the object's own copies of the current animation's values, so
    // changing the entry alone would not move the picture.
    if (index == animationIndex) {
        offsetX = newOffsetX;
        offsetY = newOffsetY;
        UpdateDrawnRect();
    }
    return true;
}

bool ImageObject::ReplaceAnimation(int index, const SharedImageRef& source, const char* frameText, int fps) {
    if (!source || index < 0 || index >= AnimationTotal())
        return false;
    auto config = std::make_shared<ImageConfig>();
    config->image = source;
    if (frameText)
        config->frames = ParseIntListW(WidenCString(frameText));
    config->fps = static_cast<std::int16_t>(fps);
    animations[static_cast<size_t>(index)] = config;
    // The object's own copies have to follow the new entry, above all the image pointer, because
    // the old config may have held the last reference to its picture. A running animation is not
    // stopped: frameIndex stays, and FrameStep checks it against the new frame count at its next
    // step.
    if (index == animationIndex) {
        frames = config->frames;
        cel = frames.empty() ? 0 : frames.front();
        image = source.get();
        frameTimeMs = FrameTimeFromFps(config->fps);
        UpdateDrawnRect();
        UpdateOpaqueBounds(true);
    }
    return true;
}

bool ImageObject::CopyAnimationSlot(int to, int from) {
    const int count = AnimationTotal();
    if (to < 0 || from < 0 || to >= count || from >= count)
        return false;
    animations[static_cast<size_t>(to)] = animations[static_cast<size_t>(from)];
    return true;
}

void ImageObject::ClearAnimations() {
    animationIndex = 0;
    cel = 0;
    frames.clear();
    animations.clear();
    // The pictures may have gone with the list above, so the image must not keep pointing at one
    // of them.
    if (renderTarget) {
        renderTarget->Clear();
        image = renderTarget.get();
    } else {
        image = nullptr;
    }
}

MemoryImage* ImageObject::GetAnimationImage(int index) const {
    if (index < 0 || index >= AnimationTotal())
        return nullptr;
    return animations[static_cast<size_t>(index)]->image.get();
}

// --- Frames and timing -----------------------------------------------------------------

int ImageObject::GetFrameCount() const {
    if (!image)
        return 0;
    // Counts the places in the list, not the different cels: 0,1,2,1 makes 4 frames.
    if (!frames.empty())
        return static_cast<int>(frames.size());
    return image->celRows * image->celColumns;
}

void ImageObject::SetFrameIndex(int index) {
    if (index >= 0 && index < GetFrameCount())
        frameIndex = index;
}

void ImageObject::SetCel(int index) {
    if (index == cel || index < 0 || index >= GetFrameCount())
        return;
    if (frames.empty())
        cel = index;
    else
        cel =
            static_cast<size_t>(index) < frames.size() ? frames[static_cast<size_t>(index)] : frames.front();
}

// Goes on from the present frameIndex when that is valid, and not from frame 0. Call Stop first
// for a run from the beginning.
void ImageObject::Play(bool keepTimer, int delayMs) {
    const int count = GetFrameCount();
    if (count < 2)
        return;
    animationFinished = false;
    if (frameIndex >= count || frameIndex < 0)
        frameIndex = 0;
    // The cel of the frame the run starts from, so that a paused animation resumes
    // on the frame it showed.
    cel = frames.empty() ? frameIndex : frames[static_cast<size_t>(frameIndex)];
    // With keepTimer a running animation keeps the time already counted towards its next frame, so
    // repeated calls do not hold it back. One that is not playing gets a fresh timer either way.
    if (!(keepTimer && playing)) {
        frameTimer.Reset();
        if (frameTimeMs >= 10)
            frameTimer.SetPeriodMs(static_cast<unsigned>(frameTimeMs));
    }
    playing = true;
    if (delayMs > 0) {
        startDelay.SetPeriodMs(static_cast<unsigned>(delayMs));
        startDelayActive = true;
    }
}

void ImageObject::Stop() {
    playing = false;
    frameIndex = 0;
    frameTimer.Reset();
    // The first frame need not be cel 0: with the list 4,5,6 the object rests on cel 4.
    cel = frames.empty() ? 0 : frames.front();
}

// Keeps frameIndex and cel, so that Play can resume there, and drops an end of run that nobody has
// asked for yet.
void ImageObject::PauseAnimation() {
    playing = false;
    animationFinished = false;
    frameTimer.Reset();
}

bool ImageObject::TakeAnimationFinished() {
    return std::exchange(animationFinished, false);
}

int ImageObject::GetAnimationDurationMs(int index) const {
    if (index == -1)
        index = animationIndex;
    if (index < 0 || index >= AnimationTotal())
        return 0;
    const ImageConfig& config = *animations[static_cast<size_t>(index)];
    if (config.frames.empty())
        return 0;
    // Whole milliseconds, so rounding adds up: 6 frames at 12 fps give 83 * 6 = 498, not 500.
    // Without a rate of its own the animation is counted at the frame timer's present period, in
    // ticks of 10 ms.
    const int perFrame = config.fps < 1 ? frameTimer.GetPeriod() * 10 : 1000 / config.fps;
    return perFrame * static_cast<int>(config.frames.size());
}

void ImageObject::SetLoopRange(bool on, int start, int end) {
    loop = on;
    if (!on)
        return;
    // The bounds are checked against the animation current now and are not adjusted when another
    // is selected, so select the animation first.
    const int count = GetFrameCount();
    // Any negative bound (not only -1) means the whole animation: a negative frame
    // index would name no cel.
    if (start < 0 || end < 0) {
        loopStart = 0;
        loopEnd = count - 1;
        return;
    }
    // With 8 frames, a range of 2 to 5 is kept, 2 to 9 becomes 2 to 7, and 5 to 3 becomes 5 to 7.
    // A start of 9 falls back to 0.
    loopStart = start >= count ? 0 : start;
    loopEnd = (end < count && start < end) ? end : count - 1;
}

void ImageObject::SetFps(int fps) {
    frameTimeMs = FrameTimeFromFps(fps);
}

bool ImageObject::FitAnimationToDuration(int frameCount, int durationMs) {
    if (frameCount == 0 || durationMs == 0)
        return false;
    // 10 frames over 750 ms give 13.33 fps, cut to 13, and so 1000 / 13 = 76 ms a frame. The real
    // length is therefore only near the one asked for.
    const double fps = static_cast<double>(frameCount) / static_cast<double>(durationMs) * 1000.0;
    SetFps(TruncToInt(static_cast<float>(fps)));
    // SetFps alone would wait for the next Play; setting the timer here changes the pace of a
    // running animation too.
    if (frameTimeMs >= 10)
        frameTimer.SetPeriodMs(static_cast<unsigned>(frameTimeMs));
    return true;
}

void ImageObject::FrameStep() {
    if (!playing)
        return;
    if (startDelayActive) {
        if (!startDelay.Tick())
            return;
        // The tick that ends the delay goes on to the frame timer and already counts towards the
        // first frame.
        startDelayActive = false;
    }
    if (!frameTimer.Tick())
        return;
    ++frameIndex;
    const int count = GetFrameCount();
    if (loop) {
        // The range may stem from an animation with more frames. If it does not fit the current
        // one, or start is not below end, each step puts the object on frame 0. Otherwise a range
        // of 2 to 4 plays 0,1,2,3,4,2,3,4 and so on, the frames before 2 only once.
        if (loopStart < count && loopEnd < count) {
            if (loopStart >= loopEnd)
                frameIndex = 0;
            else if (frameIndex > loopEnd)
                frameIndex = loopStart;
        } else {
            frameIndex = 0;
        }
    } else if (frameIndex >= count) {
        // The index has just run past the end, so it is brought back into range before the cel is
        // looked up.
        frameIndex = rewindOnEnd ? 0 : count - 1;
        playing = false;
        frameTimer.Reset();
        animationFinished = true;
    }
    // Turns the place in the list into a cel: with the list 4,5,6, index 1 shows cel 5. Without a
    // list the index is the cel.
    if (frameIndex >= 0 && static_cast<size_t>(frameIndex) < frames.size())
        cel = frames[static_cast<size_t>(frameIndex)];
    else
        cel = frameIndex;
}

// --- Position, size and area -----------------------------------------------------------

void ImageObject::SetPosition(int newX, int newY, bool resize) {
    PlaceAt(static_cast<float>(newX), static_cast<float>(newY), resize);
}

void ImageObject::SetPositionF(float newX, float newY, bool resize) {
    PlaceAt(newX, newY, resize);
}

void ImageObject::PlaceAt(float newX, float newY, bool resize) {
    ObjectPosition::SetPosition(newX, newY);
    // Moves the drawn rectangle at once, without waiting for a tick. UpdateDrawnRect later
    // computes it again from the position, with the area mapping included.
    baseRect.x = newX + static_cast<float>(offsetX);
    baseRect.y = newY + static_cast<float>(offsetY);
    ApplyScale();
    if (resize)
        SetRectF(newX, newY, static_cast<float>(GetWidth()), static_cast<float>(GetHeight()));
}

// The size given here lasts until UpdateDrawnRect next runs, which happens in every tick and takes
// the cel size again.
void ImageObject::SetRectF(float newX, float newY, float width, float height) {
    ObjectPosition::SetPosition(newX, newY);
    SetBaseRect({newX + static_cast<float>(offsetX), newY + static_cast<float>(offsetY), width, height});
}

void ImageObject::SetRect(int newX, int newY, int width, int height) {
    SetRectF(static_cast<float>(newX), static_cast<float>(newY), static_cast<float>(width),
             static_cast<float>(height));
}

void ImageObject::SetXF(float value) {
    x = value;
    baseRect.x = value;
    ApplyScale();
}

void ImageObject::SetYF(float value) {
    y = value;
    baseRect.y = value;
    ApplyScale();
}

int ImageObject::GetSortY() const {
    return SumToInt(GetY(), depthOffset);
}

int ImageObject::GetWidth() const {
    return image ? image->GetCelWidth() : 0;
}

int ImageObject::GetHeight() const {
    return image ? image->GetCelHeight() : 0;
}

void ImageObject::UpdateDrawnRect() {
    FloatRect base{x + static_cast<float>(offsetX), y + static_cast<float>(offsetY),
                   static_cast<float>(GetWidth()), static_cast<float>(GetHeight())};
    if (areaScaling) {
        // Scaled first, then shifted by the area's corner. For an area at x 100 and 512 wide, an
        // object at 300 without offset lands at 300 * 0.5 + 100 = 250, and a cel 64 wide is drawn
        // 32 wide.
        base.x = static_cast<float>(base.x * areaScaleX + area.x);
        base.y = static_cast<float>(base.y * areaScaleY + area.y);
        base.width = static_cast<float>(base.width * areaScaleX);
        base.height = static_cast<float>(base.height * areaScaleY);
    }
    SetBaseRect(base);
}

void ImageObject::SetArea(const Rect& areaRect) {
    area = areaRect;
    areaScaling = area != designRect;
    // Set back to 1.0 explicitly, since an earlier area may have left other scales behind.
    areaScaleX = areaScaling ? area.width / static_cast<double>(kDesignWidth) : 1.0;
    areaScaleY = areaScaling ? area.height / static_cast<double>(kDesignHeight) : 1.0;
    UpdateDrawnRect();
}

void ImageObject::ResetArea() {
    area = designRect;
    areaScaling = false;
    areaScaleX = 1.0;
    areaScaleY = 1.0;
    UpdateDrawnRect();
}

// Works on the rectangle alone and uses no object state. Fractions are cut off: for an 800 x 600
// area at 0, 0 the factor is 0.78125, so x 100 becomes 78 and a width of 50 becomes 39.
void ImageObject::MapRectToArea(Rect& r, const Rect& areaRect) {
    const double sx = areaRect.width / static_cast<double>(kDesignWidth);
    const double sy = areaRect.height / static_cast<double>(kDesignHeight);
    r.x = TruncToInt(static_cast<float>(sx * r.x + areaRect.x));
    r.y = TruncToInt(static_cast<float>(sy * r.y + areaRect.y));
    r.width = TruncToInt(static_cast<float>(sx * r.width));
    r.height = TruncToInt(static_cast<float>(sy * r.height));
}

void ImageObject::SetRotationDegrees(int degrees) {
    // The remainder takes the sign of the input: 370 becomes 10 and -450 becomes -90. The radians
    // are derived from this reduced value, so the two must be set together.
    rotationDegrees = degrees % 360;
    rotationRadians = static_cast<double>(pi) * rotationDegrees / 180.0;
}

void ImageObject::SetExtraList(const std::deque<Point>& offsets) {
    extraOffsets = offsets;
    // Overrides an earlier SetExtraListFlag; an empty list brings back the single draw.
    drawAtExtraOffsets = !extraOffsets.empty();
}

bool ImageObject::LoadSubclassXml(const TiXmlElement*) {
    return false;
}

// --- Ticks -----------------------------------------------------------------------------

void ImageObject::Update() {
    // The frame step comes last, so opaque bounds taken in this call belong to the cel before it,
    // and a new cel is seen on the following tick.
    UpdateHoldingFrames();
    FrameStep();
}

void ImageObject::UpdateHoldingFrames() {
    if (!(drawMode & SceneDraw::SmoothMovement))
        UpdateMovement();
    UpdatePulse();
    UpdateFade();
    // Comes after the movement, so that the rectangle is built from this tick's position and not
    // the last one's.
    UpdateDrawnRect();
    UpdateOpaqueBounds(false);
}

void ImageObject::UpdateF(float fraction) {
    // The opposite of the test in UpdateHoldingFrames: an object is moved by one of the two calls,
    // never by both, which would add the two movements together.
    if (drawMode & SceneDraw::SmoothMovement)
        UpdateMovementF(fraction);
}

} // namespace Kit
