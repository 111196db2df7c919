/*
 * Builds child image objects from scene descriptions and drives each through a cycle of runs and
 * rests, with sounds at the turns. LoadChildren fills in the children and their cycle settings,
 * and StartAll launches a run at once. After that, Update has RunCycle decide on each tick whether
 * a child carries on, rests through BeginRest or begins anew through Restart. They share the
 * child's SceneAnimationState, whose inCycle flag tells a run from a rest and also lets Draw show
 * the child. Rests neither begin nor time out without steady Update calls.
 */
#include "Game/Scene/ImageObjectContainer.h"

#include "Framework/Geometry/Geometry.h"
#include "Framework/Graphics/Graphics.h"
#include "Framework/Util/StringUtil.h"
#include "Game/Scene/SceneImages.h"
#include "libCore/ShellServices.h"

#include <algorithm>
#include <climits>

namespace Kit {

namespace {

void PlayAlias(const std::string& alias, bool overlap) {
    if (!alias.empty())
        Sounds().PlaySound(WidenString(alias), overlap, -1);
}

void StopAlias(const std::string& alias) {
    if (!alias.empty())
        Sounds().StopSound(alias, true);
}

bool HasPoints(const ImageObject& child) {
    return !child.GetMovePoints().empty();
}

// A run has nothing left to do: its one-shot animation ended (or it loops along a
// path) and its path, when it has one, is walked.
bool IsIdle(const ImageObject& child) {
    // A looping animation never ends by itself, so for a child with points the path alone decides
    // when the run is over.
    const bool animationDone = !child.IsAnimationPlaying() || (child.IsLooping() && HasPoints(child));
    const bool pathDone = !HasPoints(child) || !child.IsMoving();
    return animationDone && pathDone;
}

// Multiplies in 64 bits and clamps, so a long pause cannot wrap to a short one: 3 gives 3000,
// while 5,000,000 seconds would exceed a 32-bit unsigned and becomes UINT_MAX. The argument must
// not be negative; BeginRest is reached only with a pause above 0.
unsigned RestMs(int seconds) {
    return static_cast<unsigned>(std::min<long long>(static_cast<long long>(seconds) * 1000, UINT_MAX));
}

} // namespace

ImageObjectContainer::ImageObjectContainer() : ImageObject(DesignArea()) {
    SetDrawMode(SceneDraw::Image);
}

ImageObjectContainer::~ImageObjectContainer() {
    // Children are shared references, so one held elsewhere can outlive the container; its
    // animations are cleared here first.
    for (const ImageObjectRef& child : children)
        child->ClearAnimations();
}

bool ImageObjectContainer::LoadFromFile(const std::string& path, SceneDescProblems* problems) {
    return LoadChildren(LoadSceneObjectDescFile(path, L"Images", true, problems), problems);
}

bool ImageObjectContainer::LoadChildren(const std::vector<SceneObjectDesc>& descs,
                                        SceneDescProblems* problems) {
    for (const SceneObjectDesc& desc : descs) {
        // The image is looked up before any child is touched, so a skipped description leaves no
        // empty child and adds no points.
        SharedImageRef image = SceneImages().GetImage(NarrowString(desc.imageId));
        if (!image) {
            if (problems)
                problems->push_back("Image \"" + NarrowString(desc.id) + "\": no image \"" +
                                    NarrowString(desc.imageId) + "\"; skipped");
            continue;
        }
        // The search also covers children from earlier loads, so loading the same id again extends
        // that child instead of making a second one.
        auto found = std::find_if(children.begin(), children.end(),
                                  [&](const ImageObjectRef& c) { return c->GetSceneId() == desc.id; });
        ImageObjectRef child;
        if (found != children.end()) {
            child = *found;
        } else {
            child = std::make_shared<ImageObject>(DesignArea());
            children.push_back(child);
        }
        SceneAnimationState& cycle = child->SceneAnimation();
        child->SetSceneId(desc.id);
        cycle.pauseSeconds = desc.pause;
        cycle.drawWhilePaused = desc.pauseDraw;
        // Works on a copy of the child's points so that new ones go after those already there: two
        // descriptions with 2 and 3 points give one path of 5. The other settings are overwritten,
        // so the last description wins.
        std::vector<Vec2> points = child->GetMovePoints();
        for (const Point& p : desc.points)
            points.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
        child->SetMoveDefinition(points, desc.moveTime, desc.moveStep, desc.spline, desc.splineClosed);
        child->SetOrientationMode(desc.splineAngle);
        // Sets the state before any StartAll. With pause 5 and pauseDraw the child counts as
        // running, so once idle it goes through BeginRest and its timed rest; with pause 0 the
        // flag stays false and RunCycle restarts the child as soon as it is idle.
        cycle.inCycle = desc.pauseDraw && desc.pause != 0;
        cycle.startSound = NarrowString(desc.soundStart);
        cycle.loopSound = NarrowString(desc.soundLoop);
        cycle.endSound = NarrowString(desc.soundEnd);
        child->AddAnimationFrames(image, desc.frames, desc.fps);
        child->SetPosition(desc.posX, desc.posY, true);
        child->SetScale(desc.scale);
        child->SetRotationDegrees(desc.rotate);
        child->SetLayer(desc.layer, false);
        child->SetUseTransform(desc.useTransform);
        child->SetMirrored(desc.flip);
        if (desc.useFloat)
            child->AddDrawBits(SceneDraw::FloatPosition);
        if (desc.useSync)
            child->AddDrawBits(SceneDraw::SmoothMovement);
    }
    return !children.empty();
}

bool ImageObjectContainer::IsAnyChildInCycle() const {
    return std::any_of(children.begin(), children.end(),
                       [](const ImageObjectRef& c) { return c->SceneAnimation().inCycle; });
}

// The child must have at least one point, which both callers check, because front() is taken
// unconditionally. A spline gets the whole list; otherwise one walk is queued per point after the
// first, so a single point only places the child.
void ImageObjectContainer::StartPath(ImageObject& child) {
    const std::vector<Vec2>& points = child.GetMovePoints();
    child.SetPositionF(points.front().x, points.front().y, false);
    if (child.MovesBySpline()) {
        child.StartSplinePath(points, child.GetMoveStepTimeMs(), child.GetMoveStepSize(),
                              child.IsSplineClosed());
        return;
    }
    for (size_t i = 1; i < points.size(); ++i)
        child.QueueWalkTo(TruncToInt(points[i].x), TruncToInt(points[i].y), 0, 0, child.GetMoveStepTimeMs(),
                          child.GetMoveStepSize());
}

void ImageObjectContainer::StartAll() {
    for (const ImageObjectRef& child : children) {
        SceneAnimationState& cycle = child->SceneAnimation();
        child->Stop();
        child->Play(false, 0);
        // A child with points loops its frames even when it has a pause, so that it stays animated
        // until the path is walked.
        child->SetLoopRange(cycle.pauseSeconds < 1 || HasPoints(*child), -1, -1);
        child->SetRewindOnEnd(false);
        if (HasPoints(*child))
            StartPath(*child); // walks queued before stay queued
        cycle.inCycle = true;
        child->Update();
        PlayAlias(cycle.startSound, true);
    }
}

void ImageObjectContainer::Restart(ImageObject& child) {
    SceneAnimationState& cycle = child.SceneAnimation();
    child.Stop();
    child.Play(false, 0);
    // With pause 5 and no points the frames play once and their end closes the run. With pause 5
    // and a path, or with pause 0, they loop.
    const bool once = cycle.pauseSeconds == -1 || (cycle.pauseSeconds > 0 && !HasPoints(child));
    child.SetLoopRange(!once, -1, -1);
    child.SetRewindOnEnd(false);
    if (HasPoints(child)) {
        // The old path must be cleared before StartPath queues the new one, or leftover walks
        // would run ahead of it.
        child.ClearPathPoints();
        child.TakeMoveFinished();
        StartPath(child);
    }
    cycle.inCycle = true;
    PlayAlias(cycle.startSound, true);
}

void ImageObjectContainer::BeginRest(ImageObject& child) {
    SceneAnimationState& cycle = child.SceneAnimation();
    child.ClearPathPoints();
    child.TakeMoveFinished();
    child.Stop();
    // The child's frame timer doubles as the rest clock: its period becomes the whole pause, and
    // RunCycle restarts the child on the next tick it reports.
    child.GetFrameTimer().SetPeriodMs(RestMs(cycle.pauseSeconds));
    cycle.inCycle = false;
    // Going back to the first point now means a child drawn while paused rests where its next run
    // begins.
    if (HasPoints(child)) {
        const Vec2& first = child.GetMovePoints().front();
        child.SetPositionF(first.x, first.y, false);
    }
    StopAlias(cycle.startSound);
    PlayAlias(cycle.endSound, false);
}

// Moves one child on by at most one step per call. Pauses of -1, 0 and above 0 each have their own
// branch; a value below -1 matches none, so such a child is neither rested nor restarted here.
void ImageObjectContainer::RunCycle(ImageObject& child) {
    SceneAnimationState& cycle = child.SceneAnimation();
    const bool idle = IsIdle(child);
    if (cycle.inCycle) {
        // Only the animation is checked here, not the path. After StartAll the frames loop, so
        // this run lasts until something stops them.
        if (cycle.pauseSeconds == -1 && !child.IsAnimationPlaying()) {
            cycle.inCycle = false;
            StopAlias(cycle.startSound);
        } else if (cycle.pauseSeconds > 0 && idle) {
            BeginRest(child);
        } else if (idle && cycle.pauseSeconds == 0) {
            Restart(child);
        }
        return;
    }
    // The rest clock is polled only while the child stands still, so a child still moving is not
    // restarted.
    if (!child.IsMoving() && cycle.pauseSeconds > 0) {
        if (child.GetFrameTimer().Tick())
            Restart(child);
    } else if (idle && cycle.pauseSeconds == 0) {
        Restart(child);
    }
}

void ImageObjectContainer::ClearAnimations() {
    children.clear();
}

void ImageObjectContainer::PauseAnimation() {
    for (const ImageObjectRef& child : children) {
        child->Stop();
        // With the flag cleared, Draw leaves the child out unless it is still moving or is set to
        // draw while paused.
        child->SceneAnimation().inCycle = false;
    }
}

void ImageObjectContainer::Draw(Graphics* g) {
    if (!g || GetAlpha() < 1)
        return;
    // The offset is read once, so the closing Translate undoes exactly the shift made here, even
    // if the position changes while children draw.
    const int dx = GetX();
    const int dy = GetY();
    g->Translate(dx, dy);
    for (const ImageObjectRef& child : children) {
        const SceneAnimationState& cycle = child->SceneAnimation();
        if (cycle.inCycle || child->IsMoving() || cycle.drawWhilePaused)
            child->Draw(g);
    }
    g->Translate(-dx, -dy);
}

void ImageObjectContainer::Update() {
    ImageObject::Update();
    for (const ImageObjectRef& child : children) {
        // The cycle step comes before the child's own update, so a run restarted here gets its
        // first update in the same tick. Alpha is passed on every tick, which also covers children
        // loaded after the last SetAlpha.
        RunCycle(*child);
        child->SetAlpha(GetAlpha());
        child->Update();
    }
}

void ImageObjectContainer::UpdateF(float fraction) {
    for (const ImageObjectRef& child : children)
        child->UpdateF(fraction);
}

bool ImageObjectContainer::HitTest(int x, int y, int threshold, int unused) {
    return std::any_of(children.begin(), children.end(),
                       [&](const ImageObjectRef& c) { return c->HitTest(x, y, threshold, unused); });
}

void ImageObjectContainer::SetAlpha(int a) {
    ImageObject::SetAlpha(a);
    for (const ImageObjectRef& child : children)
        child->SetAlpha(a);
}

} // namespace Kit
